/*
 * Hit test on the picture's four corners.
 */
#include "game/store/Divider.h"

namespace boutique {

bool Divider::pointInside(Point p) {
    return isInsideCorners(p);
}

}  // namespace boutique
