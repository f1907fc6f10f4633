#pragma once
// What the application shell's local notices need of the player's floors: every floor of
// every store, whether it is unlocked, how long its stock lasts and its machines at work.
// The store part answers from the player's real floors; until it is installed there are no
// floors.

#include <optional>
#include <string>
#include <vector>

namespace boutique {

class FloorService {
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

    virtual ~FloorService() = default;
    // Every floor of every store of the player (GameState::stores, levelFloors).
    virtual std::vector<FloorFigures> playerFloors() { return {}; }
};

}  // namespace boutique
