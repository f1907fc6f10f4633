#include "game/play/PlayStoreViewService.h"

#include "engine/BitmapFontLabel.h"
#include "foundation/Log.h"
#include "game/play/HudLayer.h"

namespace boutique {

void PlayStoreViewService::displayNotification(const std::string& title, const std::string& message,
                                               std::function<void()> onConfirm, int options) {
    auto hud = HudLayer::get();
    if (!hud) return;
    if (!onConfirm) {
        hud->displayNotificationWithTitleAndMessageAndOptions(title, message, options);
        return;
    }
    // The HUD lives for the whole run, so it guards the call-back.
    hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
        title, message, HudLayer::Callback::guardedBy(hud, std::move(onConfirm)), options);
}

// Refreshes reach a HUD that exists; one built later reads the player state itself.
void PlayStoreViewService::updateLabels() {
    if (auto hud = HudLayer::existing()) hud->updateLabels();
}

void PlayStoreViewService::updateReputation() {
    if (auto hud = HudLayer::existing()) hud->updateReputation();
}

void PlayStoreViewService::diplayNewStoreNotification() {
    if (auto hud = HudLayer::get()) hud->diplayNewStoreNotification();
}

void PlayStoreViewService::checkNetworkStatus() {
    if (auto hud = HudLayer::existing()) hud->checkNetworkStatus();
}

void PlayStoreViewService::addLuckyCharmsMenu() {
    if (auto hud = HudLayer::get()) hud->addLuckyCharmsMenu();
}

void PlayStoreViewService::addCoinsMenu() {
    if (auto hud = HudLayer::get()) hud->addCoinsMenu();
}

void PlayStoreViewService::displayNewLevelNotificationForLevel(int level) {
    auto hud = HudLayer::get();
    if (!hud) return;
    hud->updateLabels();
    log("HUD: the level-up pop-up for level " + std::to_string(level) +
        " is not in this build yet");
}

void PlayStoreViewService::checkForNotificationForNewQuest() {
    if (auto hud = HudLayer::existing()) hud->checkForNotificationForNewQuest();
}

bool PlayStoreViewService::isFloorMenuOpened() {
    auto hud = HudLayer::existing();
    return hud && hud->getIsFloorMenuOpened();
}

void PlayStoreViewService::openCloseFloorMenu() {
    if (auto hud = HudLayer::get()) hud->openCloseFloorMenu();
}

void PlayStoreViewService::setSocialPointsLabel(int points) {
    auto hud = HudLayer::existing();
    if (hud && hud->getSpLbl()) hud->getSpLbl()->setString(std::to_string(points));
}

}  // namespace boutique
