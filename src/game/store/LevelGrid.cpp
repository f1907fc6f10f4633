#include "game/store/LevelGrid.h"

#include "game/store/Level.h"

namespace boutique {

bool LevelGrid::checkBounds(Point tile) const {
    return level_.checkBounds(tile);
}

bool LevelGrid::isWall(Point tile) const {
    return level_.isWall(tile);
}

}  // namespace boutique
