#include "engine/actions/CallFunc.h"

#include "engine/ActionManager.h"

namespace boutique {

void CallFunc::update(float) {
    // A copy: the call may stop this very action and so drop the function.
    auto function = function_;
    if (!function) return;
    ActionManager::keepSteppingTargetAlive();
    function();
}

}  // namespace boutique
