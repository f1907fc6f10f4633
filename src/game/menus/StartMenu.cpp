/*
 * Builds and runs the title menu layer. The two factories differ only in whether the menu stands
 * over a running game and whether the restore overlays are set up; setAppearance then lays out the
 * backdrop, title, ribbons and buttons and slides the title in. Every button handler first asks
 * shoulBlockButton, which, like shouldDisplayHUD, reads the social restorer's state, the
 * "userAskedForRestore" default and AppStatus's backupResolving flag. setHUD raises a top and a
 * bottom overlay while a restore runs and hands the top one to watchResolving, whose timer calls
 * updateResolving until the restore ends. Web addresses go through openUrl, which uses the opener
 * set with setUrlOpener or else spawns xdg-open and waits for it on a detached thread.
 */
#include "game/menus/StartMenu.h"

#include <spawn.h>
#include <sys/wait.h>

#include <thread>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/ProgressOverlay.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TransparentMenu.h"
#include "engine/TransparentMenuItem.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/UpdateClient.h"
#include "game/kit/AppStatus.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/Alerts.h"
#include "game/menus/ProfileMenu.h"
#include "game/menus/SettingsMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "platform/Platform.h"

// Handed to posix_spawnp so the spawned opener inherits this process's environment.
extern char** environ;

namespace boutique {

namespace {
// Shared by every menu; while it is empty, openUrl falls back to openWithDesktop.
StartMenu::UrlOpener gUrlOpener;

// Looked up again on each call through GameServices, so the restorer's state is read fresh every
// time.
SocialService& social() {
    return GameServices::get().social();
}

// Reads the update number from the defaults; for example, 3 gives "Restoring update #3".
std::string restoreUpdateText() {
    return "Restoring update #" +
           std::to_string(UserDefaults::standard().integerForKey("__backupResolver_currentUpdate"));
}
}  // namespace

// The opener replaces the previous one for all later openUrl calls; an empty function brings back
// the desktop path.
void StartMenu::setUrlOpener(UrlOpener opener) {
    gUrlOpener = std::move(opener);
}

bool StartMenu::openWithDesktop(const std::string& url, std::function<void()> refusedLater) {
    // The address goes to the opener as one argument: nothing in it reaches a shell.
    std::string program = "xdg-open";
    // The argument vector follows the exec convention: the program name, then the address, then a
    // null terminator; the const_cast only fits the char* array that posix_spawnp takes.
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // A spawn failure answers false at once, and refusedLater is not called on this path, so the
    // caller reports it itself.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    // The opener may wait for the browser it started until that closes: it is waited for on
    // a worker of its own, and a refusal reaches the log from the main thread.
    std::thread([pid, url, refusedLater = std::move(refusedLater)] {
        int status = 0;
        // The page counts as opened only if this child was reaped and exited normally with status
        // 0; a nonzero exit or death by a signal counts as a refusal.
        const bool opened =
            waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        if (!opened) {
            // Posting to the main run loop keeps the log and refusedLater off the worker thread;
            // the callback may run after the menu is gone.
            RunLoop::main().post([url, refusedLater] {
                log("Failed to open url:" + url);
                if (refusedLater) refusedLater();
            });
        }
    }).detach();
    // True means only that the opener started, not that a page was shown.
    return true;
}

// isLoadedFromGame_ must be set before setAppearance, which branches on it. Only this factory
// calls setHUD, so a menu over a running game never shows restore overlays. Pop-ups stay blocked
// until startGame clears the flag.
std::shared_ptr<StartMenu> StartMenu::create() {
    auto menu = std::make_shared<StartMenu>();
    menu->setIsTouchEnabled(true);
    menu->isLoadedFromGame_ = false;
    AppStatus::current().blockPopups = true;
    menu->setAppearance();
    menu->setHUD();
    return menu;
}

std::shared_ptr<StartMenu> StartMenu::createFromGame() {
    auto menu = std::make_shared<StartMenu>();
    menu->setIsTouchEnabled(true);
    menu->isLoadedFromGame_ = true;
    AppStatus::current().blockPopups = true;
    menu->setAppearance();
    return menu;
}

StartMenu::StartMenu() = default;
StartMenu::~StartMenu() = default;

// --- Decisions ------------------------------------------------------------------------------

bool StartMenu::shouldDisplayHUD() const {
    // True while a restore the player asked for is unfinished, that is, with restorer state at
    // most 9 and restoring not completed; otherwise it follows backupResolving.
    auto& s = social();
    if (UserDefaults::standard().boolForKey("userAskedForRestore") &&
        s.savegameRestorerState() <= 9 && !s.savegameRestorerDidCompleteRestoring()) {
        return true;
    }
    return AppStatus::current().backupResolving;
}

bool StartMenu::shoulBlockButton() const {
    auto& s = social();
    const bool asked = UserDefaults::standard().boolForKey("userAskedForRestore");
    const int state = s.savegameRestorerState();
    // With a restore requested, the bound is state 9. Without one, the state must be at most 2 and
    // the restorer must be waiting for a login. For example, with no request, state 2 and waiting,
    // the button is blocked; with state 3 it falls through to backupResolving.
    const bool condition = asked ? state <= 9 : (state <= 2 && s.savegameRestorerWaitingForLogin());
    if (condition && !s.savegameRestorerDidCompleteRestoring()) return true;
    return AppStatus::current().backupResolving;
}

// --- Building -------------------------------------------------------------------------------

void StartMenu::setAppearance() {
    // h and v scale positions, and I, IH and IV scale images. hd turns "ribbon.png" into the pair
    // "ribbon.png" and "ribbon-hd.png" and lets ScreenProfile pick one.
    const Size win = Director::get().getWinSize();
    const float W = win.width;
    const float h = ScreenProfile::getHorizontalScaleFactor();
    const float v = ScreenProfile::getVerticalScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float IH = ScreenProfile::getImageHorizontalScaleFactor();
    const float IV = ScreenProfile::getImageVerticalScaleFactor();
    auto hd = [](const char* name) {
        std::string normal = name;
        auto dot = normal.rfind('.');
        return ScreenProfile::chooseResourceHdImage(
            normal, normal.substr(0, dot) + "-hd" + normal.substr(dot));
    };

    // The launch picture is shown only over a running game, centred and turned by -90 degrees.
    if (isLoadedFromGame_) {
        std::string picture = ScreenProfile::isIPhone5() ? "Default-568h@2x.png"
                                                         : ScreenProfile::chooseResourceHdImage(
                                                               "Default.png", "Default-ipad.png");
        if (auto backdrop = Sprite::createWithFile(picture)) {
            backdrop->setAnchorPoint(Point(0.5f, 0.5f));
            backdrop->setPosition(W / 2, win.height / 2);
            backdrop->setRotation(-90);
            addChild(backdrop);
        }
    }

    // The title starts 5 points past the right edge so that its animation below can slide it in.
    // It sits at z 2, above the menus at z 1.
    auto title = Sprite::createWithFile(hd("load_title.png"));
    if (title) {
        title->setAnchorPoint(Point(0, 0.5f));
        title->setPosition(W + 5, 285 * v);
        title->setScaleX(IH);
        title->setScaleY(IV);
        addChild(title, 2);
    }

    const bool gameCenter = GameState::isGameCenterAPIAvailable();
    // Without the API, playY equals 110 v, so the first two ribbons are drawn at the same height.
    const float playY = gameCenter ? 160 * v : 110 * v;
    auto ribbon = [&](float y) {
        if (auto r = Sprite::createWithFile(hd("ribbon.png"))) {
            r->setAnchorPoint(Point(1, 0));
            r->setPosition(W, y);
            r->setScale(I);
            addChild(r);
        }
    };
    ribbon(playY);
    ribbon(110 * v);
    ribbon(60 * v);

    auto button = [&](const char* normal, const char* active, void (StartMenu::*op)(), Point anchor,
                      Point at) {
        auto item = ImageMenuItem::itemFromNormalImage(hd(normal), hd(active), weakCall(op));
        item->setAnchorPoint(anchor);
        item->setPosition(at);
        item->setScale(I);
        return item;
    };
    // Only the images differ; both buttons call startGame.
    auto play = isLoadedFromGame_ ? button("continue_button.png", "continue_button_active.png",
                                           &StartMenu::startGame, Point(1, 0), Point(W, playY))
                                  : button("play_button.png", "play_button_active.png",
                                           &StartMenu::startGame, Point(1, 0), Point(W, playY));
    playButton_ = play;
    auto moreGames = button("moregames_button.png", "moregames_button_active.png",
                            &StartMenu::showMoreGames, Point(1, 0), Point(W, 60 * v));
    auto support =
        button("support_button.png", "support_button_selected.png", &StartMenu::openForum,
               Point(0, 0.5f), Point(0, 230 * ScreenProfile::getEnlargingScaleFactor()));
    auto menu = Menu::menuWithItems({play, moreGames, support});
    menu->setPosition(0, 0);
    addChild(menu, 1);

    // Settings and profile share one anchor and one position, the right edge at 10 v.
    auto transparent = [&](const char* normal, const char* active, void (StartMenu::*op)()) {
        auto item =
            TransparentMenuItem::itemFromNormalImage(hd(normal), hd(active), {}, weakCall(op));
        item->setAnchorPoint(Point(1, 0));
        item->setPosition(W, 10 * v);
        item->setScale(I);
        return item;
    };
    auto settings =
        transparent("settings_button.png", "settings_button_active.png", &StartMenu::showSettings);
    auto profile =
        transparent("profile_button.png", "profile_button_active.png", &StartMenu::showProfile);
    profile->setTutorialEnabled(true);
    // The walkthrough points at the profile button only over a running game.
    if (isLoadedFromGame_) WalkthroughManager::sharedWalkthroughManager().pointAtProfile(profile);
    auto pair = std::make_shared<TransparentMenu>();
    pair->addChild(settings);
    pair->addChild(profile);
    pair->setAnchorPoint(Point(0, 0));
    pair->setPosition(0, 0);
    addChild(pair, 1);

    if (title) {
        // The title takes a 0.16 s slide to W/2 - 240 h, then four squash steps totalling 0.44 s
        // (0.08 + 3 × 0.12) that end at the resting scale IH by IV.
        title->runAction(Sequence::create({MoveTo::create(0.16f, Point(W / 2 - 240 * h, 285 * v)),
                                           ScaleTo::create(0.08f, 0.6f * IH, 1.4f * IV),
                                           ScaleTo::create(0.12f, 0.4f * IH, 1.6f * IV),
                                           ScaleTo::create(0.12f, 1.2f * IH, 0.8f * IV),
                                           ScaleTo::create(0.12f, IH, IV)}));
    }
}

// --- Restore overlays -----------------------------------------------------------------------

void StartMenu::setHUD() {
    // The bottom overlay only informs: it hides after 5 s and removes itself, while the top one is
    // kept and watched.
    if (shouldDisplayHUD()) {
        hudTop_ = ProgressOverlay::showHUDAddedToViewAnimated(true);
        hudTop_->setDimBackground(true);
        hudTop_->setLabelText("Please Wait");
        hudTop_->setLabelFont("Helvetica-Bold", 14);
        hudTop_->setDetailsLabelText("");
        hudTop_->setDetailsLabelFont("Helvetica", 11);
        hudTop_->setCustomView(Sprite::createWithFile("37x-Checkmark.png"));
        watchResolving(hudTop_);

        hudBottom_ = ProgressOverlay::showHUDAddedToViewAnimated(true);
        hudBottom_->setMode(ProgressOverlay::Mode::Text);
        hudBottom_->setLabelText("Restoring Modaria");
        hudBottom_->setLabelFont("Helvetica-Bold", 12);
        hudBottom_->setDetailsLabelText(
            "Modaria has been restored. Your save game and textures are being downloaded.");
        hudBottom_->setDetailsLabelFont("Helvetica", 10);
        hudBottom_->setMargin(10);
        hudBottom_->setYOffset(120);
        hudBottom_->setRemoveFromSuperViewOnHide(true);
        hudBottom_->hideAfterDelay(true, 5.0f);
    }
    // hudTop_ survives from an earlier call, so a later setHUD with no restore running still
    // refreshes that overlay.
    if (!hudTop_) return;
    // This picks the same mode the watch would, so the overlay is right before the first tick.
    if (social().savegameRestorerState() <= 9) {
        hudTop_->setMode(ProgressOverlay::Mode::Indeterminate);
        hudTop_->setDetailsLabelText("Trying to restore existing savegame for Modaria");
    } else if (AppStatus::current().backupResolving) {
        showRepairProgress(*hudTop_);
    }
}

void StartMenu::showRepairProgress(ProgressOverlay& top) {
    // While the saved game waits for repaired content, no percentage is shown, only an
    // explanation.
    if (AppStatus::current().repairAwaitsSaveContent) {
        // The saved game needs what the repair brings back: it waits, and so does Play.
        top.setMode(ProgressOverlay::Mode::Indeterminate);
        top.setLabelText("Restore Continues Later");
        top.setDetailsLabelText(
            "Your saved game needs content from the update server; it opens once that arrives");
        return;
    }
    top.setMode(ProgressOverlay::Mode::Determinate);
    top.setLabelText("Please Wait");
    top.setDetailsLabelText(restoreUpdateText());
    top.setProgress(UpdateClient::installed().percentDownloaded());
}

void StartMenu::watchResolving(const std::shared_ptr<ProgressOverlay>& top) {
    // The overlay's own timer asks on the main thread, where the restorer, the defaults and
    // the download's progress change, so nothing reads them while they are written. Each
    // overlay has its watch: a later setHUD's pair leaves the earlier one to end as it would.
    // The watch holds neither the menu nor the overlay; a menu let go hides its overlay.
    std::weak_ptr<StartMenu> menu = std::static_pointer_cast<StartMenu>(shared_from_this());
    std::weak_ptr<ProgressOverlay> overlay = top;
    top->schedule(
        kResolvingWatch,
        [menu, overlay, round = 0](float) mutable {
            auto top = overlay.lock();
            if (!top) return;
            auto self = menu.lock();
            // The menu is gone, so the watch stops and the overlay hides instead of ticking on.
            if (!self) {
                top->unschedule(kResolvingWatch);
                top->hide(true);
            } else if (!self->updateResolving(*top, ++round)) {
                top->unschedule(kResolvingWatch);
            }
        },
        kResolvingInterval);
}

bool StartMenu::updateResolving(ProgressOverlay& top, int round) {
    if (social().savegameRestorerState() <= 9) {
        top.setMode(ProgressOverlay::Mode::Indeterminate);
        top.setDetailsLabelText("Trying to restore existing savegame for Modaria");
    } else if (AppStatus::current().backupResolving) {
        showRepairProgress(top);
    }
    // At 0.05 s per turn, rounds 10, 20 and so on check the network about every 0.5 s.
    if (round % 10 == 0) showInternetHUD();
    if (shouldDisplayHUD()) return true;
    // Custom view mode shows the checkmark sprite given in setHUD.
    top.setMode(ProgressOverlay::Mode::CustomView);
    // The resolver flag still being set means the server did not finish, so a different last word
    // is shown.
    if (UserDefaults::standard().boolForKey("__backupResolver_isResolving")) {
        // The update server did not answer: the game goes on, the content comes later.
        top.setLabelText("Restore Continues Later");
        top.setDetailsLabelText("Your new content is downloaded once the server answers");
    } else {
        top.setLabelText("Completed");
        top.setDetailsLabelText("");
    }
    // The last word stays two seconds.
    top.hideAfterDelay(true, kLastWordSeconds);
    return false;
}

void StartMenu::showInternetHUD() {
    // The overlay is found by its tag, so repeated calls never stack overlays: it hides when the
    // network returns and is created only if unreachable and absent.
    const bool reachable = Platform::get().reachability().isReachable();
    auto overlay = ProgressOverlay::HUDForViewWithTag(kInternetOverlayTag);
    if (reachable && overlay) {
        overlay->hide(true);
    } else if (!reachable && !overlay) {
        auto hud = ProgressOverlay::showHUDAddedToViewAnimated(true);
        hud->setMode(ProgressOverlay::Mode::Text);
        hud->setLabelText("Internet Required");
        hud->setLabelFont("Helvetica-Bold", 12);
        hud->setDetailsLabelText(
            "Internet connection is required for restoring Modaria! Please check your "
            "connection.");
        hud->setDetailsLabelFont("Helvetica", 10);
        hud->setMargin(10);
        hud->setYOffset(-120);
        hud->setRemoveFromSuperViewOnHide(true);
        hud->setTag(kInternetOverlayTag);
    }
}

// --- Buttons --------------------------------------------------------------------------------

void StartMenu::startGame() {
    // A blocked Play does nothing; otherwise the restorer is ended and pop-ups are allowed again
    // before any path below.
    if (shoulBlockButton()) return;
    social().savegameRestorerEnd();
    AppStatus::current().blockPopups = false;
    // A save taken back from the server replaced the one loaded at the start, and a start
    // spent waiting for a content repair loaded none: the store opens from the save on disk.
    if (!isLoadedFromGame_ && !GameStateBase::getDidFinishLoadState()) GameState::loadState();
    // Over a running game this check is skipped; the answer to the question decides whether
    // startGame runs again.
    if (!isLoadedFromGame_ && GameStateBase::holdsRefusedSaves()) {
        askBeforeStartingOver();
        return;
    }
    if (isLoadedFromGame_) {
        // Over a running game, the game layer is shown again and this menu removes itself instead
        // of starting a scene.
        if (auto layer = GameLayer::existing()) layer->setVisible(true);
        removeFromParent(true);
    } else {
        GameScene::startGame();
    }
}

void StartMenu::askBeforeStartingOver() {
    // The saves that could not be read stay where they are (and a copy beside them) until the
    // player says a new game may take their place.
    AppStatus::current().blockPopups = true;
    AlertRequest request{"Saved Game Not Read",
                         "Your saved game could not be read. It stays as it is until you start "
                         "a new game in its place.",
                         {"Not Now", "New Game"}};
    Alerts::get().show(std::move(request),
                       [weak = std::weak_ptr<StartMenu>(
                            std::static_pointer_cast<StartMenu>(shared_from_this()))](int button) {
                           auto self = weak.lock();
                           // Button 1 is "New Game". Any other answer, or a menu already released,
                           // does nothing.
                           if (!self || button != 1) return;
                           GameStateBase::startOverRefusedSaves();
                           // The second startGame passes shoulBlockButton and the loaded-state
                           // check again.
                           self->startGame();
                       });
}

void StartMenu::showMoreGames() {
    if (shoulBlockButton()) return;
    // The ad service's page of the maker's other games, cached again for the next time.
    auto& chartboost = Platform::get().chartboost();
    // The service calls are made only when the page is available.
    if (!chartboost.moreAppsAvailable()) {
        // Not on this computer: the player hears it rather than tapping into nothing.
        Alerts::get().show(
            {"More games", "The page of our other games is not available on this computer.", {}},
            [](int) {});
        return;
    }
    chartboost.showMoreApps("Default");
    chartboost.cacheMoreApps("Default");
}

void StartMenu::showSettings() {
    if (shoulBlockButton()) return;
    // Both sub-menus go in at z 10, above everything this layer builds.
    auto settings = SettingsMenu::create();
    settings->setAnchorPoint(Point(0, 0));
    settings->setPosition(0, 0);
    addChild(settings, 10);
}

void StartMenu::showProfile() {
    if (shoulBlockButton()) return;
    // The profile walkthrough borrows the tutorial's lock to lead the player here.
    if (TutorialManager::sharedTutorialManager().isInTutorial())
        WalkthroughManager::sharedWalkthroughManager().nextStep();
    auto profile = ProfileMenu::create();
    profile->setAnchorPoint(Point(0, 0));
    profile->setPosition(0, 0);
    addChild(profile, 10);
}

void StartMenu::openForum() {
    if (shoulBlockButton()) return;
    const std::string url = kForumUrl;
    // A computer without a browser to open the forum in says so rather than tapping into
    // nothing.
    auto tell = [] {
        Alerts::get().show(
            {"Forum",
             "The forum cannot be opened: a web browser is not available on this computer.",
             {}},
            [](int) {});
    };
    // tell serves both paths: directly when the opener fails at once, or later on the main thread
    // when the desktop opener refuses. A refusal therefore gets one alert on either path.
    if (!openUrl(url, tell)) {
        log("Failed to open url:" + url);
        tell();
    }
}

bool StartMenu::openUrl(const std::string& url, std::function<void()> refusedLater) {
    // An installed opener alone decides, and it never receives refusedLater; its false answer is
    // handled like a failed spawn.
    return gUrlOpener ? gUrlOpener(url) : openWithDesktop(url, std::move(refusedLater));
}

}  // namespace boutique
