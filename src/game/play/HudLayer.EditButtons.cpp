// The buttons that act on the object selected in the store view: rotate, sell and store in
// edit mode, rotate alone while a new object waits to be placed, the delete-merchandise button
// for the goods on a container in normal play, and the Cancel button that stands in for the
// Design button while a machine's goods are being placed.

#include "game/play/HudLayer.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "foundation/Log.h"
#include "game/play/GameLayer.h"

namespace boutique {

namespace {
void setShown(const std::shared_ptr<MenuItem>& button, bool shown) {
    if (button) button->setVisible(shown);
}
}  // namespace

void HudLayer::showEditButtons() {
    setShown(rotateBtn_, true);
    setShown(sellBtn_, true);
    setShown(storeBtn_, true);
}

void HudLayer::showBuyButtons() {
    setShown(rotateBtn_, true);
    setShown(sellBtn_, false);
    setShown(storeBtn_, false);
}

void HudLayer::hideRotateButton() {
    setShown(rotateBtn_, false);
}

void HudLayer::hideStorageButton() {
    setShown(storeBtn_, false);
}

void HudLayer::hideEditButtons() {
    setShown(rotateBtn_, false);
    setShown(sellBtn_, false);
    setShown(storeBtn_, false);
    hideManageMerchButtons();
}

void HudLayer::showManageMerchButtons() {
    setShown(deleteMerchBtn_, true);
}

void HudLayer::hideManageMerchButtons() {
    setShown(deleteMerchBtn_, false);
}

void HudLayer::showCancelPlaceMerchButton() {
    setShown(functionalBtn_, false);
    setShown(cancelAddingMerchBtn_, true);
}

void HudLayer::hideCancelPlaceMerchButton() {
    setShown(cancelAddingMerchBtn_, false);
    if (!functionalBtn_) return;
    functionalBtn_->setVisible(true);
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const Size win = Director::get().getWinSize();
    functionalBtn_->runAction(
        MoveTo::create(kDesignSlideSeconds, Point(win.width - 30 * e, 30 * e)));
}

void HudLayer::cancelPlaceMerch() {
    hideCancelPlaceMerchButton();
    if (auto layer = GameLayer::existing()) layer->setGameMode(GameLayer::kModeNormal);
    if (getIsFloorMenuOpened()) openCloseFloorMenu();
}

void HudLayer::rotateItem() {
    if (auto layer = GameLayer::existing()) layer->rotateSelectedObject();
}

void HudLayer::sellItemClicked() {
    // The question is about the object selected now: the player may select another one
    // while it waits in the queue, and Yes must not sell that one instead.
    auto layer = GameLayer::existing();
    std::weak_ptr<Item> asked = layer ? layer->selectedObject() : nullptr;
    displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        "Sell Item", "Are you sure you want to sell this item?",
        Callback::guardedBy(shared_from_this(),
                            [asked] {
                                auto layer = GameLayer::existing();
                                auto object = asked.lock();
                                if (!layer || !object || layer->selectedObject() != object) {
                                    log("HUD: the object asked about is no longer selected; "
                                        "nothing is sold");
                                    return;
                                }
                                layer->deleteSelectedObject();
                            }),
        3);
}

void HudLayer::deleteItem() {
    if (auto layer = GameLayer::existing()) layer->deleteSelectedObject();
}

void HudLayer::storeItem() {
    if (auto layer = GameLayer::existing()) layer->storeItem();
}

void HudLayer::deleteMerch() {
    if (auto layer = GameLayer::existing()) layer->deleteSelectedMerch();
}

}  // namespace boutique
