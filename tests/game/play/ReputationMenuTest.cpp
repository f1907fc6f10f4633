// The reputation notice on the real HUD queue and player state: its bars and numbers, and
// the balloons of its information buttons.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "game/play/ReputationMenu.h"
#include "game/runner/LabelContrast.h"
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

// A pane of the panel's cream laid over "attracts" in the footnote fades the word as the player
// sees it: through a pane from half-clear to nearly opaque the word reads below its ratio,
// and a pane that hides it all but wholly covers it. The rest of the line reading well does not
// let it pass.
TEST_F(ReputationMenuTest, AWordFadedBehindAPaneDoesNotRead) {
    hud->openers().openReputationInfo();
    advance(1);
    auto notice = hud->popUps().getActivePopUp();
    ASSERT_NE(notice, nullptr);
    const std::string line = "Higher reputation attracts more customers!";
    std::function<std::shared_ptr<BitmapFontLabel>(const std::shared_ptr<Node>&)> footnoteIn =
        [&](const std::shared_ptr<Node>& node) -> std::shared_ptr<BitmapFontLabel> {
        auto label = std::dynamic_pointer_cast<BitmapFontLabel>(node);
        if (label && label->getString() == line) return label;
        for (const auto& child : node->getChildren()) {
            if (auto found = footnoteIn(child)) return found;
        }
        return nullptr;
    };
    auto footnote = footnoteIn(notice);
    ASSERT_NE(footnote, nullptr);
    // The word's glyphs on the screen (points, origin bottom left).
    const std::u32string word = U"attracts";
    const auto& glyphs = footnote->glyphs();
    std::size_t first = 0;
    while (first + word.size() <= glyphs.size() &&
           !std::equal(word.begin(), word.end(), glyphs.begin() + std::ptrdiff_t(first),
                       [](char32_t c, const auto& g) { return g.code == c; }))
        ++first;
    ASSERT_LE(first + word.size(), glyphs.size()) << "the footnote spells \"attracts\"";
    float left = glyphs[first].rect.minX(), right = left;
    float bottom = glyphs[first].rect.minY(), top = bottom;
    for (std::size_t i = first; i < first + word.size(); ++i) {
        const Rect& r = glyphs[i].rect;
        left = std::min(left, r.minX());
        right = std::max(right, r.maxX());
        bottom = std::min(bottom, r.minY());
        top = std::max(top, r.maxY());
    }
    const Rect box(left, bottom, right - left, top - bottom);
    const Rect onScreen = footnote->nodeToWorldTransform().apply(box);
    auto measured = [&] {
        for (const auto& m : LabelContrast::measureScreen()) {
            if (m.text == line) return m;
        }
        ADD_FAILURE() << "the footnote is not measured";
        return LabelContrastMeasure{};
    };
    const LabelContrastMeasure clear = measured();
    ASSERT_GE(clear.contrast, LabelContrast::readableFor(clear.points)) << "the footnote reads";
    ASSERT_EQ(clear.coveredPixels, 0);

    const float screenHeight = Director::get().getWinSize().height;
    // How the word is found at each pane: read faded through it, covered by it, or either
    // (a pane about three quarters opaque lets through about a quarter of the text's colour).
    enum class Found { Faded, Covered, Either };
    const std::pair<int, Found> panes[] = {{64, Found::Faded},   {110, Found::Faded},
                                           {150, Found::Faded},  {180, Found::Faded},
                                           {191, Found::Either}, {235, Found::Covered}};
    for (const auto& [alpha, found] : panes) {
        SCOPED_TRACE(alpha);
        auto pane = LayerColor::create(Color4B{252, 244, 232, std::uint8_t(alpha)},
                                       onScreen.size.width + 2, onScreen.size.height + 2);
        pane->setPosition(Point(onScreen.minX() - 1, onScreen.minY() - 1));
        scene->addChild(pane, 10000);
        stepFrames(1);
        const LabelContrastMeasure m = measured();
        pane->removeFromParent(true);
        const bool fails = m.contrast < LabelContrast::readableFor(m.points) ||
                           m.coveredPixels > LabelContrast::coveredAllowance(m.inkPixels);
        EXPECT_TRUE(fails) << "the footnote reads at " << m.contrast << ":1 with "
                           << m.coveredPixels << " of its pixels covered";
        if (found == Found::Faded) {
            // The word shows through the pane, faded: it is the line's worst word.
            EXPECT_LT(m.contrast, LabelContrast::readableFor(m.points));
            const float wordMiddle = (m.worstWord.minX() + m.worstWord.maxX()) / 2;
            EXPECT_GT(wordMiddle, onScreen.minX()) << "the worst word is \"attracts\"";
            EXPECT_LT(wordMiddle, onScreen.maxX()) << "the worst word is \"attracts\"";
            EXPECT_NEAR(m.worstWord.minY() + m.worstWord.size.height / 2,
                        screenHeight - (onScreen.minY() + onScreen.maxY()) / 2,
                        onScreen.size.height);
        } else if (found == Found::Covered) {
            EXPECT_EQ(m.coveredBy, "LayerColor");
        }
        EXPECT_FALSE(m.veiled);
    }
}

}  // namespace
}  // namespace boutique::test
