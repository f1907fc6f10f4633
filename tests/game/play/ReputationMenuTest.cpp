// The reputation notice on the real HUD queue and player state: its bars and numbers, and
// the balloons of its information buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "game/play/ReputationMenu.h"
#include "support/HudFixture.h"
#include "support/Stage.h"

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

// On the phone and on the pad the footnote reads in the cream strip under the board, clear of
// the strip's rim and of the board, and "ok" stands in the middle of its button's face.
TEST_F(ReputationMenuTest, TheFootnoteAndOkSitInsideWhatHoldsThem) {
    std::function<std::shared_ptr<Node>(const std::shared_ptr<Node>&,
                                        const std::function<bool(const Node&)>&)>
        first = [&](const std::shared_ptr<Node>& node,
                    const std::function<bool(const Node&)>& pick) -> std::shared_ptr<Node> {
        if (pick(*node)) return node;
        for (const auto& child : node->getChildren()) {
            if (auto found = first(child, pick)) return found;
        }
        return nullptr;
    };
    auto picture = [](const std::string& name) {
        return [name](const Node& n) {
            auto sprite = dynamic_cast<const Sprite*>(&n);
            return sprite && sprite->getPictureName().starts_with(name);
        };
    };
    auto text = [](const std::string& words) {
        return [words](const Node& n) {
            auto label = dynamic_cast<const BitmapFontLabel*>(&n);
            return label && label->getString() == words;
        };
    };
    for (const auto& [width, height] : {std::pair{480, 320}, std::pair{1024, 768}}) {
        SCOPED_TRACE(width);
        ScreenProfile::initGameParameters(float(width), float(height));
        Director::get().setRenderer(SoftwareRenderer::create(width, height));
        auto notice = ReputationMenu::create();
        scene->addChild(notice);
        advance(0.5f);
        const float rim = 3 * ScreenProfile::getDoubleOnIpadScaleFactor();
        auto strip = first(notice, picture("shop_pop_up_bg"));
        auto board = first(notice, picture("reputation_bg"));
        auto footnote = first(notice, text("Higher reputation attracts more customers!"));
        auto ok = first(notice, text("ok"));
        ASSERT_TRUE(strip && board && footnote && ok);
        const Rect plate = drawnRect(*strip), words = drawnRect(*footnote);
        EXPECT_GE(words.minY(), plate.minY() + rim)
            << "the footnote's foot " << words.minY() << " lies on the rim at " << plate.minY();
        EXPECT_LE(words.maxY(), drawnRect(*board).minY()) << "the footnote reaches onto the board";
        EXPECT_GE(words.minX(), plate.minX() + rim);
        EXPECT_LE(words.maxX(), plate.maxX() - rim);
        const Rect button = drawnRect(*ok->getParent()), caption = drawnRect(*ok);
        const float face = button.minY() + 0.55f * button.size.height;
        EXPECT_NEAR((caption.minY() + caption.size.height / 2), face, 0.06f * button.size.height)
            << "\"ok\" stands at " << (caption.minY() + caption.size.height / 2)
            << " on a face whose middle is at " << face;
        notice->removeFromParent(true);
    }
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
