#include "engine/actions/CallFuncN.h"

namespace boutique {

void CallFuncN::update(float) {
    auto function = function_;
    if (function) function(getTarget());
}

}  // namespace boutique
