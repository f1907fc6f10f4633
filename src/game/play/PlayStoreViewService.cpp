/*
 * Answers the StoreViewService's questions from the store view (GameLayer), the play scene
 * (GameScene) and the HudLayer, looking each one up at the time of the call. When the store view
 * or HUD is absent, a query gets a neutral answer (false, 0, a zoom of 1, an empty point) and a
 * command does nothing. Calls that open menus ask HudLayer::get(), while those that only read or
 * update ask HudLayer::existing(). showFloorNotice is the one entry for the floors' notices and
 * sends each kind to the private helper for it.
 */
#include "game/play/PlayStoreViewService.h"

#include <charconv>

#include "engine/BitmapFontLabel.h"
#include "engine/MenuItem.h"
#include "foundation/Log.h"
#include "game/data/StoreObject.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/PlayHud.h"
#include "game/play/RewardsPopup.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"

namespace boutique {

namespace {
// The store view's mode while the player places merchandise.
constexpr int kMerchGameMode = 6;

// The store view as it stands: the lower parts never make one by asking.
std::shared_ptr<GameLayer> layer() {
    return GameLayer::existing();
}
}  // namespace

bool PlayStoreViewService::getDidFinishGameLayerLoad() {
    return GameLayer::getDidFinishGameLayerLoad();
}

bool PlayStoreViewService::isEditing() {
    auto l = layer();
    return l && l->isEditing();
}

int PlayStoreViewService::shownStoreType() {
    return GameLayer::shownStoreType();
}

int PlayStoreViewService::gameMode() {
    auto l = layer();
    // Without a store view the mode is 0, which is never kMerchGameMode, so a MachineReady notice
    // still shows its status menu then.
    return l ? l->gameMode() : 0;
}

float PlayStoreViewService::zoom() {
    auto l = layer();
    return l ? l->getScale() : 1.0f;
}

Point PlayStoreViewService::lastGoodPosition() {
    auto l = layer();
    return l ? l->lastGoodPosition() : Point();
}

int PlayStoreViewService::lastGoodDirection() {
    auto l = layer();
    return l ? l->lastGoodDirection() : 0;
}

void PlayStoreViewService::deselectObject() {
    if (auto l = layer()) l->deselectObject();
}

void PlayStoreViewService::setPlaceMerchWithMachine(int merchId, Machine& machine) {
    auto l = layer();
    if (!l) return;
    // The placement keeps the machine as a shared pointer, got back through shared_from_this and
    // cast down to Machine, so the machine must already be owned by a shared_ptr.
    l->merchPlacement().setPLaceMerchWithMachine(
        merchId, std::dynamic_pointer_cast<Machine>(machine.shared_from_this()));
}

void PlayStoreViewService::updateEarningsWithPopup(bool popup) {
    if (auto l = layer()) l->updateEarningsWithPopup(popup);
}

void PlayStoreViewService::saleStarted() {
    if (auto l = layer()) l->saleStarted();
}

void PlayStoreViewService::stopSaleAction() {
    if (auto l = layer()) l->stopSaleAction();
}

void PlayStoreViewService::reloadWallAndTileTextures() {
    if (auto l = layer()) l->reloadWallAndTileTextures();
}

bool PlayStoreViewService::checkForBlockedDoors() {
    auto l = layer();
    // True only when the view and its level both exist and the level reports a blocked door.
    auto level = l ? l->getLevel() : nullptr;
    return level && level->checkForBlockedDoors();
}

bool PlayStoreViewService::isNeighbor() {
    return GameScene::isNeighbor();
}

StoreViewService::CloudRoom PlayStoreViewService::cloudRoom() {
    CloudRoom room;
    // The HUD's obstacles and the view's opening geometry are filled independently, so either half
    // stays at its default when its owner is absent.
    if (auto hud = HudLayer::existing()) {
        room.hud = hud->cloudObstacles();
        room.hudAtMost = hud->cloudObstaclesAtMost();
    }
    if (auto l = layer()) {
        room.openingZoom = l->camera().openingZoom();
        // The opening transform is built only while the game level is the view's direct child. It
        // composes the level's transform to its parent, the camera's opening transform and, when
        // there is one, the view's parent transform to world, in that order. Otherwise
        // room.opening keeps its default.
        if (const auto& level = l->gameLevel(); level && level->getParent() == l.get()) {
            AffineTransform opening =
                level->nodeToParentTransform().concat(l->camera().openingTransform());
            if (const Node* parent = l->getParent())
                opening = opening.concat(parent->nodeToWorldTransform());
            room.opening = opening;
        }
    }
    return room;
}

bool PlayStoreViewService::removePopUpFromHud(PopUpLayer& popUp) {
    auto hud = HudLayer::existing();
    // False for a pop-up that is not on the HUD, or when there is no HUD. Otherwise the answer
    // says whether the queue's removal actually took the pop-up off the HUD.
    if (!hud || popUp.getParent() != hud.get()) return false;
    hud->popUps().removeCallBack(&popUp);
    // A screen a menu put on the HUD by itself (not through the queue) is not the queue's to
    // close: it leaves the HUD like any other parent.
    return popUp.getParent() != hud.get();
}

void PlayStoreViewService::checkNetworkStatus() {
    if (auto hud = HudLayer::existing()) hud->checkNetworkStatus();
}

void PlayStoreViewService::addLuckyCharmsMenu() {
    if (auto hud = HudLayer::get()) hud->openers().addLuckyCharmsMenu();
}

void PlayStoreViewService::addCoinsMenu() {
    if (auto hud = HudLayer::get()) hud->openers().addCoinsMenu();
}

void PlayStoreViewService::showSpecialOfferMenu(const Array& ids) {
    auto hud = HudLayer::get();
    if (!hud) return;
    // The ids come as numbers (a reply of the offer server) or as the "%d" keys of the stored
    // offers (a start within their time); both name the same catalogue records.
    std::vector<int> numbers;
    // For ids [12, "7", "x7", ""], the numbers are [12, 7]. "x7" and "" are logged and left out,
    // as is a value that is neither number nor string, since it reads as empty text.
    for (const Value& id : ids) {
        if (id.isNumber()) {
            numbers.push_back(static_cast<int>(id.asInt()));
            continue;
        }
        const std::string text = id.isString() ? id.asString() : std::string();
        int number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // from_chars must use up the whole text, so "7 " with a trailing space or "7a" is rejected
        // rather than read as 7.
        if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
            log("Special offers: the id '" + text + "' is no number; left out");
            continue;
        }
        numbers.push_back(number);
    }
    hud->openers().showSpecialOfferMenu(numbers);
}

void PlayStoreViewService::showMerchStatusMenu(Machine& machine) {
    if (auto hud = HudLayer::get()) hud->openers().showMerchStatusMenu(machine.shared_from_this());
}

void PlayStoreViewService::showMachineMenu(Machine& machine) {
    if (auto hud = HudLayer::get()) hud->openers().showMachineMenu(machine.shared_from_this());
}

void PlayStoreViewService::openExpandStoreMenuWitSize(Size size) {
    if (auto hud = HudLayer::get()) hud->openers().openExpandStoreMenuWitSize(size);
}

void PlayStoreViewService::showLabelForItemAtPosition(Item* item, Point screenPoint) {
    if (auto hud = HudLayer::existing()) {
        // The label is placed in the HUD's node space, so the screen point is converted first. The
        // tooltip below gets its screen point as given.
        hud->guides().showLabelForItemAtPosition(item, hud->convertToNodeSpace(screenPoint));
    }
}

void PlayStoreViewService::displayCoinsAtPositionWithPrice(Point screenPoint, float price) {
    // Coins and the XP animation go through PlayHud, which logs them when no HUD is on screen. The
    // XP number goes straight to the HUD.
    PlayHud::coinsFlyUp(screenPoint, price);
}

void PlayStoreViewService::displayXpAddedNumberWithAmount(Point screenPoint, float amount) {
    if (auto hud = HudLayer::existing()) {
        hud->displayXpAddedNumberWithAmount(hud->convertToNodeSpace(screenPoint), amount);
    }
}

void PlayStoreViewService::displayXPAddedAnimation(Point screenPoint) {
    PlayHud::xpFlyUp(screenPoint);
}

void PlayStoreViewService::showToolTipWithTextAtPositionAutoHide(const std::string& text,
                                                                 Point screenPoint, bool autoHide) {
    if (auto hud = HudLayer::get()) {
        hud->guides().showToolTipWithTextAtPositionAutoHide(text, screenPoint, autoHide);
    }
}

bool PlayStoreViewService::isFloorMenuOpened() {
    auto hud = HudLayer::existing();
    return hud && hud->floorMenu().getIsFloorMenuOpened();
}

void PlayStoreViewService::openCloseFloorMenu() {
    if (auto hud = HudLayer::get()) hud->floorMenu().openCloseFloorMenu();
}

void PlayStoreViewService::setSocialPointsLabel(int points) {
    auto hud = HudLayer::existing();
    // With no social-points label on the HUD, the number is dropped.
    if (hud && hud->getSpLbl()) hud->getSpLbl()->setString(std::to_string(points));
}

void PlayStoreViewService::startPrizeMode() {
    if (auto hud = HudLayer::existing()) hud->challenge().startPrizeMode();
}

void PlayStoreViewService::showExclamationOnShopMenu() {
    if (auto hud = HudLayer::existing()) hud->commerce().showExclamationOnShopMenu();
}

void PlayStoreViewService::checkForReward() {
    // Each check makes a new RewardsPopup and runs its check at once.
    RewardsPopup::create()->checkForReward();
}

void PlayStoreViewService::showFloorNotice(const FloorNotice& notice) {
    using Kind = FloorNotice::Kind;
    // Each kind reads only the notice fields it needs. Kinds naming a machine do nothing when the
    // machine is null.
    switch (notice.kind) {
        case Kind::Message:
            // A plain message box with one button that only closes it.
            if (auto hud = HudLayer::get()) {
                hud->displayNotificationWithTitleAndMessageAndOptions(notice.title, notice.text, 1);
            }
            break;
        case Kind::ExpandMenu:
            openExpandStoreMenuWitSize(notice.size);
            break;
        case Kind::ItemLabel:
            showLabelForItemAtPosition(notice.item, notice.point);
            break;
        case Kind::Coins:
            displayCoinsAtPositionWithPrice(notice.point, notice.amount);
            break;
        case Kind::XpNumber:
            displayXpAddedNumberWithAmount(notice.point, notice.amount);
            break;
        case Kind::XpAnimation:
            displayXPAddedAnimation(notice.point);
            break;
        case Kind::ToolTip:
            showToolTipWithTextAtPositionAutoHide(notice.text, notice.point, notice.autoHide);
            break;
        case Kind::CoinsMenu:
            addCoinsMenu();
            break;
        case Kind::MachineMenu:
            if (notice.machine) showMachineMenu(*notice.machine);
            break;
        case Kind::MachineReady:
            // While the player places merchandise the status menu would only get in the way.
            if (notice.machine && gameMode() != kMerchGameMode)
                showMerchStatusMenu(*notice.machine);
            break;
        case Kind::PlaceMachineWork:
            if (!notice.machine) break;
            // Placement starts with the machine's own merch id. The floor menu is then opened only
            // if it is shut, because openCloseFloorMenu toggles it and would otherwise close an
            // open menu.
            setPlaceMerchWithMachine(notice.machine->merchId(), *notice.machine);
            if (!isFloorMenuOpened()) openCloseFloorMenu();
            break;
        case Kind::Deselect:
            deselectObject();
            break;
        case Kind::SocialPoints:
            // The amount is truncated toward zero, so 12.7 shows as 12.
            setSocialPointsLabel(static_cast<int>(notice.amount));
            break;
    }
}

}  // namespace boutique
