/*
 * Reads the sibling-game promotions from a property-list resource into a map keyed by id, and
 * chooses which one the HUD advertises. The single manager is made on first use, and it then
 * listens for a notification. Each such notification reruns the check and shows the HUD's button
 * with the promotion's icon. The check walks promotions in ascending id, filtering by remote
 * switches, player level and the required earlier promotion. It completes any promotion whose
 * level the player has already reached in the sibling game. Progress lives in
 * GameState::crossPromotion, and the current promotion is recorded there for the completing calls.
 */
#include "game/commerce/CrossPromotionManager.h"

#include <algorithm>

#include "engine/FileUtils.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PropertyList.h"
#include "game/commerce/CrossPromotionMenu.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "game/play/HudLayer.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"

namespace boutique {

namespace {

// Lower-cases byte by byte, so "Gems", "GEMS" and "gems" all match.
std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A missing member reads 0 rather than failing.
int intOf(const Value& record, std::string_view key) {
    const Value& value = record[key];
    return value.isNull() ? 0 : static_cast<int>(value.asInt());
}

std::unique_ptr<CrossPromotionManager>& crossPromotionSlot() {
    static std::unique_ptr<CrossPromotionManager> manager;
    return manager;
}

}  // namespace

CrossPromotionObject::CrossPromotionObject(const Value& record) {
    objectId = intOf(record, "id");
    text = record["description"].asString();
    characterSpriteName = record["characterSprite"].asString();
    artworkSpriteName = record["artSprite"].asString();
    iconSpriteName = record["iconSprite"].asString();
    const std::string reward = lower(record["rewardType"].asString());
    // Any reward text other than gems or coins becomes kRewardNone.
    rewardType = reward == "gems" ? kRewardGems : reward == "coins" ? kRewardCoins : kRewardNone;
    rewardAmount = intOf(record, "rewardAmount");
    minMDALevel = intOf(record, "minMDALevel");
    requiredCrossLevel = intOf(record, "requiredCrossLevel");
    previousCrossPromotion = intOf(record, "previousCrossPromotion");
    const std::string game = lower(record["quorGame"].asString());
    // Any game name other than the two matched becomes kGlamourLane.
    this->game = game == "bistrobay"      ? kBistroBay
                 : game == "cinemadreams" ? kCinemaDreams
                                          : kGlamourLane;
}

// load runs only when the slot is empty, so the resource is read once per manager.
CrossPromotionManager& CrossPromotionManager::sharedInstance() {
    if (!crossPromotionSlot()) {
        crossPromotionSlot().reset(new CrossPromotionManager());
        crossPromotionSlot()->load();
    }
    return *crossPromotionSlot();
}

// The observer checks the slot on each notification, so after purge a notification does nothing
// until sharedInstance makes a new manager.
void CrossPromotionManager::purge() {
    crossPromotionSlot().reset();
}

CrossPromotionManager::CrossPromotionManager() = default;

void CrossPromotionManager::load() {
    const auto file = PropertyList::readFile(FileUtils::fullPathFromRelativePath(kResourceFile));
    if (file && file->isArray()) {
        for (const Value& record : file->asArray()) {
            if (!record.isDictionary()) continue;
            auto promotion = std::make_shared<CrossPromotionObject>(record);
            // A repeated id replaces the earlier record.
            events_[promotion->objectId] = promotion;
        }
    } else {
        log("Cross-promotion: no readable " + std::string(kResourceFile) + "; none offered");
    }
    NotificationCenter::defaultCenter().addObserver(
        observerOwner_, kCheckedNotification, [](const auto&...) {
            if (crossPromotionSlot()) crossPromotionSlot()->receivedCrossGameInfo();
        });
}

bool CrossPromotionManager::isSwitchedOn(int promotionId) {
    // Example: promotion 3 is switched on by the member named "1" of "activeCrossPromotions".
    return QuorSettings::settingForValueAtIndex("activeCrossPromotions",
                                                std::to_string(promotionId - 2))
        .asBool();
}

bool CrossPromotionManager::isCrossPromotionCompleted(int promotionId) {
    auto state = GameState::loaded();
    if (!state) return false;
    const auto& done = state->crossPromotion.completedCrossPromotions;
    return std::find(done.begin(), done.end(), promotionId) != done.end();
}

bool CrossPromotionManager::isRequirementCrossPromotionCompletedFor(
    const CrossPromotionObject& promotion) {
    // A previous id of 1 means no earlier promotion is required.
    return promotion.previousCrossPromotion == 1 ||
           isCrossPromotionCompleted(promotion.previousCrossPromotion);
}

// Any promotion that passes the filters becomes the current one. If its level is not reached yet,
// it is returned. If the level is reached and it is the accepted promotion, it is paid and nothing
// is returned. If reached without being accepted, it is marked completed unpaid and the walk goes
// on to the next id.
std::shared_ptr<CrossPromotionObject> CrossPromotionManager::checkForActiveCrossPromotion() {
    auto state = GameState::loaded();
    if (!state) return nullptr;
    if (!QuorSettings::settingForValue("isCrossPromotionEnabled").asBool()) return nullptr;
    if (!social::state().isQuorIdDefined()) return nullptr;
    auto social = ServerCommunicator::get();
    auto& record = state->crossPromotion;
    for (const auto& [id, promotion] : events_) {
        if (!isSwitchedOn(id)) continue;
        if (state->playerLevel() < promotion->minMDALevel) continue;
        if (!isRequirementCrossPromotionCompletedFor(*promotion)) continue;
        if (isCrossPromotionCompleted(id)) continue;
        record.currentCrossPromotion = promotion;
        const bool reached =
            social && social->isLevelReachedForGame(promotion->requiredCrossLevel, promotion->game);
        if (!reached) return promotion;
        if (id == record.activeCrossPromotionID) {
            completeActiveCrossPromotion();
            return nullptr;
        }
        // Reached without the player having taken this promotion: done, with nothing paid.
        record.completedCrossPromotions.push_back(id);
    }
    return nullptr;
}

// Works on the promotion last recorded as current. It marks it completed without duplicating it,
// pays gems or coins by its type, queues the reward pop-up when the HUD exists, then clears the
// current promotion and hides the HUD button.
void CrossPromotionManager::completeActiveCrossPromotion() {
    auto state = GameState::loaded();
    if (!state) return;
    auto& record = state->crossPromotion;
    auto current = record.currentCrossPromotion;
    if (!current) return;
    if (!isCrossPromotionCompleted(current->objectId))
        record.completedCrossPromotions.push_back(current->objectId);
    if (current->rewardType == kRewardGems) state->rewardGems(current->rewardAmount);
    if (current->rewardType == kRewardCoins) state->rewardCoins(current->rewardAmount);
    auto hud = HudLayer::get();
    if (hud) {
        auto popUp = CrossPromotionRewardPopup::initWithRewardAmountAndType(current->rewardAmount,
                                                                            current->rewardType);
        popUp->setPosition(Point(0, 0));
        popUp->setAnchorPoint(Point(0, 0));
        popUp->appear();
        hud->popUps().addPopUpToQueue(popUp);
    }
    record.currentCrossPromotion.reset();
    if (hud) hud->commerce().hideCrossPromBtn();
}

// Same bookkeeping as completeActiveCrossPromotion, with no reward and no pop-up.
void CrossPromotionManager::completeActiveCrossPromotionWithoutReward() {
    auto state = GameState::loaded();
    if (!state) return;
    auto& record = state->crossPromotion;
    if (auto current = record.currentCrossPromotion) {
        if (!isCrossPromotionCompleted(current->objectId))
            record.completedCrossPromotions.push_back(current->objectId);
    }
    record.currentCrossPromotion.reset();
    if (auto hud = HudLayer::get()) hud->commerce().hideCrossPromBtn();
}

// Runs on every notification, so a promotion completed by the check shows no button.
void CrossPromotionManager::receivedCrossGameInfo() {
    auto promotion = checkForActiveCrossPromotion();
    if (!promotion) return;
    if (auto hud = HudLayer::get()) hud->commerce().showCrossPromBtn(promotion->iconSpriteName);
}

}  // namespace boutique
