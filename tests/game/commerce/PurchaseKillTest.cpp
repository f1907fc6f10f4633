// A purchase killed between each of its steps (a child process that ends there), then the next
// start in the same data folder with a new store on the same queue file and the save on disk:
// the pack and the extras of its offer are credited exactly once, and the purchase counters
// count it once. A purchase made during the first-run tutorial writes no save, so a game ended
// before the first save after the tutorial runs the tutorial again and is given the pack again.

#include <gtest/gtest.h>

#include "foundation/UserDefaults.h"
#include "game/commerce/InAppOfferController.h"
#include "game/data/UpdateCommunicator.h"
#include "game/play/QuickSave.h"
#include "game/play/TutorialManager.h"
#include "support/CutRun.h"
#include "support/PurchaseFixture.h"

namespace boutique::test {
namespace {

class Restarts : public PurchaseFixture {
protected:
    // The next start: the files read anew, a new store on the same queue file, the observer
    // registered as at launch.
    std::shared_ptr<GameState> restart() {
        UserDefaults::resetStandard();
        GameStateBase::purge();
        InAppPurchaseManager::purge();
        InAppOfferController::purge();
        TutorialManager::purge();
        useStore(std::make_shared<FakeStore>(store->file()));
        auto loaded = GameState::get();
        manager().addPaymentTransactionObserver();
        pump();
        return loaded;
    }
};

class KilledPurchase : public Restarts, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledPurchase, CreditedExactlyOnceAfterRestart) {
    setSettings({{InAppOfferController::kOfferHoursPerPeriod, 24},
                 {InAppOfferController::kInAppOfferHasPriority, 1}});
    InAppOfferController::shared().processInAppOffers(
        Value(Array{Value(Dictionary{{"uuid", Value("K")},
                                     {"secondsActive", Value(86400)},
                                     {"in_app_sale", Value("fashion_gems_2")},
                                     {"coins", Value(500)}})}));
    ASSERT_TRUE(InAppOfferController::shared().getActiveInAppOfferNew());
    ASSERT_TRUE(GameStateBase::saveState(*state));
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    const int gems = state->playerGems();
    const int coins = state->playerMoney();

    ASSERT_NO_FATAL_FAILURE(runCutAt(
        GetParam(),
        [](auto cut) {
            GameStateBase::setSaveFileWrittenHookForTesting([cut] { cut("save file written"); });
            InAppPurchaseManager::setCutPointForTesting(std::move(cut));
        },
        [this] { buy("fashion_gems_2"); }));

    auto restarted = restart();
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->playerGems(), gems + 50);
    EXPECT_EQ(restarted->playerMoney(), coins + 500);
    EXPECT_TRUE(store->transactions().empty());
    // The purchase counters count the pack once, and so tell the offer server.
    auto& defaults = UserDefaults::standard();
    EXPECT_EQ(defaults.integerForKey(InAppPurchaseManager::kGemsPurchasedKey), 50);
    EXPECT_EQ(defaults.integerForKey(InAppPurchaseManager::kLastPurchaseTypeKey), 2);
    UpdateCommunicator::get().requestInAppOffers();
    EXPECT_EQ(lastHeaderOf("promotions").getInt("gemsPurchased"), 50);
    // And nothing more at yet another start.
    restarted = restart();
    EXPECT_EQ(restarted->playerGems(), gems + 50);
    EXPECT_EQ(restarted->playerMoney(), coins + 500);
    EXPECT_EQ(UserDefaults::standard().integerForKey(InAppPurchaseManager::kGemsPurchasedKey), 50);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledPurchase,
                         ::testing::Values("credited", "extras", "recorded", "save file written",
                                           "saved", "finished"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

// --- During the tutorial -------------------------------------------------------------------

class TutorialPurchase : public Restarts {
protected:
    static void startTutorial() { TutorialManager::sharedTutorialManager().startTutorial(); }
    // The tutorial's end, and the quick save that follows it.
    static void endTutorialAndSave() {
        TutorialManager::purge();
        play::quickSave();
        pump();
    }
    // A first start: the store delivers what it kept before the player state is loaded, and
    // the store view, finding a new game, starts the tutorial; its checks then serve the
    // purchases that waited.
    std::shared_ptr<GameState> firstStartIntoTheTutorial() {
        UserDefaults::resetStandard();
        GameStateBase::purge();
        InAppPurchaseManager::purge();
        InAppOfferController::purge();
        TutorialManager::purge();
        useStore(std::make_shared<FakeStore>(store->file()));
        manager().addPaymentTransactionObserver();
        pump();
        auto loaded = GameState::get();
        startTutorial();
        manager().serveWaitingPurchases();
        pump();
        return loaded;
    }
};

TEST_F(TutorialPurchase, IsCreditedAtOnceAndFinishedWithTheFirstSaveAfterTheTutorial) {
    ASSERT_FALSE(GameStateBase::saveExists());
    const int gems = state->playerGems();
    startTutorial();
    buy("fashion_gems_2");
    EXPECT_EQ(state->playerGems(), gems + 50);
    EXPECT_EQ(waiter->completed, 1);
    EXPECT_FALSE(GameStateBase::saveExists()) << "a save now would end the tutorial for good";
    EXPECT_EQ(store->transactions().size(), 1u);
    // Delivered again meanwhile: neither a second credit nor finished.
    store->redeliver();
    pump();
    EXPECT_EQ(state->playerGems(), gems + 50);
    EXPECT_EQ(store->transactions().size(), 1u);
    // A restored purchase credits nothing and writes nothing.
    store->deliverRestored("fashion_gems_1");
    pump();
    EXPECT_FALSE(GameStateBase::saveExists());
    EXPECT_EQ(state->playerGems(), gems + 50);

    endTutorialAndSave();
    EXPECT_TRUE(GameStateBase::saveExists());
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_TRUE(manager().unsavedTransactionIds().empty());
    auto restarted = restart();
    EXPECT_EQ(restarted->playerGems(), gems + 50);
    EXPECT_EQ(UserDefaults::standard().integerForKey(InAppPurchaseManager::kGemsPurchasedKey), 50);
}

// The state the purchase went into is replaced before a save held it (a save game taken back
// from the server right after the tutorial): the purchase goes into the state now played.
TEST_F(TutorialPurchase, GoesIntoTheStateThatReplacedTheOneItWasCreditedInto) {
    const int gems = state->playerGems();
    startTutorial();
    buy("fashion_gems_2");
    TutorialManager::purge();
    GameStateBase::purge();
    auto replaced = GameState::get();
    ASSERT_NE(replaced, state);
    EXPECT_EQ(replaced->playerGems(), gems);
    manager().serveWaitingPurchases();
    pump();
    EXPECT_EQ(replaced->playerGems(), gems + 50);
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_EQ(restart()->playerGems(), gems + 50);
}

// Killed in the tutorial after the purchase, after the tutorial before its first save, and in
// that save: the pack is the player's exactly once, and the tutorial runs again as long as no
// save holds it.
class KilledTutorialPurchase : public TutorialPurchase,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledTutorialPurchase, LeavesTheTutorialToRunAgainAndCreditsOnce) {
    const int gems = state->playerGems();
    std::function<void(const std::string&)> cut;
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        GetParam(),
        [&](auto at) {
            cut = at;
            GameStateBase::setSaveFileWrittenHookForTesting([at] { at("save file written"); });
            InAppPurchaseManager::setCutPointForTesting(at);
        },
        [&] {
            startTutorial();
            buy("fashion_gems_2");
            cut("bought in the tutorial");
            TutorialManager::purge();
            cut("tutorial over");
            play::quickSave();
            cut("first save");
        }));

    const bool saved =
        std::string(GetParam()) == "save file written" || std::string(GetParam()) == "first save";
    if (!saved) {
        // No save: the next start is a first start again, and the store still has the purchase.
        EXPECT_FALSE(GameStateBase::saveExists());
        EXPECT_EQ(FakeStore(store->file()).transactions().size(), 1u);
        auto again = firstStartIntoTheTutorial();
        EXPECT_EQ(again->playerGems(), gems + 50);
        EXPECT_FALSE(GameStateBase::saveExists());
        endTutorialAndSave();
    }
    auto restarted = restart();
    ASSERT_TRUE(GameStateBase::saveExists());
    EXPECT_EQ(restarted->playerGems(), gems + 50);
    EXPECT_TRUE(store->transactions().empty());
    EXPECT_EQ(UserDefaults::standard().integerForKey(InAppPurchaseManager::kGemsPurchasedKey), 50);
    restarted = restart();
    EXPECT_EQ(restarted->playerGems(), gems + 50);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledTutorialPurchase,
                         ::testing::Values("recorded", "bought in the tutorial", "tutorial over",
                                           "save file written", "first save"),
                         [](const auto& info) {
                             std::string name = info.param;
                             std::erase(name, ' ');
                             return name;
                         });

}  // namespace
}  // namespace boutique::test
