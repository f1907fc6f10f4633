// Stock batches on containers: thresholds, drawn pieces, the stock operations, the perfume
// stand's pictures, what a save keeps of a batch.

#include <cmath>

#include "game/data/GameState.h"
#include "game/store/Container.h"
#include "game/store/Merchandise.h"
#include "game/store/PerfumeStand.h"
#include "game/store/Rack.h"
#include "support/FloorFixture.h"

namespace boutique::test {
namespace {

// Batches of goods on tables, racks and perfume stands, each laid on a fresh floor from the floor
// fixture.
class StockTest : public FloorFixture {
protected:
    // One flag per drawn piece of the batch, in the order its children are kept.
    std::vector<bool> visiblePieces(const Merchandise& batch) {
        std::vector<bool> visible;
        for (const auto& piece : batch.getChildren()) visible.push_back(piece->isVisible());
        return visible;
    }
};

TEST_F(StockTest, ATableShowsOnePicturePerThresholdOfPieces) {
    auto level = newFloor(1);
    auto table = place<Container>(*level, kTable, Point(2, 2));
    auto batch = Merchandise::create(kShoes, 12);
    // A batch of twelve already has threshold 3 before any container holds it.
    EXPECT_EQ(batch->threshold(), 3);
    table->setNewContainedItem(batch);
    EXPECT_EQ(batch->cont(), table);
    EXPECT_EQ(batch->threshold(), 3);  // 12 / (4 x 1 x 1)
    ASSERT_EQ(batch->getChildrenCount(), 4u);
    // Five taken leave seven on display; over a threshold of three, that keeps three of the four
    // pictures and hides the last.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(batch->take());
    EXPECT_EQ(batch->available(), 7);
    EXPECT_EQ(visiblePieces(*batch), (std::vector<bool>{true, true, true, false}));
    // The batch counts as merchandise on the floor, listed under type 0 only.
    EXPECT_EQ(level->contents().merchOnLevel().size(), 1u);
    EXPECT_EQ(level->contents().merchOnLevelWithType(0).size(), 1u);
    EXPECT_TRUE(level->contents().merchOnLevelWithType(1).empty());
}

TEST_F(StockTest, TheLastPieceInAHandKeepsThePictureUntilItIsPaidFor) {
    auto level = newFloor(1);
    auto table = place<Container>(*level, kTable, Point(2, 2));
    auto batch = Merchandise::create(kShoes, 1);
    table->setNewContainedItem(batch);
    EXPECT_FALSE(batch->buy());  // nothing in anyone's hand
    ASSERT_TRUE(batch->take());
    EXPECT_FALSE(batch->take());  // nothing on display
    // The piece in the customer's hand keeps its picture, though nothing is left on display to go
    // for.
    EXPECT_EQ(visiblePieces(*batch).front(), true);
    EXPECT_TRUE(level->contents().merchOnLevel().empty());  // nothing on display to go for
    ASSERT_TRUE(batch->putBack());
    EXPECT_FALSE(batch->putBack());
    ASSERT_TRUE(batch->take());
    // Buying the last piece in hand empties the table, takes the batch out of it and off the
    // floor, and shows one coin.
    ASSERT_TRUE(batch->buy());
    EXPECT_EQ(table->containedItem(), nullptr);
    EXPECT_EQ(batch->cont(), nullptr);
    EXPECT_EQ(batch->getParent(), nullptr);
    EXPECT_FALSE(batch->take());  // gone from its table
    EXPECT_EQ(view->coins.size(), 1u);
}

TEST_F(StockTest, CoinsShownOnASaleAreTheCoinsCredited) {
    auto level = newFloor(1);
    auto table = place<Container>(*level, kTable, Point(2, 2));
    auto batch = Merchandise::create(kShoes, 8);
    table->setNewContainedItem(batch);
    auto state = GameState::get();
    ASSERT_NE(state, nullptr);
    // Each case credits ceil(price x (1 + boost) / multiplier): a price of 10 with boost 0.25
    // under a sale of 2 pays ceil(6.25) = 7.
    const int price = batch->merchandiseObject()->itemSalePrice();
    // Boosts and the shake sale that leave a fraction of a coin, rounded up when paid.
    const std::pair<float, float> cases[] = {
        {0.02f, 1.0f}, {0.05f, 1.0f}, {0.0f, 2.0f}, {0.25f, 2.0f}};
    for (auto [boost, multiplier] : cases) {
        state->saleBoost = boost;
        AppStatus::current().saleMultiplier = multiplier;
        const int before = state->playerMoney();
        batch->take();
        const auto paid = batch->buy();
        ASSERT_TRUE(paid);
        // buy only returns the amount; state->buy credits it, and the coin shown must equal what
        // was credited.
        state->buy(*paid);
        ASSERT_FALSE(view->coins.empty());
        EXPECT_EQ(view->coins.back(), float(*paid)) << boost << multiplier;
        EXPECT_EQ(state->playerMoney() - before, *paid) << boost << multiplier;
        EXPECT_EQ(state->playerMoney() - before,
                  static_cast<int>(std::ceil(float(price) * (1 + boost) / multiplier)));
    }
    // The sale multiplier is global app status, so it is put back to 1 before the neighbour case
    // and for later tests.
    AppStatus::current().saleMultiplier = 1.0f;
    view->coins.clear();

    // In a neighbour's store the sale still goes through but no coin is shown.
    view->neighbor = true;
    level->setBelongsToNeighbor(true);
    batch->take();
    EXPECT_TRUE(batch->buy());
    EXPECT_TRUE(view->coins.empty());
}

TEST_F(StockTest, ThresholdsOfNewAndRestoredBatches) {
    EXPECT_EQ(Merchandise::create(kShoes, 3)->threshold(), 0);  // until a container sets it
    auto level = newFloor(1);
    auto rack = place<Rack>(*level, kRack, Point(2, 2), 1);
    auto batch = Merchandise::create(kPants, 40);
    rack->setNewContainedItem(batch);
    EXPECT_EQ(batch->threshold(), 5);  // 40 / (4 x 2 tiles)
    // A rack in an odd direction hangs w x 4h pieces.
    EXPECT_EQ(batch->getChildrenCount(),
              std::size_t(rack->tile_width_X() * 4 * rack->tile_height_Y()));

    // A threshold set by hand, with two pieces in hands, is what the archive must keep.
    batch->setThreshold(9);
    batch->take();
    batch->take();
    Data saved = archive(*level);
    auto restored = unarchive(saved);
    ASSERT_NE(restored, nullptr);
    auto racks = restored->contents().containersOnLevelWithType(1);
    ASSERT_EQ(racks.size(), 1u);
    auto back = racks.front()->containedItem();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->available(), 40);  // the pieces in hands come back on display
    EXPECT_EQ(back->taken(), 0);
    EXPECT_EQ(back->threshold(), 9);  // as stored, not worked out again
    EXPECT_EQ(back->cont(), racks.front());
}

TEST_F(StockTest, PerfumeStandPicturesFollowItsStock) {
    auto level = newFloor(1);
    auto stand = place<PerfumeStand>(*level, kPerfumeStand, Point(2, 2));
    auto shows = [&](const std::shared_ptr<SpriteFrame>& frame) {
        return stand->sprite()->isFrameDisplayed(frame.get());
    };
    // The stand's own frames, looked up in its profile and compared with what its sprite shows.
    auto standing = stand->profile()->getSpriteFrameIndex("standing", 0);
    auto half = stand->profile()->getSpriteFrameIndex("halffull", 0);
    auto batch = Merchandise::create(kPerfume, 10);
    EXPECT_FALSE(batch->hasProfile());
    batch->setThreshold(2);
    stand->setNewContainedItem(batch);
    EXPECT_EQ(batch->threshold(), 2);
    // A threshold set before the stand takes the batch is kept, and the batch is never added as a
    // child.
    EXPECT_EQ(batch->getParent(), nullptr);  // perfume is not drawn
    auto full = stand->profile()->getSpriteFrameIndex("full", 0);
    EXPECT_TRUE(shows(full));
    batch->addMore(-6);  // 4 left: not above twice the threshold
    EXPECT_TRUE(shows(half));
    // Selling out shows the stand standing empty and clears its contained item.
    batch->addMore(-4);
    EXPECT_TRUE(shows(standing));
    EXPECT_EQ(stand->containedItem(), nullptr);

    // A small delivery keeps threshold 0 and shows full until it is gone.
    auto small = Merchandise::create(kPerfume, 3);
    // Three pieces are too few for a threshold, so none of the lower pictures is reached.
    stand->setNewContainedItem(small);
    EXPECT_EQ(small->threshold(), 0);
    EXPECT_TRUE(shows(full));
    small->addMore(-2);
    EXPECT_TRUE(shows(full));
}

TEST_F(StockTest, BatchesGoOnlyOnContainersThatTakeThem) {
    auto level = newFloor(1);
    place<Container>(*level, kTable, Point(2, 2));
    auto rack = place<Rack>(*level, kRack, Point(4, 4));
    level->update(0);
    auto shoes = Merchandise::create(kShoes, 4);
    auto pants = Merchandise::create(kPants, 4);
    // A point 40 up from the rack's position lies inside it, which is asserted before any picking.
    Point onRack = rack->getPosition() + Point(0, 40);
    ASSERT_TRUE(rack->pointInside(onRack));
    EXPECT_EQ(level->contents().pickContainerForMerchAtPoint(*pants, onRack), rack);
    EXPECT_EQ(level->contents().pickContainerForMerchAtPoint(*shoes, onRack), nullptr);
    // A rack holding other pants refuses these until its stock is sold down to nothing.
    rack->setNewContainedItem(Merchandise::create(kOtherPants, 4));
    EXPECT_EQ(level->contents().pickContainerForMerchAtPoint(*pants, onRack), nullptr);
    rack->containedItem()->addMore(-4);
    EXPECT_EQ(level->contents().pickContainerForMerchAtPoint(*pants, onRack), rack);
}

// Tables take shoes, racks pants, stands perfume. A held batch of different goods blocks a table
// or rack, but not a stand.
TEST_F(StockTest, AContainerTakesGoodsOfItsTypeWhenEmptyOrHoldingTheSameUnlessItIsAPerfumeStand) {
    auto level = newFloor(1);
    auto table = place<Container>(*level, kTable, Point(2, 2));
    auto rack = place<Rack>(*level, kRack, Point(4, 4));
    auto stand = place<PerfumeStand>(*level, kPerfumeStand, Point(6, 6));
    constexpr int kOtherPerfume = 10402;
    struct Case {
        const char* what;
        std::shared_ptr<Container> container;
        int held;  // 0: empty
        int goods;
        bool takes;
    };
    const Case cases[] = {
        {"shoes on an empty table", table, 0, kShoes, true},
        {"pants on an empty table", table, 0, kPants, false},
        {"perfume on an empty table", table, 0, kPerfume, false},
        {"pants on an empty rack", rack, 0, kPants, true},
        {"shoes on an empty rack", rack, 0, kShoes, false},
        {"perfume on an empty stand", stand, 0, kPerfume, true},
        {"pants on an empty stand", stand, 0, kPants, false},
        {"the same pants on a rack", rack, kPants, kPants, true},
        {"other pants on a rack", rack, kOtherPants, kPants, false},
        {"the same shoes on a table", table, kShoes, kShoes, true},
        {"another perfume on a stand", stand, kPerfume, kOtherPerfume, true},
        {"pants on a stand holding perfume", stand, kPerfume, kPants, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an emptied container, since cases share the three containers.
        c.container->removeItem();
        // The held batch has eight pieces, and the one offered has four.
        if (c.held) c.container->setNewContainedItem(Merchandise::create(c.held, 8));
        EXPECT_EQ(c.container->takes(*Merchandise::create(c.goods, 4)), c.takes);
    }
}

}  // namespace
}  // namespace boutique::test
