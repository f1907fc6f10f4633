/*
 * Builds an item collection from its catalogue dictionary, decides which piece drops and pays out
 * a full set. getRandomRewardItem turns a uniform draw into one of the first three pieces.
 * collectReward checks the pieces against the player state, removes them, closes the group and
 * puts a prize chosen by getRandomReward into storage.
 */
#include "game/data/RewardGroup.h"

#include "foundation/Random.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"

namespace boutique {

RewardGroup::RewardGroup(const Value& dict)
    : groupId_(static_cast<int>(dict.getInt("groupId"))),
      unlockLevel_(static_cast<int>(dict.getInt("unlockLevel"))),
      collectPossibleLevel_(static_cast<int>(dict.getInt("collectPossibleLevel"))),
      chance_(static_cast<float>(dict.getDouble("chance"))),
      priceGems_(static_cast<int>(dict.getInt("priceGems"))) {
    loadRequirements(dict["requirements"]);
    loadRewards(dict["rewards"]);
}

void RewardGroup::loadRequirements(const Value& array) {
    for (const Value& id : array.asArray()) requirements_.push_back(static_cast<int>(id.asInt()));
}

void RewardGroup::loadRewards(const Value& array) {
    for (const Value& id : array.asArray()) rewards_.push_back(static_cast<int>(id.asInt()));
}

std::optional<int> RewardGroup::getRandomRewardItem(int playerLevel, float multiplier,
                                                    double r) const {
    if (requirements_.size() < 3) return std::nullopt;
    // Below the level only the first two pieces drop, split at 0.5; the third, which completes the
    // set, cannot drop yet.
    if (playerLevel < collectPossibleLevel_) return r > 0.5 ? requirements_[1] : requirements_[0];
    // With chance 0.2 and multiplier 1, e = 0.4: a draw below 0.4 gives the first piece, below 0.8
    // the second, and the rest (0.2) the third. If chance × multiplier exceeds 1, e is negative
    // and every draw gives the third.
    const auto e = static_cast<float>((1.0 - double(chance_) * double(multiplier)) * 0.5);
    if (r < e) return requirements_[0];
    if (r < 2 * double(e)) return requirements_[1];
    return requirements_[2];
}

bool RewardGroup::canCollectReward(const std::set<int>& held) const {
    for (int id : requirements_) {
        if (!held.count(id)) return false;
    }
    return true;
}

std::optional<int> RewardGroup::collectReward(GameState& state) const {
    if (state.rewards.collectedRewardGroups.count(groupId_) ||
        !canCollectReward(state.rewards.collectedRewardItems)) {
        return std::nullopt;
    }
    // Both checks above come first, so a refused collect leaves the held pieces and closed groups
    // untouched.
    for (int id : requirements_) state.rewards.collectedRewardItems.erase(id);
    state.rewards.collectedRewardGroups.insert(groupId_);
    // The draw picks a prize modulo the reward count; a prize the catalogue lacks becomes
    // kFallbackReward.
    const int prize = getRandomReward(Random::arc4random(), [](int id) {
        return GameProfile::get().getItemWithId(id) != nullptr;
    });
    state.addToStorage(prize);
    return prize;
}

}  // namespace boutique
