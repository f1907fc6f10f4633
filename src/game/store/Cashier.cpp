/*
 * Builds a cashier desk and its cash lady. initWithId draws one of two lady figures, adds her
 * hidden and places her for the desk's direction. setDirection resizes the desk on the map first
 * and only then moves, layers and mirrors the lady from a table of four poses. The access point,
 * where customers pay, follows the current direction. Edit mode hides the lady and leaving it
 * shows her.
 */
#include "game/store/Cashier.h"

#include "engine/LazyTextureSprite.h"
#include "engine/ScreenProfile.h"
#include "foundation/Random.h"
#include "game/data/CharacterProfile.h"

namespace boutique {

void Cashier::initWithId(int id) {
    Item::initWithId(id);
    // The division by kRandomMax + 1 keeps the draw in [0, 1), so draw * 2 truncates to 0 or 1 and
    // the id is 51001 or 51002.
    double draw = double(Random::random()) / (double(Random::kRandomMax) + 1.0);
    ladyId_ = 51001 + static_cast<int>(draw * 2);
    cashLadyProfile_ = CharacterProfile::profileWithName("item" + std::to_string(ladyId_));
    auto lady = std::make_shared<LazyTextureSprite>();
    if (cashLadyProfile_ && cashLadyProfile_->hasSpriteFrame("standing")) {
        lady->setDisplayFrame(cashLadyProfile_->getSpriteFrameIndex("standing", 0));
    }
    lady->setAnchorPoint(Point(0.5f, 0.1f));
    // Hidden until editingModeExit shows her.
    lady->setVisible(false);
    addChild(lady, kLadyInFrontZ);
    cashLadySprite_ = lady;
    setTag(kTag);
    // The lady came after the desk's first turn: place her for its direction.
    setDirection(currentDir());
}

void Cashier::initWithCoder(KeyedUnarchiver& coder) {
    Item::initWithCoder(coder);
    // A desk that was not decoded whole returns here: it gets no tag and editingModeExit is not
    // called, so the lady is not shown.
    if (!decodedWhole(coder)) return;
    setTag(kTag);
    editingModeExit();
}

void Cashier::setDirection(int direction) {
    // % keeps the sign, so -1 stays -1; the pose lookup below falls back to pose 0 for such a
    // value.
    direction %= 4;
    // When the desk cannot take the new size on the map, nothing else changes: the direction, the
    // pictures and the position stay as they were.
    if (!setSizeOnMap(direction)) return;
    setCurrentDirValue(direction);
    setSprite(direction);
    if (cashLadySprite_) {
        if (cashLadyProfile_ && cashLadyProfile_->hasSpriteFrame("standing")) {
            cashLadySprite_->setDisplayFrame(
                cashLadyProfile_->getSpriteFrameIndex("standing", std::uint32_t(direction)));
        }
        struct Pose {
            Point lady;
            float vertexZ;
            bool ladyMirrored;
            bool deskMirrored;
        };
        // Directions 0 and 3 put her behind the desk (negative vertexZ) and directions 1 and 2 in
        // front. The desk is mirrored for 2 and 3, and the lady for 0 and 2.
        static constexpr Pose poses[4] = {{{32, 16}, -0.01f, true, false},
                                          {{32, -16}, 0.01f, false, false},
                                          {{-32, -16}, 0.01f, true, true},
                                          {{-32, 16}, -0.01f, false, true}};
        const Pose& pose = poses[direction >= 0 ? direction : 0];
        float R = ScreenProfile::getReducingScaleFactor();
        cashLadySprite_->setPosition(pose.lady * R);
        cashLadySprite_->setVertexZ(pose.vertexZ);
        // Behind the desk (a smaller depth) she is drawn before its picture, in front after.
        const int ladyZ = pose.vertexZ < 0 ? kLadyBehindZ : kLadyInFrontZ;
        // She is reordered only while she is this desk's child and her z order differs, so calls
        // that change nothing do not reorder.
        if (cashLadySprite_->getParent() == this && cashLadySprite_->getZOrder() != ladyZ) {
            reorderChild(cashLadySprite_.get(), ladyZ);
        }
        cashLadySprite_->setFlipX(pose.ladyMirrored);
        if (sprite()) sprite()->setFlipX(pose.deskMirrored);
    }
    calculateAndSetPosition();
}

std::optional<std::vector<Point>> Cashier::getAccessPoints() {
    float x = float(tile_position_X()), y = float(tile_position_Y());
    float w = float(tile_width_X()), h = float(tile_height_Y());
    // With the desk at (5, 3), 1 tile wide and 2 deep, direction 0 gives (5, 5), 1 gives (4, 3), 2
    // gives (5, 2) and 3 gives (6, 3). Any other value gives the desk's own tile.
    switch (currentDir()) {
        case 0:
            return std::vector<Point>{Point(x, y + h)};
        case 1:
            return std::vector<Point>{Point(x - 1, y)};
        case 2:
            return std::vector<Point>{Point(x, y - 1)};
        case 3:
            return std::vector<Point>{Point(x + w, y)};
        default:
            return std::vector<Point>{Point(x, y)};
    }
}

Point Cashier::getForwardPosition() {
    auto points = getAccessPoints();
    // An empty Point stands in when there are no access points.
    return points && !points->empty() ? points->front() : Point();
}

void Cashier::editingModeEnter() {
    Item::editingModeEnter();
    if (cashLadySprite_) cashLadySprite_->setVisible(false);
}

void Cashier::editingModeExit() {
    Item::editingModeExit();
    if (cashLadySprite_) cashLadySprite_->setVisible(true);
}

void Cashier::describeForStore(StoreFloor::PlacedObject& placed) const {
    Item::describeForStore(placed);
    placed.kind = StoreFloor::PlacedObject::Kind::Cashier;
}

}  // namespace boutique
