#pragma once
// The play part's answers to what the parts below ask of the store view, its HUD and the
// play scene. The HUD's share goes to the shared HudLayer; what the store view and the play
// scene answer stays at the defaults until they answer it here.

#include "game/kit/services/StoreViewService.h"

namespace boutique {

class PlayStoreViewService : public StoreViewService {
public:
    // HudLayer
    void displayNotification(const std::string& title, const std::string& message,
                             std::function<void()> onConfirm, int options) override;
    void updateLabels() override;
    void updateReputation() override;
    void checkNetworkStatus() override;
    void addLuckyCharmsMenu() override;
    void addCoinsMenu() override;
    void displayNewLevelNotificationForLevel(int level) override;
    void checkForNotificationForNewQuest() override;
    void diplayNewStoreNotification() override;
    bool isFloorMenuOpened() override;
    void openCloseFloorMenu() override;
    void setSocialPointsLabel(int points) override;
};

}  // namespace boutique
