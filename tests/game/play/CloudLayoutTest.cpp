#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "engine/render/SoftwareRenderer.h"
#include "game/data/GameState.h"
#include "game/data/OrderedItem.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudLayer.h"
#include "game/store/ItemClasses.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"
#include "support/CloudFrameChecks.h"
#include "support/DeviceTestNames.h"
#include "support/MachineCloudTestPeer.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Rows of machines on the real store view, drawn by the game's renderer, moved by real fingers:
// whose cloud is whose, read off the frame, and the clouds under drags and pinches.
class CloudLayoutTest : public StoreTouchFixture {
protected:
    static constexpr int kClothesMachine = 31001;
    static constexpr Size kScreen{480, 320};

    void SetUp() override {
        StoreTouchFixture::SetUp();
        useScreen();
        clearFloor();
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (item->isKindOf(ObjectKind::Machine)) item->removeFromLevel();
        }
        run(kFrame);
    }

    enum class Row {
        BackWall,
        SideWall,
        Corner,
        MidFloor,
        TwoRows,
        Block,
        BlockOfSix,
        Crowd,
        Diagonal,
        FrontEdge
    };

    // The tiles a row's machines are tried on, in order, for machines `w` by `h` tiles: those
    // taken or out of bounds are passed over.
    std::vector<std::pair<Point, int>> tilesFor(Row where, int w, int h) const {
        std::vector<std::pair<Point, int>> tiles;
        const int wide = level->mapWidth(), deep = level->mapHeight();
        for (int k = 0; k < wide + deep; ++k) {
            switch (where) {
                case Row::BackWall:
                    tiles.push_back({Point(float(k), 0), 1});
                    break;
                case Row::SideWall:
                    tiles.push_back({Point(0, float(k)), 0});
                    break;
                case Row::Corner:
                    // Along both walls from the back corner, turn about.
                    tiles.push_back(k % 2 == 0 ? std::pair{Point(float(k / 2), 0), 1}
                                               : std::pair{Point(0, float(k / 2 + 1)), 0});
                    break;
                case Row::MidFloor:
                    tiles.push_back({Point(float(k), float(deep / 2)), 1});
                    break;
                case Row::TwoRows:
                    // Two rows a tile apart, front and back in turn.
                    tiles.push_back(
                        {Point(float(k / 2 * w), float(deep / 2 - 1 + (k % 2) * (h + 1))), 1});
                    break;
                case Row::Block:
                    // Two by two, touching.
                    if (k < 4)
                        tiles.push_back(
                            {Point(float(wide / 3 + (k % 2) * w), float(deep / 3 + (k / 2) * h)),
                             1});
                    break;
                case Row::BlockOfSix:
                    // Three by two, touching.
                    if (k < 6)
                        tiles.push_back(
                            {Point(float(wide / 3 + (k % 3) * w), float(deep / 3 + (k / 3) * h)),
                             1});
                    break;
                case Row::Diagonal:
                    // Each a machine's width across and depth down from the one before.
                    tiles.push_back({Point(float(2 + k * w), float(2 + k * h)), 1});
                    break;
                case Row::Crowd:
                    // Three by three, touching: more clouds than there is room for.
                    if (k < 9)
                        tiles.push_back(
                            {Point(float(wide / 4 + (k % 3) * w), float(deep / 4 + (k / 3) * h)),
                             1});
                    break;
                case Row::FrontEdge:
                    tiles.push_back({Point(float(k), float(deep - 2)), 1});
                    break;
            }
        }
        return tiles;
    }

    // As many machines as `states` names ('I'dle, 'S'ewing, 'D'one, 'B'roken, 'R'epaired), in
    // the row, each in its state, out of edit mode; of the kinds `kinds` names in turn ('c'lothes,
    // 's'hoes, 'a'ccessories), clothes without. A machine at work, done, broken or repaired
    // really sews: an order of its own goods on it, which neither ends nor breaks while the
    // test looks.
    std::vector<std::shared_ptr<Machine>> row(Row where, const std::string& states,
                                              const std::string& kinds = "") {
        struct Kind {
            int machine, goods;
        };
        auto kindOf = [&](std::size_t i) {
            const char k = kinds.empty() ? 'c' : kinds[i % kinds.size()];
            return k == 's'   ? Kind{31002, 10201}
                   : k == 'a' ? Kind{31008, 10301}
                              : Kind{kClothesMachine, 10001};
        };
        std::vector<std::shared_ptr<Machine>> machines;
        int w = 1, h = 1;
        if (auto probe = ItemClasses::createWithClassNameAndId("Machine", kClothesMachine)) {
            w = std::max(1, int(probe->tile_width_X()));
            h = std::max(1, int(probe->tile_height_Y()));
        }
        for (const auto& [tile, direction] : tilesFor(where, w, h)) {
            if (machines.size() >= states.size()) break;
            auto machine = std::dynamic_pointer_cast<Machine>(
                ItemClasses::createWithClassNameAndId("Machine", kindOf(machines.size()).machine));
            if (!machine) {
                ADD_FAILURE() << "no machine";
                return machines;
            }
            machine->setTilePositionAndDirection(tile, direction);
            const Size size{float(machine->tile_width_X()), float(machine->tile_height_Y())};
            if (!level->placement().canPositionItemToPointWithSize(*machine, tile, size)) continue;
            level->addItemToTileWithDirection(machine, tile, direction);
            machine->editingModeExit();
            machines.push_back(machine);
        }
        EXPECT_EQ(machines.size(), states.size()) << "no room for the row";
        for (std::size_t i = 0; i < machines.size(); ++i) {
            Machine& m = *machines[i];
            if (states[i] == 'I') continue;
            EXPECT_TRUE(m.startProduction(std::make_shared<OrderedItem>(kindOf(i).goods, 0)))
                << "machine " << i << " takes no order";
            m.setBrokenTime(std::nullopt);
            m.setEndTime(m.endTime() + 1e6);
            if (states[i] == 'D') m.instantProduction();
            if (states[i] == 'B' || states[i] == 'R') m.changeState(Machine::kBroken);
            if (states[i] == 'R') {
                m.changeState(Machine::kRepairing);
                m.setRepairTime(std::nullopt);
            }
        }
        return machines;
    }

    static Point middleOfTops(const std::vector<std::shared_ptr<Machine>>& machines) {
        Point sum;
        for (const auto& m : machines) sum = sum + MachineCloudTestPeer::machineTop(*m->cloud());
        return Point(sum.x / float(machines.size()), sum.y / float(machines.size()));
    }

    // The floor moved so that the middle of the machines' tops stands at `screen`, at rest.
    void bring(const std::vector<std::shared_ptr<Machine>>& machines, Point screen) {
        layer->setPosition(layer->getPosition() + screen - middleOfTops(machines));
        look();
    }

    // A frame stepped and looked at: the floor lays its clouds out for what the frame shows, and
    // they stand where a layout made afresh for this view would put them.
    void look() {
        run(kFrame);
        Director::get().layOutPending();
        EXPECT_EQ(clouds::freshLayoutFaults(*level), "");
    }

    // The row alone on the floor, the middle of its tops brought to `at`.
    std::vector<std::shared_ptr<Machine>> rowAlone(Row where, const std::string& states, Point at) {
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (item->isKindOf(ObjectKind::Machine)) item->removeFromLevel();
        }
        run(kFrame);
        auto machines = row(where, states);
        if (!machines.empty()) bring(machines, at);
        return machines;
    }

    // Each cloud's place on the screen against its machine's top.
    static std::vector<Point> offsets(const std::vector<std::shared_ptr<Machine>>& machines) {
        std::vector<Point> out;
        for (const auto& m : machines)
            out.push_back(m->cloud()->convertToWorldSpace(Point()) -
                          MachineCloudTestPeer::machineTop(*m->cloud()));
        return out;
    }

    // Follows the clouds from look to look: between two looks every cloud's place against its
    // machine changes by no more than the machine moved (across and up), plus what the zoom
    // scales (the cloud, and its place against its machine's picture: up its column with the
    // cloud, down it with the machine), plus a point. None is let
    // off: a piece of the HUD coming over a cloud moves it no faster than the floor moves.
    struct Follow {
        const std::vector<std::shared_ptr<Machine>>& machines;
        std::vector<Point> tops, offsets;
        std::vector<float> scales, zooms;
        int looks = 0;

        explicit Follow(const std::vector<std::shared_ptr<Machine>>& row) : machines(row) {
            restart();
        }
        // Follows from the clouds as they stand now.
        void restart() { take(tops, offsets, scales, zooms); }
        void take(std::vector<Point>& t, std::vector<Point>& o, std::vector<float>& s,
                  std::vector<float>& z) const {
            t.clear();
            o.clear();
            s.clear();
            z.clear();
            for (const auto& m : machines) {
                const Point top = MachineCloudTestPeer::machineTop(*m->cloud());
                t.push_back(top);
                o.push_back(m->cloud()->convertToWorldSpace(Point()) - top);
                const AffineTransform at = m->cloud()->nodeToWorldTransform();
                s.push_back(std::hypot(at.a, at.b));
                const AffineTransform floor = m->sprite()->nodeToWorldTransform();
                z.push_back(std::hypot(floor.a, floor.b));
            }
        }
        void check(const char* what) {
            ++looks;
            std::vector<Point> t, o;
            std::vector<float> s, z;
            take(t, o, s, z);
            for (std::size_t i = 0; i < machines.size(); ++i) {
                const Point floor = t[i] - tops[i], cloud = o[i] - offsets[i];
                // The zoom scales the cloud's place against its machine and the cloud itself.
                const float tall = clouds::cloudHeight() * s[i];
                const float off = std::hypot(offsets[i].x, offsets[i].y);
                const float zoomed =
                    (off + tall) * (std::abs(s[i] / scales[i] - 1) + std::abs(z[i] / zooms[i] - 1));
                // The HUD pushes a cloud down as far as its machine moves up, and as far as it
                // moves in under a side piece: its moves across and up each count.
                EXPECT_LE(std::hypot(cloud.x, cloud.y),
                          std::abs(floor.x) + std::abs(floor.y) + zoomed + 1)
                    << what << ", look " << looks << ": machine " << i << "'s cloud moved by ("
                    << cloud.x << ", " << cloud.y << ") against it, the floor by (" << floor.x
                    << ", " << floor.y << "), the zoom by " << s[i] / scales[i];
            }
            tops = t;
            offsets = o;
            scales = s;
            zooms = z;
        }
    };

    // A finger drags the floor by `by` (window points, y down) in `moves` moves, and lets go; the
    // view glides to rest. Every look is followed.
    void drag(Point from, Point by, Follow& follow, int moves = 12) {
        down(from);
        look();
        follow.check("a drag begins");
        for (int s = 1; s <= moves; ++s) {
            move(from + Point(by.x * float(s) / float(moves), by.y * float(s) / float(moves)));
            look();
            follow.check("a drag");
        }
        up(from + by);
        for (int i = 0; i < 180 && !layer->camera().atRest(); ++i) {
            look();
            follow.check("a glide");
        }
        look();
        follow.check("the view at rest");
    }

    // Two fingers about `at` (window points) move apart (`factor` > 1) or together.
    void pinch(Point at, float factor, Follow& follow) {
        const float half = 40;
        down(at - Point(half, 0), 1);
        down(at + Point(half, 0), 2);
        look();
        follow.check("a pinch begins");
        for (int s = 1; s <= 12; ++s) {
            const float apart = half * (1 + (factor - 1) * float(s) / 12);
            move(at - Point(apart, 0), 1);
            move(at + Point(apart, 0), 2);
            look();
            follow.check("a pinch");
        }
        const float apart = half * factor;
        up(at - Point(apart, 0), 1);
        up(at + Point(apart, 0), 2);
        for (int i = 0; i < 180 && !layer->camera().atRest(); ++i) {
            look();
            follow.check("the pinch settling");
        }
        look();
        follow.check("the zoom at rest");
    }

    // The screen the floor is drawn on, in points.
    Size screen = kScreen;
};

// A cloud that had to rise for a done neighbour's comes back onto its machine once the
// neighbour's cloud is gone: its place is the floor's as it stands now, not what it was.
TEST_F(CloudLayoutTest, ACloudThatNeedsNoLongerRiseComesBack) {
    const auto machines = row(Row::BackWall, "DDDD");
    ASSERT_EQ(machines.size(), 4u);
    bring(machines, Point(kScreen.width / 2, kScreen.height / 2));
    for (const auto& m : machines) m->changeState(Machine::kProducing);
    look();
    for (const auto& m : machines) m->changeState(Machine::kIdle);
    look();
    const std::vector<Point> idle = offsets(machines);
    // The same floor laid out afresh: its machines taken off and put back idle.
    for (const auto& m : machines) m->changeState(Machine::kReady);
    look();
    for (const auto& m : machines) m->changeState(Machine::kIdle);
    look();
    EXPECT_EQ(offsets(machines), idle);
    EXPECT_EQ(clouds::drawnCloudFaults(machines, kScreen), "");
}

// A fast-forward steps the floor many times between frames: the clouds of a real floor are
// laid out for a frame looked at, never at a step that draws nothing.
TEST_F(CloudLayoutTest, StepsThatDrawNothingLayNoCloudsOut) {
    const auto machines = row(Row::BackWall, "DSB");
    ASSERT_EQ(machines.size(), 3u);
    bring(machines, Point(kScreen.width / 2, kScreen.height / 2));
    const std::uint64_t before = MachineCloudTestPeer::layOuts();
    // The floor scrolls between the steps, as a layout at every step would follow.
    for (int i = 0; i < 300; ++i) {
        layer->setPosition(layer->getPosition() + Point(0.5f, 0));
        Director::get().step(kFrame);
    }
    EXPECT_EQ(MachineCloudTestPeer::layOuts(), before);
    Director::get().layOutPending();
    EXPECT_EQ(MachineCloudTestPeer::layOuts(), before + 1) << "laid out when looked at";
}

// The same floors on every screen the game knows, each drawn at its own size.
class CloudLayoutOnEveryScreen : public CloudLayoutTest,
                                 public ::testing::WithParamInterface<const char*> {
protected:
    void beforeTheScene() override {
        const auto device = ScreenProfile::deviceNamed(GetParam());
        ASSERT_TRUE(device);
        ScreenProfile::initGameParameters(*device);
        Director::get().setContentScaleFactor(ScreenProfile::contentScaleFactor());
    }

    void SetUp() override {
        CloudLayoutTest::SetUp();
        const Size drawn = ScreenProfile::drawnSize();
        Director::get().setRenderer(SoftwareRenderer::create(int(drawn.width), int(drawn.height)));
        screen = ScreenProfile::pointSize();
        // The HUD's buttons slide in: every piece of it moves the clouds, so the looks begin
        // once it has come to rest.
        run(2.0f);
    }

    void TearDown() override {
        CloudLayoutTest::TearDown();
        Director::get().setContentScaleFactor(1.0f);
    }

    Point window(Point screenPoint) const { return Director::get().convertToUI(screenPoint); }
};

// Rows of two to six machines along either wall, three and four round the back corner, five in
// two rows mid-floor, blocks of four and six, a diagonal and three machines of three kinds side
// by side, in mixes of states and all alike, every machine really sewing: each at the view the
// floor opens at, then brought up a fifth, a third and half the screen under the top bar, a
// quarter to each side and back, and pinched in and out, every look followed (no cloud jumps)
// and laid out afresh (the same view gives the same clouds). At each rest every cloud stands in
// its own machine's column, at home, up it on a stem that reads and answers for its machine, or
// a little down it, its foot no lower than the middle of its machine unless the HUD pushed it,
// what it says clear of the HUD while its machine shows; at home its tail's tip on its machine's
// top; a finger under a bar alone touches its machine. At the opening view nothing a cloud says
// lies under another cloud or the HUD (in a crowd, what the floor's depth order leaves), the
// words covered over all the rows are fewer than with every cloud at home, and the challenge's
// stopwatch coming and going moves no cloud.
TEST_P(CloudLayoutOnEveryScreen, EachCloudReadsAsItsOwnMachines) {
    struct Case {
        const char* what;
        Row where;
        const char* states;
        const char* kinds = "";
        // More clouds than there is room for: some say what they say partly under another, as
        // the floor's depth order leaves them.
        bool crowded = false;
    };
    const Case cases[] = {
        {"two at the back wall", Row::BackWall, "DB"},
        {"three mixed at the back wall", Row::BackWall, "DBS"},
        {"four mixed at the back wall", Row::BackWall, "DBSB"},
        {"five mixed at the back wall", Row::BackWall, "DBSBD"},
        {"six mixed at the back wall", Row::BackWall, "DBSBDB"},
        {"four at the back wall, all done", Row::BackWall, "DDDD"},
        {"three mixed at the side wall", Row::SideWall, "DBS"},
        {"four mixed at the side wall", Row::SideWall, "DBSB"},
        {"five mixed at the side wall", Row::SideWall, "DBSBD"},
        {"six mixed at the side wall", Row::SideWall, "DBSBDB"},
        {"five at the side wall, all broken", Row::SideWall, "BBBBB", "", true},
        {"three round the back corner", Row::Corner, "DBD"},
        {"four mixed round the back corner", Row::Corner, "DBSB"},
        {"five in two rows mid-floor", Row::TwoRows, "DBSDI"},
        {"a block of four", Row::Block, "BDSD", "", true},
        {"a block of six, all broken", Row::BlockOfSix, "BBBBBB", "", true},
        {"a diagonal", Row::Diagonal, "DBSD"},
        {"three of three kinds", Row::BackWall, "DRB", "csa"},
        {"three of three kinds at work", Row::BackWall, "SSS", "csa"},
    };
    const Point opening = layer->getPosition();
    const float zoom = layer->getScale();
    bool stems = false;
    float covered = 0, coveredAtHome = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layer->setPosition(opening);
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (item->isKindOf(ObjectKind::Machine)) item->removeFromLevel();
        }
        run(kFrame);
        const auto machines = row(c.where, c.states, c.kinds);
        ASSERT_FALSE(machines.empty());
        look();
        ASSERT_EQ(layer->getScale(), zoom) << "at the zoom the floor opens at";
        auto rest = [&](const char* where, bool whole) {
            EXPECT_EQ(clouds::drawnCloudFaults(machines, screen, whole), "") << where;
            for (const auto& m : machines) stems = stems || !m->cloud()->stem().empty();
        };
        const Rect shown(Point(), screen);
        for (const auto& m : machines)
            ASSERT_TRUE(shown.containsPoint(MachineCloudTestPeer::machineTop(*m->cloud())))
                << "the opening view shows every machine's top";
        rest("at the opening view", !c.crowded);
        const float here = clouds::coveredWords(*level, machines, false);
        const float home = clouds::coveredWords(*level, machines, true);
        std::printf("  %-36s words covered %8.1f pt2, all at home %8.1f pt2\n", c.what, here, home);
        covered += here;
        coveredAtHome += home;
        const std::vector<Point> first = offsets(machines);
        // The challenge's stopwatch comes and goes: the clouds were placed for it.
        auto& challenge = HudLayer::get()->challenge();
        challenge.startPrizeMode();
        run(0.5f);
        look();
        EXPECT_EQ(offsets(machines), first) << "the stopwatch came";
        HudLayer::get()->getPrizeModeBtn()->setVisible(false);
        HudLayer::get()->marks().hideExclamationMarkPrize();
        look();
        EXPECT_EQ(offsets(machines), first) << "the stopwatch went";
        const Point firstView = layer->getPosition();
        Follow follow(machines);
        // Up a fifth, a third and half the screen, under the top bar, and down again.
        const Point grip = window(Point(screen.width / 2, screen.height / 3));
        float up = 0;
        for (const float part : {0.2f, 1 / 3.0f, 0.5f}) {
            drag(grip, Point(0, -(part - up) * screen.height), follow, 6);
            up = part;
            rest("brought up", false);
        }
        drag(grip + Point(0, -up * screen.height), Point(0, up * screen.height), follow, 6);
        // A quarter of the screen to each side, and back.
        for (const float side : {-1.0f, 1.0f}) {
            const Point by(side * screen.width / 4, 0);
            drag(grip, by, follow, 6);
            rest(side < 0 ? "at the left" : "at the right", false);
            drag(grip + by, Point() - by, follow, 6);
        }
        // The same view again: the same clouds.
        layer->setPosition(firstView);
        look();
        const std::vector<Point> again = offsets(machines);
        for (std::size_t i = 0; i < machines.size(); ++i) {
            EXPECT_NEAR(again[i].x, first[i].x, 1.0f) << "machine " << i;
            EXPECT_NEAR(again[i].y, first[i].y, 1.0f) << "machine " << i;
        }
        // Zoomed in and out about the row.
        Follow pinched(machines);
        pinch(window(middleOfTops(machines)), 1.6f, pinched);
        rest("zoomed in", false);
        pinch(window(middleOfTops(machines)), 0.4f, pinched);
        rest("zoomed out", false);
        layer->setScale(zoom);
        look();
    }
    EXPECT_TRUE(stems) << "no cloud was raised: no stem was looked at";
    std::printf("  words covered over all the rows %.1f pt2, all at home %.1f pt2\n", covered,
                coveredAtHome);
    EXPECT_LT(covered, coveredAtHome) << "the search leaves more words covered than home";
}

// Every cloud follows the view without a jump, whatever comes between (a slip of a point or
// two, a drag under the top bar and its glide to rest, the frame the view stops, a tooltip
// coming and going, a repair begun), and clears the challenge's stopwatch when it comes,
// and the same view gives the same clouds whatever came before it.
TEST_P(CloudLayoutOnEveryScreen, EachCloudFollowsTheViewWithoutAJump) {
    struct Case {
        const char* what;
        Row where;
        const char* states;
        float height;  // where the row's tops stand, as a part of the screen's height
    };
    const Case cases[] = {{"five at the back wall", Row::BackWall, "DBDBD", 0.5f},
                          {"five at the back wall under the bar", Row::BackWall, "DBDBD", 0.8f},
                          {"four round the back corner", Row::Corner, "SDBD", 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto machines =
            rowAlone(c.where, c.states, Point(screen.width / 2, screen.height * c.height));
        ASSERT_FALSE(machines.empty());
        const std::vector<Point> first = offsets(machines);
        const Point firstTop = MachineCloudTestPeer::machineTop(*machines[0]->cloud());
        Follow follow(machines);
        auto frame = [&](const char* what) {
            look();
            follow.check(what);
        };
        // A nudge of the view by a point and by two, and back.
        for (const Point by : {Point(1, 0), Point(0, 1), Point(2, 0), Point(0, 2), Point(-3, -3)}) {
            layer->setPosition(layer->getPosition() + by);
            frame("a nudge");
        }
        // A finger resting on the row slips two points: the floor takes it as a drag.
        const Point rest = window(middleOfTops(machines));
        drag(rest, Point(2, -2), follow);
        // A drag up under the top bar and down again, and the glides to rest.
        const Point start = window(Point(screen.width / 2, screen.height / 3));
        drag(start, Point(12, -screen.height / 3), follow);
        drag(start, Point(12, screen.height / 3), follow);
        // A tooltip over the floor, and gone; the challenge's stopwatch: none moves a cloud.
        const std::vector<Point> before = offsets(machines);
        HudLayer::get()->guides().showToolTipWithTextAtPositionAutoHide(
            "A tooltip over the floor", Point(screen.width / 2, screen.height * 0.8f), false);
        frame("a tooltip shown");
        HudLayer::get()->guides().hideToolTip();
        frame("a tooltip gone");
        EXPECT_EQ(offsets(machines), before) << "the tooltip moved a cloud";
        // A neighbour changing state and back: a bar alone takes only the bar's room, so the
        // clouds beside it may move with it, and come back with its state.
        const int was = machines.front()->currentState();
        machines.front()->changeState(was == Machine::kProducing ? Machine::kReady
                                                                 : Machine::kProducing);
        look();
        machines.front()->changeState(was);
        look();
        follow.restart();
        // The same view again: the same clouds.
        layer->setPosition(layer->getPosition() +
                           (firstTop - MachineCloudTestPeer::machineTop(*machines[0]->cloud())));
        frame("back where it began");
        const std::vector<Point> again = offsets(machines);
        for (std::size_t i = 0; i < machines.size(); ++i) {
            EXPECT_NEAR(again[i].x, first[i].x, 1.0f) << "machine " << i;
            EXPECT_NEAR(again[i].y, first[i].y, 1.0f) << "machine " << i;
        }
        // A repair begun is laid out in the first frame it shows (look's fresh layout), where
        // the cloud it replaced stood.
        for (std::size_t i = 0; i < machines.size(); ++i) {
            if (machines[i]->currentState() != Machine::kBroken) continue;
            const Point fix = offsets(machines)[i];
            machines[i]->changeState(Machine::kRepairing);
            frame("a repair begun");
            EXPECT_EQ(offsets(machines)[i], fix) << "machine " << i << "'s repair";
            break;
        }
        // Once the tooltip has faded, all of every cloud shows.
        run(1.0f);
        frame("the tooltip faded");
        EXPECT_EQ(clouds::drawnCloudFaults(machines, screen, c.height < 0.7f), "");
        // The challenge's stopwatch comes: a piece of the HUD, which what the clouds say keeps
        // clear of.
        HudLayer::get()->challenge().startPrizeMode();
        run(2.0f);
        look();
        EXPECT_EQ(clouds::drawnCloudFaults(machines, screen, false), "") << "the stopwatch";
    }
}

// The HUD's badges pulse and its marks bob while the view is still: for a second, with a row
// under the top bar's right corner and beside the quest buttons, no cloud moves at all.
TEST_P(CloudLayoutOnEveryScreen, ASecondAtRestMovesNoCloud) {
    const auto machines =
        rowAlone(Row::SideWall, "DBSD", Point(screen.width * 0.8f, screen.height - 40));
    ASSERT_FALSE(machines.empty());
    auto& marks = HudLayer::get()->marks();
    marks.showExclamationMarkSocial();
    for (int group = 0; group < 4; ++group) {
        if (const auto& buttons = HudLayer::get()->getQuestButtons())
            if (auto button = buttons->getChildByTag(group)) button->setVisible(true);
        marks.showExclamationMarkForQuestGroup(group);
    }
    look();
    const std::vector<Point> still = offsets(machines);
    for (int i = 0; i < 60; ++i) {
        look();
        EXPECT_EQ(offsets(machines), still) << "look " << i;
    }
}

// A finger where two clouds meet touches the one drawn on top there, by its drawn pixels: where
// both draw, the front cloud's machine; on the cloud behind's pixels in a see-through corner of
// the front one's rectangle, the machine behind. Each tap repairs only its own machine and is
// paid once.
TEST_P(CloudLayoutOnEveryScreen, ATapWhereCloudsMeetTouchesTheOneDrawnThere) {
    struct Meeting {
        Point onFront, onBehind;
        bool found = false;
    };
    // A cloud's whole rectangle on the screen, its see-through corners too.
    auto pictureBoxOf = [](const MachineCloud& cloud) {
        for (const auto& child : cloud.getChildren()) {
            if (!dynamic_cast<Menu*>(child.get()) || child->getChildren().empty()) continue;
            return clouds::screenBox(*child->getChildren().front());
        }
        return Rect();
    };
    // Both broken, the one drawn later in front.
    std::vector<std::shared_ptr<Machine>> all;
    auto meetingOf = [&](const std::shared_ptr<Machine>& front,
                         const std::shared_ptr<Machine>& behind) {
        Meeting m;
        const Rect a = pictureBoxOf(*front->cloud()), b = pictureBoxOf(*behind->cloud());
        bool onFront = false, onBehind = false;
        for (float y = std::max(a.minY(), b.minY()); y < std::min(a.maxY(), b.maxY()); y += 1) {
            for (float x = std::max(a.minX(), b.minX()); x < std::min(a.maxX(), b.maxX()); x += 1) {
                const Point p(x + 0.5f, y + 0.5f);
                const bool f = front->cloud()->drawsAt(p), g = behind->cloud()->drawsAt(p);
                // Where no third cloud is drawn.
                if ((f || g) && std::any_of(all.begin(), all.end(), [&](const auto& m) {
                        return m != front && m != behind && m->cloud()->drawsAt(p);
                    }))
                    continue;
                if (f && g && !onFront) m.onFront = p, onFront = true;
                if (!f && g && !onBehind) m.onBehind = p, onBehind = true;
            }
        }
        m.found = onFront && onBehind;
        return m;
    };
    {
        // Nine machines in a block: clouds meet.
        const auto machines =
            rowAlone(Row::Crowd, "BBBBBBBBB", Point(screen.width / 2, screen.height / 2));
        ASSERT_EQ(machines.size(), 9u);
        all = machines;
        // Machines drawn later stand in front.
        for (std::size_t i = 1; i < machines.size(); ++i) {
            for (std::size_t j = 0; j < machines.size(); ++j) {
                if (i == j) continue;
                const auto& children = level->getChildren();
                // A cloud the HUD pushed down is drawn over the others.
                const auto rank = [&](const Machine* m) {
                    return std::find_if(children.begin(), children.end(),
                                        [m](const auto& n) { return n.get() == m; }) -
                           children.begin() + (m->cloud()->isDrawnLastOver() ? 1000 : 0);
                };
                if (rank(machines[i].get()) < rank(machines[j].get())) continue;
                const auto &front = machines[i], &behind = machines[j];
                const Meeting m = meetingOf(front, behind);
                if (!m.found) continue;
                SCOPED_TRACE(::testing::Message() << "front " << i << ", behind " << j);
                const int coins = GameState::get()->playerMoney();
                const int frontPrice = front->repairPrice(), behindPrice = behind->repairPrice();
                tap(window(m.onFront));
                look();
                EXPECT_EQ(front->currentState(), Machine::kRepairing);
                EXPECT_EQ(behind->currentState(), Machine::kBroken);
                EXPECT_EQ(GameState::get()->playerMoney(), coins - frontPrice);
                // The repair's cloud is still: the point on the cloud behind may now lie under
                // it; look for one again.
                const Meeting n = meetingOf(front, behind);
                if (n.found) {
                    tap(window(n.onBehind));
                    look();
                    EXPECT_EQ(behind->currentState(), Machine::kRepairing);
                    EXPECT_EQ(GameState::get()->playerMoney(), coins - frontPrice - behindPrice);
                }
                return;
            }
        }
    }
    FAIL() << "no two clouds meet: nothing was tapped";
}

// The floor's guide arrow points into a machine's cloud, and a finger drags the row up under the
// top bar, which pushes the cloud down its column: the arrow follows its cloud. Over a whole
// bob its tip stands on no other machine's cloud, and at the foot of the bob it is on its own.
TEST_P(CloudLayoutOnEveryScreen, TheFloorArrowFollowsItsCloudDownItsColumn) {
    const auto machines =
        rowAlone(Row::BackWall, "DDD", Point(screen.width / 2, screen.height / 2));
    ASSERT_EQ(machines.size(), 3u);
    // The highest cloud, which the top bar meets first.
    auto target = machines[0];
    for (const auto& m : machines) {
        if (MachineCloudTestPeer::offHome(*m->cloud()).y >
            MachineCloudTestPeer::offHome(*target->cloud()).y)
            target = m;
    }
    target->pointFloorArrowAtCloud();
    ASSERT_TRUE(level->arrow().pointsFor(*target));
    const Point before = MachineCloudTestPeer::offHome(*target->cloud());
    Follow follow(machines);
    // As far up as the floor goes.
    for (int i = 0; i < 3; ++i)
        drag(window(Point(screen.width / 2, screen.height / 3)), Point(0, -screen.height / 2),
             follow);
    ASSERT_LT(MachineCloudTestPeer::offHome(*target->cloud()).y, before.y - 2)
        << "the top bar pushed the cloud down";
    const auto& arrow = level->arrow().sprite();
    ASSERT_NE(arrow, nullptr);
    float lowest = 1e9f;
    Point foot;
    for (int i = 0; i < 60; ++i) {
        look();
        // The tip: the middle of the foot of what the arrow draws.
        const Rect box = arrow->nodeToWorldTransform().apply(arrow->drawnBox());
        const Point tip(box.minX() + box.size.width / 2, box.minY() + 0.5f);
        for (const auto& m : machines) {
            if (m != target) {
                EXPECT_FALSE(m->cloud()->drawsAt(tip))
                    << "look " << i << ": the arrow's tip (" << tip.x << ", " << tip.y
                    << ") stands on another machine's cloud";
            }
        }
        if (tip.y < lowest) lowest = tip.y, foot = tip;
    }
    // A point under the tip.
    EXPECT_TRUE(target->cloud()->drawsAt(foot - Point(0, 1)))
        << "at the foot of its bob the arrow's tip (" << foot.x << ", " << foot.y
        << ") stops short of its cloud";
}

INSTANTIATE_TEST_SUITE_P(Screens, CloudLayoutOnEveryScreen,
                         ::testing::Values("phone", "retina", "tall", "pad", "pad-retina"),
                         deviceTestName);

}  // namespace
}  // namespace boutique::test
