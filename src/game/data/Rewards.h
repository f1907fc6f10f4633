#pragma once
// What the player was paid once and may not be paid again: the reward items and reward groups
// collected, the fortune wheel's free spins still to turn, and a fashion show's award and its
// step toward the show quests, judged but not yet paid. Saved with the game.

#include <cstdint>
#include <set>

namespace boutique {

struct Rewards {
    std::set<int> collectedRewardItems;
    std::set<int> collectedRewardGroups;
    std::int32_t numOfFreeWheelSpins = 0;
    // The award a show's panel put before the player ("You have won: ...") is hers from then
    // on: owed here until its OK pays it, or the next start when the game ended first.
    std::int32_t showAwardCoinsOwed = 0;
    std::int32_t showAwardXpOwed = 0;
    // A judged show's step toward the show quests goes with its award: owed in the same save,
    // counted when the award is paid. One show is judged at a time and every start pays what
    // the last run owed, so no save owes more than one.
    static constexpr int kMaxShowQuestStepsOwed = 1;
    std::int32_t showQuestStepsOwed = 0;
    // What the save itself tells of rewards noted in the user defaults, written in the same
    // save as the reward: the daily reward paid (the moment, in whole seconds, of the check
    // that made it due) and the update's coin gift given.
    std::int64_t dailyRewardPaid = 0;
    bool someCoinsGiven = false;
};

}  // namespace boutique
