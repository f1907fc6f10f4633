/*
 * Checks the HUD's short-lived overlays: tooltips, the guide arrow, item labels, the tap bubble,
 * floating amounts, the experience star and the level-up pop-ups. HudGuidesTestPeer and
 * HudLayerTestPeer reach the nodes behind them, so tests can read positions, z-orders, opacity and
 * text. The fixture's advance() and tap() drive time and touches, so every timing is in simulated
 * seconds. texts() gathers bitmap-label strings from a whole subtree, so assertions do not depend
 * on how a widget nests its labels.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/BitmapFontLabel.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudScreens.h"
#include "game/play/TutorialManager.h"
#include "game/store/Container.h"
#include "game/store/Merchandise.h"
#include "game/store/PerfumeStand.h"
#include "support/HudFixture.h"
#include "support/HudGuidesTestPeer.h"
#include "support/HudLayerTestPeer.h"

namespace boutique::test {
namespace {

class HudOverlaysTest : public HudFixture {
protected:
    bool tooltipShown() const {
        // A tooltip counts as shown exactly when the guides hold a tooltip menu.
        return HudGuidesTestPeer::getToolTipMenu(hud->guides()) != nullptr;
    }
    // Every text under a node, depth first.
    static std::vector<std::string> texts(const Node& node) {
        std::vector<std::string> out;
        for (const auto& child : node.getChildren()) {
            // The multiline kind is tested first. Every child, label or not, is then walked into,
            // so labels at any depth are collected.
            if (auto label = dynamic_cast<MultilineBitmapFontLabel*>(child.get())) {
                out.push_back(label->getString());
            } else if (auto plain = dynamic_cast<BitmapFontLabel*>(child.get())) {
                out.push_back(plain->getString());
            }
            auto below = texts(*child);
            out.insert(out.end(), below.begin(), below.end());
        }
        return out;
    }
};

TEST_F(HudOverlaysTest, AnAutoHidingTooltipIsGoneAfterFiveAndAHalfSeconds) {
    // Auto-hide is on. The asked point (10, 10) is not used: the bubble goes to (315, 220).
    hud->guides().showToolTipWithTextAtPositionAutoHide("Tap the rack", Point(10, 10), true);
    ASSERT_TRUE(tooltipShown());
    // Always the upper right, whatever point was asked for.
    EXPECT_EQ(HudGuidesTestPeer::getToolTipBubble(hud->guides())->getPosition(),
              Point(480 - 165, 220));
    EXPECT_EQ(HudGuidesTestPeer::getToolTipMenu(hud->guides())->getZOrder(), HudLayer::kToolTipZ);
    EXPECT_EQ(HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString(), "Tap the rack");
    // Still up at 5.3 s and gone 0.15 s later, so the hide falls inside that window.
    advance(5.3f);
    EXPECT_TRUE(tooltipShown());
    advance(0.15f);
    EXPECT_FALSE(tooltipShown());
}

TEST_F(HudOverlaysTest, ATooltipWithoutAutoHideStaysHalfClearUntilTapped) {
    hud->guides().showToolTipWithTextAtPositionAutoHide("First", Point(), true);
    advance(3.0f);
    // The second replaces the first at once; the first one's auto-hide goes with it.
    hud->guides().showToolTipWithTextAtPositionAutoHide("Second", Point(), false);
    advance(30.0f);
    ASSERT_TRUE(tooltipShown());
    EXPECT_EQ(HudGuidesTestPeer::getToolTipLabel(hud->guides())->getString(), "Second");
    // A tooltip without auto-hide stays at opacity 210.
    EXPECT_EQ(HudGuidesTestPeer::getToolTipBubble(hud->guides())->getOpacity(), 210);
    auto bubble = HudGuidesTestPeer::getToolTipBubble(hud->guides());
    tap(bubble->convertToWorldSpace(Point(bubble->width() / 2, bubble->height() / 2)));
    // A tap on the bubble's centre removes it within 0.25 s.
    advance(0.25f);
    EXPECT_FALSE(tooltipShown());

    // This variant keeps the point asked for and uses its own z-order.
    hud->guides().showToolTipOverPopUpsWithTextAtPositionAutoHide("Over", Point(100, 50), false);
    EXPECT_EQ(HudGuidesTestPeer::getToolTipBubble(hud->guides())->getPosition(), Point(100, 50));
    EXPECT_EQ(HudGuidesTestPeer::getToolTipMenu(hud->guides())->getZOrder(),
              HudLayer::kToolTipOverPopUpsZ);
}

// The bubble's text stays inside the bubble, its first line clear of the top edge (by a few
// points, so that the outline and the lit rim of the picture do not touch the letters),
// however many lines it runs to; a line or two stays where it always stood.
TEST_F(HudOverlaysTest, ATooltipsTextKeepsClearOfTheBubblesEdges) {
    struct Case {
        const char* text;
        bool staysInPlace;
    };
    const Case cases[] = {
        {"Tap the rack", true},
        {"Great! Now exit the Design Menu.", true},
        {"Hi there! Welcome to \nModaria!\nLet me show you around!\nTap on the Design button.",
         false},
        {"Red Pants are sewing now. However, you can get them instantly! Tap on the machine and "
         "choose Instant Sew!",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        hud->guides().showToolTipWithTextAtPositionAutoHide(c.text, Point(), false);
        auto bubble = HudGuidesTestPeer::getToolTipBubble(hud->guides());
        auto label = HudGuidesTestPeer::getToolTipLabel(hud->guides());
        ASSERT_NE(bubble, nullptr);
        ASSERT_NE(label, nullptr);
        ASSERT_GT(bubble->height(), 0);
        // The scaled height is split around the label's position, which is taken as the label's
        // centre, to give its top and bottom edges.
        const float tall = label->height() * label->getScaleY();
        const float top = label->getPosition().y + tall / 2;
        const float bottom = label->getPosition().y - tall / 2;
        // Six points of margin are required at both the top and the bottom of the bubble.
        const float clear = 6;
        EXPECT_LE(top, bubble->height() - clear);
        EXPECT_GE(bottom, clear);
        if (c.staysInPlace) {
            // One- or two-line texts keep the label at (110, 70).
            EXPECT_EQ(label->getPosition(), Point(110, 70));
        }
    }
}

TEST_F(HudOverlaysTest, TheGuideArrowBobsTenTimesThenHides) {
    // Around y 100 the arrow rises to 105 after 0.5 s and falls to 95 after 1 s.
    hud->guides().showFlipedArrowAtPosition(Point(200, 100));
    auto arrow = HudGuidesTestPeer::getArrow(hud->guides());
    ASSERT_NE(arrow, nullptr);
    EXPECT_TRUE(arrow->isFlipY());
    EXPECT_EQ(arrow->getZOrder(), HudLayer::kFlippedArrowZ);
    advance(0.5f);
    EXPECT_NEAR(arrow->getPosition().y, 105, 0.01);
    advance(0.5f);
    EXPECT_NEAR(arrow->getPosition().y, 95, 0.01);
    // Still visible at 9.9 s and hidden by 10.1 s.
    advance(8.9f);
    EXPECT_TRUE(arrow->isVisible());
    advance(0.2f);
    EXPECT_FALSE(arrow->isVisible());

    // The forever kinds bob until hidden or replaced.
    hud->guides().showArrowAtPositionWithAnimation(Point(50, 50), true);
    auto upward = HudGuidesTestPeer::getArrow(hud->guides());
    EXPECT_NE(upward, arrow);
    EXPECT_EQ(arrow->getParent(), nullptr);
    EXPECT_FALSE(upward->isFlipY());
    EXPECT_EQ(upward->getZOrder(), HudLayer::kArrowZ);
    advance(30.0f);
    EXPECT_TRUE(upward->isVisible());
    // Still bobbing after 30 s; hideArrow both hides it and stops its actions.
    EXPECT_GT(upward->numberOfRunningActions(), 0u);
    hud->guides().hideArrow();
    EXPECT_FALSE(upward->isVisible());
    EXPECT_EQ(upward->numberOfRunningActions(), 0u);
}

TEST_F(HudOverlaysTest, TheItemLabelNamesTheObjectAndCountsItsStock) {
    struct Case {
        const char* name;
        int itemId;
        int merchId;  // 0: no lot
        int pieces;
        const char* info;
    };
    const Case cases[] = {
        {"one piece", 20000, 10201, 1, "1 unit"},
        {"two pieces", 20000, 10201, 2, "2 units"},
        {"empty", 20000, 0, 0, "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = Item::create<Container>(c.itemId);
        ASSERT_NE(table, nullptr);
        std::string name = table->getItemObject()->objectName();
        // With merchandise inside, the name label shows the merchandise's name in place of the
        // container's.
        if (c.merchId) {
            auto lot = Merchandise::create(c.merchId, c.pieces);
            ASSERT_NE(lot, nullptr);
            table->setNewContainedItem(lot);
            name = GameProfile::get().getMerchandiseWithId(c.merchId)->objectName();
        }
        hud->guides().showLabelForItemAtPosition(table.get(), Point(240, 60));
        ASSERT_NE(HudGuidesTestPeer::getItemLabelBack(hud->guides()), nullptr);
        EXPECT_EQ(HudGuidesTestPeer::getItemLabelBack(hud->guides())->getZOrder(),
                  HudLayer::kItemLabelZ);
        EXPECT_EQ(HudGuidesTestPeer::getItemLabelBack(hud->guides())->getPosition(),
                  Point(240, 60));
        EXPECT_EQ(HudGuidesTestPeer::getNameLabel(hud->guides())->getString(), name);
        ASSERT_NE(HudGuidesTestPeer::getInfoLabel(hud->guides()), nullptr);
        // The info line reads "1 unit", "2 units", or "Empty" when nothing is contained.
        EXPECT_EQ(HudGuidesTestPeer::getInfoLabel(hud->guides())->getString(), c.info);
    }
    auto stand = Item::create<PerfumeStand>(23001);
    stand->setNewContainedItem(Merchandise::create(10401, 3));
    hud->guides().showLabelForItemAtPosition(stand.get(), Point(100, 60));
    // The perfume stand's name label reads "Perfumes", and its 3 pieces are counted as units.
    EXPECT_EQ(HudGuidesTestPeer::getNameLabel(hud->guides())->getString(), "Perfumes");
    EXPECT_EQ(HudGuidesTestPeer::getInfoLabel(hud->guides())->getString(), "3 units");

    // A null item takes the label's nodes away.
    hud->guides().showLabelForItemAtPosition(nullptr, Point());
    EXPECT_EQ(HudGuidesTestPeer::getItemLabelBack(hud->guides()), nullptr);
    EXPECT_EQ(HudGuidesTestPeer::getNameLabel(hud->guides()), nullptr);
    EXPECT_EQ(HudGuidesTestPeer::getInfoLabel(hud->guides()), nullptr);
}

// The bubble's tap buys through the store view: GameLayerBuyingTest taps it on a real one.
TEST_F(HudOverlaysTest, TheTapBubbleStandsAloneOverTheFloor) {
    hud->guides().showTapToBuyOnPosition(Point(240, 120));
    // Asking to place at once after asking to buy leaves one bubble, which shows the place text.
    hud->guides().showTapToPlaceOnPosition(Point(240, 120));
    auto menu = HudGuidesTestPeer::getTapMenu(hud->guides());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getZOrder(), HudLayer::kTapBubbleZ);
    EXPECT_EQ(texts(*menu), (std::vector<std::string>{"tap again", "to place"}));
    int bubbles = 0;
    // Counted by pointer to show the HUD holds the bubble menu once, not once per call.
    for (const auto& child : hud->getChildren()) bubbles += child.get() == menu.get();
    EXPECT_EQ(bubbles, 1);
    hud->guides().hideTapToBuy();
    EXPECT_EQ(HudGuidesTestPeer::getTapMenu(hud->guides()), nullptr);
    EXPECT_EQ(menu->getParent(), nullptr);
}

TEST_F(HudOverlaysTest, AmountsFloatUpTwentyPointsAndGo) {
    const auto before = hud->getChildrenCount();
    // The price shows as "-200 " with a trailing space, and the xp as "+1,500 xp" with a thousands
    // separator.
    hud->displayCoinsAtPositionWithPrice(Point(100, 100), -200);
    hud->displayXpAddedNumberWithAmount(Point(200, 100), 1500);
    ASSERT_EQ(hud->getChildrenCount(), before + 2);
    const auto& children = hud->getChildren();
    std::vector<Node*> flying;
    for (const auto& child : children) {
        // The two amounts are picked out by their z-order, kFlyingZ.
        if (child->getZOrder() == HudLayer::kFlyingZ) flying.push_back(child.get());
    }
    ASSERT_EQ(flying.size(), 2u);
    std::vector<std::string> all;
    for (Node* node : flying) {
        auto below = texts(*node);
        all.insert(all.end(), below.begin(), below.end());
        // A flying node may itself be the label, so its own string is added after its children's.
        if (auto label = dynamic_cast<MultilineBitmapFontLabel*>(node)) {
            all.push_back(label->getString());
        }
    }
    EXPECT_NE(std::find(all.begin(), all.end(), "-200 "), all.end());
    EXPECT_NE(std::find(all.begin(), all.end(), "+1,500 xp"), all.end());
    // After 0.75 s the first amount is near y 120, 20 points above where it started; 0.1 s later
    // both have been removed.
    advance(0.75f);
    EXPECT_NEAR(flying[0]->getPosition().y, 120, 1.0);
    advance(0.1f);
    EXPECT_EQ(hud->getChildrenCount(), before);
}

// The star flies from wherever experience was earned and always comes down on the badge and
// goes, also from above the badge.
TEST_F(HudOverlaysTest, TheExperienceStarAlwaysArrives) {
    const Point badge = HudLayerTestPeer::getLevelBack(*hud)->getPosition();
    // Starts to the right of the badge low down, lower left, near the top right (above the badge),
    // and level with the badge on the left.
    const Point starts[] = {Point(badge.x + 30, 40), Point(20, 30), Point(470, 318),
                            Point(20, badge.y)};
    for (Point start : starts) {
        SCOPED_TRACE(start.x);
        hud->displayXPAddedAnimation(start);
        auto star = HudLayerTestPeer::getXpSprite(*hud);
        ASSERT_NE(star, nullptr);
        EXPECT_EQ(star->getZOrder(), HudLayer::kXpStarZ);
        // After 3 s the star is off the HUD and the peer no longer holds it. Its last position is
        // 40 points right of the badge, on the badge's y.
        advance(3.0f);
        EXPECT_EQ(HudLayerTestPeer::getXpSprite(*hud), nullptr);
        EXPECT_EQ(star->getParent(), nullptr);
        EXPECT_NEAR(star->getPosition().x, badge.x + 40, 0.5);
        EXPECT_NEAR(star->getPosition().y, badge.y, 0.5);
    }
    // A second star replaces the one in flight.
    hud->displayXPAddedAnimation(Point(20, 30));
    auto first = HudLayerTestPeer::getXpSprite(*hud);
    // Starting a second star removes the first one, still in flight.
    hud->displayXPAddedAnimation(Point(30, 30));
    EXPECT_NE(HudLayerTestPeer::getXpSprite(*hud), first);
    EXPECT_EQ(first->getParent(), nullptr);
}

// Levelling up through the real player state: the level-up pop-up, and from level 5 the
// wheel, only for a level that unlocks something.
TEST_F(HudOverlaysTest, ANewLevelQueuesItsPopUpAndFromLevelFiveTheWheel) {
    for (ScreenKind kind : {ScreenKind::NewLevelMerchAndItemMenu, ScreenKind::FortuneMenu}) {
        HudScreens::add(kind,
                        [kind](const ScreenArgs&) { return RecordingPopUp::make(nameOf(kind)); });
    }
    const auto& profile = GameProfile::get();
    // A level unlocks something when merch or items unlock on it or a store expansion comes with
    // it.
    auto unlocks = [&](int level) {
        auto list = profile.getAllMerchAndItemsWithUnlockLevel(level);
        return (list && !list->empty()) || profile.getExpandOnLevel(level);
    };
    int below5 = 0, from5 = 0, nothing = 0;
    // Picks the first unlocking level below 5, the first unlocking level from 5 and the first
    // level from 5 that unlocks nothing; levels 8 and 10 are never picked.
    for (int level = 2; level < 60; ++level) {
        if (unlocks(level) && level < 5 && !below5) below5 = level;
        if (unlocks(level) && level >= 5 && level != 8 && level != 10 && !from5) from5 = level;
        if (!unlocks(level) && level >= 5 && level != 8 && level != 10 && !nothing) nothing = level;
    }
    ASSERT_TRUE(below5 && from5 && nothing);
    struct Case {
        int level;
        std::vector<std::string> queued;
    };
    std::vector<Case> cases = {
        {below5, {"NewLevelMerchAndItemMenu"}},
        {from5, {"NewLevelMerchAndItemMenu", "FortuneMenu"}},
        {nothing, {}},
    };
    // Levels only climb.
    std::sort(cases.begin(), cases.end(),
              [](const Case& a, const Case& b) { return a.level < b.level; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
        // XP is first set to the previous level's threshold and the queue is emptied. The next set
        // then crosses one level, and only that level's pop-ups are queued.
        state->setPlayerXp(GameState::getNextThresholdForLevel(c.level - 1));
        while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
        state->setPlayerXp(GameState::getNextThresholdForLevel(c.level));
        ASSERT_EQ(state->playerLevel(), c.level);
        std::vector<std::string> queued;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (auto recording = std::dynamic_pointer_cast<RecordingPopUp>(popUp)) {
                queued.push_back(recording->name);
            }
        }
        EXPECT_EQ(queued, c.queued);
        // The level label shows the new level as a plain number.
        EXPECT_EQ(HudLayerTestPeer::getLevelLabel(*hud)->getString(), std::to_string(c.level));
    }
}

}  // namespace
}  // namespace boutique::test
