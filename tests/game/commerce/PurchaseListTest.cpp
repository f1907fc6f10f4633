// The purchase lists and the offer pop-up against the stand-in store: the slots and badges, the
// countdown's text, the ads note shown once, the offer-wall and video buttons by the player and
// the service, one payment (and one spinner) at a time, a completed purchase closing the list,
// and the offer pop-up's pack, cells and end.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <set>

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/InAppOffersMenu.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/commerce/PurchaseList.h"
#include "game/commerce/QuorKit.h"
#include "game/commerce/SuperSonicManager.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "platform/fake/FakeStore.h"
#include "support/CommerceFixture.h"

namespace boutique::test {
namespace {

// Each test installs its own `store` as the platform's payment store, so every press on a list
// reaches this object, and its `paymentsAdded()` and `charges()` record what the list asked for.
class PurchaseListTest : public CommerceFixture {
protected:
    // The base set up runs first. Then the store is installed and given its products, and the
    // purchase manager is registered as the observer that receives the store's transactions.
    void SetUp() override {
        CommerceFixture::SetUp();
        Platform::get().setPaymentStore(store);
        store->setProducts(packs::standInProducts());
        InAppPurchaseManager::shared().addPaymentTransactionObserver();
    }
    // Opens the list through the HUD's opener and settles so the queued pop-up comes up. It
    // returns the first queued `PurchaseList`, or nullptr when none was queued, so callers can
    // `ASSERT_NE` instead of indexing an empty queue.
    std::shared_ptr<PurchaseList> openGems() {
        hud->openers().addLuckyCharmsMenu();
        settle();
        auto lists = queued<PurchaseList>();
        return lists.empty() ? nullptr : lists.front();
    }
    // The spinners over the game's view.
    static int spinners() {
        // Each overlay adds 1 when it is a `QuorActivityIndicator` and 0 otherwise, because the
        // comparison's bool converts to int.
        int n = 0;
        for (const auto& overlay : Director::get().getOverlays())
            n += std::dynamic_pointer_cast<QuorActivityIndicator>(overlay) != nullptr;
        return n;
    }
    // The price a pack's cell shows (its one text label), "" without one.
    static std::string priceOn(const Node& cell) {
        // Only direct children are searched, and the first `TextLabel` wins. A price nested deeper
        // in the cell reads as "".
        for (const auto& child : cell.getChildren()) {
            if (auto label = std::dynamic_pointer_cast<TextLabel>(child)) return label->getString();
        }
        return "";
    }
    // The match is exact against every text under the node, so a longer string that merely
    // contains `text` does not count.
    static bool hasText(const Node& node, const std::string& text) {
        const auto all = textsUnder(node);
        return std::find(all.begin(), all.end(), text) != all.end();
    }

    // The store's plist sits under the fixture's world path, so its records are kept apart from
    // other files the test writes there.
    std::shared_ptr<FakeStore> store =
        std::make_shared<FakeStore>(std::filesystem::path(world.path()) / "store.plist");
};

// A store that takes payments and leaves them running until the test decides.
class HoldingStore : public FakeStore {
public:
    using FakeStore::FakeStore;
    // The id is recorded and never passed on to `FakeStore`, so no transaction is ever completed.
    // `held.size()` counts exactly the payments a list started.
    void addPayment(const std::string& productId) override { held.push_back(productId); }
    std::vector<std::string> held;
};

// Per this table, row is 6 - slot and tag is 5 - slot. Slot 0 gives row 6 and tag 5, which is the
// largest pack. Without a sale only slots 0 and 2 carry a badge. In a sale slot 0 carries the 40
// badge, slots 1 to 4 the 30 badge, and slot 5 none.
TEST(PurchaseListRules, SlotsShowTheLargestPackTopLeftWithItsBadge) {
    struct Slot {
        int slot, row, tag;
        const char* badge;
        const char* saleBadge;
    };
    for (const Slot& s :
         {Slot{0, 6, 5, "best_icon.png", "40_icon.png"}, Slot{1, 5, 4, "", "30_icon.png"},
          Slot{2, 4, 3, "great_icon.png", "30_icon.png"}, Slot{3, 3, 2, "", "30_icon.png"},
          Slot{4, 2, 1, "", "30_icon.png"}, Slot{5, 1, 0, "", ""}}) {
        // The streamed slot number names the failing row of the table in the failure message.
        EXPECT_EQ(PurchaseList::rowForSlot(s.slot), s.row) << s.slot;
        EXPECT_EQ(PurchaseList::tagForSlot(s.slot), s.tag) << s.slot;
        EXPECT_EQ(PurchaseList::badgeForSlot(s.slot, false), s.badge) << s.slot;
        EXPECT_EQ(PurchaseList::badgeForSlot(s.slot, true), s.saleBadge) << s.slot;
    }
}

// Each field is cut toward zero on its own, and hours do not wrap at 24. 90061 = 25*3600 + 61
// gives "25:01:01", and 360000 gives a three-digit "100:00:00". -0.5 cuts to 0, giving "00:00:00".
// -1 gives seconds of -1 printed as "-1", and -3661 gives -1 in every field.
TEST(PurchaseListRules, TheCountdownCutsTowardZeroAndKeepsTheSignOfEachField) {
    struct Case {
        double seconds;
        const char* text;
    };
    for (const Case& c :
         {Case{0, "00:00:00"}, Case{59.9, "00:00:59"}, Case{61, "00:01:01"}, Case{3600, "01:00:00"},
          Case{86399, "23:59:59"}, Case{90061, "25:01:01"}, Case{360000, "100:00:00"},
          Case{-0.5, "00:00:00"}, Case{-1, "00:00:-1"}, Case{-3661, "-1:-1:-1"}}) {
        EXPECT_EQ(PurchaseList::stringFromTimeInterval(c.seconds), c.text) << c.seconds;
    }
}

TEST_F(PurchaseListTest, APackBoughtClosesTheListAndIsCreditedOnce) {
    auto list = openGems();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(hud->openers().getCharmsOpen());
    EXPECT_TRUE(InAppPurchaseManager::shared().isInAppOpened());
    const int gems = state->playerGems();
    // Slot 0's tag is 5, checked on the next line, so the pack it buys is `ratios()[5]`, whose
    // amount is the credit expected.
    const auto largest = list->ratios()[5];
    ASSERT_EQ(list->slotButton(0)->getTag(), 5);
    press(list->slotButton(0));
    settle();
    EXPECT_EQ(state->playerGems(), gems + largest.amount);
    // Once the purchase completes, the list is detached, the charms-open flag and the manager's
    // in-app-open flag are cleared, and no spinner is left.
    EXPECT_EQ(list->getParent(), nullptr) << "a completed purchase closes the list";
    EXPECT_FALSE(hud->openers().getCharmsOpen());
    EXPECT_FALSE(InAppPurchaseManager::shared().isInAppOpened());
    EXPECT_EQ(spinners(), 0);
    // The extra three seconds give any second delivery of the same transaction time to arrive, so
    // the balance shows whether the pack was credited more than once.
    settle(3);
    EXPECT_EQ(state->playerGems(), gems + largest.amount) << "once";
}

TEST_F(PurchaseListTest, ASecondPressDuringAPaymentDoesNothingAndOneSpinnerShows) {
    // The holding store is installed before the list is opened, so the list's payment goes to it
    // and stays running.
    auto holding = std::make_shared<HoldingStore>(std::filesystem::path(world.path()) / "h.plist");
    holding->setProducts(packs::standInProducts());
    Platform::get().setPaymentStore(holding);
    auto list = openGems();
    ASSERT_NE(list, nullptr);
    // Slot 2 has tag 3 by the slot table, so the selected ratio is `ratios()[3]`. While it runs,
    // the list is busy, dimmed and cannot be exited.
    press(list->slotButton(2));
    EXPECT_TRUE(list->inPurchase());
    EXPECT_NE(list->getChildByTag(PurchaseList::kDimmerTag), nullptr);
    EXPECT_FALSE(list->exitBtn()->isEnabled());
    EXPECT_EQ(list->selectedRatio().productId, list->ratios()[3].productId);
    EXPECT_EQ(spinners(), 1);
    // Further presses on the same list, on the same slot or another, must not add a payment while
    // one is held.
    press(list->slotButton(0));
    press(list->slotButton(2));
    // Another list started while the payment runs starts nothing either.
    auto coins = PurchaseList::create(PackKind::Coins);
    press(coins->slotButton(0));
    EXPECT_EQ(holding->held.size(), 1u);
    EXPECT_EQ(spinners(), 1);
    EXPECT_FALSE(coins->inPurchase());
    EXPECT_EQ(coins->getChildByTag(PurchaseList::kDimmerTag), nullptr);
}

// A node's rectangle on the screen.
Rect listNodeOnScreen(const Node& node) {
    const Size size = node.getContentSize();
    const Point a = node.convertToWorldSpace(Point(0, 0));
    const Point b = node.convertToWorldSpace(Point(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// Every pack has its own picture, a larger heap for a larger pack (the largest top left), and
// its amount on one line inside its cell, above its price.
TEST_F(PurchaseListTest, EachPackHasItsOwnPictureGrowingWithItsAmountOnOneLine) {
    for (const PackKind kind : {PackKind::Coins, PackKind::Gems}) {
        const bool gems = kind == PackKind::Gems;
        SCOPED_TRACE(gems ? "gems" : "coins");
        auto list = PurchaseList::create(kind);
        std::vector<int> pictures;
        // Each of the six slots is checked for a numbered heap picture and for its amount label
        // fitting on one line within the cell's right edge.
        for (int slot = 0; slot < 6; ++slot) {
            auto cell = list->slotButton(slot);
            ASSERT_TRUE(cell);
            const Rect box = listNodeOnScreen(*cell);
            for (const auto& child : cell->getChildren()) {
                if (auto sprite = std::dynamic_pointer_cast<Sprite>(child)) {
                    const std::string name = sprite->getPictureName();
                    const std::string stem = gems ? "diamond" : "coins";
                    // Only the one digit right after the stem is read. A name equal to the stem
                    // reads the string's terminating '\0', which is not a digit, so it is skipped.
                    if (name.starts_with(stem) && std::isdigit(name[stem.size()])) {
                        pictures.push_back(name[stem.size()] - '0');
                    }
                }
                // The amount label is told apart from other multiline labels by its " gems" or "
                // coins" suffix.
                auto amount = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child);
                if (amount && amount->getString().ends_with(gems ? " gems" : " coins")) {
                    EXPECT_EQ(amount->lineCount(), 1) << amount->getString();
                    const Rect text = listNodeOnScreen(*amount);
                    // Only the right edge is compared: the label's right end must not pass the
                    // cell's right end.
                    EXPECT_LE(text.origin.x + text.size.width, box.origin.x + box.size.width)
                        << amount->getString();
                }
            }
        }
        // Six numbered pictures are expected across the six cells, in slot order.
        ASSERT_EQ(pictures.size(), 6u);
        // The values must not increase from slot 0 to slot 5, because slot 0 holds the largest
        // pack. Equal neighbours pass.
        for (std::size_t i = 1; i < pictures.size(); ++i) {
            EXPECT_GE(pictures[i - 1], pictures[i]) << "slot " << i << " has a larger picture";
        }
        EXPECT_EQ(pictures.front(), 7) << "the largest pack shows the largest heap";
        // Only coin packs must each differ. Gem packs may share a picture as long as the order
        // never increases.
        if (!gems) {
            std::set<int> distinct(pictures.begin(), pictures.end());
            EXPECT_EQ(distinct.size(), 6u) << "each coin pack its own picture";
        }
    }
}

// In a sale each badge carries its discount, and the sale's ribbon and end lie clear of the
// packs, inside the list's frame.
TEST_F(PurchaseListTest, ASaleShowsItsDiscountsAndItsRibbonClearOfThePacks) {
    // Level 12 is set so that `isSale()` holds. The assertion guards this premise before any badge
    // is read.
    state->setPlayerLevel(12);
    ASSERT_TRUE(InAppPurchaseManager::shared().isSale());
    auto list = PurchaseList::create(PackKind::Coins);
    const Rect frame = listNodeOnScreen(*list->background());
    std::vector<Rect> cells;
    for (int slot = 0; slot < 6; ++slot) {
        auto cell = list->slotButton(slot);
        ASSERT_TRUE(cell);
        cells.push_back(listNodeOnScreen(*cell));
        // Slots with no sale badge, slot 5 by the table, are not checked for a percentage.
        const std::string badge = PurchaseList::badgeForSlot(slot, true);
        const auto texts = textsUnder(*cell);
        if (!badge.empty()) {
            const std::string off = slot == 0 ? "40%" : "30%";
            EXPECT_NE(std::find(texts.begin(), texts.end(), off), texts.end()) << slot;
        }
    }
    std::shared_ptr<Sprite> banner;
    // The lambda goes through `std::function` so it can call itself on every child. The last
    // matching sprite in the walk is kept.
    std::function<void(const Node&)> find = [&](const Node& node) {
        for (const auto& child : node.getChildren()) {
            auto sprite = std::dynamic_pointer_cast<Sprite>(child);
            if (sprite && sprite->getPictureName().starts_with("sale_obavijest")) banner = sprite;
            find(*child);
        }
    };
    find(*list);
    ASSERT_TRUE(banner);
    ASSERT_TRUE(list->saleEndLabel());
    // Both the ribbon and the end label must miss every cell and have both corners inside the
    // frame. Since all of them are axis-aligned rectangles, two opposite corners inside means the
    // whole mark is inside.
    for (const Rect& mark : {listNodeOnScreen(*banner), listNodeOnScreen(*list->saleEndLabel())}) {
        for (const Rect& cell : cells) EXPECT_FALSE(mark.intersectsRect(cell));
        EXPECT_TRUE(frame.containsPoint(mark.origin));
        EXPECT_TRUE(frame.containsPoint(
            Point(mark.origin.x + mark.size.width, mark.origin.y + mark.size.height)));
    }
}

// While the server's sale runs a list offers the "_sale" twins at their sale prices, shows
// those prices and pays for the twin, also before the store has answered any product request;
// once the sale is over a list built then is back at the normal packs.
TEST_F(PurchaseListTest, ASaleListsShowsAndChargesTheSaleTwins) {
    auto& defaults = UserDefaults::standard();
    // The server's sale is set through the stored flag and an end one hour past the server's time,
    // with no product request made beforehand.
    defaults.setBoolForKey(true, InAppPurchaseManager::kIsSaleActiveKey);
    defaults.setIntegerForKey(static_cast<long long>(ServerCommunicator::time()) + 3600,
                              InAppPurchaseManager::kSaleEndTimestampKey);
    ASSERT_TRUE(InAppPurchaseManager::shared().isSale());
    struct Case {
        PackKind kind;
        int slot;
        const char* productId;
        const char* price;
    };
    for (const Case& c : {Case{PackKind::Gems, 0, "fashion_gems_6_sale", "$59.99"},
                          Case{PackKind::Gems, 4, "fashion_gems_2_sale", "$2.99"},
                          Case{PackKind::Coins, 0, "fashion_coins_6_sale", "$59.99"},
                          Case{PackKind::Coins, 4, "fashion_coins_2_sale", "$3.99"},
                          Case{PackKind::Coins, 5, "fashion_coins_1_sale", "$1.99"}}) {
        SCOPED_TRACE(c.productId);
        auto list = PurchaseList::create(c.kind);
        auto cell = list->slotButton(c.slot);
        ASSERT_TRUE(cell);
        EXPECT_EQ(priceOn(*cell), c.price);
        press(cell);
        // The payment id is checked right after the press. The charge, with its price, is checked
        // only after `settle()` lets the store finish.
        ASSERT_FALSE(store->paymentsAdded().empty());
        EXPECT_EQ(store->paymentsAdded().back(), c.productId);
        settle();
        ASSERT_FALSE(store->charges().empty());
        EXPECT_EQ(store->charges().back().productId, c.productId);
        EXPECT_EQ(store->charges().back().price, c.price);
    }

    // Setting the end one second before server time ends the sale while the active flag is still
    // true. That is enough for `isSale()` to turn false.
    defaults.setIntegerForKey(static_cast<long long>(ServerCommunicator::time()) - 1,
                              InAppPurchaseManager::kSaleEndTimestampKey);
    ASSERT_FALSE(InAppPurchaseManager::shared().isSale());
    auto list = PurchaseList::create(PackKind::Gems);
    // Slot 0 of the gem list is back at the normal price, $99.99 against the sale's $59.99, and it
    // pays for the id without "_sale".
    EXPECT_EQ(priceOn(*list->slotButton(0)), "$99.99");
    press(list->slotButton(0));
    EXPECT_EQ(store->paymentsAdded().back(), "fashion_gems_6");
}

// In every year the clock reaches, the server's sale runs until its end and its list shows the
// sale prices, and the local offer's list counts down the day it has left.
TEST_F(PurchaseListTest, SalesRunAndCountDownPast2038And2069) {
    auto& defaults = UserDefaults::standard();
    // Each start is past the range of a 32-bit signed count of seconds; 2147483648 is 2^31. Both
    // the sale's end and the countdown must survive there.
    for (const double start : {2147483648.0, 3155760000.0, 253402214400.0}) {
        SCOPED_TRACE(start);
        Clock::set(start);
        // Clearing the last local offer lets each start show the local offer afresh, whatever the
        // previous start did.
        state->offerPacing.lastLocalSpecialOffer.reset();
        state->setPlayerLevel(5);  // below the local offer's level: the server's sale shows
        defaults.setBoolForKey(true, InAppPurchaseManager::kIsSaleActiveKey);
        defaults.setIntegerForKey(static_cast<long long>(start) + 3600,
                                  InAppPurchaseManager::kSaleEndTimestampKey);
        EXPECT_TRUE(InAppPurchaseManager::shared().isSale());
        auto server = PurchaseList::create(PackKind::Gems);
        EXPECT_EQ(priceOn(*server->slotButton(0)), "$59.99");
        // The end read back must equal start + 3600 exactly, with no truncation of the 64-bit
        // value.
        EXPECT_EQ(InAppPurchaseManager::shared().saleEndTimestamp(),
                  static_cast<long long>(start) + 3600);

        // With the server's sale off and the level raised to 12, the coin list shows the local
        // offer's day-long countdown instead.
        defaults.setBoolForKey(false, InAppPurchaseManager::kIsSaleActiveKey);
        state->setPlayerLevel(12);
        auto local = PurchaseList::create(PackKind::Coins);
        ASSERT_TRUE(local->saleEndLabel());
        EXPECT_EQ(local->saleEndLabel()->getString(), "Ends: 24:00:00");
        // 3601 seconds later, 86400 - 3601 = 82799 seconds are left, which is 22 h 59 min 59 s.
        // The label changes only when `updateTimeTillEndLbl()` is called.
        Clock::advance(3601);
        local->updateTimeTillEndLbl();
        EXPECT_EQ(local->saleEndLabel()->getString(), "Ends: 22:59:59");
    }
}

TEST_F(PurchaseListTest, TheAdsNoteShowsOnceAndTheOfferWallNeedsAQuorinId) {
    // The note appears only on the first list of each kind. A second gem list lacks it, and coins
    // get their own note once.
    auto first = PurchaseList::create(PackKind::Gems);
    EXPECT_TRUE(hasText(*first->background(), "Buying any package of gems disables ads."));
    auto second = PurchaseList::create(PackKind::Gems);
    EXPECT_FALSE(hasText(*second->background(), "Buying any package of gems disables ads."));
    auto coins = PurchaseList::create(PackKind::Coins);
    EXPECT_TRUE(hasText(*coins->background(), "Buying any package of coins disables ads."));
    EXPECT_FALSE(hasText(*PurchaseList::create(PackKind::Coins)->background(),
                         "Buying any package of coins disables ads."));

    // The service has an offer wall and a video; the player is past the level and never paid.
    outside->offerWallAvailable = true;
    SuperSonicManager::get().initBrandConnect();
    outside->announceVideoAvailability(true);
    state->setPlayerLevel(7);
    // Without "lastPurchaseTime" the player counts as never having paid, which the offer wall
    // needs. Setting it below makes the wall disappear.
    UserDefaults::standard().removeObjectForKey("lastPurchaseTime");
    auto list = openGems();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->offerWallBtn()->isVisible());
    EXPECT_TRUE(list->brandConnectBtn()->isVisible());
    // With an empty username, pressing the offer wall puts an "Oops!" box on the list and makes no
    // "supersonic.showOW" call.
    social::state().setUsername("");
    press(list->offerWallBtn());
    std::shared_ptr<NotificationMenu> oops;
    // Only the list's direct children are searched, and the last `NotificationMenu` found is kept.
    for (const auto& child : list->getChildren())
        if (auto box = std::dynamic_pointer_cast<NotificationMenu>(child)) oops = box;
    ASSERT_NE(oops, nullptr);
    EXPECT_EQ(oops->getTitle().value_or(""), "Oops!");
    EXPECT_FALSE(calls->contains("supersonic.showOW"));
    social::state().setUsername("anna");
    press(list->offerWallBtn());
    press(list->brandConnectBtn());
    EXPECT_TRUE(calls->contains("supersonic.showOW"));
    EXPECT_TRUE(calls->contains("supersonic.showRV"));
    // The last video closed hides its button on the open list.
    outside->videoAvailable = false;
    // Closing the video after availability has gone false hides the video button on the list that
    // is already open.
    outside->closeVideo();
    EXPECT_FALSE(list->brandConnectBtn()->isVisible());
    // Once the player paid, the offer wall is gone from the next list; the video stays.
    UserDefaults::standard().setDoubleForKey(Clock::now(), "lastPurchaseTime");
    // Availability is announced again, because the close above hid the video button.
    outside->announceVideoAvailability(true);
    auto later = PurchaseList::create(PackKind::Gems);
    EXPECT_FALSE(later->offerWallBtn()->isVisible());
    EXPECT_TRUE(later->brandConnectBtn()->isVisible());
}

TEST_F(PurchaseListTest, TheOfferPopUpFindsItsPackAndClosesWhenItsWindowEnded) {
    // The offer's items are a table ×2, a table ×0 and an item 99999 ×1. Only the first item
    // becomes a cell, next to the gems and coins cells.
    InAppOffer offer = weekendDeal(Array{Value(Dictionary{{"item", Value(std::int64_t(kTable))},
                                                          {"amount", Value(std::int64_t(2))}}),
                                         Value(Dictionary{{"item", Value(std::int64_t(kTable))},
                                                          {"amount", Value(std::int64_t(0))}}),
                                         Value(Dictionary{{"item", Value(std::int64_t(99999))},
                                                          {"amount", Value(std::int64_t(1))}})});
    bool gems = false;
    // `packFor` also reports through the pointer whether the pack is a gem pack. Here it is, and
    // that flag selects the cells' kind.
    auto pack = InAppOffersMenu::packFor(offer, &gems);
    ASSERT_TRUE(pack.has_value());
    EXPECT_TRUE(gems);
    const auto cells = InAppOffersMenu::cellsFor(offer, *pack, gems);
    ASSERT_EQ(cells.size(), 3u) << "gems, coins and the table; none for 0 or a missing item";
    EXPECT_EQ(cells[0].kind, "gems");
    EXPECT_EQ(cells[0].amount, pack->charmsGain);
    EXPECT_EQ(cells[1].kind, "coins");
    EXPECT_EQ(cells[1].amount, 300);
    EXPECT_EQ(cells[2].itemId, kTable);
    EXPECT_EQ(cells[2].amount, 2);

    // A copy whose product id no pack sells and which has no sale id yields a menu that closes at
    // once.
    InAppOffer nothing = offer;
    nothing.productIdToBuy = std::string("fashion_hats_1");
    nothing.productIdToBuyOnSale.reset();
    EXPECT_TRUE(InAppOffersMenu::initWithInAppOffer(nothing)->closesAtOnce());

    // A window that has ended: the first update after it shows closes it with the message.
    offer.endTime = static_cast<std::int64_t>(Clock::now()) - 10;
    auto menu = InAppOffersMenu::initWithInAppOffer(offer);
    ASSERT_FALSE(menu->closesAtOnce());
    hud->popUps().addPopUpToQueue(menu);
    settle(1.5);
    EXPECT_EQ(menu->getParent(), nullptr);
    ASSERT_FALSE(messages().empty());
    EXPECT_EQ(messages().front().first, "Special offer ended");
}

}  // namespace
}  // namespace boutique::test
