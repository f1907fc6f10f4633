/*
 * The offline sale model works in three static steps that keep no state. buyers turns elapsed time
 * and reputation into whole buyer counts for each occasion, for no wish and for perfume. sell
 * shares those buyers over the batches, smallest first, each batch taking its share of the buyers
 * still left among the batches still left. timeToSellAllMerch runs a fractional version of the
 * same sharing over the non-perfume stock to estimate the seconds until it is gone.
 */
#include "game/store/EarningsModel.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace boutique {

namespace {

// The chance a visitor buys, raised only by an air freshener.
constexpr double kModelBuyChance = 0.85;

float perfumeShare(const EarningsModel::Inputs& in) {
    // 7% of visitors want perfume from level 20 on or once perfumes are unlocked.
    return (in.playerLevel >= 20 || in.perfumesUnlocked) ? 0.07f : 0.0f;
}

// Share of buyers that wish an occasion: none below level 8, then rising by a tenth a level.
float occasionShare(int level, float base) {
    if (level < 8) return 0.0f;
    // With base 0.5, level 10 gives 0.5 + 0.2 = 0.7, and level 13 or above clamps to 1.0.
    return std::clamp(base + 0.1f * static_cast<float>(level - 8), 0.0f, 1.0f);
}

double buyChance(const EarningsModel::Inputs& in) {
    return in.hasAirFreshener ? kModelBuyChance + in.airFreshenerBuyChanceAdd : kModelBuyChance;
}

// Occasion values out of range are skipped by every loop below.
bool validOccasion(int k) {
    return k >= 0 && k < EarningsModel::kOccasions;
}

// Batch indexes sorted by pieces on display, smallest first; equal batches keep their order.
std::vector<std::size_t> bySize(const std::vector<EarningsModel::Batch>& batches) {
    std::vector<std::size_t> order(batches.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return batches[a].available < batches[b].available;
    });
    return order;
}

int ceilShare(float share) {
    // A share of 2.1 buyers rounds up to 3.
    return static_cast<int>(std::ceil(share));
}

}  // namespace

double EarningsModel::visitInterval(int reputation) {
    // Reputation 45 gives q = 4.5 and 5.5 s between visits; 100 is capped at q = 9, giving 1 s;
    // any negative reputation gives 10 s.
    double q = reputation / 10.0;
    return q < 0 ? 10.0 : 10.0 - std::min(q, 9.0);
}

float EarningsModel::effectiveSoldItemsBoost(float stored) {
    // Exactly 0 means unset and becomes 1.05.
    return stored == 0 ? 1.05f : stored;
}

EarningsModel::Buyers EarningsModel::buyers(const Inputs& in) {
    // 600 s at reputation 45 gives 600 / 5.5, about 109.1 visits.
    const double visits = in.elapsed / visitInterval(in.reputation);
    const float m = perfumeShare(in);
    const float o = occasionShare(in.playerLevel, 0.5f);
    // With a freshener this is 0.6 plus its add, the same base as without one.
    const double t = in.hasAirFreshener ? (0.8 + in.airFreshenerTryChanceAdd) - 0.2 : 0.6;
    // Each shop assistant adds 0.1 to the try chance, up to 1.
    const double v = std::min(1.0, t + 0.1 * in.sellers);
    const double a = buyChance(in);
    const float d = effectiveSoldItemsBoost(in.soldItemsBoost);

    // Each count is truncated, boosted, and truncated again: the boost works on whole buyers.
    auto boosted = [d](double raw) {
        // 12.7 becomes 12, then 12 × 1.05 = 12.6 becomes 12; a 1.05 boost adds a whole buyer only
        // from 20 buyers on, as 20 gives 21.
        return static_cast<int>(static_cast<float>(static_cast<int>(raw)) * d);
    };
    Buyers b;
    const float wishing = (1.0f - m) * o;
    const float plain = (1.0f - m) * (1.0f - o);
    // Occasion buyers are split evenly over the five occasions.
    for (int k = 0; k < kOccasions; ++k) b.occasion[k] = boosted(v * wishing * visits * a / 5);
    b.withoutWish = boosted(v * plain * visits * a);
    // Perfume buyers pass no try or buy roll.
    b.perfume = boosted(m * visits);
    return b;
}

EarningsModel::Sale EarningsModel::sell(Buyers buyers, const std::vector<Batch>& batches) {
    int perfumeBatches = 0, plainBatches = 0;
    // These counts are the divisors of the fair shares; each is lowered once its batch is served,
    // so later batches split the leftover buyers among fewer batches. A batch with several
    // occasions counts once for each of them.
    std::array<int, kOccasions> occasionBatches{};
    for (const Batch& batch : batches) {
        if (batch.type == kPerfumeType) {
            ++perfumeBatches;
            continue;
        }
        ++plainBatches;
        for (int k : batch.occasions) {
            if (validOccasion(k)) ++occasionBatches[k];
        }
    }

    Sale sale;
    sale.sold.assign(batches.size(), 0);
    for (std::size_t i : bySize(batches)) {
        const Batch& batch = batches[i];
        const int a = batch.available;
        if (batch.type == kPerfumeType) {
            // The count includes this batch, so it is at least 1. With 10 perfume buyers over 3
            // batches, the smallest is offered ceil(3.33) = 4; if it holds 2, the other two share
            // the 8 left, 4 each.
            int sold = std::min(ceilShare(float(buyers.perfume) / float(perfumeBatches)), a);
            buyers.perfume -= sold;
            --perfumeBatches;
            sale.sold[i] += sold;
            continue;
        }

        // Every non-perfume batch also serves buyers without a wish, which is why plainBatches
        // counts them all.
        int demand = ceilShare(float(buyers.withoutWish) / float(plainBatches));
        for (int k : batch.occasions) {
            if (!validOccasion(k)) continue;
            demand += ceilShare(float(buyers.occasion[k]) / float(occasionBatches[k]));
        }
        // A batch that cannot meet its demand serves every kind of buyer in proportion.
        const float f = demand >= 1 ? std::min(1.0f, float(a) / float(demand)) : 1.0f;

        // Buyers without a wish are served first, occasion buyers from the pieces left.
        int sold = std::min(ceilShare(f * float(buyers.withoutWish) / float(plainBatches)), a);
        buyers.withoutWish -= sold;
        --plainBatches;
        sale.sold[i] += sold;
        int left = a - sold;
        for (int k : batch.occasions) {
            if (!validOccasion(k)) continue;
            sold = std::min(ceilShare(f * float(buyers.occasion[k]) / float(occasionBatches[k])),
                            left);
            buyers.occasion[k] -= sold;
            --occasionBatches[k];
            left -= sold;
            sale.sold[i] += sold;
        }
    }
    for (std::size_t i = 0; i < batches.size(); ++i) {
        // Sale prices times pieces sold; the boost is applied by coinsWithBoost.
        sale.coinsBeforeBoost += batches[i].salePrice * sale.sold[i];
    }
    return sale;
}

int EarningsModel::coinsWithBoost(int coins, float saleBoost) {
    // 10 coins with a 0.25 boost give 12.5, rounded up to 13.
    return static_cast<int>(std::ceil(static_cast<float>(coins) * (1.0f + saleBoost)));
}

double EarningsModel::timeToSellAllMerch(const Inputs& in, const std::vector<Batch>& batches) {
    const float m = perfumeShare(in);
    // Here the occasion share starts from base 0.4, and the try chance below is 0.6 plus 0.1 per
    // assistant whatever the air freshener.
    const float o = occasionShare(in.playerLevel, 0.4f);
    const double v = std::min(1.0, 0.6 + 0.1 * in.sellers);
    const double a = buyChance(in);
    // p is the share of visitors who are not perfume buyers and try; kw and ko are the pieces per
    // visit bought by buyers without a wish and by occasion buyers.
    const double p = (1.0 - m) * v;
    const double kw = (1.0 - o) * p * a;
    const double ko = o * p * a;

    std::vector<Batch> stock;
    std::copy_if(batches.begin(), batches.end(), std::back_inserter(stock),
                 [](const Batch& b) { return b.type != kPerfumeType; });
    int all = static_cast<int>(stock.size());
    std::array<int, kOccasions> occasionBatches{};
    for (const Batch& batch : stock) {
        for (int k : batch.occasions) {
            if (validOccasion(k)) ++occasionBatches[k];
        }
    }

    // soldW and soldO hold the pieces counted sold to each buyer kind in earlier batches; the same
    // amounts are taken off each later batch's stock as rem.
    double soldW = 0, total = 0;
    std::array<double, kOccasions> soldO{};
    for (std::size_t i : bySize(stock)) {
        const Batch& batch = stock[i];
        // all still counts this batch, so the division has at least 1 below it.
        double rate = kw / all;
        double rem = batch.available - soldW;
        for (int k : batch.occasions) {
            if (!validOccasion(k)) continue;
            rate += ko / (5.0 * occasionBatches[k]);
            rem -= soldO[k];
        }
        // The negated test also catches a NaN rate.
        if (!(rate > 0)) {
            // Nobody comes for this batch: it never sells, so it cannot say when stock runs out.
            --all;
            for (int k : batch.occasions) {
                if (validOccasion(k)) --occasionBatches[k];
            }
            continue;
        }
        // Visits needed to empty what is left of this batch at its rate.
        const double visits = rem / rate;
        const double w = std::min(std::ceil((1.0 - o) * p * a * visits / all), rem);
        soldW += w;
        --all;
        double r = rem - w;
        for (int k : batch.occasions) {
            if (!validOccasion(k)) continue;
            double s = std::min(std::ceil(o * p * a * (r / rate) / (5.0 * occasionBatches[k])), r);
            soldO[k] += s;
            r -= s;
            --occasionBatches[k];
        }
        // Each batch adds only the time to sell what earlier batches left of it, so the sum is the
        // time until the last batch is empty; with no sellable batch it stays 0.
        total += in.customerTimeInterval * rem / rate;
    }
    return total;
}

}  // namespace boutique
