/*
 * Gives a rack a second, front picture drawn at z 3 above the container's own, and keeps the two
 * in step. Each turn switches both frame lists, resizes the footprint, repositions the rack and
 * lays out the batch's grid. Hit tests cover both pictures, and tints apply to both.
 */
#include "game/store/Rack.h"

#include <algorithm>

#include "engine/LazyTextureSprite.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"

namespace boutique {

void Rack::initWithTitle(const std::string& profileName) {
    Container::initWithTitle(profileName);
    auto front = std::make_shared<LazyTextureSprite>();
    if (auto frame = frameOfList("standing_b", 0)) front->setDisplayFrame(frame);
    front->setAnchorPoint(Point(0.5f, 0));
    front->setVertexZ(0.1f);
    addChild(front, 3);
    spriteB_ = front;
    setDirection(1);
}

void Rack::setSprite(int direction) {
    if (sprite()) showFrameForDirection(*sprite(), "standing", direction);
    if (spriteB_) showFrameForDirection(*spriteB_, "standing_b", direction);
}

void Rack::setDirection(int direction) {
    // Non-negative directions wrap into 0 to 3, so 5 becomes 1.
    direction %= 4;
    // The footprint, frames and position change only when setSizeOnMap accepts the direction; the
    // batch is realigned either way.
    if (setSizeOnMap(direction)) {
        setCurrentDirValue(direction);
        setSprite(direction);
        calculateAndSetPosition();
    }
    alignContainedItem();
}

void Rack::alignContainedItem() {
    if (!containedItem()) return;
    Size tile = floorTileSize();
    float w = float(tile_width_X()), h = float(tile_height_Y());
    bool odd = currentDir() % 2 != 0;
    // Four pieces deep along the rack. At odd directions the columns span the tile width and the
    // rows 4 times the tile height; at even directions it is the reverse. Pieces are spaced a
    // sixth of a floor tile apart.
    containedItem()->alignWithContSizeTileSizeAndDirection(
        odd ? w : 4 * w, odd ? 4 * h : h, Size(tile.width / 6, tile.height / 6), currentDir());
}

Rect Rack::getExtent_b(Point p) const {
    return extentOfSprite(spriteB_.get(), p);
}

void Rack::getCornersDest(Point p, Point dest[4]) const {
    Rect a = getExtent(p), b = getExtent_b(p);
    // The corners bound the union of both pictures' extents, so touching the front part also hits
    // the rack.
    float left = std::min(a.minX(), b.minX()), right = std::max(a.maxX(), b.maxX());
    float bottom = std::min(a.minY(), b.minY()), top = std::max(a.maxY(), b.maxY());
    dest[0] = Point(left, bottom);
    dest[1] = Point(left, top);
    dest[2] = Point(right, top);
    dest[3] = Point(right, bottom);
}

bool Rack::pointInside(Point p) {
    return isInsideCorners(p);
}

void Rack::setTint(std::uint32_t tint) {
    Container::setTint(tint);
    if (!spriteB_) return;
    // The tint packs red in the low byte, then green and blue, with alpha in the top byte. For
    // example, 0x80FF0000 gives blue 255 at opacity 128.
    spriteB_->setColor(Color3B{static_cast<std::uint8_t>(tint & 0xff),
                               static_cast<std::uint8_t>((tint >> 8) & 0xff),
                               static_cast<std::uint8_t>((tint >> 16) & 0xff)});
    spriteB_->setOpacity(static_cast<std::uint8_t>((tint >> 24) & 0xff));
}

}  // namespace boutique
