// Mystery boxes and gifts in the running game: the box shop's cells by the sizes' counts, the
// sold-out rule through real placing and deleting, the draw that still gives an item after a
// catalogue update, and the gift pop-up that takes the package off the floor only once its
// item is in storage, counts the gift collections and shows its buttons last.

#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/GiftMenu.h"
#include "game/commerce/MysteryBoxMenu.h"
#include "game/data/GameProfile.h"
#include "game/data/StorageItem.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/play/HudGuides.h"
#include "game/play/HudScreens.h"
#include "game/play/QuickSave.h"
#include "support/CommerceFixture.h"
#include "support/HudGuidesTestPeer.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

constexpr int kBoxSize1 = 82001;      // gift size 1, 8 gems; three mystery items of size 1
constexpr int kSmallGift = 81000;     // gift package of size 0
constexpr int kTeddyBear = 84001;     // a gift of size 0
constexpr int kDancingRobot = 83001;  // mystery items of size 1, in catalogue order
constexpr int kJukebox = 83002;
constexpr int kLavaLamp = 83003;

class MysteryAndGiftTest : public CommerceFixture {
protected:
    static UserDefaults& defaults() { return UserDefaults::standard(); }
    static std::int64_t boxesOfSize(int size) {
        return defaults().integerForKey("numOfMysteryBoxesSize" + std::to_string(size));
    }
    static bool storageHolds(int id) {
        for (const auto& item : GameState::get()->inventory.storage)
            if (item->itemId() == id) return true;
        return false;
    }
    static int storageCount(int id) {
        int n = 0;
        for (const auto& item : GameState::get()->inventory.storage) n += item->itemId() == id;
        return n;
    }
};

TEST_F(MysteryAndGiftTest, ASizeIsSoldOutOnceEveryItemHasABoxAndComesBackAfterADelete) {
    const auto& profile = GameProfile::get();
    ASSERT_EQ(profile.getMysteryArray(1).size(), 3u);
    struct Step {
        const char* what;
        int owned;
        bool available;
    };
    // The count moves with placed and deleted boxes only; it is compared by inequality.
    for (const Step& step : {Step{"none bought", 0, true}, Step{"two of three", 2, true},
                             Step{"all three", 3, false}, Step{"more than items", 4, true}}) {
        defaults().setIntegerForKey(step.owned, "numOfMysteryBoxesSize1");
        EXPECT_EQ(profile.isMysteryBoxAvailable(1), step.available) << step.what;
    }
    // A size without mystery items is sold out while none is owned.
    defaults().setIntegerForKey(0, "numOfMysteryBoxesSize7");
    EXPECT_FALSE(profile.isMysteryBoxAvailable(7));

    // Through the floor: confirmed placings count, a deleted box gives one back, an opened
    // one does not.
    defaults().setIntegerForKey(0, "numOfMysteryBoxesSize1");
    state->setPlayerGems(100);
    state->inventory.storageCapacity = 100;
    clearFloor();
    for (Point tile : {Point(3, 3), Point(5, 3), Point(3, 5)}) {
        layer->putNewItem(record(kBoxSize1));
        placeAndConfirm(tile);
    }
    EXPECT_EQ(boxesOfSize(1), 3);
    EXPECT_EQ(state->playerGems(), 100 - 3 * 8);
    auto shop = MysteryBoxMenu::create();
    const auto& boxes = shop->mysteryBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0]->objectId(), kBoxSize1);
    EXPECT_EQ(shop->buyButtons()[0], nullptr) << "size 1 is sold out";
    EXPECT_NE(shop->buyButtons()[1], nullptr);

    auto placedBox =
        level->contents().pickItemAt(level->geometry().transformTileToTileSpace(Point(3, 3)));
    ASSERT_NE(placedBox, nullptr);
    layer->selectObject(placedBox);
    layer->deleteSelectedObject();
    EXPECT_EQ(boxesOfSize(1), 2);
    EXPECT_NE(MysteryBoxMenu::create()->buyButtons()[0], nullptr) << "Buy is back";

    // Opening a box in play (its pop-up takes it off the floor) leaves the count as it is.
    layer->setEditing(false);
    tapTile(Point(5, 3));
    EXPECT_EQ(queued<GiftMenu>().size(), 1u);
    EXPECT_EQ(boxesOfSize(1), 2);
    EXPECT_EQ(level->contents().pickItemAt(level->geometry().transformTileToTileSpace(Point(5, 3))),
              nullptr);
}

TEST_F(MysteryAndGiftTest, TheDrawGivesEveryItemOnceThenRandomOnesAndSurvivesAStaleList) {
    const auto& profile = GameProfile::get();
    auto first = profile.getMysteryBoxOfSize(1);
    ASSERT_NE(first, nullptr);
    std::vector<int> drawn{first->objectId()};
    for (int i = 0; i < 2; ++i) drawn.push_back(profile.getMysteryBoxOfSize(1)->objectId());
    std::vector<int> sorted = drawn;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{kDancingRobot, kJukebox, kLavaLamp}));
    // After the first, the ones not drawn yet come in catalogue order.
    std::vector<int> rest(drawn.begin() + 1, drawn.end());
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
    EXPECT_EQ(defaults().objectForKey("mystery1").size(), 3u);
    for (int i = 0; i < 5; ++i) EXPECT_NE(profile.getMysteryBoxOfSize(1), nullptr);
    EXPECT_EQ(defaults().objectForKey("mystery1").size(), 3u) << "the full list stays";

    // A catalogue update took items away: the list holds ids that are gone, every item left
    // was drawn, yet the list is shorter than the items. The box still gives one.
    defaults().setObjectForKey(
        Value(Array{Value(std::int64_t(kDancingRobot)), Value(std::int64_t(kJukebox)),
                    Value(std::int64_t(kLavaLamp))}),
        "mystery1");
    auto items = profile.getMysteryArray(1);
    defaults().setObjectForKey(
        Value(Array{Value(std::int64_t(kDancingRobot)), Value(std::int64_t(kJukebox)),
                    Value(std::int64_t(kLavaLamp)), Value(std::int64_t(99999))}),
        "mystery1");
    auto drawnAfterUpdate = profile.getMysteryBoxOfSize(1);
    ASSERT_NE(drawnAfterUpdate, nullptr);
    defaults().setObjectForKey(
        Value(Array{Value(std::int64_t(99998)), Value(std::int64_t(kJukebox))}), "mystery1");
    // Shorter than the items, with an unknown id: the first not drawn in catalogue order.
    EXPECT_EQ(profile.getMysteryBoxOfSize(1)->objectId(), kDancingRobot);
}

TEST_F(MysteryAndGiftTest, TheBoxShopWithoutBoxesSaysSoAndBuyingStartsThePlacing) {
    {
        auto keep = GameProfile::get().items();
        GameProfile::ItemList without;
        for (const auto& item : keep)
            if (item->category() != "box") without.push_back(item);
        GameProfile::get().setItems(without);
        auto empty = MysteryBoxMenu::create();
        EXPECT_TRUE(empty->mysteryBoxes().empty());
        ASSERT_NE(empty->frame().text, nullptr);
        EXPECT_EQ(empty->frame().text->getString(), MysteryBoxMenu::kNoBoxesText);
        GameProfile::get().setItems(keep);
    }
    // Through the HUD's button: queued, shown, its list visible once it came in.
    hud->commerce().openMysteryBoxMenu();
    settle();
    auto shops = queued<MysteryBoxMenu>();
    ASSERT_EQ(shops.size(), 1u);
    auto shop = shops[0];
    EXPECT_EQ(hud->popUps().getActivePopUp(), shop);
    EXPECT_TRUE(shop->frame().list->isVisible());
    EXPECT_EQ(shop->frame().text->getString(), MysteryBoxMenu::kBoxesText);

    // "Sneak A Peek" opens the explanation inside the shop, from its layout file; its button
    // closes only the explanation.
    press(shop->infoButton());
    std::shared_ptr<MysteryBoxInfoMenu> info;
    for (const auto& child : shop->getChildren())
        if (auto found = std::dynamic_pointer_cast<MysteryBoxInfoMenu>(child)) info = found;
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->background(), nullptr) << "the layout file loaded";
    settle(0.5);
    info->exitMenu();
    settle(1);
    EXPECT_EQ(info->getParent(), nullptr);
    EXPECT_NE(shop->getParent(), nullptr);

    // Too few gems: the HUD's prompt, and the shop closes.
    state->setPlayerGems(3);
    press(shop->buyButtons()[0]);
    settle(1.5);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front().first, "Buy Gems?");
    EXPECT_EQ(shop->getParent(), nullptr);
    clearMessages();

    // Enough: the shop opens shrunk and the box waits to be placed; no gems are taken yet.
    state->setPlayerGems(50);
    hud->commerce().openMysteryBoxMenu();
    settle();
    shop = queued<MysteryBoxMenu>().at(0);
    press(shop->buyButtons()[0]);
    ASSERT_NE(layer->theNewObject(), nullptr);
    EXPECT_EQ(layer->theNewObject()->objectId(), kBoxSize1);
    EXPECT_NE(hud->getFunctionalItemsMenu(), nullptr);
    EXPECT_EQ(state->playerGems(), 50);
    // The player is told where the box goes.
    ASSERT_NE(HudGuidesTestPeer::getToolTipMenu(hud->guides()), nullptr)
        << "no word on where the box goes";
    ASSERT_NE(HudGuidesTestPeer::getToolTipLabel(hud->guides()), nullptr);
    EXPECT_NE(HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString().find("floor"),
              std::string::npos)
        << HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString();
}

TEST_F(MysteryAndGiftTest, AGiftLeavesTheFloorOnlyWithItsItemInStorage) {
    clearFloor();
    state->inventory.storageCapacity = 100;
    auto gift = placed(kSmallGift, Point(4, 6));
    const auto before = state->inventory.storage.size();

    // A catalogue that lost the package's gifts: nothing to give, the package stays and no
    // pop-up comes.
    {
        auto keep = GameProfile::get().items();
        GameProfile::ItemList without;
        for (const auto& item : keep)
            if (item->category() != "gifts") without.push_back(item);
        GameProfile::get().setItems(without);
        LogCapture log;
        tapTile(Point(4, 6));
        EXPECT_EQ(gift->getParent(), level.get());
        EXPECT_EQ(state->inventory.storage.size(), before);
        EXPECT_TRUE(queued<GiftMenu>().empty());
        GameProfile::get().setItems(keep);
    }

    tapTile(Point(4, 6));
    auto menus = queued<GiftMenu>();
    ASSERT_EQ(menus.size(), 1u);
    auto menu = menus[0];
    EXPECT_EQ(state->inventory.storage.size(), before + 1);
    EXPECT_TRUE(storageHolds(menu->giftId()));
    EXPECT_EQ(GameProfile::get().getItemWithId(menu->giftId())->category(), "gifts");
    EXPECT_EQ(gift->getParent(), nullptr) << "the package went with its item received";
    // A second tap on the same place finds nothing to open.
    tapTile(Point(4, 6));
    EXPECT_EQ(state->inventory.storage.size(), before + 1);
}

TEST_F(MysteryAndGiftTest, GiftCollectionsCountEachItemOncePerSize) {
    struct Case {
        int size;
        const char* key;
    };
    for (const Case& c : {Case{0, "smallGifts"}, Case{1, "mediumGifts"}, Case{2, "largeGifts"},
                          Case{5, "giftCollection5"}}) {
        EXPECT_EQ(GiftMenu::collectionKey(c.size), c.key);
        EXPECT_EQ(GiftMenu::updateCollectedItems(100 + c.size, c.size), 1) << c.key;
        EXPECT_EQ(GiftMenu::updateCollectedItems(200 + c.size, c.size), 2) << c.key;
        EXPECT_EQ(GiftMenu::updateCollectedItems(100 + c.size, c.size), 2) << "a duplicate";
        EXPECT_EQ(defaults().objectForKey(c.key).size(), 2u);
    }

    // Through the pop-up: a gift counts while it is built, a duplicate shows the same count,
    // a mystery item has no collection line and touches no collection.
    auto line = [](const GiftMenu& menu) -> std::string {
        auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(
            menu.background()->getChildByTag(GiftMenu::kCollectionTag));
        return label ? label->getString() : "";
    };
    defaults().removeObjectForKey("smallGifts");
    auto gift = GiftMenu::initWithGiftIdIsMystery(kTeddyBear, false, nullptr);
    ASSERT_NE(gift, nullptr);
    EXPECT_EQ(line(*gift), "You bought 1 of 3 special items in this package!");
    auto again = GiftMenu::initWithGiftIdIsMystery(kTeddyBear, false, nullptr);
    EXPECT_EQ(line(*again), "You bought 1 of 3 special items in this package!");
    EXPECT_EQ(storageCount(kTeddyBear), 2) << "each opening gives the item";

    const Value mediumBefore = defaults().objectForKey("mediumGifts");
    auto mystery = GiftMenu::initWithGiftIdIsMystery(kJukebox, true, nullptr);
    ASSERT_NE(mystery, nullptr);
    EXPECT_EQ(line(*mystery), "");
    EXPECT_EQ(defaults().objectForKey("mediumGifts"), mediumBefore);
    EXPECT_EQ(defaults().objectForKey("smallGifts").size(), 1u);
    EXPECT_TRUE(storageHolds(kJukebox));
    // Its picture sits 13 points lower than a gift's.
    EXPECT_FLOAT_EQ(gift->thumb()->getPosition().y - mystery->thumb()->getPosition().y,
                    13 * art::k());
}

// The boxes bought, the box and the gift opened live in the player state until the next quick
// save: the counts and lists that tell of them reach the user defaults' file only with it, so a
// game ended before that save finds neither.
TEST_F(MysteryAndGiftTest, BoxCountsAndCollectionsReachTheDiskOnlyWithTheSaveTheyTellOf) {
    clearFloor();
    state->setPlayerGems(100);
    state->inventory.storageCapacity = 100;
    ASSERT_TRUE(GameStateBase::saveState(*state));
    for (Point tile : {Point(3, 3), Point(5, 3)}) {
        layer->putNewItem(record(kBoxSize1));
        placeAndConfirm(tile);
    }
    placed(kSmallGift, Point(4, 6));
    layer->setEditing(false);
    tapTile(Point(4, 6));
    tapTile(Point(5, 3));
    ASSERT_EQ(queued<GiftMenu>().size(), 2u);
    EXPECT_EQ(boxesOfSize(1), 2);
    EXPECT_EQ(defaults().objectForKey("smallGifts").size(), 1u);
    EXPECT_EQ(defaults().objectForKey("mystery1").size(), 1u);

    // Whatever writes the defaults meanwhile (here at once) leaves these as the last save has
    // them, which is what a start after a kill now reads.
    ASSERT_TRUE(defaults().synchronize());
    {
        UserDefaults file(Paths::userDefaultsFile());
        EXPECT_EQ(file.integerForKey("numOfMysteryBoxesSize1"), 0);
        EXPECT_TRUE(file.objectForKey("smallGifts").isNull());
        EXPECT_TRUE(file.objectForKey("mystery1").isNull());
    }
    ASSERT_TRUE(play::quickSave());
    UserDefaults file(Paths::userDefaultsFile());
    EXPECT_EQ(file.integerForKey("numOfMysteryBoxesSize1"), 2);
    EXPECT_EQ(file.objectForKey("smallGifts").size(), 1u);
    EXPECT_EQ(file.objectForKey("mystery1").size(), 1u);
}

TEST_F(MysteryAndGiftTest, TheButtonsComeAfterTheAnimationTheFadeInAndEightTenthsOfASecond) {
    useScreen();
    hud->openers().showGiftMenuMystery(kTeddyBear, false, nullptr);
    auto menu = queued<GiftMenu>().at(0);
    ASSERT_NE(menu->buttons(), nullptr);
    // Shown by the queue's next tick; then the animation's eight frames of 0.1 s, the
    // fade-in, and the buttons 0.8 s into it.
    const double opening = 0.8;
    double activeAt = -1, shownAt = -1, thumbAt = -1;
    for (double t = 0; t < 4 && shownAt < 0; t += kFrame) {
        run(kFrame);
        if (activeAt < 0 && hud->popUps().getActivePopUp() == menu) activeAt = t;
        if (thumbAt < 0 && menu->thumb()->isVisible()) thumbAt = t;
        if (menu->buttons()->isVisible()) shownAt = t;
    }
    ASSERT_GE(activeAt, 0);
    ASSERT_GE(thumbAt, 0);
    ASSERT_GE(shownAt, 0);
    EXPECT_NEAR(thumbAt - activeAt, opening, 0.05);
    EXPECT_NEAR(shownAt - thumbAt, GiftMenu::kButtonsDelay, 0.05);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
}

}  // namespace
}  // namespace boutique::test
