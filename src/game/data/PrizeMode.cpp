#include "game/data/PrizeMode.h"

#include <cmath>

namespace boutique {

int PrizeMode::secondsLeft(double now) const {
    if (!isPrizeModeActive || !prizeModeEndDate) return -1;
    return static_cast<int>(std::trunc(std::trunc(*prizeModeEndDate) - now));
}

}  // namespace boutique
