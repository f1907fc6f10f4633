// The Facebook connect pop-up as the HUD shows it, driven by the scriptable Facebook session:
// the sign-in opened from its connect button, what each outcome does (connected, cancelled,
// failed, an error without a closed state), no network, and a sign-in that ends after the
// pop-up was closed.

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "foundation/NotificationCenter.h"
#include "game/data/GameState.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/social/FBConnectMenu.h"
#include "game/social/Install.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeReachability.h"
#include "support/HudLayerTestPeer.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

// The open shop as the HUD knows it: counts its reloads.
class CountingShop : public Node, public ShopScreen {
public:
    // tabs() hands back no node and restore() does nothing, so loadData is the only call these
    // tests watch: loads reaches 1 after a sign-in that ends open and stays 0 in every other case.
    std::shared_ptr<Node> tabs() override { return nullptr; }
    void restore() override {}
    void loadData() override { ++loads; }
    int loads = 0;
};

// Each test begins with the connect pop-up already on the HUD, with a fake Facebook session and a
// fake network in the Platform.
class FBConnectMenuTest : public PlayFixture {
protected:
    // The fakes go into the Platform before the scene starts and social::install runs, and the
    // counting shop is handed to the HUD before the pop-up is opened. The menu is then found among
    // the HUD's children by type, and stays null if none is there. One 0.1 s step runs before any
    // test body.
    void SetUp() override {
        PlayFixture::SetUp();
        Platform::get().setFacebook(facebook);
        Platform::get().setReachability(network);
        startScene();
        social::install();
        HudLayer::get()->setFunctionalItemsMenu(shop);
        HudLayer::get()->openers().showFBConnectMenu();
        for (auto& child : HudLayer::get()->getChildren()) {
            if (auto m = std::dynamic_pointer_cast<FBConnectMenu>(child)) menu = m;
        }
        step();
    }
    void TearDown() override {
        // The test's own reference to the menu is dropped first, before social::uninstall and the
        // fixture's teardown.
        menu.reset();
        social::uninstall();
        PlayFixture::TearDown();
    }
    static void step() { Director::get().step(0.1f); }
    // False when no menu was found, and false once the menu has been taken off the HUD.
    bool onHud() const { return menu && menu->getParent() == HudLayer::get().get(); }
    bool connectEnabled() const { return menu->okBtn()->isEnabled(); }
    bool cancelEnabled() const { return menu->cancelBtn()->isEnabled(); }
    // Only the titles of the shown messages are kept, so a test compares titles and not their
    // wording.
    std::vector<std::string> messageTitles() const {
        std::vector<std::string> titles;
        for (const auto& [title, text] : messages()) titles.push_back(title);
        return titles;
    }
    // Calls okClicked directly rather than through a touch, then steps once so the menu's reaction
    // is in place before the checks.
    void connect() {
        menu->okClicked();
        step();
    }

    // Shared with the fake session, which records each call as one string, e.g.
    // "facebook.openActiveSession YES".
    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    std::shared_ptr<FakeFacebook> facebook = std::make_shared<FakeFacebook>(calls);
    // Tests that leave its status as it starts find the network reachable and see the sign-in
    // begin; only WithoutANetworkNothingStarts makes it unreachable.
    std::shared_ptr<FakeReachability> network = std::make_shared<FakeReachability>();
    std::shared_ptr<CountingShop> shop = std::make_shared<CountingShop>();
    std::shared_ptr<FBConnectMenu> menu;
};

TEST_F(FBConnectMenuTest, TheHudShowsItAtOnceOverTheGame) {
    ASSERT_TRUE(onHud());
    EXPECT_EQ(menu->getZOrder(), 55);
    EXPECT_TRUE(connectEnabled());
    EXPECT_TRUE(cancelEnabled());
    EXPECT_EQ(menu->exitBtn()->getTag(), FBConnectMenu::kExitTag);
}

TEST_F(FBConnectMenuTest, ASuccessfulSignInConnectsReloadsTheShopAndCloses) {
    connect();
    // Exactly one session call is made, and the permissions asked for are checked on the line
    // after.
    EXPECT_EQ(calls->calls(), std::vector<std::string>{"facebook.openActiveSession YES"});
    EXPECT_EQ(facebook->lastPermissions, (std::vector<std::string>{"email", "user_location"}));
    EXPECT_FALSE(connectEnabled());
    EXPECT_FALSE(cancelEnabled());
    EXPECT_TRUE(menu->exitBtn()->isEnabled()) << "the close button stays usable";
    EXPECT_TRUE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));

    // The state change reaches the menu only after the next step.
    facebook->changeState(FacebookSessionState::Open);
    step();
    EXPECT_TRUE(GameState::get()->storedConnectedWithFB());
    EXPECT_EQ(shop->loads, 1);
    EXPECT_FALSE(onHud());
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));
    EXPECT_TRUE(messages().empty());
}

TEST_F(FBConnectMenuTest, ACancelledSignInGivesTheButtonsBackAndSaysSo) {
    connect();
    // A failed, closed sign-in gives both buttons back and shows one "Facebook problem" message.
    facebook->changeState(FacebookSessionState::ClosedLoginFailed, "the player cancelled");
    step();
    EXPECT_TRUE(onHud());
    EXPECT_TRUE(connectEnabled());
    EXPECT_TRUE(cancelEnabled());
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));
    EXPECT_EQ(messageTitles(), std::vector<std::string>{"Facebook problem"});
    EXPECT_FALSE(GameState::get()->storedConnectedWithFB());
    EXPECT_EQ(shop->loads, 0);
}

TEST_F(FBConnectMenuTest, AnErrorWithoutAClosedStateGivesOnlyCancelBack) {
    connect();
    // The error notification arrives without a state change, so connect stays disabled while
    // cancel comes back.
    NotificationCenter::defaultCenter().postNotificationName("fbError");
    step();
    EXPECT_TRUE(onHud());
    EXPECT_FALSE(connectEnabled()) << "connect waits for a closed state";
    EXPECT_TRUE(cancelEnabled());
    EXPECT_EQ(messageTitles(), std::vector<std::string>{"Facebook problem"});
}

TEST_F(FBConnectMenuTest, WithoutANetworkNothingStarts) {
    // Set before connect, so okClicked stops before any session call is made.
    network->status = NetworkStatus::NotReachable;
    connect();
    EXPECT_TRUE(calls->calls().empty());
    EXPECT_TRUE(connectEnabled());
    EXPECT_TRUE(cancelEnabled());
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));
    EXPECT_EQ(messageTitles(), std::vector<std::string>{"Internet Required"});
}

TEST_F(FBConnectMenuTest, ASignInThatEndsAfterTheCloseIsNotRecordedByIt) {
    connect();
    // Closing while the sign-in is under way: the Open state and the error that follow are neither
    // recorded, nor reload the shop, nor show a message.
    menu->exitBtn()->activate();
    step();
    EXPECT_FALSE(onHud());
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));
    facebook->changeState(FacebookSessionState::Open);
    NotificationCenter::defaultCenter().postNotificationName("fbError");
    step();
    EXPECT_FALSE(GameState::get()->storedConnectedWithFB());
    EXPECT_EQ(shop->loads, 0);
    EXPECT_TRUE(messages().empty());
}

TEST_F(FBConnectMenuTest, CancelClosesWithoutSigningIn) {
    menu->cancelBtn()->activate();
    step();
    EXPECT_FALSE(onHud());
    EXPECT_TRUE(calls->calls().empty());
}

}  // namespace
}  // namespace boutique::test
