#pragma once
// The timed level challenge ("prize mode"): from level 3 until level 8 and from level 12 until
// level 14 the player races a clock for a prize. GameState starts and ends it as the player
// levels; the HUD shows it. Saved with the game.

#include <optional>

namespace boutique {

struct PrizeMode {
    // Whole seconds until the running challenge ends, -1 when none runs. `now` and the end
    // date are game-clock seconds since 1970.
    int secondsLeft(double now) const;

    bool isPrizeModeActive = false;
    bool prizeNotificationDisplayed = false;  // the HUD has shown the challenge's notice
    std::optional<double> prizeModeEndDate;
};

}  // namespace boutique
