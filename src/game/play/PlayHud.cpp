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

void PlayHud::question(const std::string& title, const std::string& text,
                       std::function<void()> onYes, std::function<void()> onNo) {
    auto hud = HudLayer::existing();
    if (!hud) return question(title, text, std::move(onYes));
    log("HUD question: " + title + ": " + text);
    hud->displayNotificationWithTitleAndMessageTargetYesSelectorYesTargetNoSelectorNo(
        title, text, HudLayer::Callback::guardedBy(hud, std::move(onYes)),
        HudLayer::Callback::guardedBy(hud, std::move(onNo)));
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

void PlayHud::showTapBubble(Bubble kind, Point screenPoint) {
    const char* words = kind == Bubble::Place ? "place" : kind == Bubble::Hire ? "hire" : "buy";
    log(std::string("HUD: tap again to ") + words + " at (" + std::to_string(int(screenPoint.x)) +
        ", " + std::to_string(int(screenPoint.y)) + ")");
}

void PlayHud::hideTapToBuy() {}

void PlayHud::hideItemLabel() {
    GameServices::get().storeView().showLabelForItemAtPosition(nullptr, Point());
}

void PlayHud::showBuyButtons() {
    log("HUD: buy buttons shown");
}

void PlayHud::showEditButtons(bool sellerSelected) {
    log(sellerSelected ? "HUD: edit buttons shown without rotate and storage"
                       : "HUD: edit buttons shown");
}

void PlayHud::hideEditButtons() {}

void PlayHud::showManageMerchButtons() {
    log("HUD: merchandise buttons shown");
}

void PlayHud::hideManageMerchButtons() {
    if (auto hud = HudLayer::existing()) hud->hideManageMerchButtons();
}

void PlayHud::minimizeShop() {}

void PlayHud::priceFlyUp(Point screenPoint, int coins, int gems) {
    if (gems >= 1) {
        log("HUD: -" + std::to_string(gems) + " gems fly up");
    } else {
        GameServices::get().storeView().displayCoinsAtPositionWithPrice(screenPoint, -float(coins));
    }
}

void PlayHud::notEnoughMoney() {
    log("HUD: not enough money for another piece; the shop comes back with the store menus");
}

void PlayHud::tutorialBuy() {}

void PlayHud::removeToolTip() {}

void PlayHud::showGiftMenu(int itemId, bool mystery) {
    log("HUD: the gift menu for item " + std::to_string(itemId) + (mystery ? " (mystery)" : "") +
        " is not in this build yet");
}

void PlayHud::openRewardItemsMenu() {
    log("HUD: the collections menu is not in this build yet");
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
