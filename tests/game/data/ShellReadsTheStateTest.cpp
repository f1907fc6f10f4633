// The player state as the application shell reads and drives it: a new game is not a loaded
// save, its starting figures, the sale pop-up count, and a quick save that loads again.

#include "support/StateFixture.h"

namespace boutique::test {
namespace {

using ShellReadsTheState = StateTest;

TEST_F(ShellReadsTheState, AnswersFromTheLoadedStateOnly) {
    EXPECT_EQ(GameState::loaded(), nullptr);  // nothing loaded, and asking does not load
    EXPECT_FALSE(GameStateBase::getDidFinishLoadState());

    GameState::loadState();
    auto state = GameState::loaded();
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(state->gameIsLoaded);  // a new game
    EXPECT_EQ(state->playerMoney(), 30000);
    EXPECT_EQ(state->playerLevel(), 1);
    ASSERT_TRUE(state->isSalePopupAllowed());
    state->setNumOfDisplayedSalePopups(state->numOfDisplayedSalePopups() + 1);
    EXPECT_EQ(GameState::get()->numOfDisplayedSalePopups(), 1);

    GameState::quickSave(false);
    GameState::purge();
    EXPECT_EQ(GameState::loaded(), nullptr);
    GameState::loadState();
    ASSERT_NE(GameState::loaded(), nullptr);
    EXPECT_TRUE(GameState::loaded()->gameIsLoaded);
}

}  // namespace
}  // namespace boutique::test
