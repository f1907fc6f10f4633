// Active play in 10 s ticks of the real store view, and the update's one-time coin gift: given
// once to an existing save, never to a new game, and neither lost nor paid twice by a run cut
// anywhere between paying and saving.

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "foundation/UserDefaults.h"
#include "game/play/ActivePlay.h"
#include "game/play/TutorialManager.h"
#include "platform/Platform.h"
#include "platform/fake/FakeGameCenter.h"
#include "support/CutRun.h"
#include "support/PlayFixture.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

TEST(ActivePlayBands, TicksUnlockOnlyWhereTheyCrossTheirBand) {
    struct Case {
        double t, dt;
        const char* achievement;
    };
    for (const Case& c :
         {Case{1795, 10, "FASHION_18"}, Case{1805, 10, ""}, Case{1700, 1100, ""},
          Case{1790, 10, "FASHION_18"}, Case{1789, 10, ""}, Case{7195, 10, "FASHION_19"},
          Case{21595, 10, "FASHION_20"}, Case{895, 10, ""}, Case{0, 10, ""}}) {
        EXPECT_EQ(ActivePlay::achievementForTick(c.t, c.dt), c.achievement) << c.t << " + " << c.dt;
    }
}

class ActivePlayTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The achievements play unlocks, as Game Center hears them.
        Platform::get().setGameCenter(gameCenter);
    }

    std::shared_ptr<FakeGameCenter> gameCenter = std::make_shared<FakeGameCenter>();

    // The store view built again from the player's save as it stands, on a running scene of
    // its own.
    std::shared_ptr<GameLayer> fromExistingSave() {
        if (auto old = GameLayer::existing(); old && old->getParent()) old->removeFromParent(true);
        GameLayer::purge();
        GameState::get()->gameIsLoaded = true;
        return onStage(GameLayer::get());
    }
    bool given() { return UserDefaults::standard().boolForKey("someCoinsGiven_1"); }
};

TEST_F(ActivePlayTest, StoreViewCountsOutsideTheTutorial) {
    auto scene = startScene();
    auto state = GameState::get();
    state->gameCenter.activeSessionTime = 1795;
    auto& tutorial = TutorialManager::sharedTutorialManager();
    tutorial.setIsInTutorial(true);
    Director::get().step(10.01f);
    EXPECT_DOUBLE_EQ(state->gameCenter.activeSessionTime, 1795);
    tutorial.setIsInTutorial(false);
    Director::get().step(10.01f);
    EXPECT_GT(state->gameCenter.activeSessionTime, 1800);
    EXPECT_EQ(gameCenter->reported, std::vector<std::string>{"FASHION_18"});
}

TEST_F(ActivePlayTest, NewGameNeverGetsTheGift) {
    const int before = coins();
    auto layer = GameLayer::get();
    EXPECT_TRUE(given());
    Director::get().step(3);
    EXPECT_EQ(coins(), before);
}

TEST_F(ActivePlayTest, ExistingSaveGetsTheGiftOnceWithItsSave) {
    GameLayer::get();
    UserDefaults::standard().removeObjectForKey("someCoinsGiven_1");
    const int before = coins();
    fromExistingSave();
    Director::get().step(1);
    EXPECT_EQ(coins(), before);
    Director::get().step(1.1f);
    EXPECT_EQ(coins(), before + ActivePlay::kGiftCoins);
    EXPECT_TRUE(given());
    // The save on disk holds the gift; a new start gives nothing more.
    GameStateBase::purge();
    EXPECT_EQ(coins(), before + ActivePlay::kGiftCoins);
    fromExistingSave();
    Director::get().step(3);
    EXPECT_EQ(coins(), before + ActivePlay::kGiftCoins);
}

class CutGift : public ActivePlayTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CutGift, GiftIsPaidExactlyOnce) {
    GameLayer::get();
    UserDefaults::standard().removeObjectForKey("someCoinsGiven_1");
    UserDefaults::standard().synchronize();
    ASSERT_TRUE(GameStateBase::saveState(*GameState::get()));
    const int before = coins();
    const std::string point = GetParam();
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        point, [](auto cut) { ActivePlay::setCutPointForTesting(std::move(cut)); },
        [] { ActivePlay::giveSomeCoins(*GameState::get()); }));

    // The next start, from both files as the cut run left them.
    UserDefaults::resetStandard();
    GameStateBase::purge();
    fromExistingSave();
    Director::get().step(3);
    EXPECT_EQ(coins(), before + ActivePlay::kGiftCoins);
    EXPECT_TRUE(given());
}

INSTANTIATE_TEST_SUITE_P(Points, CutGift, ::testing::Values("noted", "granted", "saved"));

}  // namespace
}  // namespace boutique::test
