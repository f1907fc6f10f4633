/*
 * Handles a floor object's tile moves, waking, removal, depth placement and a hit test that checks
 * pixels. A tile move goes through the floor's placement map before the stored tile changes, and
 * both removal paths clear map cells before the node leaves. pointInside first tests the picture's
 * rectangle, then turns the floor point into screen and sprite space and reads the texture pixel.
 * Waking tells the floor only while the object's recorded floor is still its parent.
 */
#include "game/store/LevelObject.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Director.h"
#include "engine/Texture.h"
#include "game/store/Level.h"

namespace boutique {

LevelObject::LevelObject() = default;

LevelObject::~LevelObject() = default;

std::int32_t LevelObject::wholeTile(float coordinate) {
    // NaN must be caught first, since trunc and clamp pass it through and casting NaN to an int is
    // undefined. For example, 3.7 gives 3, -3.7 gives -3 and 3e9 gives 2147483647.
    if (std::isnan(coordinate)) return -1;
    // The bounds as doubles are exact, and every float within them converts without a wrap.
    return static_cast<std::int32_t>(std::clamp<double>(
        std::trunc(double(coordinate)), double(std::numeric_limits<std::int32_t>::min()),
        double(std::numeric_limits<std::int32_t>::max())));
}

void LevelObject::setTilePosition(Point tile) {
    const std::int32_t x = wholeTile(tile.x);
    const std::int32_t y = wholeTile(tile.y);
    // The comparison uses truncated values, so moving from 2.2 to 2.9 is no move at all.
    if (x == tileX_ && y == tileY_) return;
    // An object with no floor only changes its stored tile.
    if (Level* level = getLevel()) {
        if (!level->placement().updateLevelObjectOnMapMatrixToPoint(
                std::static_pointer_cast<LevelObject>(shared_from_this()),
                Point(float(x), float(y)))) {
            // The object still moves; left in its old cells it would block them for good.
            level->placement().removeLevelObjectOnMapMatrix(*this);
        }
    }
    tileX_ = x;
    tileY_ = y;
    depthInputsChanged();
}

void LevelObject::update(float) {
    takesFrames_ = false;
}

void LevelObject::wake() {
    awake_ = true;
    // A link left over from an earlier floor does not match the parent, so it is ignored.
    if (level_ && getParent() == levelNode_) level_->objectWoke(*this);
}

void LevelObject::wakeAt(Point position) {
    wake();
    // The qualified call skips virtual dispatch, so a kind's setPosition override is not entered
    // again.
    Node::setPosition(position);
}

void LevelObject::destroy() {
    Level* level = getLevel();
    if (!level) return;
    // The cells are freed now, even though the floor drops the node only later, through
    // pleaseRemove.
    level->placement().removeLevelObjectOnMapMatrix(*this);
    level->pleaseRemove(std::static_pointer_cast<LevelObject>(shared_from_this()));
}

void LevelObject::removeFromLevel() {
    Level* level = getLevel();
    if (!level) return;
    // Keeps this object alive while it leaves its parent.
    auto self = shared_from_this();
    level->placement().removeLevelObjectOnMapMatrix(*this);
    level->removeChild(this, false);
}

void LevelObject::setZ() {
    if (Level* level = getLevel()) placeAtDepth(*level);
}

void LevelObject::setLowestZ() {
    setVertexZ(-900.0f);
}

Level* LevelObject::levelOfParent(Node* parent) {
    // Gives null when the parent is not a Level. This covers parents the floor link does not name.
    return dynamic_cast<Level*>(parent);
}

bool LevelObject::standsOnNeighborFloor() const {
    Level* level = getLevel();
    return level && level->belongsToNeighbor();
}

Node* LevelObject::getGameLayer() const {
    Node* parent = getParent();
    // The view is the grandparent: object, then floor, then view.
    return parent ? parent->getParent() : nullptr;
}

void LevelObject::onEnter() {
    Node::onEnter();
    acquireResources();
}

void LevelObject::onExit() {
    Node::onExit();
    freeResources();
}

void LevelObject::calculateAndSetPosition() {
    Level* level = getLevel();
    if (!level) return;
    // Turns the stored tile into a position in floor space.
    setPosition(level->geometry().transformTileToTileSpace(tilePosition()));
}

Rect LevelObject::extentOfSprite(const Sprite* sprite, Point p) {
    // The zero-size rectangle means the strict test in isInsideCorners fails for every point.
    if (!sprite) return Rect(p, Size());
    Rect frame = sprite->getFrameRect();
    // With p (10,20), sprite position (5,0) and frame origin (-8,-4), the origin is (7,16).
    return Rect(p + sprite->getPosition() + frame.origin, frame.size);
}

void LevelObject::getCornersDest(Point p, Point dest[4]) const {
    Rect r = getExtent(p);
    dest[0] = Point(r.origin.x, r.origin.y);
    dest[1] = Point(r.origin.x, r.origin.y + r.size.height);
    dest[2] = Point(r.origin.x + r.size.width, r.origin.y + r.size.height);
    dest[3] = Point(r.origin.x + r.size.width, r.origin.y);
}

bool LevelObject::isInsideCorners(Point p) const {
    Point corners[4];
    getCornersDest(getPosition(), corners);
    // Taking the min and max of opposite corners keeps this correct for negative widths or
    // heights.
    float left = std::min(corners[0].x, corners[2].x), right = std::max(corners[0].x, corners[2].x);
    float bottom = std::min(corners[0].y, corners[2].y), top = std::max(corners[0].y, corners[2].y);
    return p.x > left && p.x < right && p.y > bottom && p.y < top;
}

bool LevelObject::pointInside(Point floorPoint) {
    // The cheap rectangle test runs before any coordinate conversion or texture read.
    if (!isInsideCorners(floorPoint) || !sprite_) return false;
    // The floor's world space is the screen the store view shows it on.
    Node* floorNode = getParent();
    Point screen = floorNode ? floorNode->convertToWorldSpace(floorPoint) : floorPoint;
    return !isTransparentWithSpritePointInNodeSpace(*sprite_, sprite_->convertToNodeSpace(screen));
}

bool LevelObject::isTransparentWithSpritePointInNodeSpace(const Sprite& sprite, Point point) {
    const auto& texture = sprite.getTexture();
    if (!texture) return true;
    Rect rect = sprite.getTextureRect();
    // The picture is drawn at the offset of a trimmed frame within the node.
    Point local = point - sprite.getOffsetPosition();
    // Points outside the trimmed picture count as transparent.
    if (local.x < 0 || local.y < 0 || local.x >= rect.size.width || local.y >= rect.size.height) {
        return true;
    }
    // Flipping mirrors the point within the rectangle: x 2 in a width of 10 becomes 8.
    if (sprite.isFlipX()) local.x = rect.size.width - local.x;
    if (sprite.isFlipY()) local.y = rect.size.height - local.y;
    float scale = Director::get().getContentScaleFactor();
    float px, py;
    if (sprite.isTextureRectRotated()) {
        // Turned in its sheet: the picture's x runs down the sheet, its y to the right.
        px = rect.origin.x + local.y;
        py = rect.origin.y + local.x;
    } else {
        px = rect.origin.x + local.x;
        // Node y counts upward, so it is turned into a distance from the rectangle's top edge.
        py = rect.origin.y + (rect.size.height - local.y);
    }
    // Point coordinates times the content scale give the texel. For example, 12.5 at scale 2 gives
    // 25.
    Color4B pixel = texture->pixelAt(static_cast<int>(std::floor(px * scale)),
                                     static_cast<int>(std::floor(py * scale)));
    // Only a pixel with all four bytes zero counts as transparent. A coloured pixel with alpha 0
    // still counts as a hit.
    return pixel.r == 0 && pixel.g == 0 && pixel.b == 0 && pixel.a == 0;
}

void LevelObject::setTint(std::uint32_t tint) {
    if (!sprite_) return;
    // For example, 0x80FF0000 gives red 0, green 0, blue 255 and opacity 0x80.
    sprite_->setColor(Color3B{static_cast<std::uint8_t>(tint & 0xff),
                              static_cast<std::uint8_t>((tint >> 8) & 0xff),
                              static_cast<std::uint8_t>((tint >> 16) & 0xff)});
    sprite_->setOpacity(static_cast<std::uint8_t>((tint >> 24) & 0xff));
}

bool LevelObject::canPositionToLevelOnTile(Level& level, Point tile) {
    // The floor's placement map decides, using this object's footprint and the tile.
    return level.placement().canPositionLevelObjectToPoint(*this, tile);
}

}  // namespace boutique
