#pragma once
// The timed level challenge ("prize mode"): from level 3 until level 8 and from level 12 until
// level 14 the player races a clock for a prize. GameState starts and ends it as the player
// levels; the HUD shows it. Saved with the game.

#include <optional>
#include <vector>

namespace boutique {

struct PrizeMode {
    // Whole seconds until the running challenge ends, -1 when none runs. `now` and the end
    // date are game-clock seconds since 1970.
    int secondsLeft(double now) const;
    // Takes one owed prize of `itemId` off the list; NO when none was owed.
    bool takeOwedPrize(int itemId);

    // A save holds at most this many owed prizes (there are two challenges).
    static constexpr std::size_t kMaxPrizesOwed = 4;

    bool isPrizeModeActive = false;
    bool prizeNotificationDisplayed = false;  // the HUD has shown the challenge's notice
    std::optional<double> prizeModeEndDate;
    // The prizes of challenges won but not yet collected, oldest first. Winning ends the
    // challenge in the save at once; the prize is the player's from then on, so it is kept
    // in the same save until its pop-up's Collect puts it into storage.
    std::vector<int> prizesOwed;
};

}  // namespace boutique
