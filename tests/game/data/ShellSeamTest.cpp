// The application shell reaches the player state through its game-data seam.

#include "game/shell/GameDataServices.h"
#include "support/StateFixture.h"

namespace boutique::test {
namespace {

using ShellSeam = StateTest;

TEST_F(ShellSeam, AnswersFromTheLoadedStateOnly) {
    GameDataServices seam;
    EXPECT_EQ(seam.playerCoins(), 0);  // nothing loaded, and asking does not load
    EXPECT_FALSE(GameStateBase::getDidFinishLoadState());

    seam.gameStateLoadState();
    EXPECT_FALSE(seam.gameStateGameIsLoaded());  // a new game
    EXPECT_EQ(seam.playerCoins(), 30000);
    EXPECT_EQ(seam.playerLevel(), 1);
    ASSERT_TRUE(seam.gameStateIsSalePopupAllowed());
    seam.gameStateCountDisplayedSalePopup();
    EXPECT_EQ(GameState::get()->numOfDisplayedSalePopups(), 1);

    seam.gameStateQuickSave();
    seam.gameStatePurge();
    EXPECT_EQ(seam.playerGems(), 0);
    seam.gameStateLoadState();
    EXPECT_TRUE(seam.gameStateGameIsLoaded());
}

}  // namespace
}  // namespace boutique::test
