#include "engine/actions/CallFunc.h"

#include "engine/ActionManager.h"

namespace boutique {

void CallFunc::update(float) {
    if (!function_) return;
    ActionManager::keepSteppingTargetAlive();
    // The call may drop the last hold on this very action (its sequence taken off its node
    // and let go), and the function with it. Holding the action keeps the function alive
    // without copying it, which would cost an allocation for most functions.
    if (std::shared_ptr<Action> self = weak_from_this().lock()) {
        function_();
        return;
    }
    // Not owned by a shared pointer (a caller of its own): a copy is what stays safe.
    auto function = function_;
    function();
}

}  // namespace boutique
