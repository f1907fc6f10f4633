#include "game/play/PlayHud.h"

#include "engine/Menu.h"
#include "foundation/Log.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudLayer.h"

namespace boutique {

void PlayHud::message(const std::string& title, const std::string& text) {
    log("HUD message: " + title);
    GameServices::get().storeView().showMessage(title, text);
}

void PlayHud::question(const std::string& title, const std::string& text,
                       std::function<void()> onYes) {
    log("HUD question: " + title);
    GameServices::get().storeView().displayNotification(title, text, std::move(onYes), 3);
}

void PlayHud::updateLabels() {
    GameServices::get().storeView().updateLabels();
}

void PlayHud::displayUpdateEarnings(int coins) {
    log("HUD: Good to have you back! " + std::to_string(coins) + " coins earned while away");
    if (auto hud = HudLayer::existing()) hud->displayUpdateEarnings(coins);
}

void PlayHud::notEnough(bool gems) {
    if (gems) {
        GameServices::get().storeView().addLuckyCharmsMenu();
    } else {
        GameServices::get().storeView().addCoinsMenu();
    }
}

void PlayHud::closeShop() {
    // The shop comes with the store menus; nothing is open to close before them.
}

void PlayHud::showFlipedArrowAtPosition(Point point) {
    if (auto hud = HudLayer::existing()) hud->showFlipedArrowAtPosition(point);
}

void PlayHud::addToScene(Node& scene, int tag, int z) {
    auto hud = HudLayer::get();
    if (!hud) return;
    if (hud->getParent()) hud->removeFromParent(false);
    hud->setAnchorPoint(Point(0, 0));
    hud->setPosition(0, 0);
    scene.addChild(hud, z, tag);
}

void PlayHud::showNeighborButtons(bool allowGifts) {
    auto hud = HudLayer::existing();
    if (!hud) return;
    hud->removeHuduttons();
    hud->displayNeighboruttons();
    if (auto menu = hud->getNeighborButtons()) {
        if (auto points = menu->getChildByTag(HudLayer::kSocialPointsTag)) {
            points->setVisible(allowGifts);
        }
    }
}

void PlayHud::showOwnButtons() {
    auto hud = HudLayer::existing();
    if (!hud) return;
    hud->removeNeighboruttons();
    hud->displayHuduttons();
}

void PlayHud::setMainButtonsVisible(bool visible) {
    auto hud = HudLayer::existing();
    if (hud && hud->getButtons()) hud->getButtons()->setVisible(visible);
}

void PlayHud::hideActivityView() {
    if (auto hud = HudLayer::existing()) hud->hideActivityView();
}

void PlayHud::showStoreInfo() {
    if (auto hud = HudLayer::existing()) hud->displayStoreInfo();
}

void PlayHud::removeStoreInfo() {
    if (auto hud = HudLayer::existing()) hud->removeStoreInfo();
}

void PlayHud::openSocial() {
    if (auto hud = HudLayer::existing()) hud->openSocial();
}

}  // namespace boutique
