// The catalogue asks its player-state questions of the loaded player state.

#include "game/data/CatalogueEnvironment.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

using PlayerStateForCatalogue = StateTest;

// The one CatalogueEnvironment is queried both before and after the state is filled, so each
// getter reads GameState when called instead of keeping what it saw at construction.
TEST_F(PlayerStateForCatalogue, AnswersFromTheLoadedState) {
    CatalogueEnvironment environment;
    EXPECT_EQ(environment.playerLevel(), 1);  // nothing loaded: a new player
    // With no state loaded, an unknown quest group reads -1; once a state exists, a group missing
    // from activeQuests reads 0, as the check on group 3 shows.
    EXPECT_EQ(environment.activeQuestForGroup(2), -1);
    EXPECT_FALSE(GameStateBase::getDidFinishLoadState());

    auto state = GameState::get();
    state->setPlayerLevel(9);
    state->unlocks.usedFBItems = {20005};
    state->rewards.collectedRewardGroups = {3};
    state->addToStorage(20001);
    state->stores[1]->buy();
    EXPECT_EQ(environment.playerLevel(), 9);
    EXPECT_TRUE(environment.isFBItemUsed(20005));
    EXPECT_EQ(environment.collectedRewardGroups(), std::vector<int>{3});
    EXPECT_EQ(environment.storageItemIds(), std::vector<int>{20001});
    EXPECT_TRUE(environment.isSecondStoreBought());

    // The setter writes through to the quest book, so both views agree.
    environment.setActiveQuestForGroup(2, 40);
    EXPECT_EQ(environment.activeQuestForGroup(2), 40);
    EXPECT_EQ(state->questBook.activeQuests[2], 40);
    state->questBook.activeQuests.erase(3);
    EXPECT_EQ(environment.activeQuestForGroup(3), 0);  // no entry for the group
    state->questBook.questsActivity[1].set("5", true);
    environment.clearQuestActivityForGroup(1);
    // Clearing keeps the group's entry as an empty dictionary and does not erase it.
    EXPECT_EQ(state->questBook.questsActivity[1], Value(Dictionary{}));
    environment.clearQuestActivityForGroup(9);  // no such group: nothing happens
    environment.addCompletedQuest(12);
    EXPECT_EQ(environment.completedQuests(), std::vector<int>{12});
}

}  // namespace
}  // namespace boutique::test
