/*
 * Converts between tile coordinates and the floor's isometric tile space using the map size, tile
 * size and floor offset, and measures the floor and its walls. Tile-space x grows with the column
 * and falls with the row, and y falls as either grows. transformTileSpaceToTilePoint undoes
 * transformTilePointToTileSpace, and transformTileSpaceToTile rounds the same result down to a
 * tile. Every method reads only the five fixed fields.
 */
#include "game/store/FloorGeometry.h"

#include <cmath>

namespace boutique {

Point FloorGeometry::transformTileToTileSpace(Point tile) const {
    float W = mapSize_.width, H = mapSize_.height;
    // This equals transformTilePointToTileSpace at (x + 0.5, y + 0.5), since the -1 is the two
    // half steps. With W = H = 10, a 64 x 32 tile and offset 0, tile (0, 0) gives (320, 304).
    return Point(tileSize_.width / 2 * (tile.x + H - tile.y),
                 tileSize_.height / 2 * (W + H - tile.x - tile.y - 1) + floorOffset_);
}

Point FloorGeometry::transformTilePointToTileSpace(Point p) const {
    float W = mapSize_.width, H = mapSize_.height;
    return Point(tileSize_.width / 2 * (p.x + H - p.y),
                 tileSize_.height / 2 * (W + H - p.x - p.y) + floorOffset_);
}

Point FloorGeometry::transformTileSpaceToTilePoint(Point p) const {
    float W = mapSize_.width, H = mapSize_.height;
    float across = p.x / tileSize_.width;
    float down = (p.y - floorOffset_) / tileSize_.height;
    // Taking (320, 320) with W = H = 10 and a 64 x 32 tile gives across 5 and down 10, so the
    // result is (5 + 5 - 10, 5 + 10 - 5 - 10) = (0, 0).
    return Point(W / 2 + across - down, W / 2 + H - across - down);
}

Point FloorGeometry::transformTileSpaceToTile(Point p) const {
    double W = mapSize_.width, H = mapSize_.height;
    float across = p.x / tileSize_.width;
    float down = (p.y - floorOffset_) / tileSize_.height;
    double x = W / 2 + double(across) - double(down);
    double y = W / 2 + H - double(across) - double(down);
    // Below zero a value first loses one more, so points just off the map give -1, not 0.
    auto whole = [](double v) { return std::trunc(v < 0 ? v - 1 : v); };
    return Point(float(whole(x)), float(whole(y)));
}

Size FloorGeometry::totalSize() const {
    // With W = H = 10 and a 64 x 32 tile, the diamond is 640 x 320.
    float sum = mapSize_.width + mapSize_.height;
    return Size(tileSize_.width * sum / 2, tileSize_.height * sum / 2);
}

Size FloorGeometry::getRealSize() const {
    Size total = totalSize();
    float r = reducing_;
    // The fixed margins are multiplied by reducing, so they shrink along with the device's
    // lengths.
    return Size(total.width + 20 * r, total.height + 235 * r);
}

void FloorGeometry::getBaseRhombusForFootprint(std::array<std::array<float, 3>, 4>& v, float w,
                                               float h) const {
    // c and d are quarter sums and differences of the footprint, so 1 x 1 gives c = 0.5 and d = 0,
    // putting the corners at (±tw/2, 0) and (0, ±th/2). The bottom and top corners get z of 0.1
    // and -0.1.
    float c = (w + h) * 0.25f, d = (w - h) * 0.25f;
    float tw = tileSize_.width, th = tileSize_.height;
    v[0] = {-c * tw, d * th, 0};
    v[1] = {d * tw, -c * th, 0.1f};
    v[2] = {c * tw, -d * th, 0};
    v[3] = {-d * tw, c * th, -0.1f};
}

int FloorGeometry::getWallIndexAtPoint(Point point) const {
    float W = mapSize_.width, H = mapSize_.height;
    float tw = tileSize_.width, th = tileSize_.height;
    // i counts half-tile columns from the floor's left edge: the left wall for i < H, the right
    // wall after it. base is the height of the floor's edge at that column, so with W = H = 10 and
    // th = 32, i = 4 gives 160 + 64 = 224.
    float i = 2 * point.x / tw;
    float base;
    if (i >= 0 && i < H) {
        base = th * W / 2 + th * i / 2;
    } else if (i >= H && i < W + H) {
        base = th * (W + H) / 2 + th * (H - i) / 2;
    } else {
        return -1;
    }
    float height = point.y - floorOffset_;
    // The point must lie within one wall's height above the edge, and the fractional column is
    // truncated to the wall index.
    if (base <= height && height <= base + wallHeight_ * reducing_) return static_cast<int>(i);
    return -1;
}

Point FloorGeometry::getPositionOfWall(int index) const {
    float W = mapSize_.width, H = mapSize_.height;
    float tw = tileSize_.width, th = tileSize_.height;
    float i = float(index);
    float ground, edge;
    // On the right wall, H - i turns negative and the edge drops as the index grows, mirroring
    // getWallIndexAtPoint.
    if (index >= 0 && i < H) {
        ground = th * W / 2;
        edge = i * th;
    } else if (i >= H && i < W + H) {
        ground = th * (W + H) / 2;
        edge = th * (H - i);
    } else {
        return Point();
    }
    // x is the middle of half-column i, and y lies halfway between the floor's edge and the top of
    // the wall.
    return Point((i + 0.5f) * tw / 2, ground + (edge + wallHeight_ * reducing_) / 2 + floorOffset_);
}

}  // namespace boutique
