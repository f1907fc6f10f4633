#include <gtest/gtest.h>

#include <cmath>

#include "game/store/EarningsModel.h"

namespace boutique {
namespace {

using Batch = EarningsModel::Batch;
using Inputs = EarningsModel::Inputs;

Batch batch(int available, int price = 10, std::vector<int> occasions = {}, int type = 0) {
    return Batch{available, price, type, std::move(occasions)};
}

TEST(EarningsModelTest, VisitIntervalFollowsReputation) {
    struct Case {
        int reputation;
        double seconds;
    };
    for (Case c : {Case{0, 10}, Case{-5, 10}, Case{45, 5.5}, Case{90, 1}, Case{100, 1}}) {
        EXPECT_DOUBLE_EQ(EarningsModel::visitInterval(c.reputation), c.seconds) << c.reputation;
    }
}

// 1234 s at reputation 0 is 123.4 visits; 0.6 of them try and 0.85 of those buy: 62.9 buyers.
TEST(EarningsModelTest, BuyersBySplitOfWishes) {
    struct Case {
        const char* name;
        Inputs in;
        int withoutWish, eachOccasion, perfume;
    };
    Inputs base;
    base.elapsed = 1234;
    base.playerLevel = 7;

    Inputs noBoost = base;
    noBoost.soldItemsBoost = 1.0f;
    Inputs allWish = base;
    allWish.playerLevel = 13;
    Inputs halfWish = base;
    halfWish.playerLevel = 8;
    Inputs perfume = base;
    perfume.perfumesUnlocked = true;
    Inputs helped = base;
    helped.sellers = 2;
    helped.hasAirFreshener = true;
    helped.airFreshenerTryChanceAdd = 0.1f;
    helped.airFreshenerBuyChanceAdd = 0.05f;

    for (const Case& c : {
             Case{"default boost raises by 5%", base, 65, 0, 0},  // trunc(62 x 1.05)
             Case{"boost of 1", noBoost, 62, 0, 0},
             Case{"level 13: everyone wishes", allWish, 0, 12, 0},  // 62.9 / 5 = 12.6
             Case{"level 8: half wish", halfWish, 32, 6, 0},        // 31.47 and 6.29 buyers
             Case{"perfume", perfume, 60, 0, 8},                    // 58.5 and 8.6 buyers
             Case{"assistants and freshener", helped, 103, 0, 0},   // 0.9 x 0.9 x 123.4 = 99.95
         }) {
        EarningsModel::Buyers b = EarningsModel::buyers(c.in);
        EXPECT_EQ(b.withoutWish, c.withoutWish) << c.name;
        for (int k = 0; k < EarningsModel::kOccasions; ++k) {
            EXPECT_EQ(b.occasion[k], c.eachOccasion) << c.name << " occasion " << k;
        }
        EXPECT_EQ(b.perfume, c.perfume) << c.name;
    }
}

TEST(EarningsModelTest, SmallBatchesFirstAndBuyersBeyondStockAreLost) {
    EarningsModel::Buyers many;
    many.withoutWish = 100;
    auto sale = EarningsModel::sell(many, {batch(3, 7)});
    EXPECT_EQ(sale.sold, std::vector<int>{3});
    EXPECT_EQ(sale.coinsBeforeBoost, 21);

    // Batches of 10 and 2 of one occasion, 8 buyers wishing it: the 2 is settled first with
    // demand 4 and sells ceil(0.5 x 8 / 2) = 2, the 10 then meets the remaining 6.
    EarningsModel::Buyers occasion;
    occasion.occasion[3] = 8;
    sale = EarningsModel::sell(occasion, {batch(10, 5, {3}), batch(2, 20, {3})});
    EXPECT_EQ(sale.sold, (std::vector<int>{6, 2}));
    EXPECT_EQ(sale.coinsBeforeBoost, 6 * 5 + 2 * 20);
}

TEST(EarningsModelTest, PerfumeBuyersOnlyBuyPerfume) {
    EarningsModel::Buyers b;
    b.perfume = 5;
    b.withoutWish = 2;
    auto sale = EarningsModel::sell(
        b, {batch(10, 30, {}, EarningsModel::kPerfumeType), batch(1, 30, {}, 2), batch(4)});
    // Perfume: the 1 takes ceil(5 / 2) capped at 1, the 10 takes the other 4.
    EXPECT_EQ(sale.sold, (std::vector<int>{4, 1, 2}));
}

TEST(EarningsModelTest, OccasionsOutsideTheKnownFiveAreIgnored) {
    EarningsModel::Buyers b;
    b.occasion[0] = 3;
    auto sale = EarningsModel::sell(b, {batch(5, 1, {7, 0, -1})});
    EXPECT_EQ(sale.sold, std::vector<int>{3});
}

TEST(EarningsModelTest, SaleBoostComesBeforeRoundingUp) {
    EXPECT_EQ(EarningsModel::coinsWithBoost(10, 0.05f), 11);
    EXPECT_EQ(EarningsModel::coinsWithBoost(10, 0.0f), 10);
    EXPECT_EQ(EarningsModel::coinsWithBoost(0, 0.5f), 0);
}

TEST(EarningsModelTest, TimeToSellAllMerch) {
    Inputs in;
    in.customerTimeInterval = 10;
    // 0.6 try x 0.85 buy: 0.51 pieces a visit, 51 pieces last 100 visits of 10 s.
    EXPECT_NEAR(EarningsModel::timeToSellAllMerch(in, {batch(51)}), 1000.0, 1e-6);
    EXPECT_EQ(EarningsModel::timeToSellAllMerch(in, {}), 0.0);
    EXPECT_EQ(EarningsModel::timeToSellAllMerch(in, {batch(9, 1, {}, 2)}), 0.0);
}

// From level 14 every buyer wishes an occasion, so a batch without one has no buyers; it
// used to divide by a rate of zero and give infinity (or NaN when empty).
TEST(EarningsModelTest, TimeToSellIgnoresBatchesNobodyWants) {
    Inputs in;
    in.customerTimeInterval = 10;
    in.playerLevel = 14;
    double wanted = EarningsModel::timeToSellAllMerch(in, {batch(4, 1, {0})});
    double mixed = EarningsModel::timeToSellAllMerch(in, {batch(5), batch(4, 1, {0}), batch(0)});
    EXPECT_TRUE(std::isfinite(mixed));
    EXPECT_GT(wanted, 0.0);
    EXPECT_DOUBLE_EQ(mixed, wanted);
    EXPECT_EQ(EarningsModel::timeToSellAllMerch(in, {batch(5)}), 0.0);
}

}  // namespace
}  // namespace boutique
