#pragma once
// The guide arrow over a tile of a floor: it bounces above the tile to show the player where
// to tap, for good or for a number of bounces, and goes when told. The floor owns one and
// hands it out (Level::arrow); the arrow stands among the floor's children.

#include <memory>

#include "foundation/Geometry.h"

namespace boutique {

class Level;
class Sprite;

class FloorArrow {
public:
    explicit FloorArrow(Level& level) : level_(level) {}
    FloorArrow(const FloorArrow&) = delete;
    FloorArrow& operator=(const FloorArrow&) = delete;

    // A second call moves the arrow to the new tile rather than starting a second bounce
    // beside the first. `lift` raises it further (points of the retina floor), over a sign
    // above what stands on the tile. The arrow is drawn over the floor's objects and their
    // signs.
    void showAtTile(Point tile, float lift = 0);
    // A new arrow that bounces `count` times and goes.
    void showAtTileRepeat(Point tile, unsigned count);
    void hide();
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }

private:
    Level& level_;
    std::shared_ptr<Sprite> sprite_;
};

}  // namespace boutique
