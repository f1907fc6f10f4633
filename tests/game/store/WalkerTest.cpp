#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ActionManager.h"
#include "engine/Actions.h"
#include "game/store/Container.h"
#include "game/store/Seller.h"
#include "game/store/Walker.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// The facing a step gives, as the figures' art is drawn: 0 for +y, 1 for -x, 2 for -y, 3
// for +x.
int facingOfStep(Point from, Point to) {
    static const std::map<std::pair<int, int>, int> kFacings = {
        {{0, 1}, 0}, {{-1, 0}, 1}, {{0, -1}, 2}, {{1, 0}, 3}};
    auto found = kFacings.find({static_cast<int>(to.x - from.x), static_cast<int>(to.y - from.y)});
    return found == kFacings.end() ? -1 : found->second;
}

// A walker without a picture: it writes down what the walk asks of it, and its steps land
// only when the test says so.
class PaperWalker : public Walker {
public:
    static constexpr int kStanding = 100;
    static constexpr int kWalking = 101;
    static constexpr int kResting = 102;  // something else moves it on
    static constexpr int kLooking = 103;

    Level* level = nullptr;
    Point tile;
    int direction = -1;
    bool walking = false;
    bool editing = false;
    int state = kWalking;
    std::optional<Point> stepping;
    // What the walk asked, in order: "turn 3", "walk", "step (2, 3)", "stop", and the state
    // methods it reached: "standing tick", "walking arrival", ...
    std::vector<std::string> calls;

    // Lands the step under way: the tile is the walker's, and the walk goes on.
    void land() {
        ASSERT_TRUE(stepping.has_value());
        tile = *stepping;
        stepping.reset();
        oneMoveStep();
    }

    void walk() override {
        walking = true;
        calls.push_back("walk");
    }
    bool isWalking() const override { return walking; }
    void stopWalking() override {
        walking = false;
        calls.push_back("stop");
    }
    void setSprite(int) override {}
    // The test lands each step itself (land), and the walker has no picture to animate.
    void setTilePositionCallback(Point) override {}

    void runState(Beat beat, float dt) override { states().run(*this, state, beat, dt); }

    void stateStanding(Beat beat, float) { note("standing", beat); }
    void stateWalking(Beat beat, float) { note("walking", beat); }
    void stateLooking(Beat beat, float dt) {
        note("looking", beat);
        if (beat == kFrame) framesSeen += dt;
    }
    float framesSeen = 0;

    static const StateTable<PaperWalker>& states() {
        static constexpr StateTable<PaperWalker>::Row kRows[] = {
            {kStanding, &PaperWalker::stateStanding, kTick},
            {kWalking, &PaperWalker::stateWalking, kArrival},
            {kResting, nullptr, 0},
            {kLooking, &PaperWalker::stateLooking, kTick | kFrame},
        };
        static constexpr StateTable<PaperWalker> kTable(kRows);
        return kTable;
    }

protected:
    Level* walkingLevel() const override { return level; }
    Point walkingTile() const override { return tile; }
    int walkingDirection() const override { return direction; }
    void turnTo(int to) override {
        direction = to;
        calls.push_back("turn " + std::to_string(to));
    }
    void stepTo(const Level&, Point to) override {
        stepping = to;
        calls.push_back("step (" + std::to_string(static_cast<int>(to.x)) + ", " +
                        std::to_string(static_cast<int>(to.y)) + ")");
    }
    bool mayWalk() const override { return !editing; }
    Node& walkingNode() override { return *node; }
    Sprite* walkingPicture() const override { return nullptr; }
    const CharacterProfile* walkingArt() override { return nullptr; }

private:
    std::shared_ptr<Node> node = Node::create();

    void note(const std::string& name, Beat beat) {
        static const std::map<Beat, std::string> kBeats = {
            {kTick, "tick"}, {kFrame, "frame"}, {kArrival, "arrival"}};
        calls.push_back(name + " " + kBeats.at(beat));
    }
};

class WalkerTest : public FloorFixture {
protected:
    // An empty upper floor with a table at (3, 2): a walk along row 2 has to go round it.
    void SetUp() override {
        FloorFixture::SetUp();
        level = newFloor(1);
        table = place<Container>(*level, kTable, {3, 2});
        walker.level = level.get();
    }

    std::shared_ptr<Level> level;
    std::shared_ptr<Container> table;
    PaperWalker walker;
};

TEST_F(WalkerTest, WalksItsPathTileByTileAndArrivesOnceAtTheEnd) {
    walker.tile = Point(1, 2);
    ASSERT_TRUE(walker.findPath({5, 2}));
    const std::vector<Point> path = walker.tileWalk().path();
    ASSERT_GE(path.size(), 6u) << "round the table, not through it";

    walker.oneMoveStep();
    std::vector<Point> visited;
    std::vector<int> facings;
    while (walker.stepping) {
        Point from = walker.tile;
        Point to = *walker.stepping;
        ASSERT_EQ(facingOfStep(from, to), walker.direction)
            << "faces its step from (" << from.x << ", " << from.y << ")";
        ASSERT_TRUE(walker.walking);
        facings.push_back(walker.direction);
        walker.land();
        visited.push_back(walker.tile);
        ASSERT_LE(visited.size(), path.size()) << "never steps past its path";
    }

    EXPECT_EQ(visited, path);
    EXPECT_EQ(walker.tile, Point(5, 2));
    EXPECT_TRUE(std::find(visited.begin(), visited.end(), Point(3, 2)) == visited.end());
    EXPECT_GT(std::set<int>(facings.begin(), facings.end()).size(), 1u) << "it turned";
    EXPECT_FALSE(walker.walking);
    EXPECT_FALSE(walker.tileWalk().hasSteps());
    // It stops walking, then its state hears of the arrival, once and last.
    ASSERT_GE(walker.calls.size(), 2u);
    EXPECT_EQ(walker.calls[walker.calls.size() - 2], "stop");
    EXPECT_EQ(walker.calls.back(), "walking arrival");
    EXPECT_EQ(std::count(walker.calls.begin(), walker.calls.end(), "walking arrival"), 1);
}

// Each step turns, then walks, then steps; a turn that changes the facing of a walking figure
// stops its walking first, so that the new direction's animation starts afresh.
TEST_F(WalkerTest, AStepTurnsWalksAndStepsStoppingTheOldWalkOnATurn) {
    struct Case {
        const char* what;
        bool walking;
        int facing;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"standing", false, 1, {"turn 3", "walk", "step (2, 2)"}},
        {"walking the same way", true, 3, {"turn 3", "walk", "step (2, 2)"}},
        {"walking another way", true, 0, {"stop", "turn 3", "walk", "step (2, 2)"}},
    };
    for (const Case& c : cases) {
        walker.tile = Point(1, 2);
        walker.walking = c.walking;
        walker.direction = c.facing;
        walker.calls.clear();
        walker.moveTo({2, 2});
        EXPECT_EQ(walker.calls, c.calls) << c.what;
        EXPECT_EQ(walker.stepping, std::optional<Point>(Point(2, 2))) << c.what;
    }
}

TEST_F(WalkerTest, FacesWhatItCameToUse) {
    ASSERT_NE(table, nullptr);
    const std::pair<Point, int> cases[] = {{{3, 3}, 2}, {{4, 2}, 1}, {{3, 1}, 0}, {{2, 2}, 3}};
    for (auto [tile, facing] : cases) {
        walker.tile = tile;
        walker.calculateVectorAndSetDirectionForItem(*table);
        EXPECT_EQ(walker.direction, facing) << "from (" << tile.x << ", " << tile.y << ")";
    }
}

// Off a floor there is no way anywhere and no step; a figure that may not walk (an assistant
// in edit mode) drops the rest of its path at its next step and does not arrive.
TEST_F(WalkerTest, NoFloorNoWalkAndAStoppedWalkerDropsItsPath) {
    walker.tile = Point(1, 2);
    ASSERT_TRUE(walker.findPath({1, 6}));
    walker.oneMoveStep();
    walker.land();
    ASSERT_TRUE(walker.tileWalk().hasSteps());

    walker.editing = true;
    walker.calls.clear();
    walker.land();
    EXPECT_FALSE(walker.tileWalk().hasSteps());
    EXPECT_FALSE(walker.stepping.has_value());
    EXPECT_TRUE(walker.calls.empty()) << ::testing::PrintToString(walker.calls);

    walker.editing = false;
    walker.level = nullptr;
    EXPECT_FALSE(walker.findPath({1, 6}));
    walker.moveTo({1, 3});
    EXPECT_FALSE(walker.stepping.has_value());
    EXPECT_TRUE(walker.calls.empty()) << ::testing::PrintToString(walker.calls);
}

// The table sends a beat to the method of the walker's state only when that state takes it.
TEST_F(WalkerTest, TheStateTableCallsTheStatesMethodForTheBeatsItTakes) {
    struct Case {
        int state;
        Walker::Beat beat;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {PaperWalker::kStanding, Walker::kTick, {"standing tick"}},
        {PaperWalker::kStanding, Walker::kFrame, {}},
        {PaperWalker::kStanding, Walker::kArrival, {}},
        {PaperWalker::kWalking, Walker::kArrival, {"walking arrival"}},
        {PaperWalker::kWalking, Walker::kTick, {}},
        {PaperWalker::kResting, Walker::kTick, {}},
        {PaperWalker::kResting, Walker::kArrival, {}},
        {PaperWalker::kLooking, Walker::kTick, {"looking tick"}},
        {PaperWalker::kLooking, Walker::kFrame, {"looking frame"}},
        {PaperWalker::kLooking, Walker::kArrival, {}},
        {PaperWalker::kStanding - 1, Walker::kTick, {}},
        {PaperWalker::kLooking + 1, Walker::kTick, {}},
        {PaperWalker::kWalking, Walker::kFrame, {}},
        {PaperWalker::kResting, Walker::kFrame, {}},
        {PaperWalker::kStanding - 1, Walker::kFrame, {}},
        {PaperWalker::kLooking + 1, Walker::kFrame, {}},
    };
    for (const Case& c : cases) {
        walker.state = c.state;
        walker.calls.clear();
        walker.runState(c.beat, 0.25f);
        EXPECT_EQ(walker.calls, c.calls) << "state " << c.state << ", beat " << c.beat;
        EXPECT_EQ(PaperWalker::states().takes(c.state, c.beat), !c.calls.empty())
            << "state " << c.state << ", beat " << c.beat;
        // The floor asks every figure each frame through the table's mask.
        if (c.beat == Walker::kFrame) {
            EXPECT_EQ(PaperWalker::states().takesFrames(c.state), !c.calls.empty())
                << "state " << c.state;
        }
    }
    EXPECT_EQ(walker.framesSeen, 0.25f) << "the frame's time reaches the method";
}

TEST_F(WalkerTest, AStateTableKnowsWhetherItsRowsRunWithoutAGap) {
    using Table = Walker::StateTable<PaperWalker>;
    const auto& table = PaperWalker::states();
    EXPECT_TRUE(table.numberedUpTo(PaperWalker::kLooking));
    EXPECT_FALSE(table.numberedUpTo(PaperWalker::kResting)) << "the last row is another";
    static constexpr Table::Row kGap[] = {{1, nullptr, 0}, {2, nullptr, 0}, {4, nullptr, 0}};
    EXPECT_FALSE(Table(kGap).numberedUpTo(4));
    EXPECT_EQ(Table(kGap).row(2), &kGap[1]);
    EXPECT_EQ(Table(kGap).row(0), nullptr);
    EXPECT_EQ(Table(kGap).row(4), nullptr) << "numbers past the rows are no state";
}

// A step of a walk is one action that stands for the sequence of a move and a call; it must
// run as that sequence does, frame by frame, through the action manager: the same position
// after every frame, bit for bit, the call in the same frame with the move already at its
// end, and the action taken off in the same frame. The start position is the one at the
// first frame, not the one when the action was run. Frame times include a step longer than
// the move, frames of no time, and irregular ones.
TEST(WalkStepTest, RunsFrameByFrameAsTheSequenceOfAMoveAndACall) {
    struct Case {
        const char* name;
        float duration;
        std::vector<float> frames;  // repeated until both are done
    };
    const Case cases[] = {
        {"sixtieths", 1.0f, {1.0f / 60.0f}},
        {"odd length", 0.8123457f, {1.0f / 60.0f}},
        {"thirtieths", 1.1999f, {1.0f / 30.0f}},
        {"tenths on the edge", 0.9f, {0.1f}},
        {"thirds", 1.0f, {1.0f / 3.0f}},
        {"one long frame", 0.85f, {2.0f}},
        {"irregular", 1.05f, {0.0f, 0.016f, 0.034f, 0.001f, 0.0999999f, 0.0f, 0.05f}},
    };
    static Point landedAt[2];
    static int landings[2];
    const Point end(123.5f, -47.25f);
    const Point tile(7, 3);
    for (const Case& c : cases) {
        landings[0] = landings[1] = 0;
        ActionManager manager;
        auto stepNode = Node::create();
        auto sequenceNode = Node::create();
        manager.addAction(TileWalk::stepAction(c.duration, end, tile,
                                               [](Node* figure, Point to) {
                                                   ASSERT_EQ(to, Point(7, 3));
                                                   landedAt[0] = figure->getPosition();
                                                   ++landings[0];
                                               }),
                          stepNode.get(), false);
        manager.addAction(
            Sequence::create({MoveTo::create(c.duration, end), CallFuncN::create([](Node* figure) {
                                  landedAt[1] = figure->getPosition();
                                  ++landings[1];
                              })}),
            sequenceNode.get(), false);
        // Moved after the actions were run: the move starts from here.
        stepNode->setPosition(Point(10.5f, 20.25f));
        sequenceNode->setPosition(Point(10.5f, 20.25f));

        int frame = 0;
        for (; frame < 1000; ++frame) {
            manager.update(c.frames[static_cast<std::size_t>(frame) % c.frames.size()]);
            const Point a = stepNode->getPosition(), b = sequenceNode->getPosition();
            ASSERT_EQ(std::bit_cast<std::uint64_t>(a), std::bit_cast<std::uint64_t>(b))
                << c.name << ", frame " << frame << ": " << a.x << "," << a.y << " against " << b.x
                << "," << b.y;
            ASSERT_EQ(landings[0], landings[1]) << c.name << ", frame " << frame;
            const std::size_t left = manager.numberOfRunningActionsInTarget(stepNode.get());
            ASSERT_EQ(left, manager.numberOfRunningActionsInTarget(sequenceNode.get()))
                << c.name << ", frame " << frame;
            if (left == 0) break;
        }
        EXPECT_LT(frame, 1000) << c.name;
        EXPECT_EQ(landings[0], 1) << c.name;
        EXPECT_EQ(landedAt[0], end) << c.name;
        EXPECT_EQ(landedAt[1], end) << c.name;
    }
}

// A shop assistant stepping aside on a running floor: the engine's moves carry it along its
// path tile by tile, facing each step, and its arrival ends the state.
class SellerWalkTest : public SimulationFixture {};

TEST_F(SellerWalkTest, AnAssistantWalksItsPathAndArrivesThroughTheFloorsFrames) {
    auto level = showFloor(newFloor(0));
    auto seller = place<Seller>(*level, 51001, {6, 8});
    ASSERT_TRUE(runUntil([&] { return seller->sellerState() == Seller::kIdle; }, 2));
    ASSERT_EQ(seller->tilePosition(), Point(6, 8));

    ASSERT_TRUE(seller->findPath({3, 4}));
    const std::vector<Point> path = seller->tileWalk().path();
    ASSERT_GE(path.size(), 7u);
    seller->setSellerState(Seller::kSteppingAside);
    seller->claimSpot({3, 4});
    seller->oneMoveStep();

    std::vector<Point> visited;
    Point at = seller->tilePosition();
    int facing = seller->currentDir();
    for (double t = 0; t < 30 && seller->sellerState() == Seller::kSteppingAside; t += kFrame) {
        Director::get().step(kFrame);
        if (seller->tilePosition() != at) {
            // The facing seen on the frame before it landed is the one of this step.
            EXPECT_EQ(facing, facingOfStep(at, seller->tilePosition()))
                << "step " << visited.size();
            at = seller->tilePosition();
            visited.push_back(at);
        }
        facing = seller->currentDir();
    }

    EXPECT_EQ(visited, path);
    EXPECT_EQ(seller->tilePosition(), Point(3, 4));
    EXPECT_EQ(seller->sellerState(), Seller::kIdle) << "the arrival ended stepping aside";
    EXPECT_FALSE(seller->isWalking());
    EXPECT_FALSE(seller->tileWalk().hasSteps());
}

// Taking a piece up and putting it down is one walker's step for both kinds of figure, each
// showing it with its own picture: the carry frame where it faces, then the standing one.
TEST_F(SellerWalkTest, AssistantsAndCustomersShowThePieceTheyCarry) {
    auto level = showFloor(newFloor(0));
    auto seller = place<Seller>(*level, 51001, {6, 8});
    auto customer = customerAt(*level, {3, 5});
    const auto shows = [](auto& figure, const char* list) {
        const auto frame = figure.profile()->getSpriteFrameIndex(list, figure.currentDir());
        return frame && figure.sprite()->isFrameDisplayed(frame.get());
    };
    const auto holdsAndShows = [&](auto& figure, const char* name) {
        SCOPED_TRACE(name);
        figure.setDirection(3);
        ASSERT_TRUE(shows(figure, "standing"));
        figure.carryItem();
        EXPECT_TRUE(figure.isCarrying());
        EXPECT_TRUE(shows(figure, "carry"));
        EXPECT_FALSE(shows(figure, "standing"));
        figure.dropItem();
        EXPECT_FALSE(figure.isCarrying());
        EXPECT_TRUE(shows(figure, "standing"));
    };
    holdsAndShows(*seller, "assistant");
    holdsAndShows(*customer, "customer");
}

}  // namespace
}  // namespace boutique::test
