// "Your Collections" on the real HUD queue and player state, with two small collections: its
// rows, buying a missing piece for gems, and the prize into storage.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/MultilineBitmapFontLabel.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/RewardGroup.h"
#include "game/data/StorageItem.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/RewardItemsMenu.h"
#include "game/runner/LabelContrast.h"
#include "support/HudFixture.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

// Builds a collection the way the profile reads one: it unlocks at level 1, costs `price` gems a
// piece, needs `pieces` in the given order and gives the single prize id `prize`. For example,
// group(1, {101, 102, 103}, 3, 99999) is the first collection below.
std::shared_ptr<RewardGroup> group(int id, std::vector<int> pieces, int price, int prize) {
    Dictionary dict;
    dict["groupId"] = Value(std::int64_t{id});
    dict["unlockLevel"] = Value(std::int64_t{1});
    dict["priceGems"] = Value(std::int64_t{price});
    Array ids;
    for (int piece : pieces) ids.emplace_back(std::int64_t{piece});
    dict["requirements"] = Value(std::move(ids));
    dict["rewards"] = Value(Array{Value(std::int64_t{prize})});
    return std::make_shared<RewardGroup>(Value(std::move(dict)));
}

// Each test sees only the two collections set up here. The player holds 101 and 103, so collection
// 1 lacks just 102 and collection 2 lacks 201, 202 and 203.
class RewardItemsMenuTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        // Kept so TearDown can put the profile's own collections back; otherwise later tests would
        // inherit these two.
        saved = GameProfile::get().rewardGroups();
        // 99999 is not in the catalogue, so the first collection's prize falls back to 35002.
        GameProfile::get().setRewardGroups(
            {group(1, {101, 102, 103}, 3, 99999), group(2, {201, 202, 203}, 5, 35001)});
        state->rewards.collectedRewardItems = {101, 103};
    }
    void TearDown() override {
        GameProfile::get().setRewardGroups(saved);
        HudFixture::TearDown();
    }

    // Lets half a second of scene time run after the menu joins the scene, before any test reads
    // its rows.
    std::shared_ptr<RewardItemsMenu> openMenu() {
        auto menu = RewardItemsMenu::create();
        scene->addChild(menu);
        advance(0.5f);
        return menu;
    }

    // The message boxes and prize pop-ups the list put on itself.
    template <class T>
    std::vector<std::shared_ptr<T>> shownOn(Node& menu) const {
        // Looks only at the menu's direct children, so a pop-up placed deeper in the tree is not
        // counted.
        std::vector<std::shared_ptr<T>> found;
        for (const auto& child : menu.getChildren()) {
            if (auto popUp = std::dynamic_pointer_cast<T>(child)) found.push_back(popUp);
        }
        return found;
    }

    // Buy buttons carry the piece id as their tag, so a row's tags list the pieces it offers, e.g.
    // {102}.
    static std::vector<int> tags(const std::vector<std::shared_ptr<MenuItem>>& buttons) {
        std::vector<int> out;
        for (const auto& b : buttons) out.push_back(b->getTag());
        return out;
    }

    RecordList<RewardGroup> saved;
};

// Collection 2 is marked taken, so only collection 1 is listed. Its one missing piece, 102, gives
// the only Buy button, and an incomplete set leaves the prize button without a running action.
TEST_F(RewardItemsMenuTest, RowsOfferEveryMissingPieceAndPulseOnlyAFullSet) {
    state->rewards.collectedRewardGroups = {
        2};  // the second collection's prize is taken: not listed
    auto menu = openMenu();
    ASSERT_EQ(menu->getAvilableGroups().size(), 1u);
    EXPECT_EQ(tags(menu->getBuyButtons(0)), std::vector<int>{102});
    EXPECT_EQ(menu->getPrizeButton(0)->numberOfRunningActions(), 0u);

    // Holding 101, 102, 103 and 202 completes collection 1, which loses its Buy buttons and
    // pulses. Collection 2 still offers 201 and 203 and does not pulse.
    state->rewards.collectedRewardGroups.clear();
    state->rewards.collectedRewardItems = {101, 102, 103, 202};
    // Rebuilds the rows from the current player state without reopening the menu.
    menu->loadScrollLayer();
    ASSERT_EQ(menu->getAvilableGroups().size(), 2u);
    EXPECT_TRUE(menu->getBuyButtons(0).empty());
    EXPECT_EQ(tags(menu->getBuyButtons(1)), (std::vector<int>{201, 203}));
    EXPECT_EQ(menu->getPrizeButton(0)->numberOfRunningActions(), 1u);
    EXPECT_EQ(menu->getPrizeButton(1)->numberOfRunningActions(), 0u);
    EXPECT_TRUE(UserDefaults::standard().boolForKey("rewardItemsMenuOpened"));
}

// Each "Buy" button says what the piece costs in white on its teal, left of the gem at the
// button's right end, where the player reads it.
TEST_F(RewardItemsMenuTest, EachBuyButtonReadsItsPriceBesideItsGem) {
    auto menu = openMenu();
    ASSERT_EQ(menu->getAvilableGroups().size(), 2u);
    const auto measures = LabelContrast::measureScreen();
    int captions = 0;
    for (std::size_t row = 0; row < 2; ++row) {
        for (const auto& buy : menu->getBuyButtons(row)) {
            const Rect button = drawnRect(*buy);
            for (const auto& child : buy->getChildren()) {
                auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child);
                if (!label) continue;
                ++captions;
                const std::string text = label->getString();
                const Rect words = drawnRect(*label);
                EXPECT_GE(words.minX(), button.minX()) << text;
                // The right 0.8 × button height is left for the gem; on a 40-point-high button,
                // the caption must end 32 points before the right edge.
                EXPECT_LE(words.maxX(), button.maxX() - 0.8f * button.size.height)
                    << "\"" << text << "\" runs onto the gem at the button's right end";
                const auto m = std::find_if(measures.begin(), measures.end(),
                                            [&](const auto& x) { return x.text == text; });
                // The screen measure is matched by caption text, so each caption must appear among
                // the measured labels.
                ASSERT_NE(m, measures.end()) << "\"" << text << "\" shows";
                EXPECT_GE(m->contrast, LabelContrast::readableFor(m->points))
                    << "\"" << text << "\" reads at " << m->contrast << ":1";
            }
        }
    }
    // Guards against passing with no caption checked at all.
    EXPECT_GT(captions, 0);
    // Any measured text containing '3' counts, which is enough to find collection 1's price of 3
    // gems.
    const auto price = std::find_if(measures.begin(), measures.end(), [](const auto& x) {
        return x.text.find('3') != std::string::npos;
    });
    EXPECT_NE(price, measures.end()) << "the first collection's price of 3 gems shows";
}

TEST_F(RewardItemsMenuTest, BuyingAPieceCostsTheGemPriceAndShortOfGemsOpensTheShop) {
    bool shopMade = false;
    // The factory only records that the charms shop was built, so the test can see the shortage
    // path without a real shop.
    HudScreens::add(ScreenKind::PurchaseCharmsMenu, [&](const ScreenArgs&) {
        shopMade = true;
        return RecordingPopUp::make("charms");
    });
    auto menu = openMenu();
    // 2 gems is below the price of 3, so the tap goes to the shop instead of asking, and 102 stays
    // missing.
    state->setPlayerGems(2);
    // Row 0's first and only Buy button is the one for piece 102.
    menu->buyCliked(menu->getBuyButtons(0).front().get());
    EXPECT_TRUE(shopMade);
    EXPECT_TRUE(hud->openers().getCharmsOpen());
    EXPECT_TRUE(shownOn<NotificationMenu>(*menu).empty());
    EXPECT_FALSE(state->rewards.collectedRewardItems.count(102));

    // With 7 gems the question appears; "Yes" leaves 7 − 3 = 4 gems and grants 102.
    state->setPlayerGems(7);
    menu->buyCliked(menu->getBuyButtons(0).front().get());
    auto question = shownOn<NotificationMenu>(*menu);
    ASSERT_EQ(question.size(), 1u);
    EXPECT_EQ(question[0]->getTitle(), "Get Item?");
    EXPECT_EQ(question[0]->getMessage(), "Do you want to get this item for 3 gems?");
    question[0]->exitWithYesSelector();
    EXPECT_EQ(state->playerGems(), 4);
    EXPECT_TRUE(state->rewards.collectedRewardItems.count(102));
    // The list is rebuilt at once: no "Buy" left in the row and the prize button pulses.
    EXPECT_TRUE(menu->getBuyButtons(0).empty());
    EXPECT_EQ(menu->getPrizeButton(0)->numberOfRunningActions(), 1u);
    // A second "Yes" for the same piece charges nothing.
    menu->buyItem();
    EXPECT_EQ(state->playerGems(), 4);
}

// A tap on the prize of an incomplete set only shows a message box and leaves storage as it was.
TEST_F(RewardItemsMenuTest, AFullSetsPrizeGoesIntoStorageOnce) {
    auto menu = openMenu();
    const auto stored = state->inventory.storage.size();
    menu->collectedClicked(menu->getPrizeButton(0).get());
    auto incomplete = shownOn<NotificationMenu>(*menu);
    ASSERT_EQ(incomplete.size(), 1u);
    EXPECT_EQ(incomplete[0]->getTitle(), "Collection Incomplete");
    EXPECT_EQ(state->inventory.storage.size(), stored);
    incomplete[0]->exitMenu();

    // The set is now complete, and 201 belongs to the other collection, so only it should remain
    // after the prize is taken.
    state->rewards.collectedRewardItems = {101, 102, 103, 201};
    menu->loadScrollLayer();
    menu->collectedClicked(menu->getPrizeButton(0).get());
    ASSERT_EQ(state->inventory.storage.size(), stored + 1);
    // The prize id 99999 is not in the catalogue, so what goes into storage is the fallback
    // reward.
    EXPECT_EQ(state->inventory.storage.back()->itemId(), RewardGroup::kFallbackReward);
    EXPECT_EQ(state->rewards.collectedRewardItems, std::set<int>{201});
    EXPECT_TRUE(state->rewards.collectedRewardGroups.count(1));
    auto prize = shownOn<CollectRewardItemMenu>(*menu);
    ASSERT_EQ(prize.size(), 1u);
    EXPECT_EQ(prize[0]->getRewardId(), RewardGroup::kFallbackReward);

    // A second tap on the same (stale) button takes nothing more.
    menu->collectedClicked(menu->getPrizeButton(0).get());
    // The stale tap adds nothing to storage; the one check on it is that a single message box is
    // on the menu.
    EXPECT_EQ(state->inventory.storage.size(), stored + 1);
    EXPECT_EQ(shownOn<NotificationMenu>(*menu).size(), 1u);

    // "ok" closes the prize and the list; the taken collection is no longer open.
    prize[0]->exitMenu();
    advance(1);
    EXPECT_EQ(menu->getParent(), nullptr);
    // A fresh menu lists only collection 2, because collection 1 is now recorded as taken.
    EXPECT_EQ(RewardItemsMenu::create()->getAvilableGroups().size(), 1u);
}

TEST_F(RewardItemsMenuTest, TheHudOpenerQueuesTheList) {
    // The opener queues the list rather than adding it directly; a second of scene time lets the
    // queue show it.
    hud->openers().openRewardItemsMenu();
    advance(1);
    auto menu = std::dynamic_pointer_cast<RewardItemsMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getAvilableGroups().size(), 2u);
    // After the exit and another second, nothing remains active in the HUD's pop-up queue.
    menu->exitMenu();
    advance(1);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

}  // namespace
}  // namespace boutique::test
