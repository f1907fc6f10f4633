#pragma once
// An item collection: the pieces that drop on the floor and the prizes for a full set.

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

class GameState;

class RewardGroup {
public:
    explicit RewardGroup(const Value& dict);

    int groupId() const { return groupId_; }
    int unlockLevel() const { return unlockLevel_; }
    int collectPossibleLevel() const { return collectPossibleLevel_; }
    float chance() const { return chance_; }
    int priceGems() const { return priceGems_; }
    const std::vector<int>& requirements() const { return requirements_; }
    const std::vector<int>& rewards() const { return rewards_; }
    void setRequirements(std::vector<int> requirements) { requirements_ = std::move(requirements); }
    void setRewards(std::vector<int> rewards) { rewards_ = std::move(rewards); }

    // The piece to drop for a player of `playerLevel` with the chance multiplier `multiplier`,
    // `r` a uniform draw in [0, 1): below collectPossibleLevel the first or second piece, half
    // each; from it the third with probability chance x multiplier, the first two sharing the
    // rest. None for a collection of fewer than three pieces, which cannot drop.
    std::optional<int> getRandomRewardItem(int playerLevel, float multiplier, double r) const;
    // Every piece is held.
    bool canCollectReward(const std::set<int>& held) const;
    // A prize drawn from `rewards` with the 32-bit draw `draw`; 35002 when there is none or the
    // catalogue lacks it (`known` answers whether the catalogue has an item).
    template <class Known>
    int getRandomReward(std::uint32_t draw, Known known) const {
        if (rewards_.empty()) return kFallbackReward;
        const int id = rewards_[draw % rewards_.size()];
        return known(id) ? id : kFallbackReward;
    }
    static constexpr int kFallbackReward = 35002;
    // Takes the prize of a full collection: its pieces leave the held ones, the collection
    // closes for good and a prize goes into storage. Answers the prize, none (and changes
    // nothing) when a piece is missing or the prize was already taken.
    std::optional<int> collectReward(GameState& state) const;

    // Append each element, read as an integer.
    void loadRequirements(const Value& array);
    void loadRewards(const Value& array);

private:
    int groupId_ = 0;
    int unlockLevel_ = 0;
    int collectPossibleLevel_ = 0;
    float chance_ = 0;
    int priceGems_ = 0;
    std::vector<int> requirements_;
    std::vector<int> rewards_;
};

}  // namespace boutique
