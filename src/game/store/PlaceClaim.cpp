#include "game/store/PlaceClaim.h"

namespace boutique {

bool PlaceClaim::claim() {
    std::lock_guard guard(lock_);
    if (ownage_) return false;
    ownage_ = true;
    return true;
}

bool PlaceClaim::unClaim() {
    std::lock_guard guard(lock_);
    if (!ownage_) return false;
    ownage_ = false;
    return true;
}

}  // namespace boutique
