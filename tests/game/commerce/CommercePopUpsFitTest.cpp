// The offer, special-offer, mystery-box and gift pop-ups as the player sees them on the phone:
// every text stays on the plate, cell or button it belongs to, level and whole, and the texts
// on light plates are written in a dark ink.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/Director.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "game/commerce/GiftMenu.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/InAppOffersMenu.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/commerce/MysteryBoxMenu.h"
#include "game/commerce/QuorKit.h"
#include "game/commerce/SpecialOfferMenu.h"
#include "game/data/QuorSettings.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/play/HudNumbers.h"
#include "game/social/ServerCommunicator.h"
#include "platform/fake/FakeStore.h"
#include "support/CommerceFixture.h"

namespace boutique::test {
namespace {

Rect onScreen(const Node& node) {
    const Size size = node.getContentSize();
    const Point a = node.convertToWorldSpace(Point(0, 0));
    const Point b = node.convertToWorldSpace(Point(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool within(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    return inner.minX() >= outer.minX() - slack && inner.minY() >= outer.minY() - slack &&
           inner.maxX() <= outer.maxX() + slack && inner.maxY() <= outer.maxY() + slack;
}

std::string describe(const Rect& r) {
    return "(" + std::to_string(r.minX()) + ", " + std::to_string(r.minY()) + ") to (" +
           std::to_string(r.maxX()) + ", " + std::to_string(r.maxY()) + ")";
}

// The labels directly on a node.
std::vector<std::shared_ptr<MultilineBitmapFontLabel>> labelsOn(const Node& node) {
    std::vector<std::shared_ptr<MultilineBitmapFontLabel>> labels;
    for (const auto& child : node.getChildren()) {
        if (auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child))
            labels.push_back(label);
    }
    return labels;
}

class CommercePopUpsFitTest : public CommerceFixture {
protected:
    void SetUp() override {
        CommerceFixture::SetUp();
        useScreen();
        Platform::get().setPaymentStore(store);
        store->setProducts(packs::standInProducts());
        InAppPurchaseManager::shared().addPaymentTransactionObserver();
    }
    // Each label on each cell of a sideways list lies inside its cell, on one line.
    static void expectCellsHoldTheirLabels(const ScrollLayer& list) {
        int cells = 0;
        for (const auto& child : list.getChildren()) {
            auto cell = std::dynamic_pointer_cast<Sprite>(child);
            if (!cell || !cell->getPictureName().starts_with("special_offer_cell")) continue;
            ++cells;
            const Rect box = onScreen(*cell);
            for (const auto& label : labelsOn(*cell)) {
                EXPECT_TRUE(within(onScreen(*label), box))
                    << "\"" << label->getString() << "\" at " << describe(onScreen(*label))
                    << " in its cell " << describe(box);
                EXPECT_EQ(label->lineCount(), 1) << label->getString();
            }
        }
        EXPECT_GT(cells, 0);
    }

    // The special offers of a table and two more pieces at `coins` each, come in through the
    // HUD's queue.
    std::vector<std::shared_ptr<SpecialOfferMenu>> showThreeSpecialOffersAt(std::int64_t coins) {
        Dictionary offers;
        for (int id : {kTable, 20001, 20002}) {
            offers[std::to_string(id)] = Value(Dictionary{{"name", Value(std::string("Deal"))},
                                                          {"offerId", Value(std::int64_t(7))},
                                                          {"priceCoins", Value(coins)},
                                                          {"priceGems", Value(std::int64_t(0))}});
        }
        UserDefaults::standard().setObjectForKey(Value(offers), "currentOffersDict");
        hud->openers().showSpecialOfferMenu({kTable, 20001, 20002});
        settle(2.0);
        return queued<SpecialOfferMenu>();
    }

    // A day's gem pack offer with 300 coins and `rewards` besides, come in through the HUD's
    // queue; none when it did not show.
    std::shared_ptr<InAppOffersMenu> showWeekendDeal(Array rewards) {
        InAppOffer offer = weekendDeal(std::move(rewards));
        offer.dailyInitializeTime = static_cast<std::int64_t>(ServerCommunicator::time());
        offer.endTime = static_cast<std::int64_t>(ServerCommunicator::time()) + 86400;
        auto menu = InAppOffersMenu::initWithInAppOffer(offer);
        if (menu->closesAtOnce()) return nullptr;
        hud->popUps().addPopUpToQueue(menu);
        settle(2.0);
        return menu->getParent() ? menu : nullptr;
    }

    std::shared_ptr<FakeStore> store =
        std::make_shared<FakeStore>(std::filesystem::path(world.path()) / "store.plist");
};

TEST_F(CommercePopUpsFitTest, TheOfferKeepsItsCountdownPriceAndWordsOnTheirPlates) {
    Array settings{Value(Dictionary{{"key", Value(InAppOfferController::kOfferHoursPerPeriod)},
                                    {"value", Value("{\"value\": 20}")}})};
    QuorSettings::sharedQuorSettings().handleReply(Value(Dictionary{
        {"flags", Value(Dictionary{{"returnSettings", Value(true)}})},
        {"data", Value(Dictionary{{"settings", Value(settings)}, {"abtests", Value(Array{})}})}}));
    auto menu = showWeekendDeal(Array{Value(
        Dictionary{{"item", Value(std::int64_t(kTable))}, {"amount", Value(std::int64_t(2))}})});
    ASSERT_TRUE(menu) << "the offer shows";

    const Size win = Director::get().getWinSize();
    auto clock = menu->timeLabel();
    ASSERT_TRUE(clock);
    EXPECT_FALSE(clock->getString().empty());
    EXPECT_EQ(clock->getRotation(), 0) << "the countdown reads level";
    EXPECT_TRUE(within(onScreen(*clock), Rect(0, 0, win.width, win.height)))
        << "the countdown at " << describe(onScreen(*clock)) << " is on the screen";
    EXPECT_TRUE(within(onScreen(*clock), onScreen(*clock->getParent())))
        << "on its plate " << describe(onScreen(*clock->getParent()));

    // "Get all for" and the price both on the button.
    const Rect button = onScreen(*menu->purchaseBtn());
    int texts = 0;
    for (const auto& child : menu->purchaseBtn()->getChildren()) {
        const bool text = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child) ||
                          std::dynamic_pointer_cast<TextLabel>(child);
        if (!text) continue;
        ++texts;
        EXPECT_TRUE(within(onScreen(*child), button))
            << describe(onScreen(*child)) << " off the button " << describe(button);
    }
    EXPECT_EQ(texts, 2);

    // The words above the list stay inside the plate's drawn part (its upper 43 of 56).
    const Rect plate = onScreen(*menu->frame().textPlate);
    const Rect words = onScreen(*menu->frame().text);
    EXPECT_TRUE(within(words, Rect(plate.minX(), plate.minY() + plate.size.height * 13 / 56,
                                   plate.size.width, plate.size.height * 43 / 56)))
        << describe(words) << " on the plate " << describe(plate);
    expectCellsHoldTheirLabels(*menu->frame().list);
}

// The cells of a list, where they are drawn, left to right.
std::vector<Rect> cellsOf(const ScrollLayer& list) {
    std::vector<Rect> cells;
    for (const auto& child : list.getChildren()) {
        auto cell = std::dynamic_pointer_cast<Sprite>(child);
        if (cell && cell->getPictureName().starts_with("special_offer_cell"))
            cells.push_back(onScreen(*cell));
    }
    std::sort(cells.begin(), cells.end(),
              [](const Rect& a, const Rect& b) { return a.minX() < b.minX(); });
    return cells;
}

// The foot ribbons drawn on a frame's background.
int footRibbonsOn(const Node& background) {
    int ribbons = 0;
    for (const auto& child : background.getChildren()) {
        auto picture = std::dynamic_pointer_cast<Sprite>(child);
        if (picture && picture->isVisible() &&
            picture->getPictureName().starts_with("quest_footer"))
            ++ribbons;
    }
    return ribbons;
}

// A row of cells shorter than the tray stands in its middle, so that the tray shows no empty
// slot beside it; the offer's foot ribbon carries its purchase button, and the special offers,
// with nothing to put there, draw none.
TEST_F(CommercePopUpsFitTest, AShortRowStandsInTheMiddleOfItsTrayAndNoFootRibbonIsLeftBare) {
    auto expectCentred = [](const ScrollLayer& list, std::size_t count, const char* what) {
        const auto cells = cellsOf(list);
        ASSERT_EQ(cells.size(), count) << what;
        const Rect window(list.getViewOrigin(), list.getViewSize());
        const float left = cells.front().minX() - window.minX();
        const float right = window.maxX() - cells.back().maxX();
        EXPECT_GE(left, 0) << what;
        EXPECT_NEAR(left, right, 1) << what << ": the row " << describe(cells.front()) << " .. "
                                    << describe(cells.back()) << " in " << describe(window);
    };
    auto menu = showWeekendDeal(Array{});
    ASSERT_TRUE(menu) << "the offer shows";
    expectCentred(*menu->frame().list, 2, "the offer's gems and coins");
    ASSERT_EQ(footRibbonsOn(*menu->frame().background), 1);
    const Rect button = onScreen(*menu->purchaseBtn());
    for (const auto& child : menu->frame().background->getChildren()) {
        auto picture = std::dynamic_pointer_cast<Sprite>(child);
        if (!picture || !picture->getPictureName().starts_with("quest_footer")) continue;
        EXPECT_TRUE(onScreen(*picture).intersectsRect(button)) << "the button stands on it";
    }

    auto special =
        SpecialOfferMenu::initWithSpecialOfferItems({GameProfile::get().getItemWithId(kTable)});
    onStage(special);
    settle(2.0);
    expectCentred(*special->frame().list, 1, "one special offer");
    EXPECT_EQ(footRibbonsOn(*special->frame().background), 0);
}

TEST_F(CommercePopUpsFitTest, LongNamesAndPricesStayInTheirCells) {
    auto special = showThreeSpecialOffersAt(1250000);
    ASSERT_FALSE(special.empty());
    expectCellsHoldTheirLabels(*special.front()->frame().list);

    state->setPlayerLevel(12);
    auto shop = MysteryBoxMenu::create();
    onStage(shop);
    expectCellsHoldTheirLabels(*shop->frame().list);
}

// A special offer's struck price and its offered price are written alike, thousands grouped
// with a comma: "6500" struck over "1,500" reads as two kinds of number.
TEST_F(CommercePopUpsFitTest, TheStruckAndOfferedPricesAreWrittenAlike) {
    auto special = showThreeSpecialOffersAt(1500);
    ASSERT_FALSE(special.empty());
    int cells = 0, struckThousands = 0;
    for (const auto& child : special.front()->frame().list->getChildren()) {
        auto cell = std::dynamic_pointer_cast<Sprite>(child);
        if (!cell || !cell->getPictureName().starts_with("special_offer_cell")) continue;
        ++cells;
        std::vector<std::string> prices;
        for (const auto& label : labelsOn(*cell)) {
            const std::string text = label->getString();
            if (text.empty() || text.find_first_not_of("0123456789,") != std::string::npos)
                continue;
            prices.push_back(text);
            std::string digits = text;
            std::erase(digits, ',');
            EXPECT_EQ(text, HudNumbers::grouped(std::stoi(digits)));
        }
        ASSERT_EQ(prices.size(), 2u) << "the struck price and the offered one";
        EXPECT_EQ(prices[1], "1,500");
        if (prices[0].find(',') != std::string::npos) ++struckThousands;
    }
    EXPECT_EQ(cells, 3);
    EXPECT_GE(struckThousands, 1) << "a catalogue price of a thousand or more is struck";
}

TEST_F(CommercePopUpsFitTest, TheGiftsNameAndCollectionReadOnItsPlate) {
    auto gift = GiftMenu::initWithGiftIdIsMystery(84001, false, nullptr);
    hud->popUps().addPopUpToQueue(gift);
    settle(3.0);
    const Rect plate = onScreen(*gift->giftBg());
    auto line = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(
        gift->background()->getChildByTag(GiftMenu::kCollectionTag));
    auto name = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(
        gift->giftBg()->getChildByTag(GiftMenu::kNameTag));
    ASSERT_TRUE(line && name);
    for (const auto& label : {line, name}) {
        SCOPED_TRACE(label->getString());
        EXPECT_TRUE(within(onScreen(*label), plate))
            << describe(onScreen(*label)) << " on the plate " << describe(plate);
        // The font is white: the label's colour is the text's, dark on the cream plate.
        const Color3B ink = label->getColor();
        EXPECT_LT(ink.r + ink.g + ink.b, 300);
    }
    EXPECT_EQ(line->lineCount(), 1);
}

// On the pad, whose pictures are drawn twice the phone's size, as on the phone: the item comes
// out of the opening box, and the collection line stands in the middle of the plate.
TEST_F(CommercePopUpsFitTest, TheGiftOpensUnderItsItemOnThePad) {
    ScreenProfile::initGameParameters(1024, 768);
    Director::get().setRenderer(SoftwareRenderer::create(1024, 768));
    auto gift = GiftMenu::initWithGiftIdIsMystery(84001, false, nullptr);
    hud->popUps().addPopUpToQueue(gift);
    settle(3.0);
    const Rect box = onScreen(*gift->box());
    const Rect item = onScreen(*gift->thumb());
    EXPECT_GT(box.size.width, 0);
    EXPECT_TRUE(box.intersectsRect(item)) << "box " << describe(box) << ", item " << describe(item);
    const Rect plate = onScreen(*gift->giftBg());
    auto line = gift->background()->getChildByTag(GiftMenu::kCollectionTag);
    ASSERT_TRUE(line);
    const Rect drawn = onScreen(*line);
    EXPECT_NEAR((drawn.minX() + drawn.maxX()) / 2, (plate.minX() + plate.maxX()) / 2,
                plate.size.width * 0.02f)
        << describe(drawn) << " on the plate " << describe(plate);
    ScreenProfile::initGameParameters(480, 320);
}

// The mystery boxes on the phone and the pad: the words above the list stay inside the plate's
// drawn part, clear of its rim; "Sneak A Peek" and each "Buy" (and the special offers' "Buy")
// stand in the middle of their buttons' faces, not on their lips.
TEST_F(CommercePopUpsFitTest, TheMysteryBoxesKeepTheirWordsOnThePlateAndCaptionsOnTheirFaces) {
    state->setPlayerLevel(12);
    auto centredOnTheFace = [](const MenuItem& button) {
        const Rect face = onScreen(button);
        EXPECT_GT(face.size.height, 0) << "the button shows";
        const float middle = face.minY() + 0.55f * face.size.height;
        int captions = 0;
        for (const auto& child : button.getChildren()) {
            auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child);
            if (!label) continue;
            ++captions;
            const Rect words = onScreen(*label);
            EXPECT_NEAR(words.minY() + words.size.height / 2, middle, 0.06f * face.size.height)
                << "\"" << label->getString() << "\" at " << describe(words) << " on the button "
                << describe(face);
        }
        EXPECT_EQ(captions, 1);
    };
    for (const auto& [width, height] : {std::pair{480, 320}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        ScreenProfile::initGameParameters(float(width), float(height));
        Director::get().setRenderer(SoftwareRenderer::create(width, height));
        auto shop = MysteryBoxMenu::create();
        onStage(shop);
        settle(2.0);
        const float rim = 3 * ScreenProfile::getDoubleOnIpadScaleFactor();
        const Rect plate = onScreen(*shop->frame().textPlate);
        ASSERT_GT(plate.size.width, 0) << "the pop-up has come in";
        const Rect drawn(plate.minX() + rim, plate.minY() + plate.size.height * 13 / 56 + rim,
                         plate.size.width - 2 * rim, plate.size.height * 43 / 56 - 2 * rim);
        const Rect words = onScreen(*shop->frame().text);
        EXPECT_TRUE(within(words, drawn, 0))
            << describe(words) << " spills from the plate's drawn part " << describe(drawn);
        centredOnTheFace(*shop->infoButton());
        ASSERT_FALSE(shop->buyButtons().empty());
        for (const auto& buy : shop->buyButtons()) {
            if (buy) centredOnTheFace(*buy);
        }
        shop->removeFromParent(true);
    }
    ScreenProfile::initGameParameters(480, 320);
    Director::get().setRenderer(SoftwareRenderer::create(480, 320));
    auto special =
        SpecialOfferMenu::initWithSpecialOfferItems({GameProfile::get().getItemWithId(kTable)});
    onStage(special);
    settle(2.0);
    ASSERT_FALSE(special->buyButtons().empty());
    for (const auto& buy : special->buyButtons()) centredOnTheFace(*buy);
}

// "Store unavailable" is one of the game's notices: its dark plate under the rose ribbon with
// its title, its message on the plate and its button's caption on the rose button it taps.
TEST_F(CommercePopUpsFitTest, TheStoreUnavailableNoticeLooksLikeTheGamesOthers) {
    store->setCanMakePayments(false);
    InAppPurchaseManager::shared().purchaseCoins("fashion_coins_1");
    std::shared_ptr<QuorAlertView> alert;
    for (const auto& overlay : Director::get().getOverlays()) {
        if (auto shown = std::dynamic_pointer_cast<QuorAlertView>(overlay)) alert = shown;
    }
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Store unavailable");
    std::shared_ptr<Sprite> plate, ribbon, button;
    std::vector<std::shared_ptr<TextLabel>> texts;
    for (const auto& child : alert->getChildren()) {
        if (auto text = std::dynamic_pointer_cast<TextLabel>(child)) texts.push_back(text);
        auto sprite = std::dynamic_pointer_cast<Sprite>(child);
        if (!sprite) continue;
        const std::string name = sprite->getPictureName();
        if (name.starts_with("general_pop_up_bg")) plate = sprite;
        if (name.starts_with("header_quest")) ribbon = sprite;
        if (name.starts_with("button1")) button = sprite;
    }
    ASSERT_TRUE(plate && ribbon && button) << "drawn from the notices' pictures";
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(within(onScreen(*texts[0]), onScreen(*ribbon))) << "the title on the ribbon";
    EXPECT_TRUE(within(onScreen(*texts[1]), onScreen(*plate))) << "the message on the plate";
    EXPECT_TRUE(within(onScreen(*texts[2]), onScreen(*button))) << "the caption on its button";
    const Rect tapped = alert->buttonRect();
    EXPECT_TRUE(within(onScreen(*button), tapped) && within(tapped, onScreen(*button)))
        << "the button answers where it is drawn";
    alert->dismiss();
}

}  // namespace
}  // namespace boutique::test
