#include "game/store/Walker.h"

#include <memory>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/data/CharacterProfile.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

// What a step calls as it lands. A step is made for every tile walked, so its action keeps
// nothing but the tile and a plain function. The figure comes as the action's target, which
// is alive when its action calls out (the action manager holds it); the landing may still
// drop the figure, so the step after asks the weak reference again, as two separate
// call-backs would.
void landWalkerOn(Node* target, Point tile) {
    auto* walker = dynamic_cast<Walker*>(target);
    if (!walker) return;
    std::weak_ptr<Node> weak = target->weak_from_this();
    if (auto held = weak.lock()) walker->setTilePositionCallback(tile);
    if (auto held = weak.lock()) walker->oneMoveStep();
}

}  // namespace

bool Walker::findPath(Point goal) {
    Level* level = walkingLevel();
    return level && walk_.findPath(*level, walkingTile(), goal);
}

bool Walker::headFor(Point tile) {
    const bool found = findPath(tile);
    walk_.setSelectedSpot(tile);
    return found;
}

std::shared_ptr<Merchandise> Walker::findBatchPath(
    std::vector<std::shared_ptr<Merchandise>> batches) {
    Level* level = walkingLevel();
    return level ? walk_.findBatchPath(*level, walkingTile(), std::move(batches)) : nullptr;
}

bool Walker::findNearestPath(const std::vector<Point>& candidates) {
    Level* level = walkingLevel();
    return level && walk_.findNearestPath(*level, walkingTile(), candidates);
}

void Walker::oneMoveStep() {
    if (!mayWalk()) {
        walk_.clear();
        return;
    }
    if (auto next = walk_.popStep()) {
        moveTo(*next);
        return;
    }
    walk_.clear();
    stopWalking();
    arrived();
}

void Walker::moveTo(Point tile) {
    Level* level = walkingLevel();
    if (!level) return;
    calculateVectorAndSetDirection(tile);
    walk();
    stepTo(*level, tile);
}

void Walker::calculateVectorAndSetDirection(Point tile) {
    int direction = TileWalk::directionForStep(walkingTile(), tile);
    if (direction != walkingDirection() && isWalking()) stopWalking();
    turnTo(direction);
}

void Walker::calculateVectorAndSetDirectionForItem(const Item& item) {
    turnTo(TileWalk::directionFacingItem(walkingTile(), item));
}

void Walker::stepTo(const Level& level, Point tile) {
    walkingNode().runAction(TileWalk::stepTo(level, tile, landWalkerOn));
}

void Walker::walk() {
    Sprite* picture = walkingPicture();
    const int tag = isCarrying_ ? kCarryActionTag : kWalkActionTag;
    if (!picture || picture->getActionByTag(tag)) return;
    if (const CharacterProfile* art = walkingArt()) {
        TileWalk::runWalkAnimation(*picture, *art, isCarrying_ ? "carry" : "walk",
                                   walkingDirection(), tag);
    }
}

bool Walker::isWalking() const {
    const Sprite* picture = walkingPicture();
    return picture &&
           (picture->getActionByTag(kWalkActionTag) || picture->getActionByTag(kCarryActionTag));
}

void Walker::stopWalking() {
    if (Sprite* picture = walkingPicture()) {
        picture->stopActionByTag(kWalkActionTag);
        picture->stopActionByTag(kCarryActionTag);
    }
    setSprite(walkingDirection());
}

}  // namespace boutique
