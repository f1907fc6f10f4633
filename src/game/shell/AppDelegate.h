#pragma once
// The application's delegate: the start-up order, every change of the
// application's state, the shake that starts a store sale, the start-up repair of
// downloaded content and the game's contact with the outside services.
//
// Everything here runs on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "engine/TransitionCrossFade.h"
#include "foundation/Value.h"
#include "game/kit/AppStatus.h"
#include "game/kit/services/EndWaitWatch.h"
#include "game/kit/services/ItemInfo.h"
#include "game/shell/RootViewController.h"
#include "platform/Application.h"
#include "platform/Facebook.h"

namespace boutique {

class AppDelegate : public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr float kSaleMultiplier = 2.0f;
    static constexpr int kShakeMotion = 1;
    // The real seconds the end of the game waits for its save to reach the social server, as
    // the device lets a terminating game finish its work.
    static constexpr double kEndUploadSeconds = 5.0;

    static std::shared_ptr<AppDelegate> sharedAppDelegate();
    // Drops the delegate and the class's static state (between tests).
    static void purge();

    // --- Platform call-backs ------------------------------------------------------------
    bool applicationDidFinishLaunching();
    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    void applicationDidReceiveMemoryWarning();
    void applicationSignificantTimeChange();
    void didRegisterForRemoteNotificationsWithDeviceToken(const Data& token);
    void didFailToRegisterForRemoteNotificationsWithError(const std::string& error);
    bool applicationHandleOpenURL(const std::string& url);
    // The window's motion call-back; subtype 1 is a shake.
    void motionEnded(int subtype);

    // The runners' one entry for the desktop's life-cycle events. It keeps the device's
    // order of states: leaving for the background while active resigns first, coming
    // back becomes active through the foreground, and a repeated event is ignored.
    void handleLifecycleEvent(LifecycleEvent event);
    // Whether the game is active: launched and not resigned (nor in the background) since.
    bool isActive() const { return active_; }

    // Set by a runner: what the end's wait for the save upload tells it, and whether the player
    // asked to stop without waiting.
    void setEndWaitWatch(EndWaitWatch watch) { endWaitWatch_ = std::move(watch); }

    // Set by the window runner before launch: makes the window and the drawing view.
    void setGraphicsSetup(std::function<void()> setup) { graphicsSetup_ = std::move(setup); }
    // A fixed seed for the random sources (the headless runner's --seed) so that a run
    // replays exactly; without one, start-up seeds them from the clock.
    void setLaunchSeed(std::optional<std::uint32_t> seed) { launchSeed_ = seed; }
    // Set by a runner: asked by the start right before it reads the saved game. False stops
    // the start there, with nothing read and nothing written (a stop asked for while starting).
    void setBeforeReadingTheSave(std::function<bool()> goOn) {
        beforeReadingTheSave_ = std::move(goOn);
    }

    // --- Start-up and life cycle --------------------------------------------------------
    void startApp();
    void initLaunchDateIfNeeded();
    void resumeApp();
    void continueResumeAppWithSaveGameRestore();
    void continueResumeApp();
    void continueResume();
    void foregroundApp();
    void continueForeground();
    void pauseApp();
    void backgroundApp();
    void stopApp();
    void reportResourseStats();

    // Drops what nothing holds: unused character and item profiles, the bitmap-font
    // cache, unused sprite frames and textures.
    static void removeUnusedProfilesAndTextures();
    // Whether stored times are to be normalised on loading
    // ("__gameState_shouldNormalizeTimestamps").
    static bool shouldNormalizeTime();
    // Every orientation: the root view controller narrows it to landscape.
    static int supportedInterfaceOrientationsForWindow() { return 30; }

    // --- The shake sale ---------------------------------------------------------------
    static float getSaleMultiplier();
    static void saleStarted();
    static void saleEnded();

    // --- Version bookkeeping and backup resolving --------------------------------------
    void resolveUpdateConflicts();
    void calculateBackupResolving();
    // Kept in AppStatus, where the lower parts read it.
    bool isBackupResolving() const { return AppStatus::current().backupResolving; }
    void setIsBackupResolving(bool resolving) { AppStatus::current().backupResolving = resolving; }

    // --- Outside services -------------------------------------------------------------
    void authenticateLocalPlayer();
    void openSessionAllowLoginUI(bool allowLoginUI);
    void sessionStateChanged(FacebookSessionState state, const std::string& error);
    void loadChartBoost();
    bool shouldDisplayInterstitial(const std::string& location);
    void showInterstitalIfNeeded();
    // The interstitial rule now, and again after the remote setting "chartBoostDelay": when a
    // saved game opens and when the player comes back to it.
    void showInterstitialsNowAndAfterDelay();
    void GAinit();
    void GAStartSession();
    void GACloseSession();
    void initAdjust();
    void initHockeyApp();
    ItemInfo infoForItem(int itemId);

    // --- State read by the other subsystems -------------------------------------------
    bool didStart() const { return didStart_; }
    bool wasAppInBackground() const { return wasAppInBackground_; }
    BackgroundTaskId savegameBti() const { return savegameBti_; }
    void setSavegameBti(BackgroundTaskId id) { savegameBti_ = id; }
    BackgroundTaskId updateBti() const { return updateBti_; }
    void setUpdateBti(BackgroundTaskId id) { updateBti_ = id; }
    bool gcViewControllerShown() const { return gcViewControllerShown_; }
    RootViewController& viewController() { return viewController_; }

    // --- Screen profile and resources ---------------------------------------------------
    // Worked out once by the launch's graphics set-up (the runner's device screen); every
    // screen's layout reads them.
    static bool isPad() { return ScreenProfile::isPad(); }
    static bool isPadRetina() { return ScreenProfile::isPadRetina(); }
    static bool isRetina() { return ScreenProfile::isRetina(); }
    static bool isHD() { return ScreenProfile::isHD(); }
    static bool isIPhone5() { return ScreenProfile::isIPhone5(); }
    static float getDoubleOnIpadScaleFactor() {
        return ScreenProfile::getDoubleOnIpadScaleFactor();
    }
    static float getReducingScaleFactor() { return ScreenProfile::getReducingScaleFactor(); }
    static float getEnlargingScaleFactor() { return ScreenProfile::getEnlargingScaleFactor(); }
    static float getHorizontalScaleFactor() { return ScreenProfile::getHorizontalScaleFactor(); }
    static float getVerticalScaleFactor() { return ScreenProfile::getVerticalScaleFactor(); }
    static float getImageScaleFactor() { return ScreenProfile::getImageScaleFactor(); }
    static float getImageHorizontalScaleFactor() {
        return ScreenProfile::getImageHorizontalScaleFactor();
    }
    static float getImageVerticalScaleFactor() {
        return ScreenProfile::getImageVerticalScaleFactor();
    }
    static float getFontScaleFactor() { return ScreenProfile::getFontScaleFactor(); }
    static float getRetinaScaleFactor() { return ScreenProfile::getRetinaScaleFactor(); }
    static Point getScreenMiddle() { return ScreenProfile::getScreenMiddle(); }
    static float idealInterval() { return ScreenProfile::idealInterval(); }
    static std::string chooseResourceHdImage(std::string_view normal, std::string_view pad) {
        return ScreenProfile::chooseResourceHdImage(normal, pad);
    }
    static std::string chooseFontResourceHdImage(std::string_view normal, std::string_view hd) {
        return ScreenProfile::chooseFontResourceHdImage(normal, hd);
    }
    // Shows the scene through a cross-fade of 0.5 s, in place of the running scene, or as
    // the first scene when none runs.
    static void fadeToScene(std::shared_ptr<Scene> scene) {
        auto fade = TransitionCrossFade::create(0.5f, std::move(scene));
        Director& director = Director::get();
        if (director.getRunningScene()) {
            director.replaceScene(fade);
        } else {
            director.runWithScene(fade);
        }
    }

    // Only sharedAppDelegate makes one; public for make_shared.
    AppDelegate() = default;

private:
    void initScene();
    void recordLocalPlayer();
    void postGameCenterLogin(bool usable);
    void endTask(BackgroundTaskId& task);

    std::function<void()> graphicsSetup_;
    std::optional<std::uint32_t> launchSeed_;
    std::function<bool()> beforeReadingTheSave_;
    RootViewController viewController_;
    bool didStart_ = false;
    bool wasAppInBackground_ = false;
    BackgroundTaskId savegameBti_ = kInvalidBackgroundTask;
    BackgroundTaskId updateBti_ = kInvalidBackgroundTask;
    bool gcViewControllerShown_ = false;
    // The local notices were scheduled on resigning and nothing cancelled them since: the end
    // that follows leaves them as they are.
    bool noticesScheduled_ = false;
    // Where the application stands, for handleLifecycleEvent.
    bool active_ = false;
    bool inBackground_ = false;
    bool terminated_ = false;
    bool sessionPaused_ = false;  // told, so that becoming active again says it resumed
    // The end runs: resigning on its way makes no save of its own, the end's save follows.
    bool ending_ = false;
    EndWaitWatch endWaitWatch_;
};

}  // namespace boutique
