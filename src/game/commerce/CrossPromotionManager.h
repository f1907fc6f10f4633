#pragma once
// The promotions of the maker's sibling games: install the other game, reach a level there
// and earn gems or coins here. Each promotion is a record of "listOfCrossPromotions.plist";
// the manager picks the one to advertise, completes the accepted one with its reward once the
// social server reports the level reached, and completes the others without reward. What the
// player did is kept in the player state (GameState::crossPromotion) and saved with it. The
// feature is off unless the remote setting "isCrossPromotionEnabled" is on and the player has
// an account on the social server. Main thread only.

#include <map>
#include <memory>
#include <string>

#include "foundation/Value.h"

namespace boutique {

enum CrossPromotionRewardType { kRewardGems = 0, kRewardCoins = 1, kRewardNone = 2 };
enum CrossPromotionGame { kGlamourLane = 0, kBistroBay = 1, kCinemaDreams = 2 };

class CrossPromotionObject {
public:
    // From one dictionary of the resource file; missing members read 0 or empty.
    explicit CrossPromotionObject(const Value& record);

    int objectId = 0;
    std::string text;
    std::string characterSpriteName;
    std::string artworkSpriteName;
    std::string iconSpriteName;
    CrossPromotionRewardType rewardType = kRewardNone;
    int rewardAmount = 0;
    int minMDALevel = 0;
    int requiredCrossLevel = 0;
    // 1: none needed.
    int previousCrossPromotion = 1;
    CrossPromotionGame game = kGlamourLane;
};

class CrossPromotionManager {
public:
    static constexpr const char* kResourceFile = "listOfCrossPromotions.plist";
    static constexpr const char* kCheckedNotification = "notificationCheckedForCrossPromotion";

    // Made on first use: reads the resource file and starts listening for the social
    // server's statistics of the sibling games.
    static CrossPromotionManager& sharedInstance();
    static void purge();

    // The promotions by id, as read.
    const std::map<int, std::shared_ptr<CrossPromotionObject>>& events() const { return events_; }
    // Replaces the promotions (tests, a content update).
    void setEvents(std::map<int, std::shared_ptr<CrossPromotionObject>> events) {
        events_ = std::move(events);
    }

    // The promotion to advertise now, or none. Visits the promotions by ascending id and may
    // complete some on the way (so it can pay a reward and queue its pop-up).
    std::shared_ptr<CrossPromotionObject> checkForActiveCrossPromotion();
    bool hasActiveCrossPromotion() { return checkForActiveCrossPromotion() != nullptr; }
    void completeActiveCrossPromotion();
    void completeActiveCrossPromotionWithoutReward();
    static bool isCrossPromotionCompleted(int promotionId);
    static bool isRequirementCrossPromotionCompletedFor(const CrossPromotionObject& promotion);
    // Whether the remote setting "activeCrossPromotions" switches the promotion on: its
    // member named by the decimal text of id - 2.
    static bool isSwitchedOn(int promotionId);
    void receivedCrossGameInfo();

private:
    CrossPromotionManager();
    void load();

    std::map<int, std::shared_ptr<CrossPromotionObject>> events_;
    std::shared_ptr<int> observerOwner_ = std::make_shared<int>(0);
};

}  // namespace boutique
