/*
 * Narrows the base clone to a finite-time action; by default the reverse is just a copy.
 */
#include "engine/FiniteTimeAction.h"

namespace boutique {

std::shared_ptr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    return std::static_pointer_cast<FiniteTimeAction>(clone());
}

std::shared_ptr<FiniteTimeAction> FiniteTimeAction::reverse() const {
    return cloneFinite();
}

}  // namespace boutique
