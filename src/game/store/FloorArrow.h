#pragma once
// The guide arrow over a tile of a floor: it bounces above the tile to show the player where
// to tap, for good or for a number of bounces, and goes when told. The floor owns one and
// hands it out (Level::arrow); the arrow stands among the floor's children.

#include <memory>
#include <optional>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class Item;
class Level;
class Machine;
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
    // The arrow pointing down at `tip` (a point of the floor), which the lowest point its
    // picture draws reaches at the foot of each bounce, for `target`: a finger on what the
    // arrow draws anywhere on its bounce touches the target, so that wherever the bounce has
    // carried it, the arrow answers as what it shows.
    void pointAt(Point tip, const std::shared_ptr<Item>& target);
    // The arrow pointing down at `machine`'s cloud where the floor has laid it out: at the
    // foot of each bounce its tip reaches the top edge of what the cloud draws (its picture at
    // its pulse's smallest, a bar alone), so that it covers none of the cloud's words; in the
    // column nearest the cloud's middle where, over its whole bounce, it lies over no other
    // machine's cloud. The machine's picture when its cloud does not show. The column is
    // looked for once for the floor's clouds as they are, and kept, across the cloud, while
    // the view pans and pinches: it is looked for again only when a cloud is built anew or
    // a machine stands elsewhere.
    void pointAtCloud(Machine& machine);
    // How far above its foot a bounce carries the arrow, in points of the floor.
    static float bounceHeight();
    void hide();
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    // The item the arrow points for, when the arrow's picture is drawn at the floor's point.
    std::shared_ptr<Item> targetAt(Point floorPoint) const;
    bool pointsFor(const Item& item) const { return sprite_ && target_.lock().get() == &item; }

private:
    // The arrow's picture on the floor, made once: false when it cannot be.
    bool makeSprite();
    Level& level_;
    std::shared_ptr<Sprite> sprite_;
    // What the arrow's picture draws, in its own space: its tip is the middle of its foot.
    Rect drawn_;
    std::weak_ptr<Item> target_;
    // The column the arrow points down, as a share of the width of the cloud it points at,
    // and the floor's clouds it was found for (each cloud's make and its machine's tile).
    std::optional<float> column_;
    std::vector<double> columnFor_;
    // Where the arrow last came to rest when it was pointed at a target.
    Point rest_;
    bool aimed_ = false;
};

}  // namespace boutique
