#pragma once
// What the application shell asks of the store view, the HUD, the play scene, the
// tutorial, quests and achievements. Until those screens exist every operation is
// empty and answers zero values, as a missing shared object does; the screens
// install their own implementation (through ShellServices::setStoreView). The parts
// below the shell reach it through installed().

#include <functional>
#include <memory>
#include <string>

namespace boutique {

class StoreViewServices {
public:
    virtual ~StoreViewServices() = default;

    // The implementation in place: the empty one until one is installed.
    static StoreViewServices& installed();
    // A null argument puts the empty one back.
    static void install(std::shared_ptr<StoreViewServices> services);

    // GameLayer
    virtual bool gameLayerGetDidFinishGameLayerLoad() { return false; }
    virtual bool gameLayerIsEditing() { return false; }
    virtual void gameLayerUpdateEarningsWithPopup(bool popup) { (void)popup; }
    virtual void gameLayerSaleStarted() {}
    // Stops the store view's sale action (tag 6) without its closing message.
    virtual void gameLayerStopSaleAction() {}

    // The floor on screen (GameLayer::getLevel)
    virtual bool levelCheckForBlockedDoors() { return false; }
    virtual void levelSetEditing(bool editing) { (void)editing; }

    // GameScene: whether the play scene is the running scene, and its periodic
    // quick save (GameScene::quickSave: once after `delay`, then every `interval`).
    virtual bool gameSceneIsRunning() { return false; }
    virtual void gameSceneScheduleQuickSave(double delay, double interval) {
        (void)delay, (void)interval;
    }
    virtual void gameSceneUnscheduleQuickSave() {}

    // TutorialManager
    virtual bool tutorialIsInTutorial() { return false; }

    // HudLayer
    virtual void hudCheckNetworkStatus() {}
    virtual void hudRefreshSaleSticky() {}
    virtual void hudAddLuckyCharmsMenu() {}
    // A message box in the pop-up queue; its confirming button runs `onConfirm`.
    virtual void hudDisplayNotification(const std::string& title, const std::string& message,
                                        std::function<void()> onConfirm, int options) {
        (void)title, (void)message, (void)onConfirm, (void)options;
    }

    // RewardsPopup::checkForReward on a new pop-up node (the daily reward)
    virtual void rewardsPopupCheckForReward() {}

    // Quests and Achievments
    virtual bool questsIsInstallQuestActive() { return false; }
    virtual void achievmentsUpdateAchievement(int counter) { (void)counter; }
    virtual void achievmentsReceiveDescriptions() {}
};

}  // namespace boutique
