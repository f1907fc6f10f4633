#pragma once
// What the player was paid once and may not be paid again: the reward items and reward groups
// collected, and the fortune wheel's free spins still to turn. Saved with the game.

#include <cstdint>
#include <set>

namespace boutique {

struct Rewards {
    std::set<int> collectedRewardItems;
    std::set<int> collectedRewardGroups;
    std::int32_t numOfFreeWheelSpins = 0;
};

}  // namespace boutique
