#include "game/store/TileWalk.h"

#include <algorithm>
#include <memory>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/LazyTextureSprite.h"
#include "engine/ScreenProfile.h"
#include "foundation/Random.h"
#include "game/data/CharacterProfile.h"
#include "game/store/AStar.h"
#include "game/store/Container.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/LevelGrid.h"
#include "game/store/Merchandise.h"

namespace boutique {

bool TileWalk::findPath(const Level& level, Point from, Point goal) {
    clear();
    auto grid = std::make_shared<LevelGrid>(level);
    // One search at a time, all on the main thread; its lists are kept for the next one's room.
    static AStar astar;
    astar.setAllowDiagonals(false);
    astar.setDelegate(grid);
    return astar.findStepsTo(from, goal, path_);
}

bool TileWalk::findNearestPath(const Level& level, Point own,
                               const std::vector<Point>& candidates) {
    for (Point tile : candidates) {
        if (static_cast<int>(tile.x) == static_cast<int>(own.x) &&
            static_cast<int>(tile.y) == static_cast<int>(own.y)) {
            clear();
            selectedSpot_ = own;
            return true;
        }
    }
    std::size_t best = 10000;
    std::optional<Point> bestTile;
    std::vector<Point> bestPath;
    for (Point tile : candidates) {
        // No path is shorter than the straight-line steps, so a tile that far off cannot win.
        if (static_cast<std::size_t>(AStar::calculateHTo(own, tile)) >= best) continue;
        if (level.placement().isTaken(tile) || !findPath(level, own, tile)) continue;
        if (stepsLeft() < best) {
            best = stepsLeft();
            bestTile = tile;
            bestPath.swap(path_);
        }
    }
    clear();
    if (!bestTile) return false;
    // The search is deterministic: the winner's path is the one a second search would find.
    path_.swap(bestPath);
    selectedSpot_ = *bestTile;
    return true;
}

std::shared_ptr<Merchandise> TileWalk::findBatchPath(
    const Level& level, Point own, std::vector<std::shared_ptr<Merchandise>> batches) {
    while (!batches.empty()) {
        auto batch = takeRandom(batches);
        auto container = batch ? batch->cont() : nullptr;
        auto access = container ? container->getAccessPoints() : std::nullopt;
        if (!access) continue;
        if (findNearestPath(level, own, *access)) return batch;
    }
    clear();
    return nullptr;
}

std::size_t TileWalk::randomIndex(std::size_t count) {
    return static_cast<std::size_t>(Random::rand()) % count;
}

std::optional<Point> TileWalk::popStep() {
    if (!hasSteps()) return std::nullopt;
    return path_[next_++];
}

std::optional<Point> TileWalk::destination() const {
    if (!hasSteps()) return std::nullopt;
    return path_.back();
}

void TileWalk::clear() {
    path_.clear();
    next_ = 0;
}

float TileWalk::stepDuration() {
    float r = static_cast<float>(Random::random()) * (1.0f / 1073741824.0f);  // 2^-30
    return 1.0f + (r - 1.0f) / 5.0f;
}

int TileWalk::directionForStep(Point from, Point to) {
    int dx = static_cast<int>(to.x) - static_cast<int>(from.x);
    int dy = static_cast<int>(to.y) - static_cast<int>(from.y);
    if (dx != 0 && dy != 0) return 0;
    if (dy == -1) return 2;
    if (dy == 1) return 0;
    if (dx == -1) return 1;
    if (dx == 1) return 3;
    return 0;
}

int TileWalk::directionFacingItem(Point own, const Item& item) {
    int dx = static_cast<int>(own.x) - item.tile_position_X();
    int dy = static_cast<int>(own.y) - item.tile_position_Y();
    if (item.isKindOf(ObjectKind::WallMirror)) {
        // A wall mirror is used from its own tile; face the wall it hangs on.
        if (item.currentDir() == 0 || item.currentDir() == 2) {
            dy += 1;
        } else {
            dx += 1;
        }
    }
    if (dy == item.tile_height_Y()) return 2;
    if (dx == item.tile_width_X()) return 1;
    if (dy < 0) return 0;
    if (dx < 0) return 3;
    return 0;
}

int TileWalk::directionFacingCustomer(Point own, Point customer) {
    int dx = static_cast<int>(own.x) - static_cast<int>(customer.x);
    int dy = static_cast<int>(own.y) - static_cast<int>(customer.y);
    if (dy == 1) return 2;
    if (dx == 1) return 1;
    if (dy < 0) return 0;
    if (dx < 0) return 3;
    return 0;
}

namespace {

// A step of a walk: what Sequence(MoveTo, CallFuncN) does, in one object with nothing
// allocated beside it, as every tile walked makes one. It follows the sequence step for
// step, so that positions and the landing come out in the same frames, bit for bit:
// - the move starts (takes its start position) at the first step, not when the action is run;
// - the time is the sequence's: `now` in double, the move's progress (now - 0) / duration
//   cast to float, and the move is over once now + the sequence's epsilon reaches the
//   duration: then it is updated to exactly 1 and the landing is called in the same step;
// - after the landing nothing more happens, and the action is done (and taken off) once its
//   time run reaches the duration, as an interval's is.
class WalkStep final : public MoveTo {
public:
    // Sequence's allowance for the time it hands on to the next action.
    static constexpr double kSequenceTimeEpsilon = 1e-6;

    WalkStep(float duration, Point position, Point tile, TileWalk::Landing landed)
        : MoveTo(duration, position), tile_(tile), landed_(landed) {}

    std::shared_ptr<Action> clone() const override {
        return std::make_shared<WalkStep>(duration_, endPosition_, tile_, landed_);
    }

    void startWithTarget(Node* target) override {
        // The interval's start only: the move's start position is taken at the first step.
        ActionInterval::startWithTarget(target);
        phase_ = Phase::kWaiting;
    }

    void step(float dt) override {
        const float t = progressAfter(dt);
        const double now =
            t >= 1.0f ? static_cast<double>(duration_) : static_cast<double>(t) * duration_;
        // Most steps only move the figure on, as advanceTo() would; the rest is out of line.
        if (phase_ == Phase::kMoving) {
            const double length = duration_;
            if (!(now + kSequenceTimeEpsilon >= length)) {
                MoveTo::update(static_cast<float>(now / length));
                return;
            }
        }
        advanceTo(now);
    }

    void update(float t) override {
        double now =
            std::clamp(static_cast<double>(t) * duration_, 0.0, static_cast<double>(duration_));
        if (t >= 1.0f) now = duration_;
        advanceTo(now);
    }

private:
    enum class Phase { kWaiting, kMoving, kLanded };

    [[gnu::noinline]] void advanceTo(double now) {
        if (phase_ == Phase::kLanded) return;
        Node* target = getTarget();
        if (phase_ == Phase::kWaiting) {
            if (!target) return;
            startPosition_ = target->getPosition();
            delta_ = endPosition_ - startPosition_;
            phase_ = Phase::kMoving;
        }
        // The move started at 0 in the sequence, and x - 0.0 is x.
        const double length = duration_;
        if (!(now + kSequenceTimeEpsilon >= length)) {
            MoveTo::update(static_cast<float>(now / length));
            return;
        }
        MoveTo::update(1.0f);
        phase_ = Phase::kLanded;
        if (!target) return;
        const Point tile = tile_;
        ActionManager::keepSteppingTargetAlive();
        landed_(target, tile);
    }

    Point tile_;
    TileWalk::Landing landed_;
    Phase phase_ = Phase::kWaiting;
};

}  // namespace

std::shared_ptr<Action> TileWalk::stepAction(float duration, Point position, Point tile,
                                             Landing landed) {
    return std::make_shared<WalkStep>(duration, position, tile, landed);
}

std::shared_ptr<Action> TileWalk::stepTo(const Level& level, Point tile, Landing landed) {
    const float duration = stepDuration();
    return stepAction(duration, level.geometry().transformTileToTileSpace(tile), tile, landed);
}

void TileWalk::runWalkAnimation(Sprite& picture, const CharacterProfile& profile,
                                const std::string& name, int direction, int tag) {
    if (!profile.hasAnimation(name)) return;
    auto animation = profile.getAnimationIndex(name, static_cast<std::size_t>(direction));
    if (!animation) return;
    auto action = RepeatForever::create(Animate::create(animation, true));
    action->setTag(tag);
    picture.runAction(action);
}

std::shared_ptr<Sprite> TileWalk::showCloud(Node& figure, const std::string& picture, int direction,
                                            Point side, Point front) {
    auto cloud = LazyTextureSprite::createWithFile(picture);
    if (!cloud) return nullptr;
    cloud->setAnchorPoint(Point(0.5f, 0));
    float r = ScreenProfile::getReducingScaleFactor();
    Point at = (direction == 1 || direction == 2) ? side : front;
    cloud->setPosition(Point(at.x * r, at.y * r));
    figure.addChild(cloud);
    return cloud;
}

void TileWalk::placeCloud(Sprite& cloud, int direction) {
    float r = ScreenProfile::getReducingScaleFactor();
    bool side = direction == 1 || direction == 2;
    cloud.setPosition(Point((side ? 40.0f : 20.0f) * r, 200.0f * r));
}

}  // namespace boutique
