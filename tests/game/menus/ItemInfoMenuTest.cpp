// The item information pop-up: what it shows for machines, gifts and the three ways of being
// priced, and its Buy through the real store view: the record it was opened for; the rules'
// messages; nothing bought with the shop closed.

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PropertyList.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/data/StoreObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/TextButton.h"
#include "game/menus/ItemInfoMenu.h"
#include "game/play/HudLayer.h"
#include "support/LogCapture.h"
#include "support/MenuTestSupport.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Builds a catalogue item from a dictionary with the keys the item record reads; machines pass a
// speed factor and a merchandise class, other pieces keep the defaults 0 and empty.
std::shared_ptr<ItemObject> fixtureItem(const char* className, int coins, int gems,
                                        double timeReduceFactor = 0, const char* merchClass = "") {
    Dictionary d;
    d["id"] = Value(19001);  // borrows the basic rack's picture
    d["name"] = Value(std::string("Fixture piece"));
    d["objectDescription"] = Value(std::string("A piece to test with."));
    d["className"] = Value(std::string(className));
    d["priceCoins"] = Value(coins);
    d["priceGems"] = Value(gems);
    d["timeReduceFactor"] = Value(timeReduceFactor);
    d["merchClass"] = Value(std::string(merchClass));
    d["unlockLevel"] = Value(1);
    return std::make_shared<ItemObject>(Value(std::move(d)));
}

// True when any collected text equals the given one exactly.
bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// The text is the gain (1 - factor) as a rounded percentage: 0.8 gives 20, 0.994 gives 0.6,
// rounded to 1, while 0.996 gives 0.4, rounded to 0, which shows as "Basic", as 1.0 does.
TEST(InfoMenuTexts, MachineSpeedIsTheRoundedGainOrBasic) {
    struct Case {
        float factor;
        const char* text;
    };
    for (const Case& c :
         {Case{0.8f, "20 % faster"}, Case{0.75f, "25 % faster"}, Case{0.7f, "30 % faster"},
          Case{1.0f, "Basic"}, Case{0.996f, "Basic"}, Case{0.994f, "1 % faster"}}) {
        SCOPED_TRACE(c.factor);
        EXPECT_EQ(InfoMenu::speedText(c.factor), c.text);
    }
}

class InfoMenuTest : public StoreTouchFixture {
protected:
    // An open shop on the HUD, as the HUD keeps it.
    std::shared_ptr<Layer> openShop() {
        // Registers the layer as the HUD's functional items menu; a test that skips this has the
        // shop closed, and Buy then places nothing.
        auto shop = Layer::create();
        hud()->addChild(shop, HudLayer::kDirectScreenZ);
        hud()->setFunctionalItemsMenu(shop);
        return shop;
    }
    static std::shared_ptr<HudLayer> hud() { return HudLayer::existing(); }
    // EXPECT_NE does not stop the test, so a null menu is still returned and fails at its first
    // use.
    std::shared_ptr<InfoMenu> open(const std::shared_ptr<ProfileObject>& record) {
        auto menu = InfoMenu::showForButtonAndProfile(MenuItem::create(), record);
        EXPECT_NE(menu, nullptr);
        return menu;
    }
    // Lets the queue show the pop-up.
    void showQueued() { run(1.0); }
};

TEST_F(InfoMenuTest, ShowsNameDescriptionAndThePriceThatApplies) {
    struct Case {
        const char* name;
        int coins, gems;
        std::string text, icon;
    };
    // When an item has both prices the coin price is shown with the coin icon; gems appear only
    // when the coin price is 0, and a piece with neither shows "0" with the coin icon.
    for (const Case& c : {Case{"coins", 1500, 0, "1500", "coin_large.png"},
                          Case{"both: the coins", 500, 5, "500", "coin_large.png"},
                          Case{"gems only", 0, 20, "20", "gem_large.png"},
                          Case{"neither", 0, 0, "0", "coin_large.png"}}) {
        SCOPED_TRACE(c.name);
        // Builds the pop-up directly, outside the HUD's queue, so only its contents are checked.
        auto menu = InfoMenu::initWithMenuItemImageAndProfile(MenuItem::create(),
                                                              fixtureItem("Rack", c.coins, c.gems));
        EXPECT_EQ(menu->priceText(), c.text);
        EXPECT_EQ(menu->priceIcon(), c.icon);
        const auto texts = textsUnder(*menu);
        EXPECT_TRUE(contains(texts, c.text));
        EXPECT_TRUE(contains(texts, "Fixture piece"));
        EXPECT_TRUE(contains(texts, "A piece to test with."));
        EXPECT_EQ(menu->machinePlate(), nullptr);
        EXPECT_EQ(menu->giftRibbon(), nullptr);
    }
}

// A "machine" with factor 0.8 shows "20 % faster" and the icon named after its merchandise class
// "shoes"; a "GIFT" item gets the ribbon instead, and neither gets the other's part.
TEST_F(InfoMenuTest, AMachineShowsItsPlateAndAGiftItsRibbon) {
    auto machine = InfoMenu::initWithMenuItemImageAndProfile(
        MenuItem::create(), fixtureItem("machine", 9000, 0, 0.8, "shoes"));
    ASSERT_NE(machine->machinePlate(), nullptr);
    EXPECT_EQ(textsUnder(*machine->machinePlate()), std::vector<std::string>{"20 % faster"});
    EXPECT_EQ(picturesOn(*machine->machinePlate()),
              std::vector<std::string>{"info_icon_shoes.png"});
    EXPECT_EQ(machine->giftRibbon(), nullptr);

    auto gift =
        InfoMenu::initWithMenuItemImageAndProfile(MenuItem::create(), fixtureItem("GIFT", 100, 0));
    EXPECT_NE(gift->giftRibbon(), nullptr);
    EXPECT_EQ(gift->machinePlate(), nullptr);
}

TEST_F(InfoMenuTest, BuyTakesTheRecordItWasOpenedForAndCloses) {
    state->setPlayerLevel(5);
    state->setPlayerMoney(10000);
    openShop();
    auto rack = record(kRack);
    auto menu = open(rack);
    showQueued();
    // The pop-up is active only after the queue has run, and only then is its Buy pressed.
    ASSERT_EQ(hud()->popUps().getActivePopUp(), menu);
    // The pop-up's own record is bought (ShopMenuTest turns the real shop to another tab
    // before its Buy).
    menu->buyButton()->activate();
    // Buy hands the record to the store view's new-item mode; the coins stay at 10000, so no
    // charge is made at this step.
    EXPECT_EQ(layer->objectToBuy(), rack);
    EXPECT_EQ(layer->gameMode(), GameLayer::kModeNewItem);
    EXPECT_EQ(coins(), 10000);
    // Closing the pop-up takes running time; it is off the scene only after the run.
    run(1.0);
    EXPECT_EQ(menu->getParent(), nullptr);
}

TEST_F(InfoMenuTest, BuyOfAMachineAtTheLimitShowsTheMessageAndCloses) {
    constexpr int kSewing = 31001;
    state->setPlayerLevel(45);
    state->setPlayerMoney(10000);
    level->resizeThisLevelTo(Size(8, 10));
    // Six sewing machines are already in the store, the number the expected message names as the
    // limit.
    layer->store()->setMachinesInStore({{kSewing, 6}});
    openShop();
    auto menu = open(record(kSewing));
    showQueued();
    menu->buyButton()->activate();
    EXPECT_EQ(layer->theNewObject(), nullptr);
    // The refusal is queued as a message box at the back of the HUD's queue, after the pop-up
    // itself.
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud()->popUps().getPopUpQueue().back());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle().value_or(""), "Machines");
    EXPECT_EQ(box->getMessage().value_or(""),
              "You have reached maximum number of 6 same machines in one store.");
    run(1.0);
    EXPECT_EQ(menu->getParent(), nullptr);
}

// No shop is opened here, so the store view gets neither a new object nor an object to buy.
TEST_F(InfoMenuTest, WithTheShopClosedBuyOnlyCloses) {
    state->setPlayerMoney(10000);
    auto menu = open(record(kRack));
    showQueued();
    menu->buyButton()->activate();
    EXPECT_EQ(layer->theNewObject(), nullptr);
    EXPECT_EQ(layer->objectToBuy(), nullptr);
    run(1.0);
    EXPECT_EQ(menu->getParent(), nullptr);
}

// A content update rebuilds the catalogue while the pop-up of the rack is up: it shows the
// rack's new name and price and its Buy places the new record; when the rebuilt catalogue
// offers no rack, the pop-up closes, with a line saying why.
TEST_F(InfoMenuTest, AContentUpdateShowsTheRebuiltRecordOrClosesWhenItIsGone) {
    state->setPlayerLevel(5);
    state->setPlayerMoney(10000);
    openShop();
    auto menu = open(record(kRack));
    showQueued();
    ASSERT_TRUE(contains(textsUnder(*menu), "Basic Rack"));

    // The rack's record as a package renaming and repricing it brings it.
    auto bundled =
        PropertyList::readFile(FileUtils::fullPathFromRelativePath("list-of-items.plist"));
    ASSERT_TRUE(bundled);
    Value rack;
    for (const Value& entry : (*bundled)["items"].asArray()) {
        if (entry["id"] == Value(kRack)) rack = entry;
    }
    ASSERT_TRUE(rack.isDictionary());
    rack.dictionary()["name"] = "Audit Rack";
    rack.dictionary()["priceCoins"] = 777;
    // The catalogue is taken before any rebuild, so each call below starts from the same list:
    // every item but the rack, plus the given rack if there is one.
    auto items = GameProfile::get().getAllItems();
    const auto rebuiltItems = [&](std::shared_ptr<ItemObject> rackNow) {
        GameProfile::ItemList list;
        for (const auto& item : items) {
            if (item->objectId() != kRack) list.push_back(item);
        }
        if (rackNow) list.push_back(std::move(rackNow));
        GameProfile::get().setItems(std::move(list));
        // The open pop-up learns of the rebuild only through this notification.
        NotificationCenter::defaultCenter().postNotificationName(GameProfile::kRebuiltNotification);
    };
    // The pop-up must now show "Audit Rack" at 777, with neither "Basic Rack" nor "150" left among
    // its texts.
    rebuiltItems(std::make_shared<ItemObject>(rack));
    EXPECT_EQ(menu->priceText(), "777");
    const auto texts = textsUnder(*menu);
    EXPECT_TRUE(contains(texts, "Audit Rack"));
    EXPECT_TRUE(contains(texts, "777"));
    EXPECT_FALSE(contains(texts, "Basic Rack"));
    EXPECT_FALSE(contains(texts, "150"));
    menu->buyButton()->activate();
    ASSERT_NE(layer->objectToBuy(), nullptr);
    EXPECT_EQ(layer->objectToBuy()->priceCoins(), 777);
    // The record placed is the catalogue's current rack, not the record the pop-up was first
    // opened with.
    EXPECT_EQ(layer->objectToBuy().get(), GameProfile::get().getItemWithId(kRack).get());
    run(1.0);
    EXPECT_EQ(menu->getParent(), nullptr);

    // Opened again on the renamed rack, then the rack leaves the catalogue.
    menu = open(record(kRack));
    showQueued();
    ASSERT_EQ(hud()->popUps().getActivePopUp(), menu);
    // The log is captured from here on, so the closing line written during the rebuild can be
    // checked.
    LogCapture log;
    // Rebuilding without a rack leaves the pop-up nothing to show; it must log that entry 19001 is
    // no longer offered and close.
    rebuiltItems(nullptr);
    EXPECT_NE(log.stop().find("entry 19001 is no longer offered"), std::string::npos);
    run(1.0);
    EXPECT_EQ(menu->getParent(), nullptr);
}

}  // namespace
}  // namespace boutique::test
