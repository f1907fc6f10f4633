// The reputation notice on the real HUD queue and player state: its bars and numbers, and
// the balloons of its information buttons.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/BitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "game/play/ReputationMenu.h"
#include "support/HudFixture.h"

namespace boutique::test {
namespace {

using ReputationMenuTest = HudFixture;

TEST_F(ReputationMenuTest, BarsShowTheThreePartsAndTheirPlainSum) {
    // A new player's counter starts at 100: customers 50 of 50. Twenty likes this window fill
    // the community bar.
    state->reputation.last10DayTimeIntervalForLikeRepo =
        static_cast<std::int32_t>(std::trunc(Clock::now() / 864000.0));
    state->reputation.likesRepoPer10DayInterval = 20;
    const int store = state->storeReputation();
    hud->openers().openReputationInfo();
    hud->openers().openReputationInfo();  // a second tap while it is open opens nothing more
    EXPECT_TRUE(hud->openers().getReputationOpen());
    EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    advance(1);
    auto notice = std::dynamic_pointer_cast<ReputationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(notice, nullptr);
    struct Row {
        ReputationMenu::Bar bar;
        int value, maximum;
    };
    for (const Row& r :
         {Row{ReputationMenu::kCustomer, 50, 50}, Row{ReputationMenu::kStore, store, 30},
          Row{ReputationMenu::kCommunity, 20, 20}}) {
        EXPECT_EQ(notice->getValueLabel(r.bar)->getString(),
                  std::to_string(r.value) + "/" + std::to_string(r.maximum));
        EXPECT_FLOAT_EQ(notice->getProgress(r.bar)->getPercentage(),
                        float(r.value) * 100.0f / float(r.maximum));
    }
    EXPECT_EQ(notice->getOverallLabel()->getString(), std::to_string(50 + store + 20));

    notice->exitMenu();
    advance(1);
    EXPECT_FALSE(hud->openers().getReputationOpen());
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

TEST_F(ReputationMenuTest, SecondInfoTapHidesTheFirstBalloonAtOnce) {
    auto notice = ReputationMenu::create();
    scene->addChild(notice);
    advance(0.5f);
    auto& customer = *notice->getBaloon(ReputationMenu::kCustomer);
    auto& storeBaloon = *notice->getBaloon(ReputationMenu::kStore);
    EXPECT_FALSE(customer.isVisible());
    notice->customerRepoInfo();
    advance(0.5f);
    EXPECT_TRUE(customer.isVisible());
    notice->storeRepoInfo();
    EXPECT_FALSE(customer.isVisible());
    advance(0.9f);
    EXPECT_TRUE(storeBaloon.isVisible());
    EXPECT_EQ(storeBaloon.getOpacity(), 255);
    advance(0.5f);
    EXPECT_FALSE(storeBaloon.isVisible());
    EXPECT_FALSE(customer.isVisible()) << "the stopped balloon stays hidden";
    // The same button again starts its sequence over from full opacity.
    notice->storeRepoInfo();
    advance(1.1f);
    notice->storeRepoInfo();
    EXPECT_EQ(storeBaloon.getOpacity(), 255);
    advance(0.9f);
    EXPECT_TRUE(storeBaloon.isVisible());
}

}  // namespace
}  // namespace boutique::test
