// Quest reports from the real store view and player state: a rack bought and paid for on the
// floor counts for a rack objective, and a machine quest starts with the machines the player
// has already.

#include <gtest/gtest.h>

#include "game/data/GameProfile.h"
#include "game/play/Quests.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Builds a one-objective quest unlocked at level 1; the arguments are passed straight into the
// catalogue's fields.
std::shared_ptr<QuestObject> quest(int id, int group, int action, int object, int quantity,
                                   int type) {
    Dictionary objective;
    objective["action"] = Value(std::int64_t(action));
    objective["object"] = Value(std::int64_t(object));
    objective["quantity"] = Value(std::int64_t(quantity));
    objective["objectiveType"] = Value(std::int64_t(type));
    Dictionary d;
    d["questId"] = Value(std::int64_t(id));
    d["questGroup"] = Value(std::int64_t(group));
    d["unlockLevel"] = Value(std::int64_t(1));
    d["objectives"] = Value(Array{Value(std::move(objective))});
    return std::make_shared<QuestObject>(Value(std::move(d)));
}

class QuestReportsTest : public StoreTouchFixture {
protected:
    void SetUp() override {
        StoreTouchFixture::SetUp();
        state = GameState::get();
        // A fresh quest book, so counts from an earlier test do not carry over.
        state->questBook = QuestBook();
    }
    std::shared_ptr<GameState> state;
};

TEST_F(QuestReportsTest, ARackPaidForOnTheFloorCountsForARackObjective) {
    GameProfile::get().setQuests({quest(1, 0, 1, 1, 2, 0), quest(2, 1, 1, 2, 1, 0)});
    layer->setEditing(true);
    layer->putNewItem(record(kRack));
    tapTile(Point(3, 4));
    auto rack = layer->theNewObject();
    ASSERT_NE(rack, nullptr);
    // The rack is placed but not yet paid for, so nothing is reported.
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 0), 0) << "a rack waiting unpaid counts nothing";
    // Tapping the waiting rack buys it, and only then is the count reported.
    tap(viewPointOf(pointOn(rack)));
    ASSERT_EQ(layer->theNewObject(), nullptr) << "the rack was bought";
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 0), 1);
    EXPECT_EQ(Quests::objectiveCount(*state, 1, 0), 0) << "a table objective ignores racks";
}

TEST_F(QuestReportsTest, AMachineQuestStartsWithTheMachinesOnTheFloorsAndInStorage) {
    const int onFloor = static_cast<int>(level->contents().machinesOnLevel().size());
    ASSERT_GT(onFloor, 0) << "the new game's floor has machines";
    // Of the two ids stored here, only one adds to the count, which is why the test expects
    // onFloor + 1.
    state->addToStorage(31001);
    state->addToStorage(kRack);
    GameProfile::get().setQuests({quest(3, 0, 1, 7, 20, 1)});
    // Setting the quests starts group 0's quest, and the count is taken at that start.
    ASSERT_NE(GameProfile::get().getActiveQuestForGroup(0), nullptr);
    EXPECT_EQ(Quests::objectiveCount(*state, 0, 0), onFloor + 1);
}

}  // namespace
}  // namespace boutique::test
