/*
 * Works out a floor's earnings for time spent off screen. Inputs come from the game state, the
 * user defaults and the level; the level's batches are turned into the model's batch records, and
 * both are handed to EarningsModel. calculateEarningsAndResolve measures Clock::now against the
 * floor's last earnings time. Only with resolve does it take sold pieces off the batches and move
 * that time to now; without it, it is a preview that changes the floor only when the clock went
 * back or the floor is unreachable. Notices of a clock turned back are gathered in static state
 * and logged together at the run loop's next turn.
 */
#include "game/store/FloorEarnings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/FloorNames.h"
#include "game/data/GameState.h"
#include "game/data/MerchandiseObject.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"

namespace boutique {

EarningsModel::Inputs FloorEarnings::inputs(const Level& level, double elapsed) {
    EarningsModel::Inputs in;
    in.elapsed = elapsed;
    // Without a game state, the player's fields keep the defaults of Inputs.
    if (auto state = GameState::get()) {
        in.reputation = state->overallReputation();
        in.playerLevel = state->playerLevel();
        in.perfumesUnlocked = state->unlocks.perfumesUnlocked;
        in.saleBoost = state->saleBoost;
    }
    auto sellers = level.contents().getSellers();
    in.sellers = sellers ? static_cast<int>(sellers->size()) : 0;
    auto& defaults = UserDefaults::standard();
    in.soldItemsBoost = defaults.floatForKey("soldItemsBoost");
    in.customerTimeInterval = defaults.floatForKey("customerTimeInterval");
    in.hasAirFreshener = level.airFreshener().present;
    in.airFreshenerTryChanceAdd = level.airFreshener().tryChanceAdd;
    in.airFreshenerBuyChanceAdd = level.airFreshener().buyChanceAdd;
    return in;
}

void FloorEarnings::tellClockWentBack(int floor, double seconds) {
    // The floors are settled one by one (the store view's, the city map's sums): those a turn
    // of the clock found in one go are told together, once their pass is over.
    static std::vector<std::pair<int, double>> found;
    static RunLoop::TaskId told = 0;
    // A task is scheduled only when none is pending; while one is, later floors only append to
    // found, so floors 2 and 3 reported in one pass give one log line.
    if (told == 0 || !RunLoop::main().isPending(told)) {
        found.clear();  // told already, or dropped with a run loop started again
        told = RunLoop::main().callAfter(0, [] {
            std::vector<int> floors;
            double most = 0;
            bool alike = true;
            for (const auto& [floor, back] : found) {
                if (std::find(floors.begin(), floors.end(), floor) == floors.end())
                    floors.push_back(floor);
                // alike holds while every rounded value equals the first one. For example, 59.6
                // and 60.2 both round to 60 and give "went back 60 s", while 30 and 60 give "up to
                // 60 s".
                alike = alike && std::llround(back) == std::llround(found.front().second);
                most = std::max(most, back);
            }
            found.clear();
            std::string named = floorsNamed(floors);
            named[0] = 'F';
            log(stringWithFormat("%s: the clock went back %s%.0f s; earnings start again from now",
                                 named.c_str(), alike ? "" : "up to ", most));
        });
    }
    found.emplace_back(floor, seconds);
}

std::vector<EarningsModel::Batch> FloorEarnings::batches(
    const std::vector<std::shared_ptr<Merchandise>>& stock) {
    std::vector<EarningsModel::Batch> out;
    out.reserve(stock.size());
    for (const auto& batch : stock) {
        EarningsModel::Batch b;
        b.available = batch->available();
        if (auto record = batch->merchandiseObject()) {
            b.salePrice = record->itemSalePrice();
            b.type = record->type();
            b.occasions = record->occasionTypes();
        }
        out.push_back(std::move(b));
    }
    return out;
}

FloorEarnings::Result FloorEarnings::calculateEarningsAndResolve(Level& level, bool resolve) {
    const double now = Clock::now();
    const double elapsed = now - level.lastEarningsTime();
    // A negative elapsed means the clock stands before the last settling. The floor's time is
    // reset to now whatever resolve says, so the lost stretch is never earned later.
    if (elapsed < 0) {
        tellClockWentBack(level.floor(), -elapsed);
        level.setLastEarningsTime(now);
        return Result{0, true};
    }
    // An unreachable floor is also restarted from now, so time spent unreachable never counts once
    // customers can reach it.
    if (!level.isReachable()) {
        level.setLastEarningsTime(now);
        return Result{};
    }

    const EarningsModel::Inputs in = inputs(level, elapsed);
    auto stock = level.contents().merchOnLevel();
    EarningsModel::Sale sale = EarningsModel::sell(EarningsModel::buyers(in), batches(stock));
    if (resolve) {
        // sale.sold is indexed like stock, because batches keeps stock's order one to one.
        for (std::size_t i = 0; i < stock.size(); ++i) {
            if (sale.sold[i] > 0) stock[i]->addMore(-sale.sold[i]);
        }
        level.setLastEarningsTime(now);
    }
    // The sale boost is applied to the coins only after the model has sold the pieces.
    return Result{EarningsModel::coinsWithBoost(sale.coinsBeforeBoost, in.saleBoost), false};
}

double FloorEarnings::timeToSellAllMerch(const Level& level) {
    // The estimate is made with elapsed set to 0 and changes nothing on the floor.
    return EarningsModel::timeToSellAllMerch(inputs(level, 0),
                                             batches(level.contents().merchOnLevel()));
}

}  // namespace boutique
