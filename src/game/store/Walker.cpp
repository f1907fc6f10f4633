#include "game/store/Walker.h"

#include "game/store/Level.h"

namespace boutique {

bool Walker::findPath(Point goal) {
    Level* level = walkingLevel();
    return level && walk_.findPath(*level, walkingTile(), goal);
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

}  // namespace boutique
