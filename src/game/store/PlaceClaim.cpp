/*
 * Each call changes the flag only from the opposite state, so a second claim or unClaim in a row
 * returns false and changes nothing.
 */
#include "game/store/PlaceClaim.h"

namespace boutique {

bool PlaceClaim::claim() {
    if (ownage_) return false;
    ownage_ = true;
    return true;
}

bool PlaceClaim::unClaim() {
    if (!ownage_) return false;
    ownage_ = false;
    return true;
}

}  // namespace boutique
