#include "game/data/PrizeMode.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/data/SaveRange.h"

namespace boutique {

int PrizeMode::secondsLeft(double now) const {
    if (!isPrizeModeActive || !prizeModeEndDate) return -1;
    // The end date comes from a save: any double, brought into an int's range.
    return SaveRange::toInt(std::trunc(std::trunc(*prizeModeEndDate) - now),
                            std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

bool PrizeMode::takeOwedPrize(int itemId) {
    const auto owed = std::find(prizesOwed.begin(), prizesOwed.end(), itemId);
    if (owed == prizesOwed.end()) return false;
    prizesOwed.erase(owed);
    return true;
}

}  // namespace boutique
