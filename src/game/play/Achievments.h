#pragma once
// The game's Game Center achievements "FASHION_1" to "FASHION_43": counters of repeated
// player actions that unlock an achievement when they reach a threshold, direct unlocks
// decided by other parts, reports to Game Center with failed ones kept in the player state
// and sent again at each quick save, the pop-up that celebrates an unlock, and the one-time
// pass that grants an existing player what the player already deserves.
//
// An unlock is not remembered here: unlocking the same achievement again reports and shows
// it again. Nothing is shown until the one-time pass has run ("didFixNewAchievementUpdate").

#include <map>
#include <optional>
#include <string>

#include "game/data/GameState.h"

namespace boutique {

class Achievments {
public:
    static constexpr const char* kPassDoneKey = "didFixNewAchievementUpdate";
    // The gift achievements wait this long before their pop-up, so that it follows the gift's
    // own screens.
    static constexpr float kGiftPopUpDelay = 0.7f;

    // Counts one event of counter `counter` and unlocks the achievement whose threshold the
    // new count equals; a counter without thresholds only counts.
    static void updateAchievement(int counter);
    // Reports it to Game Center when Game Center can be used, and asks for the pop-up.
    static void unlockAchievement(const std::string& identifier);
    // Reports it as complete; a failed report is kept in the player state for the retry.
    static void reportAchievementToGC(const std::string& identifier);
    // Sends the kept failed reports again (a quick save); failures are kept again.
    static void reportAchievements();
    // Loads the titles from Game Center; on an error the titles stay as they were.
    static void receiveDescriptions();
    // The built-in title of "FASHION_<n>", none for anything else.
    static std::optional<std::string> getAchievementDescription(const std::string& identifier);
    // The pop-up, once the one-time pass has run.
    static void displayAchievementCompleteNotification(const std::string& identifier);
    // The player's coins or experience changed: the coins that reach 1,000,000, 2,500,000 and
    // 5,000,000 from below, and the experience that reaches 5,000 (else 100,000) from below,
    // unlock their achievement. A customer's payment is not judged.
    static void moneyChanged(const GameState::MoneyChange& change);
    // A store or a floor bought: the second, third and fourth store bought, every floor of
    // every store open, and a first floor 1, 2 or 3 among all the stores unlock theirs.
    static void estateBought(const GameState::MoneyChange& change);
    // The one-time pass: skipped once done and while the tutorial runs.
    static void updateAchievements();

    // The achievement a counter's new count unlocks, none when it is no threshold.
    static std::optional<std::string> achievementForCount(int counter, long long count);
    // The titles loaded from Game Center, none before the first load.
    static const std::optional<std::map<std::string, std::string>>& titles();
    // Forgets the loaded titles (between tests).
    static void purge();
};

}  // namespace boutique
