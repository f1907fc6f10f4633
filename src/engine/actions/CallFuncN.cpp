/*
 * Calls the stored function once with the target; an empty function does nothing.
 */
#include "engine/actions/CallFuncN.h"

#include "engine/ActionManager.h"

namespace boutique {

void CallFuncN::update(float) {
    // The copy outlives this action if the call lets go of it.
    auto function = function_;
    if (!function) return;
    ActionManager::keepSteppingTargetAlive();
    function(getTarget());
}

}  // namespace boutique
