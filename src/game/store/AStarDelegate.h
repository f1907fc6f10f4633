#pragma once
// The grid a path search runs over. The floor answers it; tests and benchmarks use small
// grids of their own.

#include <cstdint>

#include "foundation/Geometry.h"

namespace boutique {

class AStarDelegate {
public:
    // A grid of whole tiles handed over at once: `width` x `height` cells, cell x + width * y,
    // nonzero where the tile cannot be entered.
    struct Walls {
        int width = 0;
        int height = 0;
        const std::uint8_t* blocked = nullptr;
    };

    virtual ~AStarDelegate() = default;

    // Whether the tile lies on the grid.
    virtual bool checkBounds(Point tile) const = 0;
    // Whether the tile cannot be entered.
    virtual bool isWall(Point tile) const = 0;
    // The same answers for every whole tile at once, for a grid that keeps them: checkBounds
    // holds for a whole tile exactly when it lies on the cells, and isWall is the cell's
    // value. Searches between whole tiles then read the cells instead of asking tile by tile.
    // The cells stay valid until the grid changes. Null (the default) to be asked tile by tile.
    virtual const Walls* walls() const { return nullptr; }
};

}  // namespace boutique
