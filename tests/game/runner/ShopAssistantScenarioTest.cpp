// A hired shop assistant in a busy store, played through the game's own runner and followed
// through the scene dumps: the one table of the floor has three places to take a piece from,
// and customers keep coming to it. She must keep serving, before and after a restart.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/Customer.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "game/store/Seller.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

constexpr int kAnna = 51001;  // the assistant hired for 5,000 coins from level 6
constexpr int kTable = 20000;
constexpr int kShoes = 10201;
constexpr int kMirror = 25005;
constexpr int kPieces = 200;

class ShopAssistantScenario : public HeadlessScenario {
protected:
    // The item put down at the free tile nearest the front of the floor, or none.
    template <class T>
    static std::shared_ptr<T> putDown(Level& level, int id, int direction) {
        auto item = Item::create<T>(id);
        const Size size = level.mapSize();
        for (int y = int(size.height) - 2; y >= 1; --y) {
            for (int x = int(size.width) - 2; x >= 1; --x) {
                if (item->canPositionToLevelOnTile(level, Point(float(x), float(y)))) {
                    level.addItemToTileWithDirection(item, Point(float(x), float(y)), direction);
                    return item;
                }
            }
        }
        return nullptr;
    }

    // Play past the title (collecting the day's reward), a dump every second from 10 s to
    // `until`, and a quit then.
    std::string playAndFollow(const std::string& run, int until) {
        std::string script = "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n";
        for (int t = 10; t <= until; ++t) {
            script += std::to_string(t) + " dump " + file(name(run, t)).string() + "\n";
        }
        return script + std::to_string(until) + " quit\n";
    }
    static std::string name(const std::string& run, int t) {
        return run + std::to_string(t) + ".json";
    }

    std::vector<Json> figures(const std::string& dump, const std::string& kind) {
        std::vector<Json> found;
        collect(
            load(dump)["scene"], [&](const Json& n) { return n.contains(kind); }, found);
        for (auto& node : found) node = node[kind];
        return found;
    }

    int tableStock() {
        int pieces = -1;
        auto state = openTheSave();
        if (state && !state->stores.empty()) {
            auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
            if (level) {
                for (const auto& batch : level->contents().merchOnLevel()) {
                    if (batch->objectId() == kShoes) pieces = batch->available();
                }
            }
        }
        state.reset();
        world.reset();
        return pieces;
    }

    // Follows the assistant and the customers through one run's dumps: she never tells a
    // customer there is nothing while the table is full of pieces, no customer waits for the
    // piece she fetches longer than half its patience for it, and she does bring pieces.
    void expectServing(const std::string& run, int until) {
        int handedOver = 0;
        for (int t = 10; t <= until; ++t) {
            auto sellers = figures(name(run, t), "seller");
            ASSERT_EQ(sellers.size(), 1u) << run << " at " << t << " s";
            const Json& anna = sellers[0];
            EXPECT_FALSE(anna["noItems"].get<bool>())
                << run << " at " << t << " s: \"nothing\" with a full table, in state "
                << anna["state"];
            if (anna["carrying"].get<bool>()) ++handedOver;
            for (const Json& customer : figures(name(run, t), "customer")) {
                if (customer["state"] != Customer::kWaitingForFetchedPiece) continue;
                EXPECT_GE(customer["waitingForItem"].get<float>(), 30.0f)
                    << run << " at " << t << " s: a customer at (" << customer["tile"]["x"] << ", "
                    << customer["tile"]["y"] << ") waits on";
            }
        }
        EXPECT_GE(handedOver, 10) << run << ": she brings pieces";
    }
};

TEST_F(ShopAssistantScenario, SheKeepsServingABusyTableBeforeAndAfterARestart) {
    ASSERT_EQ(playTheTutorial(), 0);
    {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        state->setPlayerLevel(6);
        auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        ASSERT_TRUE(level);
        auto table = putDown<Container>(*level, kTable, 0);
        ASSERT_TRUE(table);
        table->setNewContainedItem(Merchandise::create(kShoes, kPieces));
        ASSERT_TRUE(putDown<Item>(*level, kMirror, 1)) << "beside the table";
        ASSERT_TRUE(putDown<Seller>(*level, kAnna, 0));
        ASSERT_TRUE(GameStateBase::saveState(*state));
        state.reset();
        world.reset();
    }

    ASSERT_EQ(run(131, playAndFollow("first", 130)), 0);
    ASSERT_NO_FATAL_FAILURE(expectServing("first", 130));
    const int left = tableStock();
    EXPECT_GT(left, kPieces / 2) << "the table stays full";
    EXPECT_LT(left, kPieces) << "pieces were sold";

    // The restart: she is back where she stood at the quit, and serves on.
    ASSERT_EQ(run(131, playAndFollow("second", 130)), 0);
    auto before = figures(name("first", 130), "seller");
    auto after = figures(name("second", 10), "seller");
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0]["tile"], before[0]["tile"]);
    ASSERT_NO_FATAL_FAILURE(expectServing("second", 130));
    EXPECT_LT(tableStock(), left);
}

}  // namespace
}  // namespace boutique::test
