#include "game/shell/AppDelegate.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/MenuItem.h"
#include "foundation/Clock.h"
#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/Random.h"
#include "foundation/RunLoop.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/QuorSettings.h"
#include "game/data/TileWallObject.h"
#include "game/data/UpdateClient.h"
#include "game/kit/AppStatus.h"
#include "game/kit/VersionText.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/GameSettings.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/menus/StartMenu.h"
#include "game/play/Achievments.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "game/play/QuickSave.h"
#include "game/play/RewardsPopup.h"
#include "game/play/TutorialManager.h"
#include "game/play/UnusedArt.h"
#include "game/shell/BackupController.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/NotificationHandler.h"
#include "game/shows/AvatarPicture.h"
#include "game/social/ServerCommunicator.h"
#include "game/store/Level.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"

namespace boutique {

namespace fs = std::filesystem;

namespace {

// The class's static state: one per process.
std::shared_ptr<AppDelegate> gShared;
bool gForegroundPending = false;

// The start-up compares and stores the base update version as a float.
constexpr float kBaseUpdateVersion = static_cast<float>(UpdateClient::kBaseUpdateVersion);
constexpr const char* kIsResolvingKey = "__backupResolver_isResolving";
constexpr const char* kCurrentUpdateKey = "__backupResolver_currentUpdate";
constexpr const char* kMacosxFolder = "__MACOSX";
constexpr const char* kGamecenterLogin = "kSavegameEventGamecenterLogin";
constexpr const char* kSavegameRestored = "kSavegameEventRestored";

// The play part sits below the shell: its store view, HUD, tutorial, quests and achievements
// answer directly.
bool storeViewLoaded() {
    return GameLayer::getDidFinishGameLayerLoad();
}
// The floor on screen, while the store view has one.
std::shared_ptr<Level> floorOnScreen() {
    auto layer = GameLayer::existing();
    return layer ? layer->getLevel() : nullptr;
}
bool inTutorial() {
    return TutorialManager::sharedTutorialManager().isInTutorial();
}
// Social and commerce answer through the registry, as they do for the parts below: the shell's
// tests put recording stand-ins there.
SocialService& social() {
    return GameServices::get().social();
}
CommerceService& commerce() {
    return GameServices::get().commerce();
}
UpdateClient& updates() {
    return UpdateClient::installed();
}
UserDefaults& defaults() {
    return UserDefaults::standard();
}

// The player's state once loaded; null before (the shell never loads it by asking).
std::shared_ptr<GameState> player() {
    return GameState::loaded();
}

bool folderHasEntries(const fs::path& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    return !error && it != fs::directory_iterator();
}

Data readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture among the resources, the downloaded one first; empty when missing.
Data resourceBytes(const std::string& name) {
    fs::path found = FileUtils::fullPathFromRelativePath(name);
    std::error_code error;
    if (!found.is_absolute() || !fs::is_regular_file(found, error)) return {};
    return readFile(found);
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::sharedAppDelegate() {
    if (!gShared) gShared = std::make_shared<AppDelegate>();
    return gShared;
}

void AppDelegate::purge() {
    gShared.reset();
    AppStatus::reset();
    gForegroundPending = false;
}

// --- Launch --------------------------------------------------------------------------

bool AppDelegate::applicationDidFinishLaunching() {
    wasAppInBackground_ = false;
    // The window, the screen profile and the drawing view: the runner's part here.
    if (graphicsSetup_) graphicsSetup_();
    // The window shows its view once the launch has returned to the run loop.
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    RunLoop::main().post([weak] {
        if (auto self = weak.lock()) self->viewController_.viewDidAppear();
    });
    // Every menu item clicks, and only the tutorial's own items work during it.
    MenuItem::setClickSound([] { SoundEngine::playClick(); });
    MenuItem::setTutorialCheck([] { return inTutorial(); });
    // A content package a stopped run left half applied is settled before anything reads the
    // downloaded content or asks for more.
    updates().finishInterruptedUpdate();
    resolveUpdateConflicts();
    calculateBackupResolving();
    // A save game taken back from the server asks for the downloaded content again.
    NotificationCenter::defaultCenter().addObserver(
        std::static_pointer_cast<const void>(shared_from_this()), kSavegameRestored,
        [weak](const Notification&) {
            if (auto self = weak.lock()) self->calculateBackupResolving();
        });
    // Opening a saved game gives the interstitial its turn, as a return to the foreground does.
    NotificationCenter::defaultCenter().addObserver(
        std::static_pointer_cast<const void>(shared_from_this()), GameLayer::kOpenedSavedGame,
        [weak](const Notification&) {
            if (auto self = weak.lock()) self->showInterstitialsNowAndAfterDelay();
        });
    BackupController::markFoldersForSkip();
    initScene();
    openSessionAllowLoginUI(false);
    initHockeyApp();
    GAinit();
    initAdjust();
    commerce().initBrandConnect();
    commerce().initOfferWallConnect();
    commerce().addPaymentTransactionObserver();
    int bits = static_cast<int>(sizeof(void*) * 8);
    log(stringWithFormat("You're building for %d bit", bits));
    log(stringWithFormat("You're running in %d bit", bits));
    return true;
}

void AppDelegate::initScene() {
    Director::get().runWithScene(LoadingScene::create());
}

void AppDelegate::startApp() {
    initLaunchDateIfNeeded();
    SoundEngine::preload();
    GameSettings::sharedGameSettings();
    auto seed =
        launchSeed_.value_or(static_cast<std::uint32_t>(static_cast<std::int64_t>(Clock::now())));
    Random::srand(seed);
    Random::srandom(seed);
    GameProfile::get();
    if (beforeReadingTheSave_ && !beforeReadingTheSave_()) return;
    GameState::loadState();
    // A run ended after the save of a new look and before its picture: drawn now from the
    // look saved (it stays owed, for the next save, when it cannot be).
    AvatarPicture::drawOwed();
    removeUnusedProfilesAndTextures();
    if (auto state = player(); state && state->gameIsLoaded) {
        auto& app = Platform::get().application();
        if (app.respondsToRegisterUserNotificationSettings()) {
            app.registerUserNotificationSettings(kNotificationTypesBadgeSoundAlert);
        } else {
            std::weak_ptr<AppDelegate> weak = weak_from_this();
            app.registerForRemoteNotifications(
                kNotificationTypesBadgeSoundAlert,
                [weak](const std::optional<Data>& token, const std::string& error) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (token) {
                        self->didRegisterForRemoteNotificationsWithDeviceToken(*token);
                    } else {
                        self->didFailToRegisterForRemoteNotificationsWithError(error);
                    }
                });
        }
        if (!isBackupResolving() && Quests::isInstallQuestActive()) social().checkOtherInstalls();
        // A game killed, or ended with the server away, left a save the server does not keep:
        // it goes now, so that the neighbours and a restore elsewhere find the game as it was.
        if (!isBackupResolving()) social().sendSaveNotOnTheServer();
    }
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    commerce().startSession(Platform::get().deviceIdentity().persistentIdentifier(),
                            [weak](int itemId) {
                                auto self = weak.lock();
                                return self ? self->infoForItem(itemId) : ItemInfo{};
                            });
    QuorSettings::startSettings();
    commerce().startEvents();
    commerce().reportEvent("USER_ENTER_GAME");
    if (!isBackupResolving()) social().refreshInvitationsRemaining();
    didStart_ = true;
}

void AppDelegate::initLaunchDateIfNeeded() {
    auto& d = defaults();
    if (!d.objectForKey("firstGameStart").isNull()) return;
    Value rated = d.objectForKey("kStarpromptLaunchDate");
    d.setDoubleForKey(rated.isNull() ? Clock::now() : rated.asDouble(), "firstGameStart");
}

// --- Activation ------------------------------------------------------------------------

void AppDelegate::applicationDidBecomeActive() {
    Platform::get().facebook().handleDidBecomeActive();
    Director::get().resume();
    resumeApp();
}

void AppDelegate::resumeApp() {
    NotificationHandler::cancelAllNotifications();
    noticesScheduled_ = false;
    loadChartBoost();
    continueResumeAppWithSaveGameRestore();
}

void AppDelegate::continueResumeAppWithSaveGameRestore() {
    social().savegameRestorerStart();
    continueResumeApp();
}

void AppDelegate::continueResumeApp() {
    authenticateLocalPlayer();
    if (!isBackupResolving()) {
        auto& s = social();
        s.cleanFriendsAskedForHelpTime();
        s.cleanReceivedRequestsForInvitations();
        s.cleanFriendsIAskedForHelpTime();
        s.cleanSentRequestsForInvitations();
        s.cleanSentFriendRequests();
        s.cleanSentInvitations();
        s.cleanSentHelp();
        s.setShouldReceiveFromServer(true);
        s.setExiting(false);
    }
    if (didStart_) continueResume();
}

void AppDelegate::continueResume() {
    if (isBackupResolving()) return;
    if (storeViewLoaded()) {
        if (!inTutorial()) {
            showInterstitialsNowAndAfterDelay();
            if (auto state = player()) state->gameCenter.activeSessionTime = 0;
        }
        if (auto hud = HudLayer::existing()) hud->checkNetworkStatus();
        social().checkForNeededHelpOrInvitations();
        social().refreshInvitationsRemaining();
        if (auto hud = HudLayer::existing()) hud->commerce().refreshSaleSticky();
        auto& shop = commerce();
        auto state = player();
        if (!shop.isInAppOpened() && shop.isSale() && state && state->isSalePopupAllowed() &&
            !inTutorial() && !shop.hasActiveInAppOffer()) {
            if (auto hud = HudLayer::get()) hud->openers().addLuckyCharmsMenu();
            state->setNumOfDisplayedSalePopups(state->numOfDisplayedSalePopups() + 1);
        }
        auto floor = floorOnScreen();
        if (floor && floor->checkForBlockedDoors()) {
            if (auto layer = GameLayer::existing())
                layer->updateEarningsWithPopup(wasAppInBackground_);
        }
        // Resigning always stops the periodic save, so it starts again whenever the
        // play scene runs, whatever the doors of the floor on screen.
        if (auto scene = GameScene::get()) scene->scheduleQuickSave();
    }
    wasAppInBackground_ = false;
}

// --- Foreground ------------------------------------------------------------------------

void AppDelegate::applicationWillEnterForeground() {
    NotificationCenter::defaultCenter().postNotificationName("ApplicationWillEnterForeground");
    Director::get().startAnimation();
    commerce().appRatingAppLaunched();
    foregroundApp();
}

void AppDelegate::foregroundApp() {
    gForegroundPending = true;
    continueForeground();
    commerce().reportEvent("USER_ENTER_GAME");
    if (isBackupResolving()) {
        if (!updates().updating()) calculateBackupResolving();
        StartMenu::showInternetHUD();
    }
}

void AppDelegate::continueForeground() {
    if (isBackupResolving()) return;
    // The flag waits for the store view: the play scene runs this again once loaded.
    if (!gForegroundPending || !storeViewLoaded()) return;
    auto layer = GameLayer::existing();
    if (!(layer && layer->isEditing())) {
        if (auto floor = floorOnScreen()) floor->setEditing(false);
    }
    RewardsPopup::create()->checkForReward();
    updates().mainCheckForOffers();
    if (Quests::isInstallQuestActive()) social().checkOtherInstalls();
    gForegroundPending = false;
}

// --- Resigning, background, termination -----------------------------------------------

void AppDelegate::endTask(BackgroundTaskId& task) {
    if (task == kInvalidBackgroundTask) return;
    Platform::get().application().endBackgroundTask(task);
    task = kInvalidBackgroundTask;
}

void AppDelegate::applicationWillResignActive() {
    auto& app = Platform::get().application();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    savegameBti_ = app.beginBackgroundTask([weak] {
        if (auto self = weak.lock()) self->endTask(self->savegameBti_);
    });
    // The first answer of the social server from now on ends it, whatever it answers.
    ServerCommunicator::setSaveTaskEnder([weak] {
        if (auto self = weak.lock()) self->endTask(self->savegameBti_);
    });
    if (updates().updating()) {
        updateBti_ = app.beginBackgroundTask([weak] {
            if (auto self = weak.lock()) self->endTask(self->updateBti_);
        });
    }
    Director::get().pause();
    pauseApp();
    // No save upload follows without an account or during the tutorial.
    if (social().username().empty() || inTutorial()) endTask(savegameBti_);
    if (gcViewControllerShown_) Platform::get().gameCenter().dismissSignInView();
}

void AppDelegate::pauseApp() {
    if (isBackupResolving() || !storeViewLoaded()) return;
    social().setExiting(true);
    // Resigning on the way to the end leaves the save to the end, which makes it a moment
    // later: one save, uploaded once. (The end makes none while the restore dialog shows.)
    if (!ending_ || defaults().boolForKey("restoreDialogActive")) play::quickSave();
    NotificationHandler::cancelAllNotifications();
    if (GameSettings::sharedGameSettings().pushNotifications())
        NotificationHandler::scheduleAllNotifications();
    noticesScheduled_ = true;
    if (auto scene = GameScene::get()) scene->unscheduleQuickSave();
}

void AppDelegate::applicationDidEnterBackground() {
    NotificationCenter::defaultCenter().postNotificationName("ApplicationDidEnterBackground");
    wasAppInBackground_ = true;
    Director::get().stopAnimation();
    backgroundApp();
}

void AppDelegate::backgroundApp() {
    if (isBackupResolving() || !storeViewLoaded()) return;
    reportResourseStats();
    if (auto floor = floorOnScreen()) floor->setEditing(true);
    saleEnded();
}

void AppDelegate::reportResourseStats() {
    auto state = player();
    Dictionary stats{
        {"level", state ? state->playerLevel() : 0},
        {"coins", state ? state->playerMoney() : 0},
        {"gems", state ? state->playerGems() : 0},
        {"friends", isBackupResolving() ? 0 : social().friendsCount()},
        {"money", defaults().floatForKey("totalMoneySpent")},
    };
    commerce().reportEventWithDictValue("PLAYER_STATS", stats);
}

void AppDelegate::applicationWillTerminate() {
    Platform::get().facebook().close();
    GACloseSession();
    auto& app = Platform::get().application();
    BackgroundTaskId task = app.beginBackgroundTask(nullptr);
    stopApp();
    Director::get().end();
    endTask(task);
}

void AppDelegate::stopApp() {
    // The end comes right after resigning, which scheduled the same notices from the same
    // paused game: scheduling them again would only tell each one twice.
    if (!noticesScheduled_) {
        NotificationHandler::cancelAllNotifications();
        if (GameSettings::sharedGameSettings().pushNotifications())
            NotificationHandler::scheduleAllNotifications();
    }
    if (!isBackupResolving()) social().setExiting(true);
    if (!defaults().boolForKey("restoreDialogActive")) play::quickSave();
    // The save just made is the game's last: it is on its way to the server, and the game
    // ends once it is there, or once the few seconds a leaving game gets are over (it then
    // goes at the next start). Only the network runs meanwhile: nothing changes the game.
    if (!isBackupResolving()) social().finishSendingSave(kEndUploadSeconds, endWaitWatch_);
    GameState::purge();
}

// --- Other call-backs ------------------------------------------------------------------

void AppDelegate::applicationDidReceiveMemoryWarning() {
    removeUnusedProfilesAndTextures();
}

void AppDelegate::removeUnusedProfilesAndTextures() {
    dropUnusedArt();
}

bool AppDelegate::shouldNormalizeTime() {
    return defaults().boolForKey("__gameState_shouldNormalizeTimestamps");
}

void AppDelegate::applicationSignificantTimeChange() {
    Director::get().setNextDeltaTimeZero(true);
}

void AppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const Data& token) {
    // The token identifies this device to the push service: it goes to the server
    // only, never to the log.
    log("Received the remote-notification token");
    if (isBackupResolving()) return;
    social().setPushNotificationToken(Digest::toHex(token));
    social().sendDeviceToken();
}

void AppDelegate::didFailToRegisterForRemoteNotificationsWithError(const std::string& error) {
    log("Failed to get token, error: " + error);
}

bool AppDelegate::applicationHandleOpenURL(const std::string& url) {
    return Platform::get().facebook().handleOpenURL(url);
}

void AppDelegate::motionEnded(int subtype) {
    if (subtype == kShakeMotion && AppStatus::current().saleMultiplier != kSaleMultiplier)
        saleStarted();
}

void AppDelegate::handleLifecycleEvent(LifecycleEvent event) {
    if (terminated_) return;
    auto post = [](const char* name) {
        NotificationCenter::defaultCenter().postNotificationName(name);
    };
    switch (event) {
        case LifecycleEvent::BecomeActive:
            if (active_) return;
            if (inBackground_) handleLifecycleEvent(LifecycleEvent::EnterForeground);
            active_ = true;
            if (sessionPaused_) log("Session resumed");
            sessionPaused_ = false;
            applicationDidBecomeActive();
            post(kApplicationDidBecomeActiveNotification);
            return;
        case LifecycleEvent::ResignActive:
            if (!active_) return;
            active_ = false;
            // One line for the game, whatever its parts (settings, analytics, events) pause.
            log("Session paused");
            sessionPaused_ = true;
            applicationWillResignActive();
            post(kApplicationWillResignActiveNotification);
            return;
        case LifecycleEvent::EnterBackground:
            if (inBackground_) return;
            handleLifecycleEvent(LifecycleEvent::ResignActive);
            inBackground_ = true;
            applicationDidEnterBackground();
            post(kApplicationDidEnterBackgroundNotification);
            return;
        case LifecycleEvent::EnterForeground:
            if (!inBackground_) return;
            inBackground_ = false;
            applicationWillEnterForeground();
            post(kApplicationWillEnterForegroundNotification);
            return;
        case LifecycleEvent::Terminate:
            ending_ = true;
            handleLifecycleEvent(LifecycleEvent::ResignActive);
            terminated_ = true;
            applicationWillTerminate();
            post(kApplicationWillTerminateNotification);
            return;
        case LifecycleEvent::MemoryWarning:
            applicationDidReceiveMemoryWarning();
            post(kApplicationDidReceiveMemoryWarningNotification);
            return;
        case LifecycleEvent::SignificantTimeChange:
            applicationSignificantTimeChange();
            post(kApplicationSignificantTimeChangeNotification);
            return;
        case LifecycleEvent::Shake:
            motionEnded(kShakeMotion);
            return;
    }
}

// --- The shake sale ----------------------------------------------------------------------

float AppDelegate::getSaleMultiplier() {
    return AppStatus::current().saleMultiplier;
}

void AppDelegate::saleStarted() {
    if (inTutorial()) return;
    AppStatus::current().saleMultiplier = kSaleMultiplier;
    if (!sharedAppDelegate()->isBackupResolving()) {
        if (auto layer = GameLayer::existing()) layer->saleStarted();
    }
    Achievments::updateAchievement(1);
}

void AppDelegate::saleEnded() {
    AppStatus::current().saleMultiplier = 1.0f;
    if (!sharedAppDelegate()->isBackupResolving()) {
        if (auto layer = GameLayer::existing()) layer->stopSaleAction();
    }
}

// --- Version bookkeeping and backup resolving ----------------------------------------

void AppDelegate::resolveUpdateConflicts() {
    auto& d = defaults();
    double current = VersionText::number(Platform::get().application().bundleVersion());
    double stored = d.doubleForKey("appVersion");
    if (current <= stored) return;
    d.setDoubleForKey(current, "appVersion");

    char key[64];
    std::snprintf(key, sizeof key, "isMdrDeleted%f", stored);
    if (d.boolForKey(key)) return;

    // The downloaded content belonged to the old version: drop it once.
    fs::path folder = Paths::documentPath("mdrData");
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        if (it->path().filename() == kMacosxFolder) continue;
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
    d.setBoolForKey(true, key);

    if (static_cast<float>(updates().updateVersion()) > kBaseUpdateVersion) {
        d.setBoolForKey(true, kIsResolvingKey);
    } else {
        updates().setUpdateVersion(kBaseUpdateVersion);
    }
}

void AppDelegate::calculateBackupResolving() {
    auto& d = defaults();
    float version = static_cast<float>(updates().updateVersion());
    if (version > kBaseUpdateVersion && !folderHasEntries(Paths::documentPath("mdrData"))) {
        // The content the update version promises is gone (a restored backup, or the
        // clean-up after an application update): fetch every package again.
        // The flag is stored before the request: an update server that cannot be asked lets
        // the player in at once, and the stored flag keeps the repair for later.
        setIsBackupResolving(true);
        updates().setUpdateVersion(kBaseUpdateVersion);
        d.setIntegerForKey(1, kCurrentUpdateKey);
        d.setBoolForKey(true, kIsResolvingKey);
        updates().requestUpdate();
    } else if (d.boolForKey(kIsResolvingKey)) {
        setIsBackupResolving(true);
        updates().requestUpdate();
    }
}

// --- Outside services ---------------------------------------------------------------------

void AppDelegate::postGameCenterLogin(bool usable) {
    std::shared_ptr<void> object =
        usable ? std::shared_ptr<void>(shared_from_this()) : std::make_shared<Value>(false);
    NotificationCenter::defaultCenter().postNotificationName(kGamecenterLogin, object);
}

void AppDelegate::recordLocalPlayer() {
    auto& gameCenter = Platform::get().gameCenter();
    if (!isBackupResolving()) {
        auto& s = social();
        // Another player signed in (or the first one): their friends are not ours.
        if (s.gamecenterId() != gameCenter.localPlayerId()) s.setShouldReloadAllFriends(true);
        s.setGamecenterId(gameCenter.localPlayerId());
        s.setGamecenterName(gameCenter.localPlayerAlias());
    }
    Achievments::receiveDescriptions();
}

void AppDelegate::authenticateLocalPlayer() {
    if (!GameState::isGameCenterAPIAvailable()) {
        postGameCenterLogin(false);
        return;
    }
    auto& gameCenter = Platform::get().gameCenter();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    if (VersionText::compare(Platform::get().application().systemVersion(), "6.0") < 0) {
        gameCenter.authenticateWithCompletion([weak](bool authenticated) {
            auto self = weak.lock();
            if (!self) return;
            if (authenticated) self->recordLocalPlayer();
            self->postGameCenterLogin(true);
        });
    } else if (gameCenter.localPlayerIsAuthenticated()) {
        recordLocalPlayer();
        postGameCenterLogin(true);
    } else {
        gameCenter.setAuthenticateHandler([weak](bool signInViewOffered, bool) {
            auto self = weak.lock();
            if (!self) return;
            if (signInViewOffered) {
                self->gcViewControllerShown_ = true;
                Platform::get().gameCenter().presentSignInView();
            }
            self->postGameCenterLogin(true);
        });
    }
}

void AppDelegate::openSessionAllowLoginUI(bool allowLoginUI) {
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    Platform::get().facebook().openActiveSession(
        {"email", "user_location"}, allowLoginUI,
        [weak](FacebookSessionState state, const std::string& error) {
            if (auto self = weak.lock()) self->sessionStateChanged(state, error);
        });
}

void AppDelegate::sessionStateChanged(FacebookSessionState state, const std::string& error) {
    auto& center = NotificationCenter::defaultCenter();
    auto& facebook = Platform::get().facebook();
    if (state == FacebookSessionState::ClosedLoginFailed || state == FacebookSessionState::Closed) {
        center.postNotificationName("fbSessionStateClosed");
        facebook.closeAndClearTokenInformation();
    } else if (state == FacebookSessionState::Open ||
               state == FacebookSessionState::OpenTokenExtended) {
        center.postNotificationName("fbSessionStateOpen");
        // Asked at every opening: the session may belong to another user than the one stored.
        if (!isBackupResolving()) {
            std::weak_ptr<AppDelegate> weak = weak_from_this();
            facebook.requestMe([weak](const std::optional<Dictionary>& record, const std::string&) {
                auto self = weak.lock();
                if (!self || !record || self->isBackupResolving()) return;
                Value me(*record);
                if (!me["id"].isString() || me.getString("id").empty()) {
                    log("Facebook sent a player record without an id, ignored");
                    return;
                }
                if (me.getString("id") == social().facebookId()) return;
                social().setFacebookId(me.getString("id"));
                social().setEmail(me["email"].isString() ? me.getString("email") : "");
                social().setShouldReloadAllFriends(true);
            });
        }
    }
    if (!error.empty()) center.postNotificationName("fbError");
}

void AppDelegate::loadChartBoost() {
    auto& chartboost = Platform::get().chartboost();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    chartboost.startWithAppId(BundleInfo::string(BundleInfo::kChartboostAppId),
                              BundleInfo::string(BundleInfo::kChartboostAppSignature),
                              [weak](const std::string& location) {
                                  auto self = weak.lock();
                                  return self && self->shouldDisplayInterstitial(location);
                              });
    chartboost.cacheMoreApps("Default");
}

bool AppDelegate::shouldDisplayInterstitial(const std::string& location) {
    (void)location;
    if (Platform::get().application().gameWindowIsKey()) return true;
    auto& chartboost = Platform::get().chartboost();
    chartboost.cacheInterstitial("Default");
    chartboost.cacheMoreApps("Default");
    return false;
}

void AppDelegate::showInterstitialsNowAndAfterDelay() {
    showInterstitalIfNeeded();
    long long delay = QuorSettings::settingForValue("chartBoostDelay").asInt();
    std::weak_ptr<AppDelegate> weak = weak_from_this();
    RunLoop::main().callAfter(static_cast<double>(delay), [weak] {
        if (auto self = weak.lock()) self->showInterstitalIfNeeded();
    });
}

void AppDelegate::showInterstitalIfNeeded() {
    auto state = player();
    int level = state ? state->playerLevel() : 0;
    if ((state && state->isUserSpending()) || level < 4) return;
    Platform::get().chartboost().showInterstitial("Game Screen");
    auto& d = defaults();
    if (isBackupResolving() || !d.objectForKey("lastPurchaseTime").isNull() ||
        d.boolForKey("removeAdsMessageShown") || level <= 5)
        return;
    if (auto hud = HudLayer::get()) {
        // The HUD lives for the whole run, so it guards the call-back.
        std::weak_ptr<HudLayer> weakHud = hud;
        hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
            "Disable advertisments",
            "Did you know that you can disable ads by buying even the smallest package of gems?",
            HudLayer::Callback::guardedBy(hud,
                                          [weakHud] {
                                              if (auto h = weakHud.lock())
                                                  h->openers().addLuckyCharmsMenu();
                                          }),
            2);
    }
    d.setBoolForKey(true, "removeAdsMessageShown");
}

void AppDelegate::GAinit() {
    auto& analytics = Platform::get().googleAnalytics();
    analytics.configure(true, 4, 20);
    analytics.createTracker(BundleInfo::string(BundleInfo::kGoogleAnalyticsTrackingId));
    analytics.set("&av", Platform::get().application().bundleVersion());
    GAStartSession();
}

void AppDelegate::GAStartSession() {
    auto& analytics = Platform::get().googleAnalytics();
    analytics.set("&cd", "Application_Started_Screen");
    analytics.sendScreenView(Dictionary{{"&sc", "start"}});
}

void AppDelegate::GACloseSession() {
    Platform::get().googleAnalytics().sendScreenView(Dictionary{{"&sc", "end"}});
}

void AppDelegate::initAdjust() {
    Platform::get().adjust().start(BundleInfo::string(BundleInfo::kAdjustAppToken), "production");
}

void AppDelegate::initHockeyApp() {
    auto& hockey = Platform::get().hockeyApp();
    hockey.configure(BundleInfo::string(BundleInfo::kHockeyAppIdentifier));
    hockey.setCrashManagerStatus(HockeyApp::kCrashManagerStatusAutoSend);
    hockey.start();
    hockey.authenticateInstallation();
}

ItemInfo AppDelegate::infoForItem(int itemId) {
    ItemInfo info;
    if (itemId >= 210000 && itemId < 211000) {
        int gems = itemId - 210000;
        info.itemId = itemId;
        info.name = "Instant sew for " + std::to_string(gems) + " gems";
        info.desc = "This is instant sew of clothing.";
        info.category = "Instant Sew";
        info.priceGems = gems;
        int picture = 8 - std::min((gems + 3) / 3, 7);
        if (auto file = Paths::findResource("diamond" + std::to_string(picture) + ".png"))
            info.thumbPicture = readFile(*file);
        return info;
    }
    // The catalogue in the order merchandise, item, floor tile, wall.
    auto& catalogue = GameProfile::get();
    auto piece = catalogue.getMerchandiseWithId(itemId);
    auto item = piece ? nullptr : catalogue.getItemWithId(itemId);
    std::shared_ptr<const ProfileObject> object;
    if (piece) {
        object = piece;
    } else if (item) {
        object = item;
    } else if (auto tile = catalogue.getTileWithId(itemId)) {
        object = tile;
    } else {
        object = catalogue.getWallWithId(itemId);
    }
    if (!object) return info;
    info.itemId = itemId;
    info.name = object->objectName();
    info.desc = object->objectDescription();
    info.priceCoins = object->priceCoinsFromPlist();
    info.priceGems = object->priceGemsFromPlist();
    info.extra = Dictionary{{"unlockLevel", object->unlockLevel()}};
    if (piece) {
        static const char* const kClassNames[] = {"Top", "Bottom", "Shoe", "Accessories",
                                                  "Perfume"};
        int c = piece->merchClass();
        info.category = c >= 0 && c < 5 ? kClassNames[c] : "";
    } else if (item) {
        info.category = item->category();
    }
    info.thumbPicture = resourceBytes("thumb" + std::to_string(itemId) + ".png");
    return info;
}

}  // namespace boutique
