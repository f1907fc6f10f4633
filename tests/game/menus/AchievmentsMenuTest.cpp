// The achievement pop-up through the real achievements, HUD queue and menu: its title, and
// the Facebook button offline, signed out, posting, failing, and a sign-in that goes nowhere.

#include <gtest/gtest.h>

#include <functional>

#include "engine/Sprite.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "game/menus/AchievmentsMenu.h"
#include "game/menus/FacebookFeed.h"
#include "game/play/Achievments.h"
#include "support/ProgressPopUpsFixture.h"

namespace boutique::test {
namespace {

class AchievmentsMenuTest : public ProgressPopUpsFixture {
protected:
    void SetUp() override {
        ProgressPopUpsFixture::SetUp();
        UserDefaults::standard().setBoolForKey(true, Achievments::kPassDoneKey);
    }

    // An unlock reported by a lower part, shown by the queue.
    std::shared_ptr<AchievmentsMenu> unlockAndShow(const std::string& id) {
        GameServices::get().progression().unlockAchievement(id);
        advance(1.5f);
        return std::dynamic_pointer_cast<AchievmentsMenu>(hud->popUps().getActivePopUp());
    }
};

TEST_F(AchievmentsMenuTest, AGiftAchievementReachesTheScreenWithItsTitle) {
    auto menu = unlockAndShow("FASHION_28");
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->getAchTitle(), "Gift Fan");
    const auto texts = textsUnder(*menu);
    for (const char* text :
         {"Congratulations", "Congratulations! You earned an achievement!", "Gift Fan"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
    }
    EXPECT_EQ(gameCenter->reported, std::vector<std::string>{"FASHION_28"});

    tapButton(*menu->getCloseButton());
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

TEST_F(AchievmentsMenuTest, OfflineTheButtonClosesThePopUpAndTheHudSaysWhy) {
    auto menu = unlockAndShow("FASHION_30");
    ASSERT_NE(menu, nullptr);
    goOffline();
    tapButton(*menu->getFacebookButton());
    advance(1.5f);
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->getTitle(), "Internet Required");
    EXPECT_TRUE(calls->withPrefix("facebook.").empty());
}

// A computer without Facebook tells so over the pop-up, which stays, and nothing is asked of
// Facebook.
TEST_F(AchievmentsMenuTest, WithoutFacebookTheButtonSaysItIsNotOnThisComputer) {
    auto menu = unlockAndShow("FASHION_13");
    ASSERT_NE(menu, nullptr);
    facebook->available = false;
    tapButton(*menu->getFacebookButton());
    EXPECT_EQ(boxTitleOn(*menu), "Facebook");
    EXPECT_TRUE(calls->withPrefix("facebook.").empty());
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
}

// The pink star invites a tap: the list of achievements it stands for is Game Center's, which
// this computer does not have, and the pop-up says so over itself and stays.
TEST_F(AchievmentsMenuTest, TheStarSaysTheListOfAchievementsIsNotOnThisComputer) {
    auto menu = unlockAndShow("FASHION_13");
    ASSERT_NE(menu, nullptr);
    std::vector<const Node*> stars;
    const std::function<void(const Node&)> look = [&](const Node& node) {
        auto sprite = dynamic_cast<const Sprite*>(&node);
        if (sprite && sprite->isVisible() &&
            sprite->getPictureName().starts_with("achievement_pink_small"))
            stars.push_back(&node);
        for (const auto& child : node.getChildren()) look(*child);
    };
    look(*menu);
    ASSERT_EQ(stars.size(), 1u) << "one star shows";
    tapButton(*stars[0]);
    EXPECT_EQ(boxTitleOn(*menu), "Game Center");
    EXPECT_TRUE(calls->withPrefix("facebook.").empty());
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
}

TEST_F(AchievmentsMenuTest, SignedOutTheButtonSignsInAndTheOpenSessionPostsTheAchievement) {
    auto menu = unlockAndShow("FASHION_13");
    ASSERT_NE(menu, nullptr);
    const int before = static_cast<int>(state->gameCenter.achievementsCounters.getInt("3", 0));

    tapButton(*menu->getFacebookButton());
    EXPECT_EQ(calls->withPrefix("facebook."),
              std::vector<std::string>{"facebook.openActiveSession YES"});

    // The sign-in comes back open: the post goes out, and once finished it counts, marks the
    // player as connected and closes the pop-up.
    facebook->changeState(FacebookSessionState::Open);
    ASSERT_EQ(facebook->feedPosts.size(), 1u);
    const Dictionary& post = facebook->feedPosts[0];
    EXPECT_EQ(post.at("type").asString(), "link");
    EXPECT_EQ(post.at("link").asString(), FacebookFeed::kGamePageLink);
    EXPECT_EQ(post.at("description").asString(), "I have completed achievement Fashion Mania");
    EXPECT_EQ(state->gameCenter.achievementsCounters.getInt("3", 0), before + 1);
    EXPECT_TRUE(state->storedConnectedWithFB());
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

TEST_F(AchievmentsMenuTest, AFailedPostIsToldInsideThePopUpWhichStays) {
    auto menu = unlockAndShow("FASHION_13");
    ASSERT_NE(menu, nullptr);
    NotificationCenter::defaultCenter().postNotificationName("failedToPublish");
    EXPECT_EQ(boxTitleOn(*menu), "Facebook problem");
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);

    // Once closed it no longer listens.
    menu->exitMenu();
    advance(1.0f);
    const auto children = menu->getChildrenCount();
    NotificationCenter::defaultCenter().postNotificationName("fbError");
    EXPECT_EQ(menu->getChildrenCount(), children);
}

TEST_F(AchievmentsMenuTest, AClosedSessionOrARefusedPermissionLeavesThePopUpAsItIs) {
    auto menu = unlockAndShow("FASHION_13");
    ASSERT_NE(menu, nullptr);
    const auto children = menu->getChildrenCount();
    for (const char* name : {"fbSessionStateClosed", "fbPublishPermissionNotGranted"}) {
        NotificationCenter::defaultCenter().postNotificationName(name);
    }
    advance(1.0f);
    EXPECT_EQ(hud->popUps().getActivePopUp(), menu);
    EXPECT_EQ(menu->getChildrenCount(), children);
    EXPECT_TRUE(calls->withPrefix("facebook.").empty());
}

}  // namespace
}  // namespace boutique::test
