#pragma once
// The tile-by-tile walk that customers and shop assistants share: the way to a goal found by
// the path search, the tiles still to step on, the spot chosen by the last search, how long
// a step takes and which way a figure faces for a step or towards what it came to use.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class Action;
class CharacterProfile;
class Item;
class Level;
class Merchandise;
class Node;
class Sprite;

class TileWalk {
public:
    // Searches from `from` to `goal` over the floor with four-way steps. On success the path
    // lists the tiles to step on in walking order, ending with the goal; the start is not
    // in it. An unreachable goal, or the start itself, leaves an empty path and answers NO.
    bool findPath(const Level& level, Point from, Point goal);

    const std::vector<Point>& path() const { return path_; }
    bool hasSteps() const { return next_ < path_.size(); }
    std::size_t stepsLeft() const { return path_.size() - next_; }
    // The next tile to step on, taken off the path.
    std::optional<Point> popStep();
    // The last tile of the path (where the figure is headed), if any is left.
    std::optional<Point> destination() const;
    void clear();

    // Picks a batch at random, in turn, and the free access tile of its container that is
    // nearest by path (the earlier one on a tie); the path then leads there and the spot is
    // that tile. A figure already standing on an access tile takes that batch where it stands
    // (no path; the spot is its own tile). Batches are used up as they are tried; none that
    // can be reached gives null and an empty path.
    std::shared_ptr<Merchandise> findBatchPath(const Level& level, Point own,
                                               std::vector<std::shared_ptr<Merchandise>> batches);
    // The free tile from `candidates` nearest by path, searched in their order; the path then
    // leads there. A figure standing on one of them stays (no path; the spot is its own tile).
    bool findNearestPath(const Level& level, Point own, const std::vector<Point>& candidates);

    Point selectedSpot() const { return selectedSpot_; }
    void setSelectedSpot(Point tile) { selectedSpot_ = tile; }

    // A fresh draw for every step: 0.8 to 1.2 s.
    static float stepDuration();
    // The direction a step turns a figure to: 0 for +y, 1 for -x, 2 for -y, 3 for +x; a
    // diagonal step or none faces 0.
    static int directionForStep(Point from, Point to);
    // Facing the item a figure came to use from the tile it stands on.
    static int directionFacingItem(Point own, const Item& item);
    // Facing a customer from the tile next to it (shop assistants).
    static int directionFacingCustomer(Point own, Point customer);
    static std::size_t randomIndex(std::size_t count);

    // What a step calls when it is over: the figure that stepped (the action's target) and
    // the tile it stepped to.
    using Landing = void (*)(Node* figure, Point tile);
    // One step of a walk: a move of a fresh 0.8 to 1.2 s to the tile's place on the floor,
    // then `landed`.
    static std::shared_ptr<Action> stepTo(const Level& level, Point tile, Landing landed);
    // The step's action: a move to `position` over `duration`, then `landed` with the tile.
    // It runs exactly as Sequence(MoveTo, CallFuncN) would, frame by frame, in one object.
    static std::shared_ptr<Action> stepAction(float duration, Point position, Point tile,
                                              Landing landed);
    // The walking (or carrying) animation of a direction, repeated for ever under `tag`.
    static void runWalkAnimation(Sprite& picture, const CharacterProfile& profile,
                                 const std::string& name, int direction, int tag);
    // A picture over a figure's head (a mood, a wish, a "no"), placed for the direction:
    // `side` for directions 1 and 2, `front` for 0 and 3, in points before the reducing scale.
    static std::shared_ptr<Sprite> showCloud(Node& figure, const std::string& picture,
                                             int direction, Point side, Point front);
    // Where a shown picture goes when the figure turns.
    static void placeCloud(Sprite& cloud, int direction);

    // The element at a random index of a list (the C library's rand()), taken out of it.
    template <class T>
    static T takeRandom(std::vector<T>& list);

private:
    std::vector<Point> path_;
    std::size_t next_ = 0;
    Point selectedSpot_;
};

template <class T>
T TileWalk::takeRandom(std::vector<T>& list) {
    std::size_t index = randomIndex(list.size());
    T picked = list[index];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(index));
    return picked;
}

}  // namespace boutique
