// Item collections: which piece a drop picks (a table, and the seeded random source over many
// drops), a drop through the real floor and player state, and taking a full collection's prize.

#include <gtest/gtest.h>

#include <map>

#include "foundation/Random.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/RewardGroup.h"
#include "game/play/RewardItem.h"
#include "game/store/Level.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

RewardGroup group(std::vector<int> pieces, float chance = 0.2f, int possible = 6) {
    Dictionary dict;
    dict["groupId"] = Value(std::int64_t{7});
    dict["unlockLevel"] = Value(std::int64_t{1});
    dict["collectPossibleLevel"] = Value(std::int64_t{possible});
    dict["chance"] = Value(double(chance));
    dict["priceGems"] = Value(std::int64_t{3});
    Array ids;
    for (int id : pieces) ids.emplace_back(std::int64_t{id});
    dict["requirements"] = Value(std::move(ids));
    dict["rewards"] = Value(Array{Value(std::int64_t{35003})});
    return RewardGroup(Value(std::move(dict)));
}

TEST(CollectionPieces, PieceByLevelChanceAndDraw) {
    struct Case {
        int level;
        float chance, multiplier;
        double r;
        int piece;  // 0: none
    };
    const RewardGroup three = group({1, 2, 3});
    for (const Case& c :
         {Case{5, 0.2f, 1, 0.3, 1}, Case{5, 0.2f, 1, 0.5, 1}, Case{5, 0.2f, 1, 0.51, 2},
          Case{5, 1.0f, 5, 0.99, 2}, Case{6, 0.2f, 1, 0.39, 1}, Case{6, 0.2f, 1, 0.41, 2},
          Case{6, 0.2f, 1, 0.81, 3}, Case{6, 0.5f, 0, 0.99, 2}}) {
        const RewardGroup g = group({1, 2, 3}, c.chance);
        EXPECT_EQ(g.getRandomRewardItem(c.level, c.multiplier, c.r).value_or(0), c.piece)
            << c.level << " " << c.chance << "x" << c.multiplier << " r " << c.r;
    }
    // With chance x multiplier of 1 or more only the third piece drops.
    const RewardGroup sure = group({1, 2, 3}, 0.5f);
    for (double r : {0.0, 0.25, 0.5, 0.999}) EXPECT_EQ(sure.getRandomRewardItem(6, 2, r), 3);
    // A collection of fewer than three pieces cannot drop.
    EXPECT_FALSE(group({1, 2}).getRandomRewardItem(9, 1, 0.9));
    EXPECT_FALSE(group({}).getRandomRewardItem(1, 1, 0.1));
}

TEST(CollectionPieces, BelowTheLevelOnlyTheFirstTwoDropHalfEach) {
    Random::srandom(20261213);
    const RewardGroup g = group({1, 2, 3});
    std::map<int, int> counts;
    for (int i = 0; i < 4000; ++i) {
        const double r = double(Random::random()) / 2147483648.0;
        ++counts[g.getRandomRewardItem(3, 1, r).value_or(0)];
    }
    EXPECT_EQ(counts.count(3), 0u);
    EXPECT_NEAR(counts[1], 2000, 150);
    EXPECT_NEAR(counts[2], 2000, 150);
}

TEST(CollectionPieces, PrizeNeedsEveryPieceAndFallsBack) {
    const RewardGroup g = group({1, 2, 3});
    EXPECT_FALSE(g.canCollectReward({1, 2}));
    EXPECT_TRUE(g.canCollectReward({1, 2, 3, 9}));
    EXPECT_EQ(g.getRandomReward(5, [](int) { return true; }), 35003);
    EXPECT_EQ(g.getRandomReward(5, [](int) { return false; }), RewardGroup::kFallbackReward);
}

class CollectionDrops : public PlayFixture {};

// Through the real floor and player state: a new player has no open collection, so placing an
// object drops nothing (and nothing stops); from level 4 a piece lands next to the tile, or on
// the tile itself when nothing around it is free.
TEST_F(CollectionDrops, DropsOnTheFloorOnlyFromAnOpenCollection) {
    auto scene = startScene();
    auto level = GameLayer::get()->getLevel();
    ASSERT_NE(level, nullptr);
    auto state = GameState::get();
    state->setPlayerLevel(1);
    const auto before = level->getChildren().size();
    EXPECT_EQ(RewardItem::dropRewardItemNearTile(*level, Point(3, 3)), nullptr);
    EXPECT_EQ(level->getChildren().size(), before);

    state->setPlayerLevel(4);
    Random::srandom(7);
    auto piece = RewardItem::dropRewardItemNearTile(*level, Point(3, 3));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getParent(), level.get());
    auto open = GameProfile::get().getRewardGroupForItem(piece->getItemId());
    ASSERT_NE(open, nullptr);
    EXPECT_LE(open->unlockLevel(), 4);

    // Off the floor's map nothing around the tile is free: the piece takes the tile itself.
    auto cornered = RewardItem::dropRewardItemNearTile(*level, Point(-10, -10));
    ASSERT_NE(cornered, nullptr);
    EXPECT_EQ(cornered->getPosition(), level->geometry().transformTileToTileSpace(Point(-10, -10)));

    // A tap collects it, and it fades away.
    cornered->collectItem();
    EXPECT_TRUE(state->rewards.collectedRewardItems.count(cornered->getItemId()));
    for (int i = 0; i < 120; ++i) Director::get().step(1.0f / 60);
    EXPECT_EQ(cornered->getParent(), nullptr);
}

}  // namespace
}  // namespace boutique::test
