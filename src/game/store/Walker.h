#pragma once
// What every figure that walks over a store floor shares (customers, shop assistants, and
// whoever walks next: a show's model, a neighbour's visitors): a state machine run from a
// table, and the walk along a path found by the path search, tile by tile.
//
// The state machine: each state is one method of the figure; a table with one row per state
// number says which of three beats reach it: the figure's own tick, a frame of the floor, or
// the end of a walk. A beat a state does not take changes nothing.
//
// The walk: a figure turns towards each tile before it steps on it, walks, lands on it and
// asks for the next step; after the last one it stops walking and the state it is in handles
// the arrival. Each step is a move of the figure's node to the tile (stepTo); while it walks
// its picture plays the walking animation, or the carrying one with a piece in its arms. The
// figure hands the walker its node, picture and art; the walk itself needs no running scene.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/Geometry.h"
#include "game/store/TileWalk.h"

namespace boutique {

class CharacterProfile;
class Item;
class Level;
class Merchandise;
class Node;
class Sprite;

class Walker {
public:
    // The tags of the walking and carrying animations on a figure's picture.
    static constexpr int kWalkActionTag = 1;
    static constexpr int kCarryActionTag = 8;

    // What moves a state on: the figure's tick, a frame of the floor, or the end of a walk.
    enum Beat : unsigned { kTick = 1, kFrame = 2, kArrival = 4 };

    // The table of a figure's states: rows numbered one apart from the first state on, each
    // naming the state's method (none for a state something else moves on) and the beats it
    // takes.
    template <class Figure>
    class StateTable {
    public:
        using Method = void (Figure::*)(Beat beat, float dt);
        struct Row {
            int state;
            Method method;
            unsigned beats;  // the beats the method takes
        };

        template <std::size_t N>
        constexpr explicit StateTable(const Row (&rows)[N]) : rows_(rows), count_(N) {
            static_assert(N <= 64, "one bit per state in the frame mask");
            for (std::size_t i = 0; i < N; ++i) {
                if (rows[i].method && (rows[i].beats & kFrame))
                    frameStates_ |= std::uint64_t{1} << i;
            }
        }

        // Whether the rows run one number apart from the first state to `last`.
        constexpr bool numberedUpTo(int last) const {
            for (std::size_t i = 0; i < count_; ++i) {
                if (rows_[i].state != rows_[0].state + static_cast<int>(i)) return false;
            }
            return count_ > 0 && rows_[count_ - 1].state == last;
        }
        // The row of a state, or null for a number that is no state.
        constexpr const Row* row(int state) const {
            if (count_ == 0 || state < rows_[0].state) return nullptr;
            const auto index = static_cast<std::size_t>(state - rows_[0].state);
            return index < count_ ? &rows_[index] : nullptr;
        }
        // Whether the state's method takes the beat.
        constexpr bool takes(int state, Beat beat) const {
            const Row* found = row(state);
            return found && found->method && (found->beats & beat);
        }
        // takes(state, kFrame), read off a mask: asked of every figure every frame.
        constexpr bool takesFrames(int state) const {
            const auto index = static_cast<std::uint64_t>(state) -
                               static_cast<std::uint64_t>(count_ ? rows_[0].state : 0);
            return index < count_ && ((frameStates_ >> index) & 1) != 0;
        }
        // Calls the state's method when it takes the beat.
        void run(Figure& figure, int state, Beat beat, float dt) const {
            if (takes(state, beat)) (figure.*(row(state)->method))(beat, dt);
        }

    private:
        const Row* rows_;
        std::size_t count_;
        std::uint64_t frameStates_ = 0;  // bit i: row i's method takes frames
    };

    virtual ~Walker() = default;

    // --- The walk ---------------------------------------------------------------------------
    // Finds the way from the figure's tile to the goal (see TileWalk::findPath); off a floor
    // there is none.
    bool findPath(Point goal);
    // The next step of the path, or, at its end, the arrival: the path is cleared, the
    // figure stops walking and its state handles kArrival. A figure that may not walk now
    // drops its path and does not arrive.
    void oneMoveStep();
    // One step: off a floor nothing happens; else the figure turns to the tile, walks, and
    // steps there (stepTo).
    void moveTo(Point tile);
    // Turns the figure to the direction of a step to the tile, stopping its walking animation
    // first when that changes the direction.
    void calculateVectorAndSetDirection(Point tile);
    // Turns the figure to face the item it came to use.
    void calculateVectorAndSetDirectionForItem(const Item& item);

    const TileWalk& tileWalk() const { return walk_; }
    // The tile the figure is headed for and claims: where the last search led.
    Point selectedSpot() const { return walk_.selectedSpot(); }

    // --- What the figure carries -----------------------------------------------------------
    // A figure carrying a piece stands and walks with it in its arms.
    bool isCarrying() const { return isCarrying_; }
    // Takes a piece up (or puts it down) and shows the figure so where it faces.
    void carryItem() { setCarrying(true); }
    void dropItem() { setCarrying(false); }

    // --- The walking animation -------------------------------------------------------------
    // The walking animation in the figure's direction, or the carrying one while it carries,
    // unless it runs already.
    virtual void walk();
    virtual bool isWalking() const;
    // Stops either animation and shows the figure's pose where it faces.
    virtual void stopWalking();

    // --- What the figure gives the walk --------------------------------------------------
    // Shows the figure's picture for its pose in the direction (carrying or not).
    virtual void setSprite(int direction) = 0;
    // A step landed: the figure takes the tile as its own.
    virtual void setTilePositionCallback(Point tile) = 0;

protected:
    // The floor the figure walks on; null off a floor.
    virtual Level* walkingLevel() const = 0;
    // The tile the figure stands on.
    virtual Point walkingTile() const = 0;
    virtual int walkingDirection() const = 0;
    // Turns the figure (and redraws it).
    virtual void turnTo(int direction) = 0;
    // The node that moves over the floor, and its picture (null while it has none).
    virtual Node& walkingNode() = 0;
    virtual Sprite* walkingPicture() const = 0;
    // The art of the walking and carrying animations, loaded when asked for; null without.
    virtual const CharacterProfile* walkingArt() = 0;
    // Moves the figure's node onto the tile (TileWalk::stepTo); once there, it takes the tile
    // as its own and calls oneMoveStep for the step after. Each of the two calls is made only
    // while the figure lives, so a figure gone mid-step is simply not called. A figure steps
    // with stepWith(level, tile, &landAs<its class>): a step is made for every tile walked,
    // and the landing finds the figure from its node without a cast across its bases.
    virtual void stepTo(const Level& level, Point tile) = 0;
    void stepWith(const Level& level, Point tile, TileWalk::Landing landed);
    // What a step calls as it lands: its action keeps nothing but the tile and this plain
    // function. The figure comes as the action's target, which is alive when its action calls
    // out (the action manager holds it); the landing may still drop the figure, so the step
    // after asks the weak reference again, as two separate call-backs would.
    template <class Figure>
    static void landAs(Node* target, Point tile) {
        Figure& figure = static_cast<Figure&>(*target);
        std::weak_ptr<Node> weak = figure.weak_from_this();
        if (auto held = weak.lock()) figure.setTilePositionCallback(tile);
        if (auto held = weak.lock()) figure.oneMoveStep();
    }
    // Calls the current state's method when it takes the beat.
    virtual void runState(Beat beat, float dt) = 0;
    // Whether the figure walks on now; one that may not loses its path at the next step.
    virtual bool mayWalk() const { return true; }

    // The end of a walk.
    void arrived() { runState(kArrival, 0); }

    // --- The path, for the figure's states --------------------------------------------------
    // Finds the way to the tile (findPath) and takes the tile as the selected spot, whether a
    // way was found or not: one that was not leaves no path, so the walk ends where it begins.
    bool headFor(Point tile);
    // The batch to walk to next, picked from `batches` by TileWalk::findBatchPath from the
    // figure's tile: the path leads to its container and the spot is the access tile; none
    // that can be reached, or no floor, gives null.
    std::shared_ptr<Merchandise> findBatchPath(std::vector<std::shared_ptr<Merchandise>> batches);
    // The free tile of `candidates` nearest by path (TileWalk::findNearestPath); no floor, none.
    bool findNearestPath(const std::vector<Point>& candidates);
    bool hasSteps() const { return walk_.hasSteps(); }
    // The last tile of the path, if steps are left.
    std::optional<Point> destination() const { return walk_.destination(); }
    // Forgets the path: a walk under way ends at the tile it is stepping to, as at a last step.
    void dropPath() { walk_.clear(); }

private:
    TileWalk walk_;

    // Set through carryItem and dropItem only, so that the figure's pose always follows it.
    bool isCarrying_ = false;

    void setCarrying(bool carrying) {
        isCarrying_ = carrying;
        setSprite(walkingDirection());
    }
};

}  // namespace boutique
