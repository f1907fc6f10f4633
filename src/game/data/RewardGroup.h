#pragma once
// An item collection: the pieces that drop on the floor and the prizes for a full set.

#include <vector>

#include "foundation/Value.h"

namespace boutique {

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
