/*
 * Answers a path search's grid questions by passing them to the floor's placement map and size.
 */
#include "game/store/LevelGrid.h"

#include "game/store/Level.h"

namespace boutique {

bool LevelGrid::checkBounds(Point tile) const {
    return level_.placement().checkBounds(tile);
}

bool LevelGrid::isWall(Point tile) const {
    return level_.placement().isWall(tile);
}

const AStarDelegate::Walls* LevelGrid::walls() const {
    const auto& cells = level_.placement().obstacleCells();
    // With no obstacle cells there are no walls to give. Otherwise walls_ points into the floor's
    // own cell storage rather than holding a copy of it.
    if (cells.empty()) return nullptr;
    walls_ = Walls{level_.mapWidth(), level_.mapHeight(), cells.data()};
    return &walls_;
}

}  // namespace boutique
