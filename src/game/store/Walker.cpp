/*
 * Connects a figure to its TileWalk: each search passes the figure's floor and tile on, and fails
 * when the figure is off a floor. A walk is a loop of calls: oneMoveStep pops a tile, moveTo turns
 * the figure, starts its animation and calls the figure's stepTo, whose landing calls oneMoveStep
 * again until the path runs out and the state takes kArrival.
 */
#include "game/store/Walker.h"

#include <memory>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "game/data/CharacterProfile.h"
#include "game/store/Level.h"

namespace boutique {

bool Walker::findPath(Point goal) {
    Level* level = walkingLevel();
    return level && walk_.findPath(*level, walkingTile(), goal);
}

bool Walker::headFor(Point tile) {
    const bool found = findPath(tile);
    // Set even when the search fails, so the spot names the goal either way.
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
    // The path is cleared before arrived(), so a new path found by the arrival handler is not
    // wiped afterwards.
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
    // For example, from (3,5) to (3,4): dy is -1, so the direction is 2.
    int direction = TileWalk::directionForStep(walkingTile(), tile);
    // Stopping on a turn lets walk() start the animation of the new direction, because walk()
    // skips any animation already running under its tag.
    if (direction != walkingDirection() && isWalking()) stopWalking();
    turnTo(direction);
}

void Walker::calculateVectorAndSetDirectionForItem(const Item& item) {
    turnTo(TileWalk::directionFacingItem(walkingTile(), item));
}

void Walker::stepWith(const Level& level, Point tile, TileWalk::Landing landed) {
    walkingNode().runAction(TileWalk::stepTo(level, tile, landed));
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
