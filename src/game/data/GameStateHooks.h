#pragma once
// What the player state asks of the screens and services above it: the HUD, achievements,
// quests, analytics, sounds, the store view and the offer scheduler. The player state sits
// below them all, so it reaches them through this one seam; the screens install their own
// implementation once they exist. The base hooks forward to what the game has already (the
// shell's seams, the application delegate, the sound engine, the platform's Facebook and
// Game Center) and do nothing, or answer zero values, for what is still missing.

#include <memory>
#include <string>

#include "foundation/Value.h"

namespace boutique {

class GameStateHooks {
public:
    virtual ~GameStateHooks() = default;

    // The installed hooks (the empty ones until something installs its own).
    static GameStateHooks& get();
    // A null argument puts the empty hooks back.
    static void set(std::shared_ptr<GameStateHooks> hooks);

    // HudLayer
    virtual void hudUpdateLabels() {}
    virtual void hudUpdateReputation() {}
    virtual void hudDisplayNewLevelNotificationForLevel(int level) { (void)level; }
    virtual void hudCheckForNotificationForNewQuest() {}
    virtual void hudDiplayNewStoreNotification() {}
    virtual void hudShowMysteryButton() {}
    virtual void hudSetPrizeModeButtonVisible(bool visible) { (void)visible; }
    virtual void hudStartPrizeMode() {}
    virtual void hudDisplayPrize() {}
    virtual void hudShowSpecialOfferMenu(const Array& ids) { (void)ids; }
    virtual void showMessageBox(const std::string& title, const std::string& text);

    // Achievments, Quests, QuorEvents, QuorAnalytics, ChartboostCommunicator
    virtual void unlockAchievement(const std::string& identifier) { (void)identifier; }
    virtual void reportAchievements() {}
    virtual void updateQuestProgress(int action, int object, int quantity) {
        (void)action, (void)object, (void)quantity;
    }
    virtual void reportEventWithNumberValue(const std::string& event, double value) {
        (void)event, (void)value;
    }
    virtual void logPurchase(int priceCoins, int priceGems, int itemId) {
        (void)priceCoins, (void)priceGems, (void)itemId;
    }
    virtual void reportOfferPurchased(int itemId, int offerId) { (void)itemId, (void)offerId; }
    virtual void reportScore(const std::string& board, long long score) {
        (void)board, (void)score;
    }

    // InAppOfferController and InAppPurchaseManager
    virtual bool hasActiveInAppOffer() { return false; }
    virtual void checkForInAppOffersNew(bool force) { (void)force; }
    virtual void processInAppOffers(const Value& promotions) { (void)promotions; }
    virtual void processFlowOffer(const Value& flow) { (void)flow; }
    virtual void requestProUpgradeProductData() {}

    // SoundEngine
    virtual void playLevelUp();
    virtual void playCashReg();

    // Store view, play scene, tutorial and application
    virtual bool isInTutorial();
    virtual bool isNeighbor() { return false; }
    // The `type` of the store the store view shows (GameLayer::store).
    virtual int shownStoreType() { return 0; }
    virtual bool gameLayerDidFinishLoad() { return false; }
    virtual void reloadWallAndTileTextures() {}
    virtual float saleMultiplier();
    virtual float enlargingScaleFactor();
    virtual bool isBackupResolving();
    virtual void setIsBackupResolving(bool resolving);
    // The background task the application holds while an update runs (AppDelegate::updateBti).
    virtual bool holdsUpdateBackgroundTask() { return false; }
    virtual void endUpdateBackgroundTask() {}

    // Facebook and Game Center
    virtual bool facebookSessionOpen();
    virtual bool gameCenterAvailable();
    virtual std::string gameCenterLocalPlayerId();

    // ServerCommunicator: uploads a compressed save and asks for gifts and messages.
    virtual void sendSaveGameRcvGiftsMessages(const Data& gzippedSave) { (void)gzippedSave; }
    virtual std::string serverUdid() { return {}; }
};

}  // namespace boutique
