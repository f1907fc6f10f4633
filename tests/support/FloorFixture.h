#pragma once
// A floor test's world: a fresh data folder, the kit, the player data and the store installed
// as the game installs them, the bundled catalogue and art, a plain phone's screen (128 x 64
// tiles, nothing reduced) unless a test asks for another, a headless director, virtual time,
// a store view and quests that record what the floors ask, and the real spawn engine the
// floors' doors and edit mode reach.
// Probe kinds stand in for the figures and machines other parts of the game define.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Scene.h"
#include "engine/ScreenProfile.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/RunLoop.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/Install.h"
#include "game/data/ItemProfile.h"
#include "game/kit/AppStatus.h"
#include "game/kit/Install.h"
#include "game/kit/services/GameServices.h"
#include "game/store/FloorNotices.h"
#include "game/store/FloorStack.h"
#include "game/store/Install.h"
#include "game/store/Item.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/LevelFactory.h"
#include "game/store/SpawnEngine.h"
#include "support/FloorNoticesTestPeer.h"
#include "support/FloorStackTestPeer.h"
#include "support/TestWorld.h"

namespace boutique::test {

// The store view and the quests above the floors.
class RecordingFloorView : public StoreViewService, public ProgressionService {
public:
    bool editing = false;
    bool neighbor = false;
    bool loaded = true;
    Point goodPosition;
    int goodDirection = 0;
    // The floors being played, which the store part keeps.
    std::vector<std::shared_ptr<Level>>& storeFloors =
        FloorStackTestPeer::floors(FloorStack::played());
    std::vector<std::pair<std::string, std::string>> notifications;
    std::vector<Size> expandMenus;
    std::vector<std::tuple<int, int, int>> quests;
    std::vector<float> coins;
    std::vector<std::string> tooltips;
    int xpAnimations = 0;
    int deselections = 0;
    bool tutorial = false;

private:
    FloorNotices::Subscription floorSubscription_ = 0;

public:
    bool isEditing() override { return editing; }
    bool getDidFinishGameLayerLoad() override { return loaded; }
    Point lastGoodPosition() override { return goodPosition; }
    int lastGoodDirection() override { return goodDirection; }
    void deselectObject() { ++deselections; }
    bool isInTutorial() override { return tutorial; }
    bool isNeighbor() override { return neighbor; }
    void displayCoinsAtPositionWithPrice(Point, float price) { coins.push_back(price); }
    void displayXPAddedAnimation(Point) { ++xpAnimations; }
    void showToolTipWithTextAtPositionAutoHide(const std::string& text, Point, bool) {
        tooltips.push_back(text);
    }
    void displayNotification(const std::string& title, const std::string& message) {
        notifications.emplace_back(title, message);
    }
    void openExpandStoreMenuWitSize(Size size) { expandMenus.push_back(size); }

    // What the floors post for the screen, recorded as the store view's calls above.
    void hearFloors() {
        FloorNotices::unsubscribe(floorSubscription_);
        floorSubscription_ = FloorNotices::subscribe([this](const FloorNotice& notice) {
            using Kind = FloorNotice::Kind;
            switch (notice.kind) {
                case Kind::Message:
                    displayNotification(notice.title, notice.text);
                    break;
                case Kind::ExpandMenu:
                    openExpandStoreMenuWitSize(notice.size);
                    break;
                case Kind::Coins:
                    displayCoinsAtPositionWithPrice(notice.point, notice.amount);
                    break;
                case Kind::XpAnimation:
                    displayXPAddedAnimation(notice.point);
                    break;
                case Kind::ToolTip:
                    showToolTipWithTextAtPositionAutoHide(notice.text, notice.point,
                                                          notice.autoHide);
                    break;
                case Kind::Deselect:
                    deselectObject();
                    break;
                default:
                    break;
            }
        });
    }
    ~RecordingFloorView() override { FloorNotices::unsubscribe(floorSubscription_); }
    void updateQuestProgress(int action, int object, int quantity) override {
        quests.emplace_back(action, object, quantity);
    }
};

// A walking figure as the floor sees one: it stands on one tile and counts what it is told.
class ProbeFigure : public LevelObject {
public:
    explicit ProbeFigure(bool customer = true) : customer_(customer) {}
    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Character || (customer_ && kind == ObjectKind::Customer) ||
               LevelObject::isKindOf(kind);
    }
    void update(float dt) override {
        steps.push_back(dt);
        if (onUpdate) onUpdate();
    }
    void editingModeEnter() override { ++entered; }
    std::vector<float> steps;
    std::function<void()> onUpdate;
    int entered = 0;

private:
    bool customer_;
};

// An item of a kind that another part of the game defines (shop assistant, machine, stairs),
// made from a catalogue id's art.
class ProbeItem : public Item {
public:
    explicit ProbeItem(ObjectKind kind = ObjectKind::Item, int part = 0)
        : kind_(kind), part_(part) {}
    bool isKindOf(ObjectKind kind) const override { return kind == kind_ || Item::isKindOf(kind); }
    int partType() const override { return part_; }
    void editingModeEnter() override {
        Item::editingModeEnter();
        ++entered;
    }
    void editingModeExit() override {
        Item::editingModeExit();
        ++exited;
    }
    int entered = 0;
    int exited = 0;

private:
    ObjectKind kind_;
    int part_;
};

class FloorFixture : public ::testing::Test {
protected:
    // Catalogue ids with known art: a 1 x 1 table, a 2 x 1 rack, a 2 x 1 divider, plain
    // decorations and wall items.
    static constexpr int kTable = 20000;
    static constexpr int kRack = 19001;
    static constexpr int kDivider = 22005;
    static constexpr int kDecoration = 22002;
    static constexpr int kWindow = 27013;
    static constexpr int kWideWindow = 27001;  // given a 2-tile footprint by the fixture
    static constexpr int kDoor = 26001;
    static constexpr int kMirror = 25005;
    static constexpr int kWallMirror = 25002;
    static constexpr int kChangingRoom = 32003;
    static constexpr int kCashier = 30001;
    static constexpr int kWideCashier = 30002;  // given a 2-tile footprint by the fixture
    static constexpr int kPerfumeStand = 23001;
    static constexpr int kShoes = 10201;  // merchandise for tables
    static constexpr int kPants = 10051;  // merchandise for racks
    static constexpr int kOtherPants = 10001;
    static constexpr int kPerfume = 10401;  // merchandise for perfume stands

    void SetUp() override {
        Clock::useVirtualTime(1.7e9);
        kit::install();
        data::install();
        store::install();
        ScreenProfile::initGameParameters(480, 320);
        Director::get().setRenderer(SoftwareRenderer::create(480, 320));
        writeFixtureArt();
        FileUtils::setResourceDirectories(resourceFolders());
        view = std::make_shared<RecordingFloorView>();
        view->hearFloors();
        GameServices::get().setStoreView(view);
        GameServices::get().setProgression(view);
    }

    void TearDown() override { world.reset(); }

    // The home store's spawn engine, which the floors' doors and edit mode reach.
    static SpawnEngine& spawnEngine() { return *SpawnEngine::get(); }

    std::vector<std::filesystem::path> resourceFolders() const {
        std::vector<std::filesystem::path> folders = {fixtureArt_};
        for (const auto& folder : FileUtils::resourceDirectories()) folders.push_back(folder);
        return folders;
    }

    // Footprints the catalogue's own art does not have: a wall item and a cashier desk two
    // tiles wide, drawn with the pictures of their one-tile cousins.
    void writeFixtureArt() {
        fixtureArt_ = world.path() / "fixture-art";
        std::filesystem::create_directories(fixtureArt_);
        writeWideProfile(kWideWindow, "item27013", true);
        writeWideProfile(kWideCashier, "item30001", false);
    }

    // Two tiles wide facing 0 and 2; facing 1 and 3 too unless the footprint `turns`.
    void writeWideProfile(int id, const std::string& art, bool turns) {
        std::string odd = turns
                              ? "<key>x</key><integer>1</integer><key>y</key><integer>2</integer>"
                              : "<key>x</key><integer>2</integer><key>y</key><integer>1</integer>";
        std::ofstream(fixtureArt_ / ("item" + std::to_string(id) + " profile.plist"))
            << R"(<?xml version="1.0"?>
<plist version="1.0"><dict>
<key>sizes</key><array>
<dict><key>x</key><integer>2</integer><key>y</key><integer>1</integer></dict>
<dict>)" << odd
            << R"(</dict>
<dict><key>x</key><integer>2</integer><key>y</key><integer>1</integer></dict>
<dict>)" << odd
            << R"(</dict>
</array>
<key>sprites</key><dict><key>standing</key><dict>
<key>directions</key><array><string>0</string><string>1</string><string>2</string><string>3</string></array>
<key>format</key><string>)"
            << art << R"(_%@.png</string></dict></dict>
<key>spritesheets</key><array><string>)"
            << art << R"(.plist</string></array>
</dict></plist>)";
    }

    // A floor of a store bought after the first: the ground floor furnished, the rest empty.
    std::shared_ptr<Level> newFloor(int number = 1) { return Level::createWithFloor(number); }

    // An item of the kind its catalogue record names, placed as the store view places one.
    template <class T = Item>
    std::shared_ptr<T> place(Level& level, int id, Point tile, int direction = 1) {
        auto record = GameProfile::get().getItemWithId(id);
        EXPECT_NE(record, nullptr) << id;
        auto item = std::dynamic_pointer_cast<T>(
            ItemClasses::createWithClassNameAndId(record ? record->className() : "Item", id));
        EXPECT_NE(item, nullptr) << id;
        if (item) level.addItemToTileWithDirection(item, tile, direction);
        return item;
    }

    std::shared_ptr<ProbeItem> placeProbe(Level& level, ObjectKind kind, int id, Point tile,
                                          int direction = 1, int part = 0) {
        auto item = std::make_shared<ProbeItem>(kind, part);
        item->initWithId(id);
        level.addItemToTileWithDirection(item, tile, direction);
        return item;
    }

    std::shared_ptr<ProbeFigure> walkOn(Level& level, Point tile, bool customer = true) {
        auto figure = std::make_shared<ProbeFigure>(customer);
        figure->setTile_position_X(static_cast<int>(tile.x));
        figure->setTile_position_Y(static_cast<int>(tile.y));
        level.addChild(figure, 1);
        level.placement().addLevelObjectToMapMatrix(figure);
        return figure;
    }

    static bool cellLists(const Level::ObjectList& cell, const LevelObject* object) {
        return std::any_of(cell.begin(), cell.end(),
                           [object](const auto& o) { return o.get() == object; });
    }

    // The archive as a save file holds it, and the floor read back from it.
    static Data archive(const Level& level) {
        return KeyedArchiver::archivedDataWithRootObject(level);
    }
    static std::shared_ptr<Level> unarchive(const Data& data, std::string* error = nullptr) {
        KeyedUnarchiver::AllowedClasses classes;
        LevelFactory().addArchiveClasses(classes);
        return std::dynamic_pointer_cast<Level>(
            KeyedUnarchiver::unarchiveObjectWithData(data, classes, error));
    }

    TestWorld world;
    std::filesystem::path fixtureArt_;
    std::shared_ptr<RecordingFloorView> view;
};

}  // namespace boutique::test
