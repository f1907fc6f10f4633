#pragma once
// Where things are on a floor, in numbers only: tile (x, y) is column x and row y of a W x H
// map; tile space is the floor's own space, grid point (0, 0) the top corner of the floor
// diamond, (W, 0) its right corner, (0, H) its left corner, all raised by the floor offset.
// Wall index i is the left wall at tile (0, H - 1 - i) for i < H, else the right wall at
// tile (i - H, 0); a wall is as high as the floor's height. The floor hands one out for its
// size, tile size and offset as they are now (Level::geometry).

#include <array>

#include "foundation/Geometry.h"

namespace boutique {

class FloorGeometry {
public:
    // `reducing` is the factor the device's lengths are reduced by; a wall stands
    // `wallHeight` x `reducing` high.
    FloorGeometry(Size mapSize, Size tileSize, float floorOffset, float wallHeight, float reducing)
        : mapSize_(mapSize),
          tileSize_(tileSize),
          floorOffset_(floorOffset),
          wallHeight_(wallHeight),
          reducing_(reducing) {}

    // A tile's top corner, and a grid point, in tile space.
    Point transformTileToTileSpace(Point tile) const;
    Point transformTilePointToTileSpace(Point gridPoint) const;
    // Back from tile space: the grid point, and the tile the point lies on (-1 just off the map).
    Point transformTileSpaceToTilePoint(Point tileSpacePoint) const;
    Point transformTileSpaceToTile(Point tileSpacePoint) const;
    // The floor diamond's size, and with the walls and the street's margin.
    Size totalSize() const;
    Size getRealSize() const;
    // The footprint's outline of a w x h item around its position: left, bottom, right, top
    // corners.
    void getBaseRhombusForFootprint(std::array<std::array<float, 3>, 4>& vertices, float w,
                                    float h) const;
    // The wall whose face holds the point, or -1; the middle of a wall's face.
    int getWallIndexAtPoint(Point point) const;
    Point getPositionOfWall(int index) const;

private:
    Size mapSize_;
    Size tileSize_;
    float floorOffset_;
    float wallHeight_;
    float reducing_;
};

}  // namespace boutique
