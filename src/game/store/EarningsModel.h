#pragma once
// What a floor sells while nobody watches it: the floors not on screen, and every floor
// while the game is closed. Instead of walking customers it counts visits from the time
// that passed and the store's reputation, splits the buyers by wish (an occasion, perfume, or
// none), shares them out over the batches on display, smallest batch first, and pays the
// sale prices. The same numbers answer what a floor could earn now and how long its stock
// will last.
//
// The model works on plain numbers so that the floor, the store summaries and the city map
// all get the same answer; the floor gathers the inputs and applies the result.

#include <array>
#include <vector>

namespace boutique {

class EarningsModel {
public:
    static constexpr int kOccasions = 5;
    static constexpr int kPerfumeType = 2;

    struct Inputs {
        double elapsed = 0;  // seconds since the floor was last settled, never negative
        int reputation = 0;
        int playerLevel = 1;
        bool perfumesUnlocked = false;
        int sellers = 0;                 // shop assistants on the floor
        float soldItemsBoost = 0;        // 0 or absent means the default 1.05
        float customerTimeInterval = 0;  // seconds per visit, for the sell-out estimate
        float saleBoost = 0;             // extra share of the price from the store's items
        bool hasAirFreshener = false;
        float airFreshenerTryChanceAdd = 0;
        float airFreshenerBuyChanceAdd = 0;
    };

    // A batch on display, as the model sees it.
    struct Batch {
        int available = 0;
        int salePrice = 0;
        int type = 0;                // the merchandise record's container type; 2 is perfume
        std::vector<int> occasions;  // the record's occasion types
    };

    struct Buyers {
        std::array<int, kOccasions> occasion{};  // buyers wishing each occasion
        int withoutWish = 0;
        int perfume = 0;
    };

    struct Sale {
        int coinsBeforeBoost = 0;
        std::vector<int> sold;  // pieces per batch, in the order the batches were given
    };

    // The buyers who came in `inputs.elapsed` seconds.
    static Buyers buyers(const Inputs& inputs);
    // Shares the buyers out over the batches; the coins are the plain sale prices.
    static Sale sell(Buyers buyers, const std::vector<Batch>& batches);
    // The coins of a sale with the store's sale boost, rounded up.
    static int coinsWithBoost(int coins, float saleBoost);
    // Estimated seconds until the non-perfume stock is sold. Batches no buyer wants (no
    // occasion while every buyer wishes one) never sell and are left out of the estimate.
    static double timeToSellAllMerch(const Inputs& inputs, const std::vector<Batch>& batches);

    // Seconds between two visits at a reputation: 10 at 0 (or below), 1 from 90.
    static double visitInterval(int reputation);
    static float effectiveSoldItemsBoost(float stored);
};

}  // namespace boutique
