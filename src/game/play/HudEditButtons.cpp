// The buttons that act on the object selected in the store view, and the Cancel button of
// goods placing. Each only asks the store view on screen; what it does with the selection is
// the store view's.

#include "game/play/HudEditButtons.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "foundation/Log.h"
#include "game/play/GameLayer.h"
#include "game/play/HudButtonArt.h"
#include "game/play/HudLayer.h"

namespace boutique {

namespace {

// A button not built yet is null and is skipped, so any show or hide call made before
// buildEditMenu or buildMerchButtons does nothing.
void setShown(const std::shared_ptr<MenuItem>& button, bool shown) {
    if (button) button->setVisible(shown);
}

// A button's action: the operation of the HUD's edit buttons while the HUD lives.
MenuItem::Callback editButtonAction(HudLayer& hud, void (HudEditButtons::*operation)()) {
    // The action holds the HUD only weakly: a button that outlives the HUD neither keeps it alive
    // nor calls into it. The HUD must already be held by a shared_ptr when the buttons are built.
    std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(hud.shared_from_this());
    return [weak, operation](MenuItem*) {
        // The member pointer is applied to whatever edit() returns on the live HUD at tap time,
        // not to an object captured when the button was built.
        if (auto live = weak.lock()) (live->edit().*operation)();
    };
}

}  // namespace

void HudEditButtons::buildEditMenu() {
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float y = ScreenProfile::getVerticalScaleFactor();
    // All three buttons share one column 50 enlarged points in from the right edge. By vertical
    // factor they stand store at 95, rotate at 155 and sell at 215, from bottom to top.
    const float x = Director::get().getWinSize().width - 50 * e;
    rotateBtn_ = hudart::imageButton("rotate.png", "rotate_selected.png",
                                     editButtonAction(hud_, &HudEditButtons::rotateItem),
                                     Point(0, 0), Point(x, 155 * y), Node::kInvalidTag);
    // Of the three buttons, only rotate is marked for the tutorial.
    rotateBtn_->setTutorialEnabled(true);
    sellBtn_ = hudart::imageButton("sell_item.png", "sell_selected.png",
                                   editButtonAction(hud_, &HudEditButtons::sellItemClicked),
                                   Point(0, 0), Point(x, 215 * y), Node::kInvalidTag);
    storeBtn_ = hudart::imageButton("storage-button.png", "storage_selected.png",
                                    editButtonAction(hud_, &HudEditButtons::storeItem), Point(0, 0),
                                    Point(x, 95 * y), Node::kInvalidTag);
    // All three start hidden; showEditButtons or showBuyButtons reveals them when the selection
    // calls for it.
    for (const auto& button : {rotateBtn_, sellBtn_, storeBtn_}) button->setVisible(false);
    // The menu order differs from the build order; each button carries its own position, so the
    // order does not place them.
    editButtons_ = Menu::menuWithItems({rotateBtn_, storeBtn_, sellBtn_});
    editButtons_->setPosition(Point(0, 0));
    editButtons_->setAnchorPoint(Point(0, 0));
    hud_.addChild(editButtons_, 1);
}

// Unlike buildEditMenu, this adds neither button to any node: the caller receives them and places
// them. The fields keep hold of them, so the show and hide calls and placesGoods still reach them
// afterwards.
HudEditButtons::MerchButtons HudEditButtons::buildMerchButtons() {
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const float w = Director::get().getWinSize().width;
    deleteMerchBtn_ = hudart::imageButton("delete_item.png", "",
                                          editButtonAction(hud_, &HudEditButtons::deleteMerch),
                                          Point(0, 0), Point(w - 35 * e, 70 * e), 0);
    // The button is anchored at its middle, 30 enlarged points in from the right and bottom edges.
    // hideCancelPlaceMerchButton slides the Design button back to this same corner.
    cancelAddingMerchBtn_ = hudart::imageButton(
        "cancle_adding_merch.png", "", editButtonAction(hud_, &HudEditButtons::cancelPlaceMerch),
        Point(0.5f, 0.5f), Point(w - 30 * e, 30 * e), 0);
    cancelAddingMerchBtn_->setOpacity(hudart::kFadedButton);
    // The offset is scaled by e / i. For example, with e = 2 and i = 2 the caption sits at (29,
    // 39).
    hudart::addCaption(*cancelAddingMerchBtn_, "Cancel", Point(29 * e / i, 39 * e / i));
    return {deleteMerchBtn_, cancelAddingMerchBtn_};
}

void HudEditButtons::showEditButtons() {
    setShown(rotateBtn_, true);
    setShown(sellBtn_, true);
    setShown(storeBtn_, true);
}

// While a new object waits to be placed, only rotate applies.
void HudEditButtons::showBuyButtons() {
    setShown(rotateBtn_, true);
    setShown(sellBtn_, false);
    setShown(storeBtn_, false);
}

void HudEditButtons::hideRotateButton() {
    setShown(rotateBtn_, false);
}

void HudEditButtons::hideStorageButton() {
    setShown(storeBtn_, false);
}

void HudEditButtons::hideEditButtons() {
    setShown(rotateBtn_, false);
    setShown(sellBtn_, false);
    setShown(storeBtn_, false);
    hideManageMerchButtons();
}

void HudEditButtons::showManageMerchButtons() {
    setShown(deleteMerchBtn_, true);
}

void HudEditButtons::hideManageMerchButtons() {
    setShown(deleteMerchBtn_, false);
}

void HudEditButtons::showCancelPlaceMerchButton() {
    // The Design button and Cancel share the corner, so one is hidden whenever the other shows.
    setShown(hud_.getFunctionalBtn(), false);
    setShown(cancelAddingMerchBtn_, true);
}

void HudEditButtons::hideCancelPlaceMerchButton() {
    setShown(cancelAddingMerchBtn_, false);
    const auto& design = hud_.getFunctionalBtn();
    // With no Design button, only Cancel is hidden.
    if (!design) return;
    design->setVisible(true);
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const Size win = Director::get().getWinSize();
    // The Design button slides from wherever it stands to Cancel's corner over kDesignSlideSeconds
    // (0.4 s).
    design->runAction(MoveTo::create(kDesignSlideSeconds, Point(win.width - 30 * e, 30 * e)));
}

void HudEditButtons::cancelPlaceMerch() {
    hideCancelPlaceMerchButton();
    if (auto layer = GameLayer::existing()) layer->setGameMode(GameLayer::kModeNormal);
    // openCloseFloorMenu toggles the menu, so the check keeps a closed menu from being opened
    // here.
    if (hud_.floorMenu().getIsFloorMenuOpened()) hud_.floorMenu().openCloseFloorMenu();
}

void HudEditButtons::rotateItem() {
    if (auto layer = GameLayer::existing()) layer->rotateSelectedObject();
}

void HudEditButtons::sellItemClicked() {
    // The question is about the object selected now: the player may select another one
    // while it waits in the queue, and Yes must not sell that one instead.
    auto layer = GameLayer::existing();
    // The weak pointer does not keep the object alive. It is empty when there is no layer or
    // nothing is selected, and then Yes sells nothing.
    std::weak_ptr<Item> asked = layer ? layer->selectedObject() : nullptr;
    hud_.displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        "Sell Item", "Are you sure you want to sell this item?",
        HudLayer::Callback::guardedBy(
            hud_.shared_from_this(),
            [asked] {
                auto layer = GameLayer::existing();
                auto object = asked.lock();
                // Yes sells nothing in three cases: no layer, the object destroyed, or another
                // object selected. For example, asked about A with B now selected, A != B, so
                // nothing is sold.
                if (!layer || !object || layer->selectedObject() != object) {
                    log("HUD: the object asked about is no longer selected; nothing is sold");
                    return;
                }
                layer->deleteSelectedObject();
            }),
        3);
}

void HudEditButtons::storeItem() {
    if (auto layer = GameLayer::existing()) layer->storeItem();
}

void HudEditButtons::deleteMerch() {
    if (auto layer = GameLayer::existing()) layer->deleteSelectedMerch();
}

bool HudEditButtons::placesGoods(const Node& node) const {
    // The test compares addresses only. Before buildMerchButtons both fields are null, so no real
    // node matches.
    return &node == deleteMerchBtn_.get() || &node == cancelAddingMerchBtn_.get();
}

}  // namespace boutique
