#pragma once
// A floor's earnings while it was not on screen or the game was closed: the floor's inputs
// (time since it was last settled, reputation, level, assistants, air fresheners, the stock
// on display) run through the earnings model, and, when settling, the pieces sold are taken
// off the batches and the floor's time moves on.
//
// A clock turned back earns nothing: the result says so apart from the coins, so that the
// store view can warn the player while every sum of coins stays a sum of coins.

#include <memory>
#include <vector>

#include "game/store/EarningsModel.h"

namespace boutique {

class Level;
class Merchandise;

class FloorEarnings {
public:
    struct Result {
        int coins = 0;
        bool clockWentBack = false;
    };

    // The coins since the floor was last settled; with `resolve` the stock sold leaves the
    // batches and the floor is settled up to now. A clock turned back or a floor customers
    // cannot reach earns 0 and restarts from now either way.
    static Result calculateEarningsAndResolve(Level& level, bool resolve);
    // Estimated seconds until the floor's stock other than perfume is sold.
    static double timeToSellAllMerch(const Level& level);

    // What the model needs to know of the floor and the player, for `elapsed` seconds.
    static EarningsModel::Inputs inputs(const Level& level, double elapsed);
    static std::vector<EarningsModel::Batch> batches(
        const std::vector<std::shared_ptr<Merchandise>>& stock);

private:
    // Notes that the clock went back `seconds` behind the floor's last settling; the floors
    // found so in one pass are named in one line of the log, at the run loop's next turn.
    static void tellClockWentBack(int floor, double seconds);
};

}  // namespace boutique
