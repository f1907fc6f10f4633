#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/TransparentMenuItem.h"
#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/OrderedItem.h"
#include "game/kit/ui/TextColors.h"
#include "game/store/Machine.h"
#include "game/store/MachineCloud.h"
#include "support/DeviceTestNames.h"
#include "support/MachineCloudTestPeer.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// A clothes machine placed on a shown ground floor, out of edit mode as the store view leaves
// it: the cloud over it shows the machine's state and its button is the machine's control.
class MachineCloudTest : public SimulationFixture {
protected:
    static constexpr int kClothesMachine = 31001;
    static constexpr int kRedPants = 10051;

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

    // A frame stepped and shown: the floor lays its clouds out for what the frame shows.
    void showFrame() {
        run(kFrame);
        Director::get().layOutPending();
    }

    static Rect onScreen(const Node& node) {
        return node.nodeToWorldTransform().apply(Rect(Point(), node.getContentSize()));
    }
    // The cloud's picture (its button's) and a broken machine's sign.
    static std::shared_ptr<Node> pictureOf(const MachineCloud& cloud) {
        for (const auto& child : cloud.getChildren()) {
            for (const auto& grandchild : child->getChildren()) {
                if (dynamic_cast<MenuItem*>(grandchild.get())) return grandchild;
            }
        }
        return nullptr;
    }
    static std::shared_ptr<Node> signOf(const MachineCloud& cloud) {
        for (const auto& child : cloud.getChildren()) {
            if (!child->getChildren().empty() && !dynamic_cast<Menu*>(child.get())) return child;
        }
        return nullptr;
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

// Two machines side by side: the bar of the one behind, at work, and the done machine's cloud in
// front part along their own columns until the bar is clear of the cloud's body; with the cloud
// in front hidden (its machine in edit mode), the bar keeps its place: a cloud that hides or
// shows moves no other.
TEST_F(MachineCloudTest, ABarBehindADoneMachineMovesInItsColumnClearOfItsCloud) {
    machine->changeState(Machine::kProducing);
    showFrame();
    auto beside = place<Machine>(*level, kClothesMachine, {6, 7});
    ASSERT_NE(beside, nullptr);
    beside->editingModeExit();
    beside->changeState(Machine::kReady);
    showFrame();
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
        showFrame();
    }

    // The bar and the cloud in front, on the screen: apart.
    const auto cloudPicture = pictureOf(*front->cloud());
    ASSERT_NE(cloudPicture, nullptr);
    ASSERT_NE(behind->cloud()->timer(), nullptr);
    const Rect bar = onScreen(*behind->cloud()->timer());
    const Rect cloud = onScreen(*cloudPicture);
    // Clear of the cloud's body, within its picture's rim of bumps and above its tail.
    const Rect body(cloud.minX() + 0.05f * cloud.size.width,
                    cloud.minY() + 0.16f * cloud.size.height, 0.93f * cloud.size.width,
                    0.8f * cloud.size.height);
    EXPECT_FALSE(bar.intersectsRect(body))
        << "bar " << bar.minX() << ".." << bar.maxX() << " x " << bar.minY() << ".." << bar.maxY()
        << ", cloud's body " << body.minX() << ".." << body.maxX() << " x " << body.minY() << ".."
        << body.maxY();
    // Up or down their own columns, never sideways; raised, a cloud stands on a stem down to
    // its machine's top.
    const Point barMoved = MachineCloudTestPeer::offHome(*behind->cloud());
    const Point cloudMoved = MachineCloudTestPeer::offHome(*front->cloud());
    EXPECT_GT(std::max(std::abs(barMoved.y), std::abs(cloudMoved.y)), 1.0f) << "one moved";
    EXPECT_NEAR(barMoved.x, 0.0f, 0.5f) << "not sideways";
    EXPECT_NEAR(cloudMoved.x, 0.0f, 0.5f) << "not sideways";
    EXPECT_EQ(front->cloud()->stem().empty(), cloudMoved.y <= 1.0f);

    // The cloud in front hidden (its machine in edit mode) moves no other: the bar stays.
    const Point tiered = behind->cloud()->getPosition();
    front->editingModeEnter();
    showFrame();
    EXPECT_EQ(behind->cloud()->getPosition(), tiered);
}

// A cloud moves only up or down its machine's column: a piece of the HUD over what it says (the
// top bar, a side button) pushes it down until what it says (a broken machine's sign, coin and
// price) is clear, no further, and no lower than the bottom of what its machine's picture draws
// (a machine under the bar keeps its cloud under it). A screen's side edges move it not at all,
// its top only as the place found for that screen. Where there is room, it stays home.
TEST_F(MachineCloudTest, TheHudPushesACloudDownItsColumnUntilWhatItSaysIsClear) {
    machine->changeState(Machine::kBroken);
    // The machine's top in the middle of a phone's screen.
    const Size screen(480, 320);
    const Point middle(screen.width / 2, screen.height / 2);
    level->setPosition(level->getPosition() + middle -
                       MachineCloudTestPeer::machineTop(*machine->cloud()));
    run(kFrame);
    MachineCloud& cloud = *machine->cloud();
    MachineCloud::Layout tiers;
    const Rect whole(Point(), screen);
    MachineCloud::layOut({&cloud}, {whole, {}}, tiers);
    const Point place = cloud.convertToWorldSpace(Point());
    const Rect picture0 = onScreen(*pictureOf(cloud));
    // The top of what it says, on the screen.
    auto saidTop = [&] {
        float top = -1e9f;
        for (const auto& child : cloud.getChildren()) {
            if (!dynamic_cast<Menu*>(child.get())) top = std::max(top, onScreen(*child).maxY());
        }
        return top;
    };
    const float said0 = saidTop();
    const Rect machineBox =
        machine->sprite()->nodeToWorldTransform().apply(machine->sprite()->drawnBox());
    struct Case {
        const char* what;
        MachineCloud::Room room;
        float clearBelow;  // what it says must come under this; none: stays; < 0: the foot
    };
    const float across = (picture0.minX() + picture0.maxX()) / 2;
    const float cut = said0 - 12;
    const Case cases[] = {
        {"room enough", {whole, {}}, 0},
        {"under the top bar", {whole, {Rect(0, cut, screen.width, screen.height)}}, cut},
        {"the machine under the top bar",
         {whole, {Rect(0, machineBox.minY() + 1, screen.width, screen.height)}},
         -1},
        {"under a side button",
         {whole, {Rect(across, cut, screen.width - across, screen.height - cut - 40)}},
         cut},
        {"off the left",
         {Rect(picture0.minX() + 12, 0, screen.width - picture0.minX() - 12, screen.height), {}},
         0},
        // A screen whose top cuts what it says: the cloud's place found for it lies down its
        // column, what it says on the screen.
        {"off the top", {Rect(0, 0, screen.width, cut), {}}, cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MachineCloud::layOut({&cloud}, c.room, tiers);
        const Point now = cloud.convertToWorldSpace(Point());
        EXPECT_NEAR(now.x, place.x, 0.5f) << "never sideways";
        if (c.clearBelow == 0) {
            EXPECT_NEAR(now.y, place.y, 0.5f);
        } else if (c.clearBelow > 0) {
            // Clear, and no further than what it says needs (its pulse at the largest and a
            // point clear).
            EXPECT_LE(saidTop(), c.clearBelow);
            EXPECT_LE(place.y - now.y, said0 - c.clearBelow + 0.1f * picture0.size.height + 2);
        } else {
            EXPECT_NEAR(now.y, machineBox.minY(), 1.0f) << "down to the machine's foot";
        }
        EXPECT_TRUE(cloud.stem().empty()) << "no cloud above it: its tail on its machine";
    }
    MachineCloud::layOut({&cloud}, {whole, {}}, tiers);
    EXPECT_EQ(cloud.convertToWorldSpace(Point()), place) << "back home";
}

// A machine under repair draws its word and its bar on its cloud's body, not beside it: the
// word in ink (the font's white is lost on the white cloud and the cream wall) at its font's
// own size on the screen, whatever the floor's zoom, and the bar within the picture.
TEST_F(MachineCloudTest, ARepairDrawsItsWordAndItsBarAcrossItsCloud) {
    for (const float zoom : {0.5f, 1.0f, 2.0f}) {
        SCOPED_TRACE(::testing::Message() << "zoom " << zoom);
        machine->changeState(Machine::kRepairing);
        machine->followZoom(zoom);
        const MachineCloud& cloud = *machine->cloud();
        const auto picture = pictureOf(cloud);
        ASSERT_NE(picture, nullptr);
        const Rect drawn = onScreen(*picture);
        // The body: within the bumps at the sides and top, above the tail.
        const Rect body(drawn.minX() + 0.05f * drawn.size.width,
                        drawn.minY() + 0.16f * drawn.size.height, 0.93f * drawn.size.width,
                        0.8f * drawn.size.height);
        std::shared_ptr<MultilineBitmapFontLabel> word;
        for (const auto& child : cloud.getChildren()) {
            if (auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child))
                word = label;
        }
        ASSERT_NE(word, nullptr);
        ASSERT_NE(cloud.timer(), nullptr);
        const Rect text = onScreen(*word), bar = onScreen(*cloud.timer());
        for (const auto& [what, box] : {std::pair{"FIXING", text}, std::pair{"the bar", bar}}) {
            EXPECT_GE(box.minX(), body.minX()) << what;
            EXPECT_LE(box.maxX(), body.maxX()) << what;
            EXPECT_GE(box.minY(), body.minY()) << what;
            EXPECT_LE(box.maxY(), body.maxY()) << what;
        }
        EXPECT_GT(text.minY(), bar.maxY()) << "the word over the bar";
        EXPECT_EQ(word->getColor().r, kInkText.r);
        EXPECT_EQ(word->getColor().g, kInkText.g);
        // At the font's own size on the screen where the body holds the word.
        const AffineTransform t = word->nodeToWorldTransform();
        if (text.size.width < 0.65f * drawn.size.width) {
            EXPECT_NEAR(std::hypot(t.c, t.d), 1.0f, 0.01f);
        }
    }
}

// A finger meets what a cloud draws, not its rectangle: a working machine's bar answers for its
// machine (a bar has no button), the see-through corner of a cloud's rectangle does not, and a
// working bar drawn over a broken neighbour's cloud takes the touch itself, so that the tap
// starts no repair the player did not ask for.
TEST_F(MachineCloudTest, ATapMeetsWhatTheCloudDrawsAndNothingElse) {
    auto beside = place<Machine>(*level, kClothesMachine, {6, 8});
    ASSERT_NE(beside, nullptr);
    beside->editingModeExit();
    const auto& children = level->getChildren();
    const auto at = [&](const Machine* m) {
        return std::find_if(children.begin(), children.end(),
                            [m](const auto& child) { return child.get() == m; });
    };
    // The floor draws the later of its children (and their clouds) over the earlier.
    auto front = at(beside.get()) > at(machine.get()) ? beside : machine;
    auto behind = front == beside ? machine : beside;
    front->changeState(Machine::kProducing);
    behind->changeState(Machine::kBroken);
    auto floorAt = [&](Point screen) { return level->convertToNodeSpace(screen); };

    // The working bar, in the middle.
    ASSERT_NE(front->cloud()->timer(), nullptr);
    const Rect bar = onScreen(*front->cloud()->timer());
    const Point onBar(bar.minX() + bar.size.width / 2, bar.minY() + bar.size.height / 2);
    EXPECT_TRUE(front->cloudHolds(floorAt(onBar))) << "the bar answers for its machine";
    // Over the middle of the broken machine's cloud, the bar is the one touched.
    const auto broken = pictureOf(*behind->cloud());
    ASSERT_NE(broken, nullptr);
    const Rect fix = onScreen(*broken);
    const Point fixMiddle(fix.minX() + fix.size.width / 2, fix.minY() + fix.size.height / 2);
    front->cloud()->setPosition(front->cloud()->getPosition() +
                                front->cloud()->getParent()->convertToNodeSpace(fixMiddle) -
                                front->cloud()->getParent()->convertToNodeSpace(onBar));
    const int coins = state->playerMoney();
    EXPECT_EQ(level->contents().pickItemAt(floorAt(fixMiddle)), front);
    EXPECT_EQ(behind->currentState(), Machine::kBroken);
    EXPECT_EQ(state->playerMoney(), coins);

    // The corner of the idle cloud's rectangle, where its picture is see-through: not the cloud.
    behind->changeState(Machine::kIdle);
    const Rect idle = onScreen(*pictureOf(*behind->cloud()));
    const Point corner(idle.minX() + 1, idle.maxY() - 1);
    EXPECT_FALSE(behind->cloud()->drawsAt(corner));
    EXPECT_FALSE(behind->cloudHolds(floorAt(corner)));
    const Point middle(idle.minX() + idle.size.width / 2, idle.minY() + idle.size.height / 2);
    EXPECT_TRUE(behind->cloudHolds(floorAt(middle)));
}

// The guide arrow that points at a machine's cloud has its tip on what the cloud draws at the
// foot of each bounce, and a finger on the arrow or under its tip, wherever the bounce has
// carried it, touches the machine: a newcomer taps where the arrow points, the bar of a machine
// at work included.
TEST_F(MachineCloudTest, TheFloorArrowPointsIntoTheCloudAndAnswersForItsMachine) {
    for (const int s : {Machine::kIdle, Machine::kProducing, Machine::kReady}) {
        SCOPED_TRACE(::testing::Message() << "state " << s);
        machine->changeState(Machine::kIdle);
        // At work on a real order, which lasts past the bounce (the tutorial's Red Pants).
        if (s == Machine::kProducing)
            ASSERT_TRUE(machine->startProduction(std::make_shared<OrderedItem>(kRedPants, 0)));
        else
            machine->changeState(s);
        machine->pointFloorArrowAtCloud();
        const auto& arrow = level->arrow().sprite();
        ASSERT_NE(arrow, nullptr);
        ASSERT_TRUE(level->arrow().pointsFor(*machine));
        // The arrow at the foot of its bounce: up for half a second from its rest, then down.
        run(1.0f);
        ASSERT_EQ(machine->currentState(), s);
        const Rect picture = onScreen(*arrow);
        // A point under the middle of the foot of what the arrow draws.
        const Rect drawn = arrow->nodeToWorldTransform().apply(arrow->drawnBox());
        const Point tip(drawn.minX() + drawn.size.width / 2, drawn.minY() - 1);
        EXPECT_TRUE(machine->cloud()->drawnBox().containsPoint(tip))
            << "tip " << tip.x << ", " << tip.y;
        EXPECT_TRUE(machine->cloud()->drawsAt(tip) ||
                    machine->pointInside(level->convertToNodeSpace(tip)));
        // A drawn pixel of the arrow's shaft, above the cloud.
        std::optional<Point> shaft;
        for (float y = picture.maxY() - 1; y > picture.minY() && !shaft; y -= 1) {
            const Point p(picture.minX() + picture.size.width / 2, y);
            if (!TransparentMenuItem::isTransparentAt(*arrow, arrow.get(),
                                                      arrow->convertToNodeSpace(p)))
                shaft = p;
        }
        ASSERT_TRUE(shaft) << "the arrow draws down its middle";
        EXPECT_EQ(level->contents().pickItemAt(level->convertToNodeSpace(*shaft)), machine);
        // At the top of its bounce, a finger a little under the tip, in the gap the bounce
        // leaves over the cloud, touches the machine too.
        run(0.5f);
        const Rect top = arrow->nodeToWorldTransform().apply(arrow->drawnBox());
        ASSERT_GT(top.minY(), drawn.minY() + 4) << "the arrow bounced up";
        const Point gap(top.minX() + top.size.width / 2, top.minY() - 4);
        EXPECT_FALSE(machine->cloud()->drawsAt(gap)) << "the point lies over the cloud";
        EXPECT_EQ(level->contents().pickItemAt(level->convertToNodeSpace(gap)), machine);
    }
    // A new cloud keeps the arrow on it; hidden, the arrow answers for nothing.
    level->arrow().hide();
    EXPECT_FALSE(level->arrow().pointsFor(*machine));
}

// Every machine kind of the catalogue on a screen of each kind, its sheet of pictures as that
// screen loads it.
class MachineStandingPictureTest : public SimulationFixture,
                                   public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        SimulationFixture::SetUp();
        const auto device = ScreenProfile::deviceNamed(GetParam());
        ASSERT_TRUE(device);
        ScreenProfile::initGameParameters(*device);
        Director::get().setContentScaleFactor(ScreenProfile::contentScaleFactor());
        level = showFloor(newFloor(0));
    }

    void TearDown() override {
        SimulationFixture::TearDown();
        Director::get().setContentScaleFactor(1.0f);
    }

    std::shared_ptr<Level> level;
};

// A cloud finds its machine's drawn top on the machine's standing picture, which is a frame
// near the top of its kind's sheet: the sheet is decoded only down to that frame's last row,
// and those rows hold exactly the pixels of the whole decoded sheet, so the top is the one the
// whole picture gives, at every point of the standing picture.
TEST_P(MachineStandingPictureTest, TheDrawnTopReadsTheStandingPicturesRowsAloneAsTheyAre) {
    int kinds = 0;
    for (const auto& record : GameProfile::get().items()) {
        if (record->className() != "Machine") continue;
        SCOPED_TRACE(::testing::Message() << "machine " << record->objectId());
        ++kinds;
        auto machine = place<Machine>(*level, record->objectId(), {6, 6});
        ASSERT_NE(machine, nullptr);
        machine->editingModeExit();
        const auto frame = machine->standingFrame();
        ASSERT_NE(frame, nullptr);
        const auto& sheet = frame->getTexture();
        ASSERT_FALSE(sheet->isDecoded()) << "nothing read the sheet before the cloud";
        ASSERT_NE(machine->cloud(), nullptr);
        MachineCloudTestPeer::machineTop(*machine->cloud());
        EXPECT_FALSE(sheet->isDecoded()) << "reading the drawn top decoded the whole sheet";

        // The same frame on the sheet decoded whole, from its file.
        const auto key = TextureCache::get().keyForTexture(sheet.get());
        ASSERT_TRUE(key);
        const auto whole = Texture::fromFile(FileUtils::fullPathFromRelativePath(*key));
        ASSERT_NE(whole, nullptr);
        ASSERT_TRUE(whole->isDecoded());
        const auto read = Sprite::createWithSpriteFrame(frame);
        const auto full = Sprite::createWithSpriteFrame(
            std::make_shared<SpriteFrame>(whole, frame->getRect(), frame->isRotated(),
                                          frame->getOffset(), frame->getOriginalSize()));
        ASSERT_NE(read, nullptr);
        ASSERT_NE(full, nullptr);
        // Every point of the standing picture, from its foot up (the first asks for the
        // frame's lowest row): transparent or not as on the whole picture.
        const Size size = read->getContentSize();
        int differ = 0, drawn = 0;
        for (float y = 0.25f; y < size.height; y += 0.5f) {
            for (float x = 0.25f; x < size.width; x += 0.5f) {
                const bool clear = TransparentMenuItem::isTransparentAt(*read, read.get(), {x, y});
                differ += clear != TransparentMenuItem::isTransparentAt(*full, full.get(), {x, y});
                drawn += !clear;
            }
        }
        EXPECT_EQ(differ, 0);
        EXPECT_GT(drawn, 0) << "the standing picture draws";
        // And every pixel of the frame's rows on the sheet, colour too.
        const Rect rect = frame->getRectInPixels();
        const int x0 = int(rect.origin.x), y0 = int(rect.origin.y);
        const int x1 = x0 + int(frame->isRotated() ? rect.size.height : rect.size.width);
        const int y1 = y0 + int(frame->isRotated() ? rect.size.width : rect.size.height);
        int pixelsDiffer = 0;
        for (int y = y1 - 1; y >= y0; --y) {
            for (int x = x0; x < x1; ++x)
                pixelsDiffer += !(sheet->pixelAt(x, y) == whole->pixelAt(x, y));
        }
        EXPECT_EQ(pixelsDiffer, 0);
        EXPECT_FALSE(sheet->isDecoded()) << "the rows below the standing picture were decoded";
        level->removeChild(machine.get());
    }
    EXPECT_GT(kinds, 2);
}

INSTANTIATE_TEST_SUITE_P(Screens, MachineStandingPictureTest,
                         ::testing::Values("phone", "retina", "tall", "pad", "pad-retina"),
                         deviceTestName);

}  // namespace
}  // namespace boutique::test
