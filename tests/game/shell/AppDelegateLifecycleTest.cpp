/*
 * Tests that drive the application delegate through launch, start, activation, resign, background,
 * foreground, termination, shakes and memory warnings, and compare the ordered calls in the shared
 * log with the game state each step leaves. Calls is the ordered list matched against
 * log->calls(); most tests clear the log after their setup so only the step under test is
 * compared. The fixture's started() and showStoreView() bring the play scene up first, because
 * resume, save and foreground work is skipped until the store view has loaded. Clock and RunLoop
 * are moved by hand, so timed work runs only when a test advances them.
 */
#include <algorithm>

#include "engine/ProgressOverlay.h"
#include "engine/TextureCache.h"
#include "foundation/FakeTransport.h"
#include "foundation/Random.h"
#include "game/data/GameProfile.h"
#include "game/data/QuorSettings.h"
#include "game/shell/AppDelegateFixture.h"
#include "game/social/ServerCommunicator.h"
#include "support/HudCommerceButtonsTestPeer.h"
#include "support/LogCapture.h"
#include "support/ServerCommunicatorTestPeer.h"
#include "support/Stage.h"

using namespace boutique;
using Calls = std::vector<std::string>;

// Adds nothing to the fixture; it only gives these tests their own suite name.
class AppDelegateLifecycleTest : public test::AppDelegateFixture {};

// Launching only starts the services, in exactly this order, and returns true; the game itself is
// not started, so didStart() is still false at the end.
TEST_F(AppDelegateLifecycleTest, LaunchStartsTheServicesInOrderAndRunsTheLoadingScene) {
    EXPECT_TRUE(app->applicationDidFinishLaunching());
    EXPECT_EQ(
        log->calls(),
        (Calls{"facebook.openActiveSession NO", "hockeyApp.configure",
               "hockeyApp.setCrashManagerStatus 2", "hockeyApp.start",
               "hockeyApp.authenticateInstallation", "analytics.configure 1 4 20",
               "analytics.createTracker", "analytics.set &av=1.0.0",
               "analytics.set &cd=Application_Started_Screen", "analytics.sendScreenView &sc=start",
               "adjust.start production", "commerce.initBrandConnect",
               "commerce.initOfferWallConnect", "commerce.addPaymentTransactionObserver"}));
    // The session is opened without a login prompt and asks for just these two permissions.
    EXPECT_EQ(facebook->lastPermissions, (std::vector<std::string>{"email", "user_location"}));
    log->clear();
    RunLoop::main().poll();  // the window's view appears
    EXPECT_EQ(log->calls(), (Calls{"analytics.set &cd=ModariaApp", "analytics.sendScreenView"}));

    // After one 60 Hz frame the running scene must be a LoadingScene whose progress hud is shown
    // and is also held among the director's overlays.
    Director::get().step(1.0f / 60);
    auto scene = std::dynamic_pointer_cast<LoadingScene>(Director::get().getRunningScene());
    ASSERT_TRUE(scene);
    auto hud = scene->hud();
    ASSERT_TRUE(hud);
    EXPECT_TRUE(hud->isShown());
    const auto& overlays = Director::get().getOverlays();
    EXPECT_NE(std::find(overlays.begin(), overlays.end(), hud), overlays.end());
    // The hud's panel must have a non-zero width and be square.
    EXPECT_EQ(hud->getLabelText(), "Please Wait");
    EXPECT_EQ(hud->getDetailsLabelText(), "starting game ...");
    EXPECT_GT(hud->panelRect().size.width, 0);
    EXPECT_EQ(hud->panelRect().size.width, hud->panelRect().size.height);
    EXPECT_FALSE(app->didStart());
}

// The start menu factory returns a plain node, so the test can check that this exact node is the
// one attached to the scene.
TEST_F(AppDelegateLifecycleTest, LoadingSceneStartsTheGameThenShowsTheTitleSlot) {
    auto titleMenu = Node::create();
    LoadingScene::setStartMenuFactory([&] { return titleMenu; });
    auto scene = LoadingScene::create();
    Director::get().runWithScene(scene);
    // Each frame advances 0.05 s, so two frames make up each 0.1 s wait between the loading steps.
    auto frame = [] { Director::get().step(0.05f); };

    auto hud = scene->hud();
    ASSERT_TRUE(hud);
    frame();  // the scene starts; step 0 waits for the next frame
    frame();  // step 0 schedules step 1
    EXPECT_FALSE(app->didStart());
    frame();
    frame();  // 0.1 s on: step 1 starts the game
    EXPECT_TRUE(app->didStart());
    // Starting the game releases the hud: the scene no longer holds it and it is hidden, but the
    // test's own reference keeps it alive for the checks below.
    EXPECT_FALSE(scene->hud());
    EXPECT_FALSE(hud->isShown());
    EXPECT_FALSE(scene->startMenu());
    frame();
    frame();  // another 0.1 s: the title menu
    ASSERT_EQ(scene->startMenu(), titleMenu);
    EXPECT_EQ(titleMenu->getParent(), scene.get());
    // Six more frames (0.3 s) let the fade finish, after which the hud is invisible and the
    // director has no overlays.
    for (int i = 0; i < 6; ++i) frame();  // the overlay has faded out and left the view
    EXPECT_FALSE(hud->isVisible());
    EXPECT_TRUE(Director::get().getOverlays().empty());
    // Nothing but the test and the application's own slot holds the delegate (no cycle
    // through the scene); counted without a temporary copy, whose place in the order of
    // evaluation would change the figure.
    EXPECT_EQ(AppDelegate::sharedAppDelegate(), app);
    EXPECT_EQ(app.use_count(), 2);
}

TEST_F(AppDelegateLifecycleTest, StartAppLoadsTheGameAndStartsTheMakerServices) {
    savedGame();
    installQuestRunning();
    app->startApp();
    // The catalogue and the saved game load first: the registration asks for a loaded game.
    ASSERT_NE(GameState::loaded(), nullptr);
    EXPECT_TRUE(player().gameIsLoaded);
    EXPECT_FALSE(GameProfile::get().merchandise().empty());
    // Registration and the install check show up here only because a saved game was loaded; the
    // session is started with the identity's own identifier.
    EXPECT_EQ(log->calls(),
              (Calls{"application.registerUserNotificationSettings 7", "social.checkOtherInstalls",
                     "commerce.startSession " + identity->identifier, "server.settings",
                     "commerce.startEvents", "commerce.reportEvent USER_ENTER_GAME",
                     "social.refreshInvitationsRemaining"}));
    EXPECT_TRUE(app->didStart());
    EXPECT_TRUE(GameSettings::sharedGameSettings().gameMusic());
    // Both C generators were seeded with the time in seconds.
    auto expectedRand = [] {
        Random::srand(static_cast<std::uint32_t>(kMonday0959));
        return Random::rand();
    };
    Random::srand(1);
    // Without this purge the second startApp would find a loaded game, and the draw would not show
    // a fresh seed.
    GameState::purge();  // the game starts once per process
    app->startApp();
    int drawn = Random::rand();
    EXPECT_EQ(drawn, expectedRand());
}

// The runner's word right before the saved game is read: a start told to stop there reads no
// save, starts none of the services and is not started; one told to go on reads it as usual.
TEST_F(AppDelegateLifecycleTest, AStartToldToStopBeforeTheReadReadsNoSave) {
    savedGame();
    int asked = 0;
    // The hook returns false, so the start stops before the save is read.
    app->setBeforeReadingTheSave([&asked] {
        ++asked;
        return false;
    });
    app->startApp();
    // The hook is asked exactly once; nothing is loaded, no service call is logged and the
    // delegate does not count as started.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(GameState::loaded(), nullptr);
    EXPECT_TRUE(log->calls().empty()) << log->calls().front();
    EXPECT_FALSE(app->didStart());

    app->setBeforeReadingTheSave([&asked] {
        ++asked;
        return true;
    });
    // The same delegate starts again: the stopped start left nothing behind that blocks a second
    // try, and the hook is asked a second time.
    app->startApp();
    EXPECT_EQ(asked, 2);
    ASSERT_NE(GameState::loaded(), nullptr);
    EXPECT_TRUE(player().gameIsLoaded);
    EXPECT_TRUE(app->didStart());
}

// Unlike the tests above, no savedGame() runs before this start, and neither the notification
// registration nor the install check may be logged.
TEST_F(AppDelegateLifecycleTest, NoNotificationRegistrationWithoutALoadedGame) {
    app->startApp();
    EXPECT_TRUE(log->withPrefix("application.register").empty());
    EXPECT_FALSE(log->contains("social.checkOtherInstalls"));
}

TEST_F(AppDelegateLifecycleTest, FirstGameStartIsWrittenOnce) {
    struct Case {
        Value rateDate, stored;
        double expected;
    };
    // The three cases: no rate date and nothing stored gives kMonday0959; a rate date of 1.3e9
    // with nothing stored copies 1.3e9; a stored 1.2e9 is kept even though the rate date says
    // 1.3e9.
    for (const Case& c : {Case{Value(), Value(), kMonday0959}, Case{Value(1.3e9), Value(), 1.3e9},
                          Case{Value(1.3e9), Value(1.2e9), 1.2e9}}) {
        defaults().setObjectForKey(c.rateDate, "kStarpromptLaunchDate");
        defaults().setObjectForKey(c.stored, "firstGameStart");
        // The same delegate is called for every case, so the stored value alone decides the
        // outcome.
        app->initLaunchDateIfNeeded();
        EXPECT_DOUBLE_EQ(defaults().doubleForKey("firstGameStart"), c.expected);
    }
}

TEST_F(AppDelegateLifecycleTest, StoredTimesAreNormalisedOnlyWhenAsked) {
    // The default is off; only the boolean in the defaults turns normalisation on.
    EXPECT_FALSE(AppDelegate::shouldNormalizeTime());
    defaults().setBoolForKey(true, "__gameState_shouldNormalizeTimestamps");
    EXPECT_TRUE(AppDelegate::shouldNormalizeTime());
    EXPECT_EQ(AppDelegate::supportedInterfaceOrientationsForWindow(), 30);
}

TEST_F(AppDelegateLifecycleTest, RemoteTokenGoesToTheServerButNotToTheLog) {
    savedGame();
    // With no user notification settings the start registers for remote notifications directly.
    application->hasUserNotificationSettings = false;
    app->startApp();
    EXPECT_TRUE(log->contains("application.registerForRemoteNotifications 7"));
    test::LogCapture registration;
    // The five token bytes must reach the social service as lowercase hex, ab01ff207e, followed by
    // sendDeviceToken as the last call, while the output captured around the answer must not
    // contain that hex.
    application->answerRemoteRegistration(Data{0xab, 0x01, 0xff, 0x20, 0x7e}, "");
    std::string err = registration.stop();
    EXPECT_TRUE(log->contains("social.setPushNotificationToken ab01ff207e"));
    EXPECT_EQ(log->calls().back(), "social.sendDeviceToken");
    EXPECT_EQ(err.find("ab01ff207e"), std::string::npos) << err;

    test::LogCapture failure;
    // A failed registration only prints the error text on one line.
    app->didFailToRegisterForRemoteNotificationsWithError("no service");
    EXPECT_EQ(failure.stop(), "Failed to get token, error: no service\n");
}

TEST_F(AppDelegateLifecycleTest, FirstActivationSkipsTheResumeChecks) {
    showStoreView();
    // The quick save is unscheduled first, so the last check proves activation did not schedule it
    // again.
    scene->unscheduleQuickSave();
    log->clear();
    app->applicationDidBecomeActive();
    // A first activation makes only the services' activation calls: no interstitial, network check
    // or save scheduling, unlike continueResume in the next test.
    EXPECT_EQ(
        log->calls(),
        (Calls{"facebook.handleDidBecomeActive", "notifications.badge 0", "notifications.cancelAll",
               "chartboost.start", "chartboost.cacheMoreApps Default",
               "social.savegameRestorerStart", "gameCenter.setAuthenticateHandler",
               "social.cleanFriendsAskedForHelpTime", "social.cleanReceivedRequestsForInvitations",
               "social.cleanFriendsIAskedForHelpTime", "social.cleanSentRequestsForInvitations",
               "social.cleanSentFriendRequests", "social.cleanSentInvitations",
               "social.cleanSentHelp", "social.setShouldReceiveFromServer YES",
               "social.setExiting NO"}));
    // The HUD's network flag stays false because the network check never ran.
    EXPECT_FALSE(hud().getInternetActive());
    EXPECT_FALSE(scene->isScheduled("quickSave"));
}

TEST_F(AppDelegateLifecycleTest, ResumeChecksOnceTheStoreViewHasLoaded) {
    started();
    // The conditions are set so that every part of the resume has work to do: a sale, level 4, 120
    // s of session time and earnings due.
    commerce->sale = true;  // the sale began after the HUD came up
    player().setPlayerLevel(4);
    player().gameCenter.activeSessionTime = 120;
    ASSERT_TRUE(player().isSalePopupAllowed());
    awayForThreeHours();
    // Unscheduled so that the final check shows the resume scheduling the periodic save again.
    scene->unscheduleQuickSave();
    ASSERT_FALSE(hud().getInternetActive());
    ASSERT_EQ(HudCommerceButtonsTestPeer::getSaleSticky(hud()), nullptr);
    ASSERT_FALSE(hud().openers().getCharmsOpen());
    // The coins before the resume, so the earnings can be seen to have been booked.
    const int coins = player().playerMoney();
    app->continueResume();
    EXPECT_EQ(log->calls(), (Calls{"chartboost.showInterstitial Game Screen",
                                   "server.connect",  // the HUD's network check, online
                                   "social.checkForNeededHelpOrInvitations",
                                   "social.refreshInvitationsRemaining"}));
    // The HUD checked the network, put up the sale sticker and the gem packs; the store's
    // earnings are booked without their pop-up and the periodic save runs again.
    EXPECT_TRUE(hud().getInternetActive());
    EXPECT_NE(HudCommerceButtonsTestPeer::getSaleSticky(hud()), nullptr);
    EXPECT_TRUE(hud().openers().getCharmsOpen());
    // The screen factory registered in the fixture ran once when the HUD opened the gem packs.
    EXPECT_EQ(gemPacksOpened, 1);
    EXPECT_GT(player().playerMoney(), coins);
    // The earnings time equals now exactly, since the clock does not move unless a test advances
    // it.
    EXPECT_EQ(floor().lastEarningsTime(), Clock::now());
    EXPECT_TRUE(queuedBoxes().empty());
    EXPECT_TRUE(quickSaveScheduled());
    // The session's time starts again and the sale pop-up is counted.
    EXPECT_EQ(player().gameCenter.activeSessionTime, 0);
    EXPECT_EQ(player().numOfDisplayedSalePopups(), 1);
}

// The play scene was never shown, so becoming active must neither make the resume's social check
// nor create the store view or its HUD.
TEST_F(AppDelegateLifecycleTest, ResumeBeforeTheStoreViewLoadedDoesNothing) {
    started(/*storeViewLoaded=*/false);
    app->applicationDidBecomeActive();
    EXPECT_FALSE(log->contains("social.checkForNeededHelpOrInvitations"));
    // Nothing asked the store view or its HUD: neither came up.
    EXPECT_EQ(HudLayer::existing(), nullptr);
    EXPECT_EQ(GameScene::get(), nullptr);
}

TEST_F(AppDelegateLifecycleTest, InterstitialAgainAfterTheRemoteDelay) {
    defaults().setObjectForKey(Value(1.0), "lastPurchaseTime");
    started();
    player().setPlayerLevel(10);
    // The settings server sets the delay.
    Dictionary delay{{"key", "chartBoostDelay"}, {"value", R"({"value": 30})"}};
    // The reply has the settings server's shape: returnSettings set and one setting whose value is
    // a JSON string, read back as 30.
    QuorSettings::sharedQuorSettings().handleReply(Value(
        Dictionary{{"flags", Dictionary{{"returnSettings", true}}},
                   {"data", Dictionary{{"settings", Array{Value(delay)}}, {"abtests", Array{}}}}}));
    ASSERT_EQ(QuorSettings::settingForValue("chartBoostDelay").asInt(), 30);
    app->continueResume();
    EXPECT_EQ(log->count("chartboost.showInterstitial Game Screen"), 1u);
    // 29 s after the first interstitial and a run-loop turn there is still just one; at the 30th
    // second a second one shows, so the delay comes from the setting.
    Clock::advance(29);
    RunLoop::main().poll();
    EXPECT_EQ(log->count("chartboost.showInterstitial Game Screen"), 1u);
    Clock::advance(1);
    RunLoop::main().poll();
    EXPECT_EQ(log->count("chartboost.showInterstitial Game Screen"), 2u);
}

TEST_F(AppDelegateLifecycleTest, SaleMenuNeedsEveryCondition) {
    // Each run rebuilds the delegate and a new game with every sale condition met, spoils one of
    // them, resumes and reports whether the gem packs opener was opened.
    auto runWith = [&](auto spoil) {
        AppDelegate::purge();
        app = AppDelegate::sharedAppDelegate();
        commerce->sale = true;
        commerce->inAppOpened = false;
        commerce->activeOffer = false;
        tutorial(false);
        GameState::purge();  // a new game: its sale pop-ups are allowed
        started();
        spoil();
        app->continueResume();
        return hud().openers().getCharmsOpen();
    };
    // With nothing spoiled the menu opens; each later run removes exactly one condition and must
    // keep it closed.
    EXPECT_TRUE(runWith([] {}));
    EXPECT_FALSE(runWith([&] { commerce->sale = false; }));
    EXPECT_FALSE(runWith([&] { commerce->inAppOpened = true; }));
    EXPECT_FALSE(runWith([&] { commerce->activeOffer = true; }));
    // The day's three sale pop-ups have been shown.
    EXPECT_FALSE(runWith([&] { player().setNumOfDisplayedSalePopups(3); }));
    EXPECT_FALSE(runWith([&] { tutorial(true); }));
}

TEST_F(AppDelegateLifecycleTest, TutorialResumeShowsNoAdsAndKeepsTheSessionTime) {
    // In the tutorial even level 10 shows no interstitial and keeps the 120 s of session time, yet
    // the network check still runs.
    tutorial(true);
    started();
    player().setPlayerLevel(10);
    player().gameCenter.activeSessionTime = 120;
    ASSERT_FALSE(hud().getInternetActive());
    app->continueResume();
    EXPECT_FALSE(log->contains("chartboost.showInterstitial Game Screen"));
    EXPECT_EQ(player().gameCenter.activeSessionTime, 120);
    EXPECT_TRUE(hud().getInternetActive());
}

// Resigning always stops the periodic quick save; coming back must start it again
// even on a floor whose doors are blocked, where only the earnings wait.
TEST_F(AppDelegateLifecycleTest, QuickSaveComesBackOnAFloorWithBlockedDoors) {
    started();
    // Every door of the floor on screen goes.
    while (auto door = floor().getChildByTag(Level::kTagDoor)) floor().removeChild(door.get());
    ASSERT_FALSE(floor().checkForBlockedDoors());
    // Earnings are left due one hour back, to show that resuming does not book them on this floor.
    const double booked = Clock::now() - 3600;
    floor().setLastEarningsTime(booked);
    ASSERT_TRUE(scene->isScheduled("quickSaveOnce"));
    app->applicationWillResignActive();
    // Resigning unschedules both the first save and the interval save.
    EXPECT_FALSE(scene->isScheduled("quickSaveOnce") || scene->isScheduled("quickSave"));
    log->clear();
    app->applicationDidBecomeActive();
    EXPECT_TRUE(quickSaveScheduled());
    EXPECT_EQ(floor().lastEarningsTime(), booked);  // no earnings booked
}

TEST_F(AppDelegateLifecycleTest, EarningsPopUpOnlyAfterTheBackground) {
    const std::string welcome = "Good to have you back!";
    // Counts queued boxes whose text starts with the welcome title; rfind with position 0 is a
    // prefix test.
    auto welcomes = [&] {
        auto boxes = queuedBoxes();
        return std::count_if(boxes.begin(), boxes.end(),
                             [&](const std::string& box) { return box.rfind(welcome, 0) == 0; });
    };
    started();
    awayForThreeHours();
    int coins = player().playerMoney();
    // Resigning and becoming active again without the background books the earnings silently.
    app->applicationWillResignActive();
    app->applicationDidBecomeActive();
    // Booked without the pop-up.
    EXPECT_GT(player().playerMoney(), coins);
    EXPECT_EQ(welcomes(), 0);

    app->applicationWillResignActive();
    // This round goes through the background, so wasAppInBackground() is set until the next
    // activation clears it.
    app->applicationDidEnterBackground();
    EXPECT_TRUE(app->wasAppInBackground());
    awayForThreeHours();
    coins = player().playerMoney();
    log->clear();
    app->applicationWillEnterForeground();
    app->applicationDidBecomeActive();
    EXPECT_GT(player().playerMoney(), coins);
    // Only this return from the background queues the welcome box, exactly one.
    EXPECT_EQ(welcomes(), 1);
    EXPECT_FALSE(app->wasAppInBackground());
}

TEST_F(AppDelegateLifecycleTest, ResignSavesAndSchedulesTheReminders) {
    social->name = "anna";
    started();
    scene->scheduleQuickSave();
    app->applicationWillResignActive();
    Calls calls = log->calls();
    // The reminders' schedule calls are dropped, so the comparison checks only the order of the
    // other calls, however many reminders there are.
    calls.erase(std::remove(calls.begin(), calls.end(), "notifications.schedule"), calls.end());
    // The quick save ends with its upload.
    EXPECT_EQ(calls, (Calls{"application.beginBackgroundTask 1", "social.setExiting YES",
                            "social.sendSaveGameRcvGiftsMessages", "notifications.badge 0",
                            "notifications.cancelAll"}));
    // The play scene's periodic save stops.
    EXPECT_FALSE(scene->isScheduled("quickSaveOnce") || scene->isScheduled("quickSave"));
    EXPECT_TRUE(GameStateBase::saveExists());
    EXPECT_FALSE(notifications->scheduledLocalNotifications().empty());
    // The save upload ends the task later; until then it runs.
    EXPECT_EQ(app->savegameBti(), 1u);
    EXPECT_TRUE(application->isRunning(1));
    EXPECT_TRUE(Director::get().isPaused());
    // The first answer of the social server ends it, whatever request it answers.
    auto client = std::make_shared<ServerCommunicator>(
        SocialDeviceIds{"anna-device", std::string(40, 'a')}, std::make_shared<FakeTransport>());
    ServerCommunicatorTestPeer::requestDidReceiveResponse(*client, "fashionQuorConnect",
                                                          Value(Dictionary{}));
    EXPECT_EQ(app->savegameBti(), kInvalidBackgroundTask);
    EXPECT_FALSE(application->isRunning(1));
}

// Closing the game resigns first, then ends: the reminders the resign scheduled stand, each
// scheduled (and told in the terminal) once.
TEST_F(AppDelegateLifecycleTest, AnEndRightAfterResigningSchedulesTheRemindersOnce) {
    using E = LifecycleEvent;
    started();
    // Becoming active first makes the later resign and terminate take the focused path.
    app->handleLifecycleEvent(E::BecomeActive);
    log->clear();
    app->handleLifecycleEvent(E::ResignActive);
    // The number of reminders one resign schedules, compared with what the end leaves.
    const std::size_t once = log->count("notifications.schedule");
    const std::size_t scheduled = notifications->scheduledLocalNotifications().size();
    ASSERT_GT(once, 0u);
    app->handleLifecycleEvent(E::BecomeActive);  // back: they are cancelled
    // Coming back cancels them, so any that stand after the end were scheduled again by it.
    EXPECT_TRUE(notifications->scheduledLocalNotifications().empty());
    log->clear();
    app->handleLifecycleEvent(E::Terminate);  // closed while focused
    // The end schedules exactly as many as one resign did and leaves the same set standing.
    EXPECT_EQ(log->count("notifications.schedule"), once);
    EXPECT_EQ(notifications->scheduledLocalNotifications().size(), scheduled);
}

// A game closed while the player plays it resigns on its way to the end: the end's save is the
// one save of the quit, uploaded once, and the wait for it comes after it with nothing between.
TEST_F(AppDelegateLifecycleTest, AQuitSavesAndUploadsOnceThenWaitsForTheUpload) {
    using E = LifecycleEvent;
    social->name = "anna";
    started();
    app->handleLifecycleEvent(E::BecomeActive);
    log->clear();
    // The end alone must produce one save upload.
    app->handleLifecycleEvent(E::Terminate);  // closed while focused
    Calls calls = log->calls();
    const auto upload =
        std::find(calls.begin(), calls.end(), "social.sendSaveGameRcvGiftsMessages");
    ASSERT_NE(upload, calls.end());
    EXPECT_EQ(log->count("social.sendSaveGameRcvGiftsMessages"), 1u);
    ASSERT_NE(upload + 1, calls.end());
    // The upload is directly followed by the wait for it, and the loaded game is released
    // afterwards.
    EXPECT_EQ(*(upload + 1), "social.finishSendingSave 5");
    EXPECT_EQ(GameState::loaded(), nullptr);
}

TEST_F(AppDelegateLifecycleTest, ResignWithTheRemindersSwitchedOff) {
    social->name = "anna";
    started();
    // With reminders switched off, resigning still cancels the old ones but schedules none.
    GameSettings::sharedGameSettings().setPushNotifications(false);
    app->applicationWillResignActive();
    EXPECT_TRUE(log->contains("notifications.cancelAll"));
    EXPECT_FALSE(log->contains("notifications.schedule"));
}

TEST_F(AppDelegateLifecycleTest, SaveTaskEndsAtOnceWhenNoUploadFollows) {
    struct Case {
        std::string username;
        bool tutorial;
        bool taskKept;
    };
    for (const Case& c :
         {Case{"", false, false}, Case{"anna", true, false}, Case{"anna", false, true}}) {
        social->name = c.username;
        tutorial(c.tutorial);
        started();
        app->applicationWillResignActive();
        // The id is read only while a task runs, and is ended after the case so the next one
        // starts with no task running.
        BackgroundTaskId task = application->runningTasks() ? app->savegameBti() : 0;
        EXPECT_EQ(application->runningTasks() == 1, c.taskKept) << c.username << c.tutorial;
        EXPECT_EQ(app->savegameBti() != kInvalidBackgroundTask, c.taskKept);
        if (task) application->endBackgroundTask(task);
    }
}

TEST_F(AppDelegateLifecycleTest, ExpiredTasksAreEndedAndForgotten) {
    social->name = "anna";
    // With an update in progress, resigning opens a second task with a distinct id.
    updates->isUpdating = true;
    started();
    app->applicationWillResignActive();
    BackgroundTaskId save = app->savegameBti(), update = app->updateBti();
    ASSERT_NE(save, kInvalidBackgroundTask);
    ASSERT_NE(update, kInvalidBackgroundTask);
    ASSERT_NE(save, update);
    // Expiring a task ends it and clears the delegate's matching id, one task at a time, until
    // none is running.
    application->expire(update);
    EXPECT_EQ(app->updateBti(), kInvalidBackgroundTask);
    EXPECT_FALSE(application->isRunning(update));
    application->expire(save);
    EXPECT_EQ(app->savegameBti(), kInvalidBackgroundTask);
    EXPECT_EQ(application->runningTasks(), 0u);
}

TEST_F(AppDelegateLifecycleTest, LeavingBeforeTheStoreViewLoadedNeitherSavesNorReminds) {
    // Before the store view has loaded, leaving writes no save, uploads nothing, schedules no
    // reminders and reports no stats.
    started(/*storeViewLoaded=*/false);
    app->applicationWillResignActive();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(log->contains("social.sendSaveGameRcvGiftsMessages"));
    EXPECT_FALSE(GameStateBase::saveExists());
    EXPECT_TRUE(notifications->scheduledLocalNotifications().empty());
    EXPECT_FALSE(log->contains("social.setExiting YES"));
    EXPECT_TRUE(log->withPrefix("commerce.reportEvent PLAYER_STATS").empty());
}

TEST_F(AppDelegateLifecycleTest, BackgroundReportsStatsAndEndsTheSale) {
    social->friends = 3;
    defaults().setFloatForKey(4.99f, "totalMoneySpent");
    started();
    player().setPlayerLevel(7);
    player().setPlayerMoney(1200);
    player().setPlayerGems(15);
    // A shake starts a sale first, so the background can be seen to stop it.
    app->motionEnded(AppDelegate::kShakeMotion);
    ASSERT_EQ(AppDelegate::getSaleMultiplier(), 2.0f);
    ASSERT_NE(GameLayer::existing()->getActionByTag(GameLayer::kSaleActionTag), nullptr);
    ASSERT_FALSE(floor().editing());
    bool posted = false;
    // The observer is registered under this throwaway owner object.
    auto owner = std::make_shared<int>();
    NotificationCenter::defaultCenter().addObserver(owner, "ApplicationDidEnterBackground",
                                                    [&](const Notification&) { posted = true; });
    log->clear();
    app->applicationDidEnterBackground();
    EXPECT_TRUE(posted);
    // The stats the background must report as the only logged call: level, coins, gems, friend
    // count and money spent.
    Dictionary stats{{"level", 7}, {"coins", 1200}, {"gems", 15}, {"friends", 3}, {"money", 4.99f}};
    EXPECT_EQ(log->calls(),
              (Calls{"commerce.reportEvent PLAYER_STATS " + Value(stats).describe()}));
    // The floor goes into editing and the store view's sale stops.
    EXPECT_TRUE(floor().editing());
    EXPECT_EQ(GameLayer::existing()->getActionByTag(GameLayer::kSaleActionTag), nullptr);
    EXPECT_EQ(AppDelegate::getSaleMultiplier(), 1.0f);
    EXPECT_FALSE(Director::get().isAnimating());
}

TEST_F(AppDelegateLifecycleTest, ForegroundChecksTheDailyRewardAndOffers) {
    started();
    installQuestRunning();
    // Set by hand as the background would have left it.
    floor().setEditing(true);  // as the background left it
    ASSERT_EQ(RewardsPopup::live(), nullptr);
    app->applicationWillEnterForeground();
    // The foreground checks offers and installs and reports the entry, then takes the floor out of
    // editing and queues one daily reward.
    EXPECT_EQ(log->calls(),
              (Calls{"commerce.appLaunched", "updates.mainCheckForOffers",
                     "social.checkOtherInstalls", "commerce.reportEvent USER_ENTER_GAME"}));
    // The floor leaves editing and the day's reward waits in the HUD's queue.
    EXPECT_FALSE(floor().editing());
    EXPECT_NE(RewardsPopup::live(), nullptr);
    EXPECT_EQ(queuedRewards(), 1);
    EXPECT_TRUE(Director::get().isAnimating());

    // The player's edit mode keeps the floor editing.
    GameLayer::existing()->setGameMode(GameLayer::kModeEdit);
    ASSERT_TRUE(GameLayer::existing()->isEditing());
    floor().setEditing(true);
    log->clear();
    app->applicationWillEnterForeground();
    EXPECT_TRUE(floor().editing());
}

TEST_F(AppDelegateLifecycleTest, ForegroundWorkWaitsForTheStoreView) {
    started(/*storeViewLoaded=*/false);
    // Before the store view loads, the foreground queues no reward and makes no offers check.
    app->applicationWillEnterForeground();
    EXPECT_EQ(RewardsPopup::live(), nullptr);
    EXPECT_FALSE(log->contains("updates.mainCheckForOffers"));
    showStoreView();  // the play scene finishes loading and continues
    ASSERT_EQ(RewardsPopup::live(), nullptr);
    log->clear();
    // The first continueForeground does the waiting work; a second adds neither a reward nor
    // another offers check.
    app->continueForeground();
    EXPECT_NE(RewardsPopup::live(), nullptr);
    EXPECT_EQ(queuedRewards(), 1);
    EXPECT_EQ(log->count("updates.mainCheckForOffers"), 1u);
    app->continueForeground();
    EXPECT_EQ(queuedRewards(), 1);
    EXPECT_EQ(log->count("updates.mainCheckForOffers"), 1u);
}

TEST_F(AppDelegateLifecycleTest, TerminateSavesUnlessTheRestoreQuestionIsUp) {
    for (bool restoreQuestion : {false, true}) {
        // Each round starts on a fresh director with a plain running scene before the game is
        // started.
        defaults().setBoolForKey(restoreQuestion, "restoreDialogActive");
        Director::purge();
        test::stage(Scene::create(), 0.01f);
        started();
        app->applicationWillTerminate();
        Calls calls = log->calls();
        calls.erase(std::remove(calls.begin(), calls.end(), "notifications.schedule"), calls.end());
        // The task id counts on across rounds, so the second round's task is 2.
        Calls expected{"facebook.close",
                       "analytics.sendScreenView &sc=end",
                       "application.beginBackgroundTask " + std::to_string(restoreQuestion ? 2 : 1),
                       "notifications.badge 0",
                       "notifications.cancelAll",
                       "social.setExiting YES",
                       "social.sendSaveGameRcvGiftsMessages",  // the quick save's upload
                       "social.finishSendingSave 5",
                       "application.endBackgroundTask " + std::to_string(restoreQuestion ? 2 : 1)};
        // With the restore question up, the seventh entry, the upload, is removed; the wait for
        // the save is still logged.
        if (restoreQuestion) expected.erase(expected.begin() + 6);
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(GameState::loaded(), nullptr);  // the player state is let go
        EXPECT_FALSE(Director::get().getRunningScene());
    }
}

TEST_F(AppDelegateLifecycleTest, ShakeStartsASaleOutsideTheTutorialOnly) {
    // The sale's message boxes the store view queued.
    auto sales = [&] {
        auto boxes = queuedBoxes();
        return std::count_if(boxes.begin(), boxes.end(), [](const std::string& box) {
            return box.rfind("Sale Has Started!", 0) == 0;
        });
    };
    started();
    tutorial(true);
    // In the tutorial a shake changes nothing and logs nothing.
    app->motionEnded(AppDelegate::kShakeMotion);
    EXPECT_EQ(AppDelegate::getSaleMultiplier(), 1.0f);
    EXPECT_TRUE(log->calls().empty());

    tutorial(false);
    // Any motion other than the shake is ignored.
    app->motionEnded(2);  // another motion
    EXPECT_TRUE(log->calls().empty());
    app->motionEnded(AppDelegate::kShakeMotion);
    // A shake outside the tutorial doubles the multiplier, runs the sale action and queues one
    // box, all without a service call.
    EXPECT_EQ(AppDelegate::getSaleMultiplier(), 2.0f);
    EXPECT_TRUE(log->calls().empty());
    // The store view runs the sale and tells the player.
    EXPECT_NE(GameLayer::existing()->getActionByTag(GameLayer::kSaleActionTag), nullptr);
    EXPECT_EQ(sales(), 1);
    // The shake counts towards its achievement.
    EXPECT_EQ(player().gameCenter.achievementsCounters.getInt("1", 0), 1);
    // A shake during the running sale adds no box and no count.
    app->motionEnded(AppDelegate::kShakeMotion);  // during the sale: nothing more
    EXPECT_TRUE(log->calls().empty());
    EXPECT_EQ(sales(), 1);
    EXPECT_EQ(player().gameCenter.achievementsCounters.getInt("1", 0), 1);
    // Ending the sale puts the multiplier back to 1.
    AppDelegate::saleEnded();
    EXPECT_EQ(AppDelegate::getSaleMultiplier(), 1.0f);
}

TEST_F(AppDelegateLifecycleTest, MemoryWarningDropsWhatNothingHolds) {
    // This reference keeps the first picture in use, so only the second is unreferenced.
    auto held = TextureCache::get().addImage("Default.png");
    ASSERT_TRUE(held);
    ASSERT_TRUE(TextureCache::get().addImage("diamond1.png"));
    ASSERT_EQ(TextureCache::get().count(), 2u);
    // The warning drops the unreferenced picture and keeps the held one under its key.
    app->applicationDidReceiveMemoryWarning();
    EXPECT_EQ(TextureCache::get().count(), 1u);
    EXPECT_EQ(TextureCache::get().textureForKey(TextureCache::get().keyForFileName("Default.png")),
              held);
    // Purged so the cache's contents do not carry over into other tests.
    TextureCache::purge();
}

TEST_F(AppDelegateLifecycleTest, DesktopEventsKeepTheDeviceOrder) {
    started();
    // Turns the log into phase marks, one per marker call; the loop breaks on the call after the
    // terminate mark.
    auto marks = [&] {
        Calls out;
        for (const auto& c : log->calls()) {
            if (c == "facebook.handleDidBecomeActive") out.push_back("active");
            if (!out.empty() && out.back() == "terminate") break;
            if (c.starts_with("application.beginBackgroundTask")) out.push_back("resign");
            if (c == "commerce.appLaunched") out.push_back("foreground");
            if (c == "facebook.close") out.push_back("terminate");
        }
        return out;
    };
    using E = LifecycleEvent;
    Calls posted;
    auto owner = std::make_shared<int>();
    for (const char* name :
         {kApplicationDidBecomeActiveNotification, kApplicationWillResignActiveNotification,
          kApplicationDidEnterBackgroundNotification, kApplicationWillEnterForegroundNotification,
          kApplicationWillTerminateNotification}) {
        NotificationCenter::defaultCenter().addObserver(
            owner, name, [&](const Notification& n) { posted.push_back(n.name); });
    }
    // Repeated and out-of-order events are folded: focus twice gives one activation, minimising
    // while focused resigns first, a second minimise is ignored, restoring goes through the
    // foreground, and closing while focused resigns before ending.
    app->handleLifecycleEvent(E::BecomeActive);
    app->handleLifecycleEvent(E::BecomeActive);     // focus twice: once
    app->handleLifecycleEvent(E::EnterBackground);  // minimised while focused
    app->handleLifecycleEvent(E::EnterBackground);
    EXPECT_TRUE(app->wasAppInBackground());
    app->handleLifecycleEvent(E::BecomeActive);  // restored and focused
    app->handleLifecycleEvent(E::Terminate);     // closed while focused
    // After the end every event is dropped.
    app->handleLifecycleEvent(E::BecomeActive);  // nothing after the end
    EXPECT_EQ(marks(), (Calls{"active", "resign", "foreground", "active", "resign", "terminate"}));
    // The posted notifications follow the same phases and order as the marks.
    EXPECT_EQ(
        posted,
        (Calls{kApplicationDidBecomeActiveNotification, kApplicationWillResignActiveNotification,
               kApplicationDidEnterBackgroundNotification,
               kApplicationWillEnterForegroundNotification, kApplicationDidBecomeActiveNotification,
               kApplicationWillResignActiveNotification, kApplicationWillTerminateNotification}));

    log->clear();
    // Even a shake does nothing once the game has ended.
    app->handleLifecycleEvent(E::Shake);
    EXPECT_TRUE(log->calls().empty());  // ended: no more events
}

TEST_F(AppDelegateLifecycleTest, ShakeAndMemoryEventsFromTheRunners) {
    started();
    // Runner events reach the same handlers: a shake starts the sale, a memory warning drops the
    // unused picture, and a time change makes the director's next frame delta zero.
    app->handleLifecycleEvent(LifecycleEvent::Shake);
    EXPECT_EQ(AppDelegate::getSaleMultiplier(), 2.0f);
    ASSERT_TRUE(TextureCache::get().addImage("diamond1.png"));
    ASSERT_NE(TextureCache::get().textureForKey("diamond1.png"), nullptr);
    app->handleLifecycleEvent(LifecycleEvent::MemoryWarning);
    // The picture nothing uses goes; the play scene's own pictures stay with it.
    EXPECT_EQ(TextureCache::get().textureForKey("diamond1.png"), nullptr);
    app->handleLifecycleEvent(LifecycleEvent::SignificantTimeChange);
    EXPECT_TRUE(Director::get().getNextDeltaTimeZero());
}
