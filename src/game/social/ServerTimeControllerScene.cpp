/*
 * Runs the waiting scene that fetches the server time. beginTimeFetch remembers the running scene,
 * pushes this one, draws the launch picture and overlay, then registers itself as the client's
 * time delegate before asking. The client answers through continueLoading, which clears the
 * delegate, removes the appearance, pops and lets the remembered scene continue, or through
 * errorWithServerTimeRequest, which shows the retry alert. The alert's button brings the overlay
 * back and asks again. One shared scene lives in gScene until purge drops it, and the next call
 * then makes a fresh one.
 */
#include "game/social/ServerTimeControllerScene.h"

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/ProgressOverlay.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "game/kit/ui/TextButton.h"

namespace boutique {

namespace {
std::shared_ptr<ServerTimeControllerScene> gScene;
}

std::shared_ptr<ServerTimeControllerScene>
ServerTimeControllerScene::sharedServerTimeControllerScene() {
    if (!gScene) gScene = std::make_shared<ServerTimeControllerScene>();
    return gScene;
}

void ServerTimeControllerScene::purge() {
    gScene.reset();
}

void ServerTimeControllerScene::beginTimeFetch() {
    Director& director = Director::get();
    // Kept before the push, because after popScene this is the only way left to reach the scene
    // below and tell it to go on.
    backupScene_ = director.getRunningScene();
    director.pushScene(self());
    setAppearance();
    getServerTime();
}

void ServerTimeControllerScene::setAppearance() {
    setAnchorPoint(Point(0, 0));
    const Size window = Director::get().getWinSize();
    // The tall phone gets its own launch picture; otherwise the HD chooser picks between the phone
    // and tablet pictures.
    const std::string picture = ScreenProfile::isIPhone5() ? "Default-568h@2x.png"
                                                           : ScreenProfile::chooseResourceHdImage(
                                                                 "Default.png", "Default-ipad.png");
    if (auto splash = Sprite::createWithFile(picture)) {
        splash->setRotation(270);
        splash->setPosition(window.width / 2, window.height / 2);
        addChild(splash);
    }
    hud_ = ProgressOverlay::showHUDAddedToViewAnimated(true);
    hud_->setLabelText("Please Wait");
    hud_->setDetailsLabelText("connecting ...");
    hud_->setSquare(true);
}

void ServerTimeControllerScene::removeAppearance() {
    removeAllChildren(true);
    alert_.reset();
    if (hud_) {
        hud_->setRemoveFromSuperViewOnHide(true);
        hud_->hide(true);
        hud_.reset();
    }
}

void ServerTimeControllerScene::getServerTime() {
    auto client = ServerCommunicator::get();
    // Without a client no request goes out and no delegate is set, so the overlay stays until
    // getServerTime is called again.
    if (!client) return;
    client->setTimeSceneDelegate(std::static_pointer_cast<ServerTimeDelegate>(self()));
    client->getServerTime();
}

void ServerTimeControllerScene::continueLoading() {
    // Cleared first, so that a later time answer no longer reaches a scene that has already left.
    if (auto client = ServerCommunicator::get()) client->setTimeSceneDelegate({});
    removeAppearance();
    Director::get().popScene();
    // Null when the scene below does not implement ServerTimeProtocol, and then nobody is told.
    // The reference is dropped before the call so this scene stops holding it.
    auto below = std::dynamic_pointer_cast<ServerTimeProtocol>(backupScene_);
    backupScene_.reset();
    if (below) below->continueExecution();
}

void ServerTimeControllerScene::errorWithServerTimeRequest() {
    if (auto client = ServerCommunicator::get()) client->setTimeSceneDelegate({});
    showErrorAlert();
}

void ServerTimeControllerScene::showErrorAlert() {
    if (alert_) return;
    // The overlay takes every touch while it shows; the alert needs them.
    if (hud_) hud_->hide(false);
    const Size window = Director::get().getWinSize();
    auto alert = LayerColor::create(Color4B{0, 0, 0, 160});
    const Point middle(window.width / 2, window.height / 2);
    const Size panelSize(300, 130);
    auto panel = LayerColor::create(Color4B{45, 30, 45, 235}, panelSize.width, panelSize.height);
    panel->setPosition(middle.x - panelSize.width / 2, middle.y - panelSize.height / 2 + 5);
    alert->addChild(panel);
    auto title = TextLabel::labelWithString("Internet required", "Helvetica-Bold", 16);
    title->setPosition(middle.x, middle.y + 40);
    alert->addChild(title);
    auto message =
        TextLabel::labelWithString("Please check your internet connection...", "Helvetica", 12);
    message->setPosition(middle.x, middle.y + 12);
    alert->addChild(message);
    auto button = TextButton::bigButtonWithStringTargetSelector(
        "Try again", MenuItem::bind(self(), &ServerTimeControllerScene::tryAgain));
    auto menu = Menu::menuWithItems({button});
    menu->setPosition(middle.x, middle.y - 30);
    alert->addChild(menu);
    // Placed at z-order 10, above the launch picture.
    addChild(alert, 10, kAlertTag);
    alert_ = alert;
}

void ServerTimeControllerScene::alertViewClickedButtonAtIndex(int) {
    if (alert_) {
        alert_->removeFromParent(true);
        alert_.reset();
    }
    // Undoes the hide in showErrorAlert, so the overlay is back while the retry runs.
    if (hud_) hud_->show(false);
    getServerTime();
}

}  // namespace boutique
