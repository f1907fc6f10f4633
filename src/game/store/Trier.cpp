/*
 * Derives the one access tile in front of a trying-on place from its direction.
 */
#include "game/store/Trier.h"

namespace boutique {

std::optional<std::vector<Point>> Trier::getAccessPoints() {
    Point tile = tilePosition();
    if (currentDir() % 2 != 0) return std::vector<Point>{Point(tile.x + 1, tile.y)};
    return std::vector<Point>{Point(tile.x, tile.y + 1)};
}

Point Trier::getForwardPosition() {
    auto points = getAccessPoints();
    // Falls back to a default Point when the access list is absent or empty.
    return points && !points->empty() ? points->front() : Point();
}

}  // namespace boutique
