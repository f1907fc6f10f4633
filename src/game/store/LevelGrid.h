#pragma once
// A floor as the grid of a path search: its tiles are the bounds, its items the walls
// (shop assistants and walking figures never block). The floor's obstacle cells are handed
// over whole.

#include "game/store/AStarDelegate.h"

namespace boutique {

class Level;

class LevelGrid : public AStarDelegate {
public:
    explicit LevelGrid(const Level& level) : level_(level) {}

    bool checkBounds(Point tile) const override;
    bool isWall(Point tile) const override;
    const Walls* walls() const override;

private:
    const Level& level_;
    mutable Walls walls_;
};

}  // namespace boutique
