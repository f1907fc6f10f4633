#pragma once
// The grid a path search runs over. The floor answers it; tests and benchmarks use small
// grids of their own.

#include "foundation/Geometry.h"

namespace boutique {

class AStarDelegate {
public:
    virtual ~AStarDelegate() = default;

    // Whether the tile lies on the grid.
    virtual bool checkBounds(Point tile) const = 0;
    // Whether the tile cannot be entered.
    virtual bool isWall(Point tile) const = 0;
};

}  // namespace boutique
