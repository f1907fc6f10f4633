#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/Paths.h"
#include "game/data/GameProfile.h"
#include "game/shell/AppDelegateFixture.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "platform/BundleInfo.h"
#include "support/LogCapture.h"

using namespace boutique;
using Calls = std::vector<std::string>;
namespace fs = std::filesystem;

class OutsideServicesTest : public test::AppDelegateFixture {
protected:
    void SetUp() override {
        AppDelegateFixture::SetUp();
        for (const char* name : {"kSavegameEventGamecenterLogin", "fbSessionStateOpen",
                                 "fbSessionStateClosed", "fbError"}) {
            // Each of the four names gets an observer, registered under owner, that appends the
            // name and keeps the latest object.
            NotificationCenter::defaultCenter().addObserver(owner, name,
                                                            [this](const Notification& n) {
                                                                posted.push_back(n.name);
                                                                lastObject = n.object;
                                                            });
        }
    }
    // A shared token used as the observers' owner in the notification center.
    std::shared_ptr<int> owner = std::make_shared<int>();
    std::vector<std::string> posted;
    // Holds the latest notification object untyped; tests cast it to Value or compare it with the
    // delegate's address.
    std::shared_ptr<void> lastObject;
};

TEST_F(OutsideServicesTest, GameCenterUnusableSaysNoAndDoesNothingElse) {
    // With Game Center unusable the delegate only posts the login notice, carrying a false Value.
    gameCenter->available = false;
    app->authenticateLocalPlayer();
    EXPECT_EQ(posted, (Calls{"kSavegameEventGamecenterLogin"}));
    auto* answer = static_cast<Value*>(lastObject.get());
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, Value(false));
    EXPECT_TRUE(log->calls().empty());
}

TEST_F(OutsideServicesTest, OldSystemsSignInWithACompletion) {
    // On this system version sign-in goes through a completion call, and nothing is posted until
    // it answers.
    application->systemVersionText = "5.1.1";
    app->authenticateLocalPlayer();
    EXPECT_EQ(log->calls(), (Calls{"gameCenter.authenticateWithCompletion"}));
    EXPECT_TRUE(posted.empty());
    // A successful answer asks for a full friends reload, since no matching Game Center id is
    // stored, then records id and name and loads achievement descriptions; the notice's object is
    // the delegate.
    gameCenter->completeAuthentication(true);
    EXPECT_EQ(log->calls(),
              (Calls{"gameCenter.authenticateWithCompletion",
                     "social.setShouldReloadAllFriends YES", "social.setGamecenterId G:1",
                     "social.setGamecenterName Player", "gameCenter.loadAchievementDescriptions"}));
    EXPECT_EQ(posted, (Calls{"kSavegameEventGamecenterLogin"}));
    EXPECT_EQ(lastObject.get(), static_cast<void*>(app.get()));

    log->clear();
    app->authenticateLocalPlayer();
    gameCenter->completeAuthentication(false);  // not signed in: only the notice
    EXPECT_EQ(log->calls(), (Calls{"gameCenter.authenticateWithCompletion"}));
    // The failed sign-in still posts the login notice, making two in all.
    EXPECT_EQ(posted.size(), 2u);
}

TEST_F(OutsideServicesTest, SignedInPlayerIsRecordedAtOnce) {
    social->gcId = "G:1";  // known already: no full reload of the neighbours
    // Already authenticated, so no sign-in call is made and the player is recorded straight away.
    gameCenter->authenticated = true;
    app->authenticateLocalPlayer();
    EXPECT_EQ(log->calls(), (Calls{"social.setGamecenterId G:1", "social.setGamecenterName Player",
                                   "gameCenter.loadAchievementDescriptions"}));
    EXPECT_EQ(posted, (Calls{"kSavegameEventGamecenterLogin"}));
}

TEST_F(OutsideServicesTest, AnotherGameCenterPlayerReloadsTheFriends) {
    social->gcId = "G:9";  // someone else played on this machine before
    gameCenter->authenticated = true;
    app->authenticateLocalPlayer();
    // A different stored id triggers the reload before the new id and name are set.
    EXPECT_EQ(log->withPrefix("social."),
              (Calls{"social.setShouldReloadAllFriends YES", "social.setGamecenterId G:1",
                     "social.setGamecenterName Player"}));
}

TEST_F(OutsideServicesTest, SignInScreenIsShownAndDismissedOnResign) {
    app->authenticateLocalPlayer();
    // The handler offers a sign-in view, which the delegate presents and marks as shown while
    // still posting the notice.
    gameCenter->callAuthenticateHandler(/*signInViewOffered=*/true, false);
    EXPECT_TRUE(app->gcViewControllerShown());
    EXPECT_TRUE(log->contains("gameCenter.presentSignInView"));
    EXPECT_EQ(posted, (Calls{"kSavegameEventGamecenterLogin"}));
    // Going inactive dismisses the presented view, as the last recorded call.
    app->applicationWillResignActive();
    EXPECT_EQ(log->calls().back(), "gameCenter.dismissSignInView");
}

TEST_F(OutsideServicesTest, FacebookSessionStates) {
    app->openSessionAllowLoginUI(true);
    // An opened session posts its notice and issues a request for the user's record.
    facebook->changeState(FacebookSessionState::Open);
    EXPECT_EQ(posted, (Calls{"fbSessionStateOpen"}));
    ASSERT_TRUE(facebook->hasPendingMeRequest());
    facebook->answerMe(Dictionary{{"id", "1000"}, {"email", "anna@example.com"}});
    // The first record sets id and email and asks for a full friends reload.
    EXPECT_EQ(log->withPrefix("social."),
              (Calls{"social.setFacebookId 1000", "social.setEmail anna@example.com",
                     "social.setShouldReloadAllFriends YES"}));

    // The same user again: asked, and nothing is replaced.
    log->clear();
    social->fbId = "1000";
    // A token extension also asks for the record, but a matching stored id leaves everything as it
    // is.
    facebook->changeState(FacebookSessionState::OpenTokenExtended);
    ASSERT_TRUE(facebook->hasPendingMeRequest());
    facebook->answerMe(Dictionary{{"id", "1000"}, {"email", "anna@example.com"}});
    EXPECT_TRUE(log->withPrefix("social.").empty());

    // Another user opened the session: their identity replaces the stored one.
    facebook->changeState(FacebookSessionState::Open);
    ASSERT_TRUE(facebook->hasPendingMeRequest());
    facebook->answerMe(Dictionary{{"id", "2000"}, {"email", "ben@example.com"}});
    EXPECT_EQ(log->withPrefix("social."),
              (Calls{"social.setFacebookId 2000", "social.setEmail ben@example.com",
                     "social.setShouldReloadAllFriends YES"}));

    posted.clear();
    // A failed login posts the closed and error notices in that order and clears the stored token.
    facebook->changeState(FacebookSessionState::ClosedLoginFailed, "cancelled");
    EXPECT_EQ(posted, (Calls{"fbSessionStateClosed", "fbError"}));
    EXPECT_TRUE(log->contains("facebook.closeAndClearTokenInformation"));
    // The delegate reports that it handled the Facebook authorization URL.
    EXPECT_TRUE(app->applicationHandleOpenURL("fb123://authorize"));
}

// The shell meets the social part the session installs through the registry as well: what the
// sign-ins tell lands in the social state in the user defaults and in the client.
TEST_F(OutsideServicesTest, TheInstalledSocialPartKeepsWhatTheSignInsTell) {
    social::install();  // in the recording stand-in's place
    gameCenter->authenticated = true;
    app->authenticateLocalPlayer();
    app->openSessionAllowLoginUI(true);
    facebook->changeState(FacebookSessionState::Open);
    facebook->answerMe(Dictionary{{"id", "1000"}, {"email", "anna@example.com"}});

    EXPECT_TRUE(log->withPrefix("social.").empty());
    const SocialState& state = social::state();
    EXPECT_EQ(state.gamecenterId(), "G:1");
    EXPECT_EQ(state.gamecenterName(), "Player");
    EXPECT_EQ(state.facebookId(), "1000");
    EXPECT_EQ(state.email(), "anna@example.com");
    // The Facebook id is also persisted in the standard user defaults.
    EXPECT_EQ(UserDefaults::standard().objectForKey(SocialState::kFacebookIdKey), Value("1000"));
    auto client = ServerCommunicator::get();
    ASSERT_TRUE(client);
    // The installed client received the friends-reload request.
    EXPECT_TRUE(client->shouldReloadAllFriends());
}

TEST_F(OutsideServicesTest, FacebookRecordWithoutAnIdIsRefused) {
    app->openSessionAllowLoginUI(true);
    facebook->changeState(FacebookSessionState::Open);
    test::LogCapture captured;
    // The id is an array rather than a string, so the record is refused with a logged message and
    // no identity is stored.
    facebook->answerMe(Dictionary{{"email", "x@example.com"}, {"id", Value(Array{})}});
    EXPECT_NE(captured.stop().find("without an id"), std::string::npos);
    EXPECT_TRUE(log->withPrefix("social.").empty());
}

TEST_F(OutsideServicesTest, InterstitialRule) {
    struct Case {
        int level;
        bool spending;
        bool purchased;
        bool interstitial;
        bool message;
    };
    GameState::loadState();  // a new game
    // Level 3 gets nothing, and a spending player at level 8 gets nothing. Levels 4 and 5 get the
    // interstitial. Level 6 gets it too and, when no purchase time is stored, also the remove-ads
    // message.
    for (const Case& c : {Case{3, false, false, false, false}, Case{8, true, false, false, false},
                          Case{4, false, false, true, false}, Case{5, false, false, true, false},
                          Case{6, false, true, true, false}, Case{6, false, false, true, true}}) {
        player().setPlayerLevel(c.level);
        // Resetting the flag lets each case show the message afresh.
        defaults().removeObjectForKey("removeAdsMessageShown");
        // A purchase in the last two weeks makes a spending player.
        if (c.spending) {
            defaults().setObjectForKey(Value(Date::fromUnix(Clock::now() - 86400)),
                                       "lastPurchaseTime");
        } else {
            // A purchase time of 1.4e9 leaves the player non-spending but counts as having bought,
            // which keeps the message away; an empty Value means no purchase at all.
            defaults().setObjectForKey(c.purchased ? Value(1.4e9) : Value(), "lastPurchaseTime");
        }
        // Guards that the stored time produced the intended spending state before the rule is
        // checked.
        ASSERT_EQ(player().isUserSpending(), c.spending);
        log->clear();
        HudLayer::purge();  // an empty queue
        app->showInterstitalIfNeeded();
        EXPECT_EQ(log->contains("chartboost.showInterstitial Game Screen"), c.interstitial)
            << c.level;
        EXPECT_EQ(queuedBoxes().size(), c.message ? 1u : 0u) << c.level;
        // Queuing the message also sets removeAdsMessageShown.
        EXPECT_EQ(defaults().boolForKey("removeAdsMessageShown"), c.message);
    }
    // The message came once, on the HUD's queue; its button opens the gem packs.
    const Calls message{
        "Disable advertisments | Did you know that you can disable ads by buying "
        "even the smallest package of gems? | 2"};
    EXPECT_EQ(queuedBoxes(), message);
    auto box = std::dynamic_pointer_cast<NotificationMenu>(hud().popUps().getPopUpQueue().back());
    ASSERT_NE(box, nullptr);
    // A second call queues no further message, since the shown flag is now stored.
    app->showInterstitalIfNeeded();
    EXPECT_EQ(queuedBoxes(), message);
    ASSERT_EQ(gemPacksOpened, 0);
    // Confirming the box opens the gem packs and leaves the charms opener open.
    box->exitWithYesSelector();
    EXPECT_EQ(gemPacksOpened, 1);
    EXPECT_TRUE(hud().openers().getCharmsOpen());
}

TEST_F(OutsideServicesTest, InterstitialOnlyOverTheGameWindow) {
    app->loadChartBoost();
    // After loading, the ad service's delegate allows interstitials while the game window is key
    // and refuses them once it is not.
    EXPECT_TRUE(services->askShouldDisplayInterstitial("Game Screen"));
    application->windowIsKey = false;
    log->clear();
    EXPECT_FALSE(services->askShouldDisplayInterstitial("Game Screen"));
    // The refused query leaves the service caching an interstitial and the more-apps page for the
    // default location, and nothing else.
    EXPECT_EQ(log->calls(),
              (Calls{"chartboost.cacheInterstitial Default", "chartboost.cacheMoreApps Default"}));
}

TEST_F(OutsideServicesTest, ServiceKeysComeFromTheSettingsAndStayOutOfTheLog) {
    const std::string id = "0123456789abcdef01234567",
                      signature = "a1b2c3d4e5f60718293a4b5c6d7e8f9012345678",
                      hockey = "00112233445566778899aabbccddeeff", tracking = "UA-12345678-1",
                      adjustToken = "abcdef123456";
    // The bundle settings supply every key; launch and activation must pick them up from there.
    BundleInfo::override(Value(Dictionary{{"ChartboostAppId", id},
                                          {"ChartboostAppSignature", signature},
                                          {"HockeyAppIdentifier", hockey},
                                          {"GoogleAnalyticsTrackingId", tracking},
                                          {"AdjustAppToken", adjustToken}}));
    // Captures the text log around launch so it can be searched for the keys.
    test::LogCapture captured;
    app->applicationDidFinishLaunching();
    app->applicationDidBecomeActive();
    std::string err = captured.stop();
    EXPECT_EQ(services->chartboostAppId, id);
    EXPECT_EQ(services->chartboostAppSignature, signature);
    EXPECT_EQ(services->hockeyId, hockey);
    EXPECT_EQ(services->trackingId, tracking);
    EXPECT_EQ(services->adjustToken, adjustToken);
    for (const auto& secret : {id, signature, hockey, tracking, adjustToken})
        EXPECT_EQ(err.find(secret), std::string::npos) << secret;
    // No recorded service call may carry a key either.
    for (const auto& call : log->calls())
        for (const auto& secret : {id, signature, hockey, tracking, adjustToken})
            EXPECT_EQ(call.find(secret), std::string::npos) << call;
}

TEST_F(OutsideServicesTest, InfoForInstantSew) {
    struct Case {
        int id;
        int gems;
        int picture;
    };
    // Ids above 210000 sell an instant sew whose gem price is the id minus 210000. The picture
    // number falls as the price rises: 7 at 0 and 2 gems, 6 at 3, and 1 at 18 and 999.
    for (const Case& c : {Case{210000, 0, 7}, Case{210002, 2, 7}, Case{210003, 3, 6},
                          Case{210018, 18, 1}, Case{210999, 999, 1}}) {
        ItemInfo info = app->infoForItem(c.id);
        EXPECT_EQ(info.itemId, c.id);
        EXPECT_EQ(info.name, "Instant sew for " + std::to_string(c.gems) + " gems");
        EXPECT_EQ(info.desc, "This is instant sew of clothing.");
        EXPECT_EQ(info.category, "Instant Sew");
        EXPECT_EQ(info.priceCoins, 0);
        EXPECT_EQ(info.priceGems, c.gems);
        EXPECT_TRUE(info.extra.empty());
        auto file = Paths::findResource("diamond" + std::to_string(c.picture) + ".png");
        ASSERT_TRUE(file) << c.picture;
        std::ifstream in(*file, std::ios::binary);
        Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The thumbnail holds the picture file's bytes unchanged.
        EXPECT_EQ(info.thumbPicture, bytes) << c.id;
    }
}

TEST_F(OutsideServicesTest, InfoForCatalogueObjects) {
    // Catalogue records as the lists hold them.
    auto record = [](int id, const char* key = nullptr, const char* word = nullptr) {
        Dictionary fields{{"id", id},          {"name", "Name"}, {"objectDescription", "About"},
                          {"priceCoins", 120}, {"priceGems", 3}, {"unlockLevel", 9}};
        if (key) fields[key] = word;
        return Value(fields);
    };
    auto& catalogue = GameProfile::get();
    // One merchandise record, one item and one tile replace the catalogue's lists.
    catalogue.setMerchandise(
        {std::make_shared<MerchandiseObject>(record(5001, "merchClass", "bottoms"))});
    catalogue.setItems({std::make_shared<ItemObject>(record(3001, "category", "decorations"))});
    catalogue.setTiles({std::make_shared<TileWallObject>(record(7001))});
    fs::create_directories(Paths::documentsDirectory() / "mdrData");
    // A file named after the merchandise id in mdrData serves as its thumbnail.
    std::ofstream(Paths::documentsDirectory() / "mdrData" / "thumb5001.png") << "downloaded";

    // An id found in no list gives a record with itemId 0.
    EXPECT_EQ(app->infoForItem(4242).itemId, 0);
    ItemInfo top = app->infoForItem(5001);
    EXPECT_EQ(top.itemId, 5001);
    EXPECT_EQ(top.name, "Name");
    EXPECT_EQ(top.desc, "About");
    // The merch class word bottoms becomes the category Bottom.
    EXPECT_EQ(top.category, "Bottom");
    EXPECT_EQ(top.priceCoins, 120);
    EXPECT_EQ(top.priceGems, 3);
    // Only the unlock level is carried as extra data.
    EXPECT_EQ(top.extra, (Dictionary{{"unlockLevel", 9}}));
    EXPECT_EQ(top.thumbPicture, (Data{'d', 'o', 'w', 'n', 'l', 'o', 'a', 'd', 'e', 'd'}));
    // Items report their own category text, and tiles an empty one.
    EXPECT_EQ(app->infoForItem(3001).category, "decorations");
    EXPECT_EQ(app->infoForItem(7001).category, "");
    EXPECT_TRUE(app->infoForItem(7001).thumbPicture.empty());  // no such picture anywhere
}

TEST_F(OutsideServicesTest, AnalyticsDelegateAnswersThroughTheApplication) {
    app->startApp();
    // Starting the app installs the commerce delegate, which answers through infoForItem: 210005
    // is priced at 5 gems.
    ASSERT_TRUE(commerce->delegate);
    EXPECT_EQ(commerce->delegate(210005).priceGems, 5);
}

TEST_F(OutsideServicesTest, InfoFromTheRealCatalogue) {
    auto& catalogue = GameProfile::get();
    ASSERT_FALSE(catalogue.merchandise().empty());
    ASSERT_FALSE(catalogue.items().empty());
    const auto& piece = *catalogue.merchandise().front();
    ItemInfo info = app->infoForItem(piece.objectId());
    EXPECT_EQ(info.itemId, piece.objectId());
    EXPECT_EQ(info.name, piece.objectName());
    const char* classes[] = {"Top", "Bottom", "Shoe", "Accessories", "Perfume"};
    // The merch class indexes these names in order, so class 1 reads Bottom.
    EXPECT_EQ(info.category, classes[piece.merchClass()]);
    EXPECT_EQ(info.extra, (Dictionary{{"unlockLevel", piece.unlockLevel()}}));
    const auto& item = *catalogue.items().front();
    EXPECT_EQ(app->infoForItem(item.objectId()).category, item.category());
    EXPECT_EQ(app->infoForItem(2999).itemId, 0);
    // Purges the shared catalogue after this test.
    GameProfile::purge();
}
