// A purchase killed between each of its steps (a child process that ends there), then the next
// start in the same data folder with a new store on the same queue file and the save on disk:
// the pack and the extras of its offer are credited exactly once.

#include <gtest/gtest.h>

#include "foundation/UserDefaults.h"
#include "game/commerce/InAppOfferController.h"
#include "support/CutRun.h"
#include "support/PurchaseFixture.h"

namespace boutique::test {
namespace {

class KilledPurchase : public PurchaseFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // The next start: the files read anew, a new store on the same queue file, the observer
    // registered as at launch.
    std::shared_ptr<GameState> restart() {
        UserDefaults::resetStandard();
        GameStateBase::purge();
        InAppPurchaseManager::purge();
        InAppOfferController::purge();
        useStore(std::make_shared<FakeStore>(store->file()));
        auto loaded = GameState::get();
        manager().addPaymentTransactionObserver();
        pump();
        return loaded;
    }
};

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
        GetParam(), [](auto cut) { InAppPurchaseManager::setCutPointForTesting(std::move(cut)); },
        [this] { buy("fashion_gems_2"); }));

    auto restarted = restart();
    ASSERT_NE(restarted, nullptr);
    EXPECT_EQ(restarted->playerGems(), gems + 50);
    EXPECT_EQ(restarted->playerMoney(), coins + 500);
    EXPECT_TRUE(store->transactions().empty());
    // And nothing more at yet another start.
    restarted = restart();
    EXPECT_EQ(restarted->playerGems(), gems + 50);
    EXPECT_EQ(restarted->playerMoney(), coins + 500);
}

INSTANTIATE_TEST_SUITE_P(Steps, KilledPurchase,
                         ::testing::Values("credited", "extras", "recorded", "saved", "finished"));

}  // namespace
}  // namespace boutique::test
