#pragma once
// The player's side of the achievements: the counters the achievements are judged on, the
// reports Game Center refused (sent again at each quick save), and the time played this
// session. The play part's achievements own it; the counters and the refused reports are
// saved with the game, the session time is not.

#include "foundation/Value.h"

namespace boutique {

struct GameCenterRecord {
    Value achievementsCounters;
    Array achievements;  // the platform's records of the reports that failed
    double activeSessionTime = 0;
};

}  // namespace boutique
