// What the store part reaches without asking the store view: the floors being played are the
// ones the store view shows (handed over as it shows a store, taken back when it goes), and
// what the floors post for the screen reaches the real HUD through play's subscription.

#include <gtest/gtest.h>

#include "game/store/FloorNotices.h"
#include "game/store/FloorStack.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

class FloorsPlayedTest : public StoreTouchFixture {};

TEST_F(FloorsPlayedTest, TheStoreViewHandsOverTheFloorsItShowsAndTakesThemBack) {
    const auto& played = FloorStack::played();
    ASSERT_EQ(layer->floors().size(), 4u);
    EXPECT_EQ(played.floors(), layer->floors());
    EXPECT_EQ(played.floorAt(0), level);
    EXPECT_EQ(played.floorAt(3), layer->floors().back());
    EXPECT_EQ(played.floorAt(4), nullptr);
    EXPECT_EQ(played.floorAt(-1), nullptr);
    GameLayer::purge();
    EXPECT_TRUE(played.floors().empty());
}

TEST_F(FloorsPlayedTest, NoticesFromTheFloorsReachTheHud) {
    clearMessages();
    FloorNotices::message("Help", "Already helped.");
    EXPECT_EQ(messages(),
              (std::vector<std::pair<std::string, std::string>>{{"Help", "Already helped."}}));

    clearMessages();
    FloorNotices::post(FloorNotice::Kind::CoinsMenu);
    EXPECT_EQ(offers(ScreenKind::PurchaseCoinsMenu), 1);

    clearFlying();
    FloorNotices::post(FloorNotice::Kind::Coins, 30, Point(100, 100));
    EXPECT_EQ(flyingCoins(), std::vector<std::string>{"+30"});

    clearToolTips();
    FloorNotices::toolTip("Too crowded", Point(10, 10), true);
    EXPECT_EQ(toolTips(), std::vector<std::string>{"Too crowded"});
}

}  // namespace
}  // namespace boutique::test
