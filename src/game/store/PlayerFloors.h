#pragma once
// What the application shell's local notices need of the player's floors: every floor of
// every store of the loaded player, whether it is unlocked, how long its stock lasts and its
// machines at work, read from the real floors. The shell sits above the store and asks here
// directly.

#include <optional>
#include <string>
#include <vector>

namespace boutique {

class PlayerFloors {
public:
    // A machine on a floor, as the local notices need it.
    struct MachineFigures {
        int state = 0;  // 1 producing
        double endTime = 0;
        std::optional<double> brokenTime;
        int merchId = 0;
        std::string merchName;
    };
    // One floor of one of the player's stores.
    struct FloorFigures {
        bool unlocked = false;
        double timeToSellAllMerch = 0;  // seconds
        std::vector<MachineFigures> machines;
    };

    // Every floor of every store of the player (GameState::stores, levelFloors); none until
    // a player state is loaded. A floor that is not a real one (a stand-in from before the
    // store part was installed) counts with its lock only.
    static std::vector<FloorFigures> playerFloors();
};

}  // namespace boutique
