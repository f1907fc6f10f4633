/*
 * Turns, moves and depth-orders an item hung on a wall. Each change of its footprint goes through
 * the level's placement matrix: the new size and direction are checked to fit, the old cells are
 * removed, then the item is added back at its new size, direction or tile. A move that does not
 * fit the current direction tries the other one, turning the item if that fits.
 */
#include "game/store/WallItem.h"

#include "game/store/Level.h"

namespace boutique {

void WallItem::setDirection(int direction) {
    // Directions fold onto two: 2 gives 0, 3 gives 1.
    direction %= 2;
    // A false answer (no footprint, no change, or no fit) leaves the direction, picture and
    // position as they were.
    if (!setSizeOnMap(direction)) return;
    setCurrentDirValue(direction);
    setSprite(direction);
    calculateAndSetPosition();
}

bool WallItem::setSizeOnMap(int direction) {
    // An out-of-range direction is chosen from the tile: at (2,5), y >= x gives 1; at (5,2) it
    // gives 0.
    if (direction < 0 || direction > 3) {
        direction = tile_position_Y() >= tile_position_X() ? 1 : 0;
    }
    auto footprint = footprintForDirection(direction);
    if (!footprint) return false;
    int w = static_cast<int>(footprint->width), h = static_cast<int>(footprint->height);
    if (w == tile_width_X() && h == tile_height_Y() && direction == currentDir()) return false;
    Level* level = getLevel();
    if (level) {
        if (!level->placement().canPositionWallItemToPointWithSizeAndDirection(
                *this, tilePosition(), Size(float(w), float(h)), direction)) {
            return false;
        }
        // The fit is checked before the old cells are removed, so a refused turn leaves the matrix
        // intact; off a level only the size and direction change.
        level->placement().removeWallItemOnMapMatrix(*this);
    }
    setFootprint(w, h);
    setCurrentDirValue(direction);
    if (level)
        level->placement().addLevelObjectToMapMatrix(
            std::static_pointer_cast<Item>(shared_from_this()));
    return true;
}

void WallItem::moveToTile(Point tile) {
    // Fractional tiles are cut to whole ones: (4.7, 2.3) becomes (4, 2).
    Point target(float(static_cast<int>(tile.x)), float(static_cast<int>(tile.y)));
    if (target == tilePosition()) return;
    Level* level = getLevel();
    if (!level) return;
    auto self = std::static_pointer_cast<Item>(shared_from_this());
    Size size{float(tile_width_X()), float(tile_height_Y())};
    if (level->placement().canPositionWallItemToPointWithSizeAndDirection(*this, target, size,
                                                                          currentDir())) {
        level->placement().removeWallItemOnMapMatrix(*this);
        level->placement().addWallItemToMapMatrixToPoint(self, target);
        setTile_position_X(static_cast<int>(target.x));
        setTile_position_Y(static_cast<int>(target.y));
        calculateAndSetPosition();
        return;
    }
    // The other wall direction: 0 gives 1, 1 gives 0.
    int other = (currentDir() + 1) % 2;
    auto footprint = footprintForDirection(other);
    if (!footprint || !level->placement().canPositionWallItemToPointWithSizeAndDirection(
                          *this, target, *footprint, other)) {
        return;
    }
    level->placement().removeWallItemOnMapMatrix(*this);
    setFootprint(static_cast<int>(footprint->width), static_cast<int>(footprint->height));
    setTile_position_X(static_cast<int>(target.x));
    setTile_position_Y(static_cast<int>(target.y));
    setCurrentDirValue(other);
    setSprite(other);
    level->placement().addWallItemToMapMatrixToPoint(self, target);
    calculateAndSetPosition();
}

bool WallItem::canMoveToTileWithDirection(Point tile, int) {
    Level* level = getLevel();
    if (!level) return false;
    Size size{float(tile_width_X()), float(tile_height_Y())};
    if (level->placement().canPositionWallItemToPointWithSizeAndDirection(*this, tile, size,
                                                                          currentDir())) {
        return true;
    }
    int other = (currentDir() + 1) % 2;
    auto footprint = footprintForDirection(other);
    return footprint && level->placement().canPositionWallItemToPointWithSizeAndDirection(
                            *this, tile, *footprint, other);
}

bool WallItem::canPositionToLevelOnTile(Level& level, Point tile) {
    return level.placement().canPositionWallItemToPointWithSizeAndDirection(
        *this, tile, Size(float(tile_width_X()), float(tile_height_Y())), currentDir());
}

std::optional<std::vector<Point>> WallItem::getAccessPoints() {
    // A wall item is used from its own tile.
    return std::vector<Point>{tilePosition()};
}

void WallItem::setZ() {
    Level* level = getLevel();
    if (!level) return;
    float depth = baseDepth(*level, getPosition().y);
    if (editing()) {
        depth += 20;
    } else {
        Size tile = level->tileSize();
        // Outside editing, the depth shifts by the tile offset times the footprint's height minus
        // width, scaled down, then minus 1; at tile (5,2), 3 wide and 1 high, with 64 by 32 tiles:
        // 3 × -2 / 768 ≈ -0.008, so the depth is about base - 1.008.
        depth += float(tile_position_X() - tile_position_Y()) *
                     float(tile_height_Y() - tile_width_X()) / (8 * (tile.width + tile.height)) -
                 1.0f;
    }
    // The child is reordered only when the depth changes; noteDepth is told every time.
    if (depth != getVertexZ()) {
        setVertexZ(depth);
        level->reorderChild(this, zOrderForDepth(*level, depth));
    }
    noteDepth(*level, depth);
}

}  // namespace boutique
