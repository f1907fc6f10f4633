/*
 * Builds the first scene and runs start-up as a chain of scheduled steps, each of which
 * unschedules itself before scheduling the next. init shows the splash and the waiting overlay.
 * loadingStep0 then defers to loadingStep1, which starts the app and hides the overlay.
 * loadingDone follows kStepInterval later and adds the title menu made by the shared factory.
 */
#include "game/shell/LoadingScene.h"

#include "engine/Director.h"
#include "engine/ProgressOverlay.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/RestoreProgress.h"

namespace boutique {

namespace {
// Shared by every LoadingScene and empty until setStartMenuFactory is called.
LoadingScene::StartMenuFactory gStartMenuFactory;
}

void LoadingScene::setStartMenuFactory(StartMenuFactory factory) {
    gStartMenuFactory = std::move(factory);
}

std::shared_ptr<LoadingScene> LoadingScene::create() {
    auto scene = std::make_shared<LoadingScene>();
    scene->init();
    return scene;
}

void LoadingScene::init() {
    setAnchorPoint(Point(0, 0));
    Size window = Director::get().getWinSize();
    // The launch picture is stored upright, as the device shows it before the game.
    std::string picture = ScreenProfile::isIPhone5() ? "Default-568h@2x.png"
                                                     : ScreenProfile::chooseResourceHdImage(
                                                           "Default.png", "Default-ipad.png");
    if (auto splash = Sprite::createWithFile(picture)) {
        // A 270 degree turn shows the upright launch picture in the landscape view.
        splash->setRotation(270);
        splash->setPosition(window.width / 2, window.height / 2);
        addChild(splash);
        splash_ = splash;
    }

    hud_ = ProgressOverlay::showHUDAddedToViewAnimated(true);
    hud_->setSquare(true);
    hud_->setLabelText("Please Wait");
    hud_->setDetailsLabelText("starting game ...");

    // Scheduled with no interval, so its only job is to move startApp out of init into a later
    // tick.
    schedule("loadingStep0", [this](float dt) { loadingStep0(dt); });
}

void LoadingScene::loadingStep0(float) {
    // Each step removes its own schedule first, so it runs once even though the scheduler would
    // repeat it.
    unschedule("loadingStep0");
    schedule(
        "loadingStep1", [this](float dt) { loadingStep1(dt); }, kStepInterval);
}

void LoadingScene::loadingStep1(float) {
    unschedule("loadingStep1");
    // startApp runs from a scheduled step rather than from init, so the splash and overlay already
    // exist when it is called.
    AppDelegate::sharedAppDelegate()->startApp();
    if (hud_) {
        // Once faded out it leaves the view: nothing else will ever take it away.
        hud_->setRemoveFromSuperViewOnHide(true);
        hud_->hide(true);
        // Dropping the pointer makes hud() report none from here on.
        hud_.reset();
    }
    schedule(
        "loadingDone", [this](float dt) { loadingDone(dt); }, kStepInterval);
}

void LoadingScene::loadingDone(float) {
    unschedule("loadingDone");
    // With no factory a plain node fills the slot, and the restore progress below may be attached
    // to it.
    startMenu_ = gStartMenuFactory ? gStartMenuFactory() : Node::create();
    startMenu_->setAnchorPoint(Point(0, 0));
    startMenu_->setPosition(0, 0);
    // Until the title menu has its own overlay, its slot still tells of the repair.
    if (!gStartMenuFactory && AppDelegate::sharedAppDelegate()->isBackupResolving())
        startMenu_->addChild(RestoreProgress::create());
    addChild(startMenu_);
}

}  // namespace boutique
