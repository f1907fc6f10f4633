#include "engine/actions/CallFunc.h"

namespace boutique {

void CallFunc::update(float) {
    // A copy: the call may stop this very action and so drop the function.
    auto function = function_;
    if (function) function();
}

}  // namespace boutique
