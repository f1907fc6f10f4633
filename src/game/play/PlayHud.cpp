/*
 * Turns play-scene requests into calls on the HUD layer: notices and questions, menus, guide
 * bubbles and tooltips, edit buttons, fly-up amounts and the swap between own and neighbour
 * buttons. The HUD is looked up on each call through `HudLayer::get` or `HudLayer::existing`, and
 * when the lookup gives nothing the call does nothing. Call-backs handed to the HUD are wrapped
 * with `guardedBy(hud, …)`. `settleWhatTheLastRunOwed` also reads and changes the loaded game
 * state and quest progress.
 */
#include "game/play/PlayHud.h"

#include "engine/Menu.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "game/data/GameState.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/Quests.h"
#include "game/store/Item.h"
#include "game/store/Machine.h"

namespace boutique {

void PlayHud::message(const std::string& title, const std::string& text) {
    // Only the title is logged. The notice is shown with option value 1 and has no call-back.
    log("HUD message: " + title);
    if (auto hud = HudLayer::get())
        hud->displayNotificationWithTitleAndMessageAndOptions(title, text, 1);
}

void PlayHud::question(const std::string& title, const std::string& text,
                       std::function<void()> onYes) {
    log("HUD question: " + title);
    auto hud = HudLayer::get();
    if (!hud) return;
    // Without a yes action the notice uses option value 3 and carries no target.
    if (!onYes) {
        hud->displayNotificationWithTitleAndMessageAndOptions(title, text, 3);
        return;
    }
    // The HUD lives for the whole run, so it guards the call-back.
    hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        title, text, HudLayer::Callback::guardedBy(hud, std::move(onYes)), 3);
}

void PlayHud::question(const std::string& title, const std::string& text,
                       std::function<void()> onYes, std::function<void()> onNo) {
    auto hud = HudLayer::existing();
    // When `existing` finds no HUD, this falls back to the one-action form, which uses `get`; the
    // no action is dropped on that path.
    if (!hud) return question(title, text, std::move(onYes));
    log("HUD question: " + title + ": " + text);
    hud->displayNotificationWithTitleAndMessageTargetYesSelectorYesTargetNoSelectorNo(
        title, text, HudLayer::Callback::guardedBy(hud, std::move(onYes)),
        HudLayer::Callback::guardedBy(hud, std::move(onNo)));
}

void PlayHud::updateReputation() {
    if (auto hud = HudLayer::existing()) hud->updateReputation();
}

void PlayHud::displayUpdateEarnings(int coins) {
    log("HUD: Good to have you back! " + std::to_string(coins) + " coins earned while away");
    // At a start the store view books the earnings while it is being built, before the play
    // scene puts the HUD up: the box waits in the HUD's queue for it.
    if (auto hud = HudLayer::get()) hud->displayUpdateEarnings(coins);
}

void PlayHud::settleWhatTheLastRunOwed() {
    auto state = GameState::loaded();
    if (!state) return;
    // The owed prizes and fortune menus are shown before the show award is paid. Without a loaded
    // state, none of the steps run.
    if (auto hud = HudLayer::get()) {
        hud->challenge().displayOwedPrizes();
        hud->openers().showOwedFortuneMenus();
    }
    const int coins = state->rewards.showAwardCoinsOwed;
    const int xp = state->rewards.showAwardXpOwed;
    // Either amount being positive pays both. For example, 0 coins and 50 experience is still paid
    // and announced as "0 coins and 50 experience".
    if (coins > 0 || xp > 0) {
        state->payOwedShowAward(coins, xp);
        message("Fashion Show", stringWithFormat("Your award from your last fashion show: %d "
                                                 "coins and %d experience.",
                                                 coins, xp));
    }
    // The show counts for the quests after its award, as its OK would have counted it.
    if (const int steps = state->takeShowQuestStepsOwed(); steps > 0) {
        // -1 is passed as the action object; the quantity is the number of steps taken from the
        // state.
        Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kFashionShowFinished, -1,
                                                               steps);
    }
}

void PlayHud::notEnough(bool gems) {
    auto hud = HudLayer::get();
    if (!hud) return;
    // `notEnough` opens the purchase menus directly, while `askToBuy` below goes through the
    // not-enough prompts.
    if (gems) {
        hud->openers().addLuckyCharmsMenu();
    } else {
        hud->openers().addCoinsMenu();
    }
}

namespace {
// The shop on the HUD, when one is open.
ShopScreen* openShop() {
    auto hud = HudLayer::existing();
    if (!hud) return nullptr;
    // `dynamic_cast` gives null when the functional-items menu is not a `ShopScreen`, so
    // `closeShop`, `minimizeShop` and `notEnoughMoney` then do nothing.
    return dynamic_cast<ShopScreen*>(hud->getFunctionalItemsMenu().get());
}
}  // namespace

void PlayHud::askToBuy(bool gems) {
    auto hud = HudLayer::get();
    if (!hud) return;
    if (gems) {
        hud->openers().notEnoughGems();
    } else {
        hud->openers().notEnoughCoins();
    }
}

void PlayHud::closeShop() {
    if (auto shop = openShop()) shop->exitMenu();
}

void PlayHud::showFlipedArrowAtPosition(Point point) {
    if (auto hud = HudLayer::existing()) hud->guides().showFlipedArrowAtPosition(point);
}

void PlayHud::showTapBubble(Bubble kind, Point screenPoint) {
    auto hud = HudLayer::existing();
    if (!hud) return;
    // Bubbles take HUD node coordinates, so the screen point is converted first. The switch covers
    // all three bubble kinds.
    const Point at = hud->convertToNodeSpace(screenPoint);
    switch (kind) {
        case Bubble::Place:
            hud->guides().showTapToPlaceOnPosition(at);
            break;
        case Bubble::Hire:
            hud->guides().showTapToHireOnPosition(at);
            break;
        case Bubble::Buy:
            hud->guides().showTapToBuyOnPosition(at);
            break;
    }
}

void PlayHud::hideTapToBuy() {
    if (auto hud = HudLayer::existing()) hud->guides().hideTapToBuy();
}

void PlayHud::hideItemLabel() {
    // Passing a null item to the label call is how the item label is hidden.
    if (auto hud = HudLayer::existing()) hud->guides().showLabelForItemAtPosition(nullptr, Point());
}

void PlayHud::showBuyButtons() {
    if (auto hud = HudLayer::existing()) hud->edit().showBuyButtons();
}

void PlayHud::showEditButtons(bool sellerSelected) {
    auto hud = HudLayer::existing();
    if (!hud) return;
    hud->edit().showEditButtons();
    // Rotate and storage are hidden after the full set is shown, so a selected seller gets the
    // edit buttons without those two.
    if (sellerSelected) {
        hud->edit().hideRotateButton();
        hud->edit().hideStorageButton();
    }
}

void PlayHud::hideEditButtons() {
    if (auto hud = HudLayer::existing()) hud->edit().hideEditButtons();
}

void PlayHud::showManageMerchButtons() {
    if (auto hud = HudLayer::existing()) hud->edit().showManageMerchButtons();
}

void PlayHud::hideManageMerchButtons() {
    if (auto hud = HudLayer::existing()) hud->edit().hideManageMerchButtons();
}

void PlayHud::releaseSelection(std::weak_ptr<Item>& selection) {
    // An expired selection returns at once. In that case the label and buttons are not hidden
    // either.
    auto object = selection.lock();
    if (!object) return;
    object->setSelected(false);
    object->setEditing(false);
    object->setTint(GameLayer::kTintNone);
    // The weak pointer is reset after the object's flags and tint are cleared, so the caller's
    // selection reads empty afterwards.
    selection.reset();
    hideItemLabel();
    hideEditButtons();
    hideManageMerchButtons();
}

void PlayHud::showCancelPlaceMerchButton() {
    if (auto hud = HudLayer::existing()) hud->edit().showCancelPlaceMerchButton();
}

void PlayHud::hideCancelPlaceMerchButton() {
    if (auto hud = HudLayer::existing()) hud->edit().hideCancelPlaceMerchButton();
}

void PlayHud::minimizeShop() {
    if (auto shop = openShop()) shop->minimize();
}

void PlayHud::priceFlyUp(Point screenPoint, int coins, int gems) {
    // Gems win over coins: a price of 120 coins and 2 gems flies up as -2 charms only, while 120
    // coins and 0 gems flies up as -120 coins. Amounts are negated because they are spent.
    if (gems >= 1) {
        if (auto hud = HudLayer::existing()) {
            hud->displayCharmsAtPositionWithPrice(hud->convertToNodeSpace(screenPoint),
                                                  -float(gems));
        }
    } else {
        coinsFlyUp(screenPoint, -float(coins));
    }
}

void PlayHud::coinsFlyUp(Point screenPoint, float coins) {
    if (auto hud = HudLayer::existing()) {
        hud->displayCoinsAtPositionWithPrice(hud->convertToNodeSpace(screenPoint), coins);
    }
}

void PlayHud::xpFlyUp(Point screenPoint) {
    if (auto hud = HudLayer::existing()) {
        hud->displayXPAddedAnimation(hud->convertToNodeSpace(screenPoint));
    }
}

void PlayHud::toolTip(const std::string& text, Point screenPoint, bool autoHide) {
    // The tooltip gets the screen point as it is, unlike the bubbles and fly-ups, which convert it
    // into HUD space.
    if (auto hud = HudLayer::get())
        hud->guides().showToolTipWithTextAtPositionAutoHide(text, screenPoint, autoHide);
}

void PlayHud::showMachineMenu(Machine& machine) {
    // `shared_from_this` requires the machine to be owned by a shared_ptr already.
    if (auto hud = HudLayer::get()) hud->openers().showMachineMenu(machine.shared_from_this());
}

void PlayHud::showMerchStatusMenu(Machine& machine) {
    if (auto hud = HudLayer::get()) hud->openers().showMerchStatusMenu(machine.shared_from_this());
}

void PlayHud::notEnoughMoney() {
    if (auto shop = openShop()) shop->restore();
}

void PlayHud::tutorialBuy() {
    if (auto hud = HudLayer::existing()) hud->tutorialBuy();
}

void PlayHud::removeToolTip() {
    if (auto hud = HudLayer::existing()) hud->guides().removeToolTip();
}

void PlayHud::keepToolTipClear() {
    if (auto hud = HudLayer::existing()) hud->guides().keepToolTipClear();
}

void PlayHud::showGiftMenu(int itemId, bool mystery, const std::shared_ptr<Node>& gift) {
    if (auto hud = HudLayer::get()) hud->openers().showGiftMenuMystery(itemId, mystery, gift);
}

void PlayHud::openRewardItemsMenu() {
    if (auto hud = HudLayer::get()) hud->openers().openRewardItemsMenu();
}

void PlayHud::addToScene(Node& scene, int tag, int z) {
    auto hud = HudLayer::get();
    if (!hud) return;
    // The HUD is taken from any previous parent without cleanup, then reset to the origin before
    // it is added with the given z and tag. This lets the same HUD move between scenes.
    if (hud->getParent()) hud->removeFromParent(false);
    hud->setAnchorPoint(Point(0, 0));
    hud->setPosition(0, 0);
    scene.addChild(hud, z, tag);
}

void PlayHud::showNeighborButtons(bool allowGifts) {
    auto hud = HudLayer::existing();
    if (!hud) return;
    // The own buttons are removed before the neighbour buttons are shown. The social-points child
    // is hidden when gifts are not allowed, and a missing menu or child is skipped.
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

void PlayHud::hideFloorMenu() {
    if (auto hud = HudLayer::existing()) hud->floorMenu().hideFloorMenuItems();
}

void PlayHud::openCloseFloorMenu() {
    if (auto hud = HudLayer::get()) hud->floorMenu().openCloseFloorMenu();
}

void PlayHud::closeFloorMenu() {
    auto hud = HudLayer::existing();
    // `openCloseFloorMenu` toggles, so it is called only while the menu is open; otherwise closing
    // would open it.
    if (hud && hud->floorMenu().getIsFloorMenuOpened()) hud->floorMenu().openCloseFloorMenu();
}

void PlayHud::setMainButtonsVisible(bool visible) {
    auto hud = HudLayer::existing();
    // A HUD without a buttons node is left as it is.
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
