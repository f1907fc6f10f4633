/*
 * Calls the stored function once with the target and the stored data pointer.
 */
#include "engine/actions/CallFuncND.h"

#include "engine/ActionManager.h"

namespace boutique {

void CallFuncND::update(float) {
    // The copy keeps the function alive if the call releases this action.
    auto function = function_;
    if (!function) return;
    ActionManager::keepSteppingTargetAlive();
    function(getTarget(), data_);
}

}  // namespace boutique
