#include "engine/actions/CallFuncND.h"

namespace boutique {

void CallFuncND::update(float) {
    auto function = function_;
    if (function) function(getTarget(), data_);
}

}  // namespace boutique
