#include "game/data/PrizeMode.h"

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

}  // namespace boutique
