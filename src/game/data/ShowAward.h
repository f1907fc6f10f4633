#pragma once
// What a fashion show pays for an outfit's grade, kept with the player data, which owes the
// award from judging until it is paid and must know the most one show can owe.
//
// The grade is 0 (a piece missing) or 6 to kMaxGrade: 6, plus 5 + 5 + 3 for the occasions,
// 2 + 1 + 2 for the colours and 3 + 2 + 1 for the collections (FashionShowGrade). The reward
// level g = (int)(grade / 3.0f + 0.5f) pays 100 g coins and g experience.

namespace boutique::ShowAward {

inline constexpr int kMaxGrade = 6 + (5 + 5 + 3) + (2 + 1 + 2) + (3 + 2 + 1);

constexpr int rewardLevel(int grade) {
    return static_cast<int>(static_cast<float>(grade) / 3.0f + 0.5f);
}
constexpr int coinsFor(int grade) {
    return 100 * rewardLevel(grade);
}
constexpr int xpFor(int grade) {
    return rewardLevel(grade);
}

// The most one show pays: a save, or a run, that owes more was damaged.
inline constexpr int kMostCoins = coinsFor(kMaxGrade);
inline constexpr int kMostXp = xpFor(kMaxGrade);

}  // namespace boutique::ShowAward
