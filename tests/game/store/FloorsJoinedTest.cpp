// A store read back from its save: the save holds only the lower part of a staircase and the
// main part of an elevator, and the store, once its floors are read, puts the other parts back
// on their floors, each once, joined to the saved part as the placed ones were.

#include <algorithm>
#include <string>
#include <vector>

#include "game/data/StoreObject.h"
#include "game/store/Elevator.h"
#include "game/store/Stairs.h"
#include "support/FloorFixture.h"
#include "support/LevelTestPeer.h"

namespace boutique::test {
namespace {

// A store with floors 0 to 2 bought: a staircase from the ground floor to the first at (3, 5),
// and an elevator placed on the first floor at (1, 1), so with parts on all four floors.
class FloorsJoinedTest : public FloorFixture {
protected:
    static constexpr int kStairs = 36000;
    static constexpr int kElevator = 37002;

    void SetUp() override {
        FloorFixture::SetUp();
        store =
            StoreObject::storeWithNameUnlockLevelPriceCoinsPriceGemsType("Park Store", 5, 0, 0, 1);
        store->buy();
        store->levelFloors()[1]->unlock();
        store->levelFloors()[2]->unlock();
        auto stairs = place<Stairs>(floor(*store, 0), kStairs, {3, 5});
        ASSERT_NE(stairs, nullptr);
        stairs->addUpPartToLevel(floor(*store, 1));
        auto elevator = place<Elevator>(floor(*store, 1), kElevator, {1, 1});
        ASSERT_NE(elevator, nullptr);
        elevator->addToLevels(levels(*store));
    }

    static Level& floor(const StoreObject& s, int number) {
        return static_cast<Level&>(*s.levelFloors()[static_cast<std::size_t>(number)]);
    }
    static std::vector<std::shared_ptr<Level>> levels(const StoreObject& s) {
        std::vector<std::shared_ptr<Level>> out;
        for (const auto& f : s.levelFloors()) out.push_back(std::dynamic_pointer_cast<Level>(f));
        return out;
    }
    template <class T>
    static std::shared_ptr<T> partOn(const StoreObject& s, int number, int part) {
        for (const auto& item : floor(s, number).contents().itemsOnLevel()) {
            auto found = std::dynamic_pointer_cast<T>(item);
            if (found && found->partType() == part) return found;
        }
        return nullptr;
    }

    static Data save(const StoreObject& s) { return KeyedArchiver::archivedDataWithRootObject(s); }
    static std::shared_ptr<StoreObject> load(const Data& data) {
        KeyedUnarchiver::AllowedClasses classes;
        classes.add<StoreObject>("StoreObject");
        LevelFactory().addArchiveClasses(classes);
        return std::dynamic_pointer_cast<StoreObject>(
            KeyedUnarchiver::unarchiveObjectWithData(data, classes));
    }

    // Every staircase and elevator part of the store: its floor, class, part type, tile,
    // direction, and how many cells of its floor's item map list it.
    static std::vector<std::string> ways(const StoreObject& s) {
        std::vector<std::string> out;
        for (int n = 0; n < static_cast<int>(s.levelFloors().size()); ++n) {
            const Level& level = floor(s, n);
            for (const auto& item : level.contents().itemsOnLevel()) {
                if (!item->isKindOf(ObjectKind::Stairs) && !item->isKindOf(ObjectKind::Elevator))
                    continue;
                const auto& cells = LevelTestPeer::itemsObjectMap(level);
                const auto listed = std::count_if(cells.begin(), cells.end(), [&](const auto& c) {
                    return cellLists(c, item.get());
                });
                out.push_back(std::to_string(n) + " " + item->className() + "/" +
                              std::to_string(item->partType()) + " at " +
                              std::to_string(item->tile_position_X()) + "," +
                              std::to_string(item->tile_position_Y()) + " facing " +
                              std::to_string(item->currentDir()) + " in " + std::to_string(listed) +
                              " cells");
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    }

    std::shared_ptr<StoreObject> store;
};

TEST_F(FloorsJoinedTest, ALoadedStoreHasEveryPartOnItsFloorOnceAndSavesAsBefore) {
    const auto placed = ways(*store);
    ASSERT_EQ(placed.size(), 6u);  // two staircase parts, four elevator parts
    auto back = load(save(*store));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(ways(*back), placed);

    auto lower = partOn<Stairs>(*back, 0, Stairs::kLowerPart);
    ASSERT_NE(lower, nullptr);
    auto upper = lower->counterpart();
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->getLevel(), &floor(*back, 1));
    EXPECT_EQ(upper->counterpart(), lower);
    EXPECT_FALSE(lower->shouldReportBlocked());
    auto elevator = partOn<Elevator>(*back, 1, Elevator::kMainPart);
    ASSERT_NE(elevator, nullptr);
    for (int n = 0; n < 4; ++n) {
        auto part = (*elevator->counterparts())[static_cast<std::size_t>(n)].lock();
        ASSERT_NE(part, nullptr) << n;
        EXPECT_EQ(part->getLevel(), &floor(*back, n)) << n;
    }
    // The elevator's part on the ground floor takes customers to floor 2, which the
    // staircase does not reach.
    EXPECT_TRUE(floor(*back, 2).isReachable());

    // Joined a second time, the floors get no part twice.
    back->initLevelFloors(liveItemKeys());
    EXPECT_EQ(ways(*back), placed);
    // The next save holds what the first did: the parts the player placed, and no other (a
    // part saved besides would come back as a staircase or elevator of its own).
    std::vector<int> counted;
    for (const auto& f : store->levelFloors()) counted.push_back(f->numSavedObjects());
    auto third = load(save(*back));
    ASSERT_NE(third, nullptr);
    for (std::size_t n = 0; n < counted.size(); ++n) {
        EXPECT_EQ(back->levelFloors()[n]->numSavedObjects(), counted[n]) << n;
    }
    EXPECT_EQ(ways(*third), placed);
}

// After a restart the player moves, turns, stores and sells the loaded staircase and
// elevator: every part follows, and what is gone stays gone in the next save.
TEST_F(FloorsJoinedTest, ALoadedStaircaseAndElevatorMoveTurnAndGoWithAllTheirParts) {
    auto back = load(save(*store));
    ASSERT_NE(back, nullptr);
    auto lower = partOn<Stairs>(*back, 0, Stairs::kLowerPart);
    auto elevator = partOn<Elevator>(*back, 1, Elevator::kMainPart);
    ASSERT_TRUE(lower && elevator);

    lower->moveToTile(Point(3, 6));
    lower->setDirection(0);
    elevator->moveToTile(Point(1, 2));
    auto upper = partOn<Stairs>(*back, 1, Stairs::kUpperPart);
    ASSERT_NE(upper, nullptr);
    EXPECT_EQ(upper->tilePosition(), Point(3, 6));
    EXPECT_EQ(upper->currentDir(), 0);
    for (int n = 0; n < 4; ++n) {
        auto part = partOn<Elevator>(*back, n, n == 1 ? Elevator::kMainPart : Elevator::kOtherPart);
        ASSERT_NE(part, nullptr) << n;
        EXPECT_EQ(part->tilePosition(), Point(1, 2)) << n;
    }

    // Stored and sold alike leave the floors through destroy.
    lower->destroy();
    elevator->destroy();
    for (const auto& level : levels(*back)) level->flushRemoveQueue();
    EXPECT_TRUE(ways(*back).empty());
    auto again = load(save(*back));
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(ways(*again).empty());
}

// A damaged save whose floors' numbers disagree with their places in the store's list (floors
// 1 and 2 written in each other's places, two floors numbered 1): the list's order wins, each
// floor takes its place's number, and every part joins as it stands, once. The elevator saved on
// the list's third floor stands on floor 2 with a part on every other floor, and the staircase
// on the ground floor reaches the list's second.
TEST_F(FloorsJoinedTest, FloorsNumberedOutOfOrderTakeTheirPlacesNumbersAndJoin) {
    const auto placed = ways(*store);
    auto floors = store->levelFloors();
    std::swap(floors[1], floors[2]);
    store->setLevelFloors(floors);
    for (const bool numberedAlike : {false, true}) {
        SCOPED_TRACE(numberedAlike ? "two floors numbered 1" : "floors 1 and 2 swapped");
        if (numberedAlike) floor(*store, 1).renumber(1);
        auto back = load(save(*store));
        ASSERT_NE(back, nullptr);
        for (int n = 0; n < StoreObject::kNumFloors; ++n) EXPECT_EQ(floor(*back, n).floor(), n);
        EXPECT_EQ(ways(*back).size(), placed.size());
        ASSERT_NE(partOn<Elevator>(*back, 2, Elevator::kMainPart), nullptr);
        for (int n : {0, 1, 3}) {
            EXPECT_NE(partOn<Elevator>(*back, n, Elevator::kOtherPart), nullptr) << n;
        }
        auto lower = partOn<Stairs>(*back, 0, Stairs::kLowerPart);
        ASSERT_NE(lower, nullptr);
        ASSERT_NE(lower->counterpart(), nullptr);
        EXPECT_EQ(lower->counterpart()->getLevel(), &floor(*back, 1));
    }
}

}  // namespace
}  // namespace boutique::test
