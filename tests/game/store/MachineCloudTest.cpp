#include <gtest/gtest.h>

#include <algorithm>

#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "foundation/Clock.h"
#include "game/kit/ui/TextColors.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// A clothes machine placed on a shown ground floor, out of edit mode as the store view leaves
// it: the cloud over it shows the machine's state and its button is the machine's control.
class MachineCloudTest : public SimulationFixture {
protected:
    static constexpr int kClothesMachine = 31001;

    void SetUp() override {
        SimulationFixture::SetUp();
        level = showFloor(newFloor(0));
        machine = place<Machine>(*level, kClothesMachine, {6, 6});
        ASSERT_NE(machine, nullptr);
        machine->editingModeExit();
    }

    // The screen point at a point of the cloud (its origin is the button's centre).
    Point onCloud(Point local = Point()) const {
        return machine->cloud()->convertToWorldSpace(local);
    }

    // The cloud's button under a screen point, if any.
    std::shared_ptr<MenuItem> buttonAt(Point screen) const {
        return std::dynamic_pointer_cast<MenuItem>(machine->cloud()->itemForTouchPoint(screen));
    }

    std::shared_ptr<Level> level;
    std::shared_ptr<Machine> machine;
};

// Each state's picture, word and bar; whether the button pulses; and what a neighbour sees.
TEST_F(MachineCloudTest, EachStateShowsItsCloud) {
    struct Case {
        int state;
        bool neighbour;
        const char* button;  // empty: no button
        const char* text;
        bool visible, bar, pulses;
    };
    const Case cases[] = {
        {Machine::kIdle, false, "pop-up-cloud-clothes.png", "", true, false, true},
        {Machine::kProducing, false, "", "", true, true, false},
        {Machine::kReady, false, "pop-up-cloud-finished.png", "READY", true, false, true},
        {Machine::kBroken, false, "pop-up-cloud.png", "FIX", true, false, true},
        {Machine::kRepairing, false, "pop-up-cloud.png", "FIXING", true, true, false},
        // A neighbour sees only a machine at work; it may help only when gifts are allowed.
        {Machine::kProducing, true, "", "", true, false, false},
        {Machine::kReady, true, "pop-up-cloud-finished.png", "READY", false, false, true},
        {Machine::kIdle, true, "pop-up-cloud-clothes.png", "", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "state " << c.state << " neighbour " << c.neighbour);
        view->neighbor = c.neighbour;
        level->setBelongsToNeighbor(c.neighbour);
        machine->changeState(c.state);
        const auto& cloud = machine->cloud();
        ASSERT_NE(cloud, nullptr);
        EXPECT_EQ(cloud->getParent(), machine->sprite().get()) << "rides on the picture";
        EXPECT_EQ(machine->cloudButton(), c.button);
        EXPECT_EQ(machine->cloudText(), c.text);
        EXPECT_EQ(cloud->isVisible(), c.visible);
        EXPECT_EQ(machine->cloud()->timer() != nullptr, c.bar);
        auto button = buttonAt(onCloud());
        ASSERT_EQ(button != nullptr, *c.button != '\0');
        if (button) {
            EXPECT_EQ(button->numberOfRunningActions() > 0, c.pulses);
        }
    }
    view->neighbor = false;
    level->setBelongsToNeighbor(false);
}

// A machine read back from the save is not being placed: its cloud shows at once, and the word
// of a finished machine lies on its own cloud.
TEST_F(MachineCloudTest, AMachineReadBackFromTheSaveShowsItsCloudWithItsWordOnIt) {
    machine->changeState(Machine::kReady);
    auto restored = showFloor(unarchive(archive(*level)));
    ASSERT_NE(restored, nullptr);
    std::shared_ptr<Machine> back;
    for (const auto& item : restored->contents().itemsOnLevel()) {
        if (auto found = std::dynamic_pointer_cast<Machine>(item)) back = found;
    }
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->cloud(), nullptr);
    EXPECT_FALSE(back->isInEditingMode());
    EXPECT_TRUE(back->cloud()->isVisible());
    EXPECT_EQ(back->cloudText(), "READY");

    std::shared_ptr<Node> word, button;
    for (const auto& child : machine->cloud()->getChildren()) {
        if (dynamic_cast<MultilineBitmapFontLabel*>(child.get())) word = child;
        for (const auto& grandchild : child->getChildren()) {
            if (dynamic_cast<MenuItem*>(grandchild.get())) button = grandchild;
        }
    }
    ASSERT_TRUE(word && button);
    const Rect cloud = button->boundingBox();
    const Rect text = word->boundingBox();
    EXPECT_GE(text.minX(), cloud.minX());
    EXPECT_LE(text.maxX(), cloud.maxX());
    EXPECT_GE(text.minY(), cloud.minY());
    EXPECT_LE(text.maxY(), cloud.maxY());
    EXPECT_EQ(static_cast<BitmapFontLabel&>(*word).getColor().r, kInkText.r);
}

// A touch on the cloud picks the machine even above its picture, and the button under it is
// the state's control: a broken machine's starts the paid repair. Hidden in edit mode, the
// cloud takes no touch.
TEST_F(MachineCloudTest, TouchOnTheCloudRepairsABrokenMachine) {
    machine->changeState(Machine::kBroken);
    Point screen = onCloud(Point(0, 4));
    Point floorPoint = level->convertToNodeSpace(screen);
    EXPECT_EQ(level->contents().pickItemAt(floorPoint), machine);

    auto button = buttonAt(screen);
    ASSERT_NE(button, nullptr);
    int coins = state->playerMoney();
    button->activate();
    ASSERT_EQ(machine->currentState(), Machine::kRepairing);
    EXPECT_EQ(state->playerMoney(), coins - machine->repairPrice());

    // The repair's bar fills over its 5 s.
    machine->updateProduction(2.5f);
    ASSERT_NE(machine->cloud()->timer(), nullptr);
    EXPECT_NEAR(machine->cloud()->timer()->getPercentage(), 50.0f, 1e-3);

    machine->editingModeEnter();
    EXPECT_FALSE(machine->cloud()->isVisible());
    EXPECT_NE(level->contents().pickItemAt(floorPoint), machine);
    machine->editingModeExit();
    EXPECT_EQ(level->contents().pickItemAt(floorPoint), machine);
}

// Two machines side by side: the one behind, at work, shows its bar above the done machine's
// cloud in front, which stays on its machine as a lone machine's cloud does; with the cloud in
// front hidden (its machine in edit mode), the bar comes back down to its place.
TEST_F(MachineCloudTest, ABarBehindADoneMachineRisesClearOfItsCloud) {
    machine->changeState(Machine::kProducing);
    run(kFrame);
    const Point home = machine->cloud()->getPosition();
    auto beside = place<Machine>(*level, kClothesMachine, {6, 7});
    ASSERT_NE(beside, nullptr);
    beside->editingModeExit();
    beside->changeState(Machine::kReady);
    run(kFrame);
    // The floor draws the later of its children over the earlier.
    const auto& children = level->getChildren();
    const auto at = [&](const Machine* m) {
        return std::find_if(children.begin(), children.end(),
                            [m](const auto& child) { return child.get() == m; });
    };
    const bool besideInFront = at(beside.get()) > at(machine.get());
    auto front = besideInFront ? beside : machine;
    auto behind = besideInFront ? machine : beside;
    if (!besideInFront) {
        machine->changeState(Machine::kReady);
        beside->changeState(Machine::kProducing);
        run(kFrame);
    }
    const Point frontPlace = front->cloud()->getPosition();

    // The bar and the cloud in front, on the screen: apart, and the bar above.
    const auto onScreen = [](const Node& node) {
        return node.nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()));
    };
    std::shared_ptr<Node> cloudPicture;
    for (const auto& child : front->cloud()->getChildren()) {
        for (const auto& grandchild : child->getChildren()) {
            if (dynamic_cast<MenuItem*>(grandchild.get())) cloudPicture = grandchild;
        }
    }
    ASSERT_NE(cloudPicture, nullptr);
    ASSERT_NE(behind->cloud()->timer(), nullptr);
    const Rect bar = onScreen(*behind->cloud()->timer());
    const Rect cloud = onScreen(*cloudPicture);
    // Clear of the cloud's body, which leaves only a thin rim of its picture above it.
    EXPECT_GE(bar.minY(), cloud.maxY() - 0.05f * cloud.size.height)
        << "bar " << bar.minY() << ".." << bar.maxY() << ", cloud " << cloud.minY() << ".."
        << cloud.maxY();
    EXPECT_GT(behind->cloud()->getPosition().y, home.y) << "the bar rose";
    MachineCloud::layOut({front->cloud().get()});
    EXPECT_EQ(front->cloud()->getPosition(), frontPlace) << "nothing lies in front of it";
    run(kFrame);

    front->editingModeEnter();
    run(kFrame);
    EXPECT_EQ(behind->cloud()->getPosition(), home) << "back on its machine";
}

}  // namespace
}  // namespace boutique::test
