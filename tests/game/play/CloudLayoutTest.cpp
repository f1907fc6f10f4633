#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/render/SoftwareRenderer.h"
#include "game/play/HudLayer.h"
#include "game/store/ItemClasses.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"
#include "support/CloudFrameChecks.h"
#include "support/DeviceTestNames.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Rows of machines on the real store view, drawn by the game's renderer on a phone's screen:
// whose cloud is whose, read off the frame, and the clouds under a drag of the floor.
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

    enum class Row { BackWall, SideWall, Corner, MidFloor, FrontEdge };

    // As many machines as `states` names ('I'dle, 'S'ewing, 'D'one, 'B'roken), side by side
    // along the row, each in its state, out of edit mode.
    std::vector<std::shared_ptr<Machine>> row(Row where, const std::string& states) {
        std::vector<std::shared_ptr<Machine>> machines;
        const int wide = level->mapWidth(), deep = level->mapHeight();
        for (int k = 0; k < wide + deep && machines.size() < states.size(); ++k) {
            Point tile;
            int direction = 1;
            switch (where) {
                case Row::BackWall:
                    tile = Point(float(k), 0);
                    break;
                case Row::SideWall:
                    tile = Point(0, float(k));
                    direction = 0;
                    break;
                case Row::Corner:
                    // Along both walls from the back corner, turn about.
                    tile = k % 2 == 0 ? Point(float(k / 2), 0) : Point(0, float(k / 2 + 1));
                    direction = k % 2 == 0 ? 1 : 0;
                    break;
                case Row::MidFloor:
                    tile = Point(float(k), float(deep / 2));
                    break;
                case Row::FrontEdge:
                    tile = Point(float(k), float(deep - 2));
                    break;
            }
            auto machine = std::dynamic_pointer_cast<Machine>(
                ItemClasses::createWithClassNameAndId("Machine", kClothesMachine));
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
            switch (states[i]) {
                case 'S':
                    machines[i]->changeState(Machine::kProducing);
                    break;
                case 'D':
                    machines[i]->changeState(Machine::kReady);
                    break;
                case 'B':
                    machines[i]->changeState(Machine::kBroken);
                    break;
                default:
                    machines[i]->changeState(Machine::kIdle);
                    break;
            }
        }
        return machines;
    }

    // The floor moved so that the middle of the machines' tops stands at `screen`, at rest.
    void bring(const std::vector<std::shared_ptr<Machine>>& machines, Point screen) {
        Point sum;
        for (const auto& m : machines) sum = sum + m->cloud()->machineTop();
        const Point mid(sum.x / float(machines.size()), sum.y / float(machines.size()));
        layer->setPosition(layer->getPosition() + screen - mid);
        look();
    }

    // A frame stepped and looked at: the floor lays its clouds out for what the frame shows.
    void look() {
        run(kFrame);
        Director::get().layOutPending();
    }

    // Each cloud's place on the picture it rides on.
    static std::vector<Point> places(const std::vector<std::shared_ptr<Machine>>& machines) {
        std::vector<Point> out;
        for (const auto& m : machines) out.push_back(m->cloud()->getPosition());
        return out;
    }

    // The screen the floor is drawn on, in points.
    Size screen = kScreen;

    struct RowCase {
        const char* what;
        Row where;
        const char* states;
        Point screen;  // where the middle of the row's tops stands
    };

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

    // Each row of `cases` alone on the floor, its tops' middle brought to where the case says:
    // whose cloud is whose, read off the frame.
    void readEachCloudOnTheFrame(const std::vector<RowCase>& cases) {
        for (const RowCase& c : cases) {
            SCOPED_TRACE(c.what);
            const auto machines = rowAlone(c.where, c.states, c.screen);
            ASSERT_FALSE(machines.empty());
            // A row whose tops stand within two clouds' height of the top bar is pressed
            // against it: there, whose cloud is whose is told by the trails.
            const bool pressed = c.screen.y > screen.height - 60;
            EXPECT_EQ(clouds::drawnCloudFaults(machines, screen, pressed), "");
        }
    }
};

// Rows of two to five machines along either wall, mid-floor and at the front edge, in mixes
// of every state, on the middle of the screen and pressed against its top under the HUD's
// bar: each cloud reads as its own machine's on the frame. Clouds too close side by side
// stand in tiers over their own machines, the upper ones led down by a thin trail.
TEST_F(CloudLayoutTest, EachCloudReadsAsItsOwnMachinesOnTheFrame) {
    const Point middle(kScreen.width / 2, kScreen.height / 2);
    const Point underTheBar(kScreen.width / 2, kScreen.height - 30);
    readEachCloudOnTheFrame({
        {"two done at the back wall", Row::BackWall, "DD", middle},
        {"five idle at the back wall", Row::BackWall, "IIIII", middle},
        {"five mixed at the back wall", Row::BackWall, "DSBDI", middle},
        {"five sewing at the back wall under the bar", Row::BackWall, "SSSSS", underTheBar},
        {"four mixed at the back wall under the bar", Row::BackWall, "DSBD", underTheBar},
        {"three at the side wall", Row::SideWall, "BDS", middle},
        {"three mid-floor", Row::MidFloor, "SDB", middle},
        {"four at the front edge", Row::FrontEdge, "IDSB", middle},
    });
}

// A side-wall row of five whose tops stand within a cloud's height of the screen's top: no
// room above them, and the clouds placed first over the machines' bodies may leave one behind
// a place clear of them only nearer its neighbour's top; the clouds are placed again, that one
// first, until each reads as its own.
TEST_F(CloudLayoutTest, EachCloudReadsAsItsOwnWithTheRowsTopsUnderTheBar) {
    readEachCloudOnTheFrame({
        {"five at the side wall under the bar", Row::SideWall, "DDBBS",
         Point(kScreen.width / 2, kScreen.height - 30)},
    });
}

// A cloud that had to move for a done neighbour's comes back onto its machine once the
// neighbour's cloud is gone: its place is the floor's as it stands now, not what it was.
TEST_F(CloudLayoutTest, ACloudThatNeedsNoLongerMoveComesBack) {
    const auto machines = row(Row::BackWall, "DDDD");
    ASSERT_EQ(machines.size(), 4u);
    bring(machines, Point(kScreen.width / 2, kScreen.height / 2));
    for (const auto& m : machines) m->changeState(Machine::kProducing);
    look();
    for (const auto& m : machines) m->changeState(Machine::kIdle);
    look();
    const std::vector<Point> idle = places(machines);
    // The same floor laid out afresh: its machines taken off and put back idle.
    for (const auto& m : machines) m->changeState(Machine::kReady);
    look();
    for (const auto& m : machines) m->changeState(Machine::kIdle);
    look();
    EXPECT_EQ(places(machines), idle);
    EXPECT_EQ(clouds::drawnCloudFaults(machines, kScreen), "");
}

// A fast-forward steps the floor many times between frames: the clouds of a real floor are
// laid out for a frame looked at, never at a step that draws nothing.
TEST_F(CloudLayoutTest, StepsThatDrawNothingLayNoCloudsOut) {
    const auto machines = row(Row::BackWall, "DSB");
    ASSERT_EQ(machines.size(), 3u);
    bring(machines, Point(kScreen.width / 2, kScreen.height / 2));
    const std::uint64_t before = MachineCloud::layOuts();
    // The floor scrolls between the steps, as a layout at every step would follow.
    for (int i = 0; i < 300; ++i) {
        layer->setPosition(layer->getPosition() + Point(0.5f, 0));
        Director::get().step(kFrame);
    }
    EXPECT_EQ(MachineCloud::layOuts(), before);
    Director::get().layOutPending();
    EXPECT_EQ(MachineCloud::layOuts(), before + 1) << "laid out when looked at";
}

// The same rows on every screen the game knows, each drawn at its own size: rows of two to
// five machines in mixed states at the back wall, the side wall, around the back corner, the
// front edge and mid-floor, in the middle of the screen.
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
        run(kFrame);
    }

    void TearDown() override {
        CloudLayoutTest::TearDown();
        Director::get().setContentScaleFactor(1.0f);
    }
};

TEST_P(CloudLayoutOnEveryScreen, EachCloudReadsAsItsOwnMachines) {
    const Point middle(screen.width / 2, screen.height / 2);
    readEachCloudOnTheFrame({
        {"two done at the back wall", Row::BackWall, "DD", middle},
        {"three mixed at the back wall", Row::BackWall, "BSD", middle},
        {"five mixed at the back wall", Row::BackWall, "SDIBD", middle},
        {"two at the side wall", Row::SideWall, "DB", middle},
        {"four at the side wall", Row::SideWall, "DSDB", middle},
        {"four around the back corner", Row::Corner, "DDSB", middle},
        {"five mid-floor", Row::MidFloor, "DBSDI", middle},
        {"three at the front edge", Row::FrontEdge, "SDD", middle},
        {"five at the front edge", Row::FrontEdge, "BDSDD", middle},
    });
}

// Every cloud follows the view without a jump: between any two frames no cloud moves against
// its own machine by more than the floor moved, plus a point; whatever comes between (a slip
// of a point or two, a drag under the top bar and its glide to rest, the frame the view stops,
// a tooltip coming and going, a neighbour changing state), and the same view gives the same
// clouds whatever came before it. Rows of five at the back wall and round the back corner, in
// the middle and pressed under the top bar.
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
        struct Look {
            std::vector<Point> tops, offsets;
        };
        auto lookNow = [&] {
            Look l;
            for (const auto& m : machines) {
                const Point top = m->cloud()->machineTop();
                l.tops.push_back(top);
                l.offsets.push_back(m->cloud()->convertToWorldSpace(Point()) - top);
            }
            return l;
        };
        Look last = lookNow();
        const Look first = last;
        int frames = 0;
        auto frame = [&](const char* what) {
            look();
            ++frames;
            const Look now = lookNow();
            for (std::size_t i = 0; i < machines.size(); ++i) {
                const Point floor = now.tops[i] - last.tops[i];
                const Point cloud = now.offsets[i] - last.offsets[i];
                EXPECT_LE(std::hypot(cloud.x, cloud.y), std::hypot(floor.x, floor.y) + 1.0f)
                    << what << ", frame " << frames << ": machine " << i << "'s cloud moved by ("
                    << cloud.x << ", " << cloud.y << ") against it, the floor by (" << floor.x
                    << ", " << floor.y << ")";
            }
            last = now;
        };
        // A nudge of the view by a point and by two, and back.
        for (const Point by : {Point(1, 0), Point(0, 1), Point(2, 0), Point(0, 2), Point(-3, -3)}) {
            layer->setPosition(layer->getPosition() + by);
            frame("a nudge");
        }
        // A finger resting on the row slips two points: the floor takes it as a drag.
        const Point rest = Director::get().convertToUI(first.tops[machines.size() / 2]);
        down(rest);
        frame("a finger down");
        move(rest + Point(2, -2));
        frame("a slip");
        up(rest + Point(2, -2));
        for (int i = 0; i < 120 && !layer->camera().atRest(); ++i) frame("the slip's glide");
        // A drag up under the top bar and down again, and the glides to rest.
        for (const float dy : {-screen.height / 3, screen.height / 3}) {
            const Point start =
                Director::get().convertToUI(Point(screen.width / 2, screen.height / 3));
            down(start);
            frame("a drag begins");
            for (int s = 1; s <= 12; ++s) {
                move(Point(start.x + float(s), start.y + dy * float(s) / 12));
                frame("a drag");
            }
            up(Point(start.x + 12, start.y + dy));
            for (int i = 0; i < 120 && !layer->camera().atRest(); ++i) frame("a glide");
            frame("the view at rest");
        }
        // A tooltip over the floor, and gone; a neighbour changing state, and back.
        HudLayer::get()->guides().showToolTipWithTextAtPositionAutoHide(
            "A tooltip over the floor", Point(screen.width / 2, screen.height * 0.8f), false);
        frame("a tooltip shown");
        HudLayer::get()->guides().hideToolTip();
        frame("a tooltip gone");
        machines.front()->changeState(Machine::kProducing);
        frame("a neighbour at work");
        machines.front()->changeState(Machine::kReady);
        frame("a neighbour done");
        // The same view again: the same clouds.
        layer->setPosition(layer->getPosition() + (first.tops[0] - last.tops[0]));
        frame("back where it began");
        const Look again = lookNow();
        for (std::size_t i = 0; i < machines.size(); ++i) {
            EXPECT_NEAR(again.offsets[i].x, first.offsets[i].x, 1.0f) << "machine " << i;
            EXPECT_NEAR(again.offsets[i].y, first.offsets[i].y, 1.0f) << "machine " << i;
        }
        // Once the tooltip has faded, all of every cloud shows.
        run(1.0f);
        frame("the tooltip faded");
        // A repair begun is laid out in the first frame it shows: FIXING and its bar clear of
        // the HUD and of the other clouds.
        for (std::size_t i = 0; i < machines.size(); ++i) {
            if (machines[i]->currentState() != Machine::kBroken) continue;
            machines[i]->changeState(Machine::kRepairing);
            frame("a repair begun");
            EXPECT_EQ(clouds::drawnCloudFaults(machines, screen, c.height > 0.7f), "")
                << "machine " << i << "'s repair in its first frame";
            break;
        }

        EXPECT_EQ(clouds::drawnCloudFaults(machines, screen, c.height > 0.7f), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CloudLayoutOnEveryScreen,
                         ::testing::Values("phone", "retina", "tall", "pad", "pad-retina"),
                         deviceTestName);

}  // namespace
}  // namespace boutique::test
