#pragma once
// The services and seams the application shell asks, recording every call in one call log
// and answering what the test sets, so a test can check which steps ran and in what order.

#include <map>
#include <memory>
#include <string>

#include "game/data/UpdateClient.h"
#include "game/kit/services/GameServices.h"
#include "game/shell/GameDataServices.h"
#include "platform/fake/CallLog.h"

namespace boutique::test {

// The store view, its HUD and the progression behind them, as the shell sees them.
class RecordingStoreView : public StoreViewService, public ProgressionService {
public:
    explicit RecordingStoreView(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    bool getDidFinishGameLayerLoad() override { return loaded; }
    bool isEditing() override { return editing; }
    void updateEarningsWithPopup(bool popup) override {
        log_->add(std::string("storeView.updateEarningsWithPopup ") + (popup ? "YES" : "NO"));
    }
    void saleStarted() override { log_->add("storeView.saleStarted"); }
    void stopSaleAction() override { log_->add("storeView.stopSaleAction"); }
    bool checkForBlockedDoors() override { return doorCanOpen; }
    void setLevelEditing(bool value) override {
        log_->add(std::string("storeView.levelSetEditing ") + (value ? "YES" : "NO"));
    }
    bool gameSceneIsRunning() override { return playSceneRunning; }
    void scheduleQuickSave(double delay, double interval) override {
        log_->add("storeView.scheduleQuickSave " + std::to_string(static_cast<int>(delay)) + " " +
                  std::to_string(static_cast<int>(interval)));
    }
    void unscheduleQuickSave() override { log_->add("storeView.unscheduleQuickSave"); }
    bool isInTutorial() override { return inTutorial; }
    void checkNetworkStatus() override { log_->add("storeView.checkNetworkStatus"); }
    void refreshSaleSticky() override { log_->add("storeView.refreshSaleSticky"); }
    void addLuckyCharmsMenu() override { log_->add("storeView.addLuckyCharmsMenu"); }
    void displayNotification(const std::string& title, const std::string& message,
                             std::function<void()> onConfirm, int options) override {
        log_->add("storeView.displayNotification " + title + " | " + message + " | " +
                  std::to_string(options));
        lastConfirm = std::move(onConfirm);
    }
    void checkForReward() override { log_->add("storeView.checkForReward"); }
    bool isInstallQuestActive() override { return installQuestActive; }
    void updateAchievement(int counter) override {
        log_->add("storeView.updateAchievement " + std::to_string(counter));
    }
    void receiveAchievementDescriptions() override { log_->add("storeView.receiveDescriptions"); }

    bool loaded = false;
    bool editing = false;
    bool doorCanOpen = true;
    bool playSceneRunning = false;
    bool inTutorial = false;
    bool installQuestActive = false;
    std::function<void()> lastConfirm;

private:
    std::shared_ptr<CallLog> log_;
};

class RecordingStoreMenu : public MenuService {
public:
    explicit RecordingStoreMenu(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void showInternetHUD() override { log_->add("storeMenu.showInternetHUD"); }

private:
    std::shared_ptr<CallLog> log_;
};

class RecordingSocial : public SocialService {
public:
    explicit RecordingSocial(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    void savegameRestorerStart() override { log_->add("social.savegameRestorerStart"); }
    void cleanFriendsAskedForHelpTime() override {
        log_->add("social.cleanFriendsAskedForHelpTime");
    }
    void cleanReceivedRequestsForInvitations() override {
        log_->add("social.cleanReceivedRequestsForInvitations");
    }
    void cleanFriendsIAskedForHelpTime() override {
        log_->add("social.cleanFriendsIAskedForHelpTime");
    }
    void cleanSentRequestsForInvitations() override {
        log_->add("social.cleanSentRequestsForInvitations");
    }
    void cleanSentFriendRequests() override { log_->add("social.cleanSentFriendRequests"); }
    void cleanSentInvitations() override { log_->add("social.cleanSentInvitations"); }
    void cleanSentHelp() override { log_->add("social.cleanSentHelp"); }
    void setShouldReceiveFromServer(bool v) override {
        log_->add(std::string("social.setShouldReceiveFromServer ") + (v ? "YES" : "NO"));
    }
    void setExiting(bool v) override {
        log_->add(std::string("social.setExiting ") + (v ? "YES" : "NO"));
    }
    void checkForNeededHelpOrInvitations() override {
        log_->add("social.checkForNeededHelpOrInvitations");
    }
    void refreshInvitationsRemaining() override { log_->add("social.refreshInvitationsRemaining"); }
    void checkOtherInstalls() override { log_->add("social.checkOtherInstalls"); }
    std::string username() override { return name; }
    std::size_t friendsCount() override { return friends; }
    std::string gamecenterId() override { return gcId; }
    void setGamecenterId(const std::string& id) override {
        log_->add("social.setGamecenterId " + id);
        gcId = id;
    }
    void setGamecenterName(const std::string& n) override {
        log_->add("social.setGamecenterName " + n);
    }
    void setShouldReloadAllFriends(bool v) override {
        log_->add(std::string("social.setShouldReloadAllFriends ") + (v ? "YES" : "NO"));
    }
    std::string facebookId() override { return fbId; }
    void setFacebookId(const std::string& id) override {
        log_->add("social.setFacebookId " + id);
        fbId = id;
    }
    void setEmail(const std::string& e) override { log_->add("social.setEmail " + e); }
    void setPushNotificationToken(const std::string& token) override {
        log_->add("social.setPushNotificationToken " + token);
    }
    void sendDeviceToken() override { log_->add("social.sendDeviceToken"); }

    std::string name;
    std::size_t friends = 0;
    std::string gcId;
    std::string fbId;

private:
    std::shared_ptr<CallLog> log_;
};

class RecordingCommerce : public CommerceService {
public:
    explicit RecordingCommerce(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    void appRatingAppLaunched() override { log_->add("commerce.appLaunched"); }
    void addPaymentTransactionObserver() override {
        log_->add("commerce.addPaymentTransactionObserver");
    }
    bool isInAppOpened() override { return inAppOpened; }
    bool isSale() override { return sale; }
    bool hasActiveInAppOffer() override { return activeOffer; }
    void initBrandConnect() override { log_->add("commerce.initBrandConnect"); }
    void initOfferWallConnect() override { log_->add("commerce.initOfferWallConnect"); }
    void startSession(const std::string& sessionId, InfoForItem d) override {
        log_->add("commerce.startSession " + sessionId);
        delegate = std::move(d);
    }
    void startEvents() override { log_->add("commerce.startEvents"); }
    void reportEvent(const std::string& name) override {
        log_->add("commerce.reportEvent " + name);
    }
    void reportEventWithDictValue(const std::string& name, const Dictionary& value) override {
        log_->add("commerce.reportEvent " + name + " " + Value(value).describe());
    }

    bool inAppOpened = false;
    bool sale = false;
    bool activeOffer = false;
    InfoForItem delegate;

private:
    std::shared_ptr<CallLog> log_;
};

class RecordingGameData : public GameDataServices {
public:
    explicit RecordingGameData(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}

    void gameProfileGet() override { log_->add("gameData.gameProfileGet"); }
    std::optional<CatalogueObject> catalogueObjectForId(int id) override {
        auto it = catalogue.find(id);
        if (it == catalogue.end()) return std::nullopt;
        return it->second;
    }
    void gameStateLoadState() override { log_->add("gameData.loadState"); }
    bool gameStateGameIsLoaded() override { return gameIsLoaded; }
    void gameStateQuickSave() override { log_->add("gameData.quickSave"); }
    void gameStatePurge() override { log_->add("gameData.purge"); }
    void gameStateSetActiveSessionTime(double s) override {
        log_->add("gameData.setActiveSessionTime " + std::to_string(static_cast<int>(s)));
    }
    bool gameStateIsSalePopupAllowed() override { return salePopupAllowed; }
    void gameStateCountDisplayedSalePopup() override {
        log_->add("gameData.countDisplayedSalePopup");
    }
    bool gameStateIsUserSpending() override { return spending; }
    bool gameStateIsGameCenterAPIAvailable() override { return gameCenterApi; }
    int playerLevel() override { return level; }
    long long playerCoins() override { return coins; }
    long long playerGems() override { return gems; }
    std::vector<FloorFigures> playerFloors() override { return floors; }
    void quorSettingsStartSettings() override { log_->add("gameData.startSettings"); }
    long long settingIntegerForKey(const std::string& key) override {
        return key == "chartBoostDelay" ? chartBoostDelay : 0;
    }

    std::map<int, CatalogueObject> catalogue;
    bool gameIsLoaded = false;
    bool salePopupAllowed = false;
    bool spending = false;
    bool gameCenterApi = true;
    int level = 1;
    long long coins = 0, gems = 0;
    long long chartBoostDelay = 0;
    std::vector<FloorFigures> floors;

private:
    std::shared_ptr<CallLog> log_;
};

class RecordingUpdates : public UpdateClient {
public:
    explicit RecordingUpdates(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void requestUpdate() override { log_->add("updates.requestUpdate"); }
    void mainCheckForOffers() override { log_->add("updates.mainCheckForOffers"); }
    bool updating() override { return isUpdating; }
    float percentDownloaded() override { return percent; }

    bool isUpdating = false;
    float percent = 0;

private:
    std::shared_ptr<CallLog> log_;
};

}  // namespace boutique::test
