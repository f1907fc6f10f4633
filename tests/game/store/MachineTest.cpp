/*
 * Tests the production rules of a clothes machine made off any floor: a run to ready, breakdowns
 * and paid repairs, help that shortens the work, the tutorial pause, the wait between help
 * requests, and archiving. nextProductionBreaks seeds the random generator before startProduction,
 * since the draw of a breakdown happens when production starts. advance moves the game clock and
 * then ticks the machine by the same seconds, so each state change is judged against Clock::now().
 * Tests that need a moment just past the breakdown set the clock directly and tick once.
 */
#include <gtest/gtest.h>

#include "foundation/Clock.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/store/Machine.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// A clothes machine (1000 coins, 8 % breakdowns, no time reduction) off any floor: the
// production rules run on the game clock alone, ticked by hand.
class MachineTest : public SimulationFixture {
protected:
    static constexpr int kClothesMachine = 31001;
    // The merch id the order carries, read back as merchId after archiving.
    static constexpr int kTop = 10001;

    void SetUp() override {
        SimulationFixture::SetUp();
        machine = Item::create<Machine>(kClothesMachine);
        ASSERT_NE(machine->machineItemObject(), nullptr);
        // The order is stamped with the current game time.
        order = std::make_shared<OrderedItem>(kTop, SaveRange::stamp(Clock::now()));
    }

    // Seeds the draws so that the next production does (or does not) break down.
    void nextProductionBreaks(bool breaks) {
        // Tries seeds 1, 2, … and maps each seed's first draw to u in [0, 1) by dividing by 2^32;
        // with failure 0.08, a draw of u = 0.05 breaks and u = 0.5 does not. The loop has no bound
        // and ends only at a seed on the wanted side.
        float failure = machine->machineItemObject()->failureFactor();
        for (std::uint64_t seed = 1;; ++seed) {
            Random::seedArc4random(seed);
            double u = static_cast<double>(Random::arc4random()) / 4294967296.0;
            if ((u < failure) == breaks) {
                // Reseeding with the same seed makes the production's first draw the one just
                // tested, since the test itself used that draw up.
                Random::seedArc4random(seed);
                return;
            }
        }
    }

    // Clock first, then the tick, so updateProduction compares against the new time.
    void advance(double seconds) {
        Clock::advance(seconds);
        machine->updateProduction(static_cast<float>(seconds));
    }

    std::shared_ptr<Machine> machine;
    std::shared_ptr<OrderedItem> order;
};

TEST_F(MachineTest, ProductionRunsItsTimeAndIsReady) {
    nextProductionBreaks(false);
    double start = Clock::now();
    ASSERT_TRUE(machine->startProduction(order));
    double seconds = machine->productionSeconds();
    ASSERT_GT(seconds, 0);
    EXPECT_DOUBLE_EQ(machine->endTime(), start + seconds);
    EXPECT_FALSE(machine->brokenTime());
    // One second before the end it still works; two seconds later, one second past the end, it is
    // ready.
    advance(seconds - 1);
    EXPECT_EQ(machine->currentState(), Machine::kProducing);
    advance(2);
    EXPECT_EQ(machine->currentState(), Machine::kReady);
    EXPECT_EQ(machine->cloudText(), "READY");
    // Placing the merch frees the machine for the next order.
    machine->merchPlaced();
    EXPECT_EQ(machine->currentState(), Machine::kIdle);
}

// A breakdown falls between 10 % and 90 % of the production; the repair costs 5 % of the
// machine's price, takes 5 s, and the work resumes with the time lost added to its end.
TEST_F(MachineTest, BreakdownIsRepairedAndTheTimeLostAdded) {
    nextProductionBreaks(true);
    double start = Clock::now();
    ASSERT_TRUE(machine->startProduction(order));
    double seconds = machine->productionSeconds();
    ASSERT_TRUE(machine->brokenTime());
    double broken = *machine->brokenTime();
    // The small tolerance absorbs floating-point error at the 10 % and 90 % bounds.
    EXPECT_GE(broken - start, 0.1 * seconds - 1e-6);
    EXPECT_LE(broken - start, 0.9 * seconds + 1e-6);

    Clock::set(broken + 0.5);
    machine->updateProduction(1);
    ASSERT_EQ(machine->currentState(), Machine::kBroken);
    EXPECT_EQ(machine->cloudText(), "FIX");
    // Fifty seconds on, it is still broken: a repair starts only on the player's call.
    Clock::set(broken + 50);
    machine->updateProduction(1);
    EXPECT_EQ(machine->currentState(), Machine::kBroken) << "waits for the player";

    int coins = state->playerMoney();
    // 5 % of the 1000-coin price.
    EXPECT_EQ(machine->repairPrice(), 50);
    machine->startRepairing();
    EXPECT_EQ(machine->currentState(), Machine::kRepairing);
    EXPECT_EQ(state->playerMoney(), coins - 50);
    double end = machine->endTime();
    // Four seconds in, the repair is still running; 5.5 s is past its 5 s, so work resumes.
    advance(4);
    EXPECT_EQ(machine->currentState(), Machine::kRepairing);
    advance(1.5);
    EXPECT_EQ(machine->currentState(), Machine::kProducing);
    // The end moves by all the time since the breakdown, both the wait before the repair and the
    // repair itself.
    EXPECT_NEAR(machine->endTime(), end + (Clock::now() - broken), 1e-6);
    EXPECT_FALSE(machine->brokenTime());
    EXPECT_FALSE(machine->repairTime());
}

TEST_F(MachineTest, RepairWithoutTheCoinsLeavesItBroken) {
    nextProductionBreaks(true);
    machine->startProduction(order);
    Clock::set(*machine->brokenTime() + 1);
    machine->updateProduction(1);
    // One coin short of the 50 the repair costs.
    state->setPlayerMoney(49);
    machine->startRepairing();
    EXPECT_EQ(machine->currentState(), Machine::kBroken);
    EXPECT_EQ(state->playerMoney(), 49);
}

// Helps can bring the end before a drawn breakdown. The production then completes, and the
// break time it never reached must not break the next one on its first tick.
TEST_F(MachineTest, BreakTimeOfAnEarlierProductionDoesNotBreakTheNext) {
    nextProductionBreaks(true);
    machine->startProduction(order);
    double broken = *machine->brokenTime();
    while (machine->endTime() > Clock::now() + 1) machine->applySocialPoint();
    ASSERT_LT(machine->endTime(), broken);
    advance(2);
    ASSERT_EQ(machine->currentState(), Machine::kReady);
    EXPECT_FALSE(machine->brokenTime()) << "cleared on completion";

    // Even a break time restored from an old save goes when no breakdown is drawn.
    machine->setBrokenTime(Clock::now() - 100);
    nextProductionBreaks(false);
    ASSERT_TRUE(machine->startProduction(order));
    EXPECT_FALSE(machine->brokenTime());
    // The first tick of the new run must not trip on that stale time.
    advance(1);
    EXPECT_EQ(machine->currentState(), Machine::kProducing);
}

TEST_F(MachineTest, HelpShortensByATenthButAtLeastAMinute) {
    nextProductionBreaks(false);
    machine->startProduction(order);
    double end = machine->endTime();
    ASSERT_TRUE(machine->applySocialPoint());
    // For a 300 s production a tenth is 30 s, so a minute is taken off; for 1000 s, 100 s.
    EXPECT_DOUBLE_EQ(end - machine->endTime(), std::max(60.0, 0.1 * machine->productionSeconds()));
    machine->discard();
    EXPECT_FALSE(machine->applySocialPoint()) << "only while producing";
}

TEST_F(MachineTest, OperationsInTheWrongStateDoNothing) {
    nextProductionBreaks(true);
    ASSERT_TRUE(machine->startProduction(order));
    EXPECT_FALSE(machine->startProduction(order)) << "producing";
    Clock::set(*machine->brokenTime() + 1);
    machine->updateProduction(1);
    EXPECT_FALSE(machine->startProduction(order)) << "broken";
    machine->startRepairing();
    EXPECT_FALSE(machine->startProduction(order)) << "repairing";
    // Neither placing merch nor instant production changes a machine under repair.
    machine->merchPlaced();
    machine->instantProduction();
    EXPECT_EQ(machine->currentState(), Machine::kRepairing);
}

TEST_F(MachineTest, NothingMovesDuringTheTutorial) {
    nextProductionBreaks(false);
    machine->startProduction(order);
    // With the tutorial flag set, ticks leave the state alone even well past the end.
    hooks->tutorial = true;
    advance(machine->productionSeconds() + 10);
    EXPECT_EQ(machine->currentState(), Machine::kProducing);
    hooks->tutorial = false;
    advance(1);
    EXPECT_EQ(machine->currentState(), Machine::kReady);
}

TEST_F(MachineTest, AskingForHelpWaitsSixHours) {
    EXPECT_TRUE(machine->canAskForHelp());
    machine->askForHelp("friend");
    EXPECT_FALSE(machine->canAskForHelp());
    // At exactly six hours (21600 s) a request is still refused; one second more allows it.
    Clock::advance(21600);
    EXPECT_FALSE(machine->canAskForHelp());
    Clock::advance(1);
    EXPECT_TRUE(machine->canAskForHelp());
}

TEST_F(MachineTest, ArchiveKeepsStateDatesAndOrder) {
    nextProductionBreaks(true);
    machine->startProduction(order);
    Data data = KeyedArchiver::archivedDataWithRootObject(*machine);
    KeyedUnarchiver::AllowedClasses classes;
    ItemClasses::addArchiveClasses(classes);
    // The order is archived inside the machine, so its class must be allowed when reading back.
    classes.add<OrderedItem>("OrderedItem");
    std::string error;
    auto restored = std::dynamic_pointer_cast<Machine>(
        KeyedUnarchiver::unarchiveObjectWithData(data, classes, &error));
    ASSERT_NE(restored, nullptr) << error;
    EXPECT_EQ(restored->currentState(), Machine::kProducing);
    // Dates are compared within a millisecond, since archiving may round them.
    EXPECT_NEAR(restored->endTime(), machine->endTime(), 1e-3);
    ASSERT_TRUE(restored->brokenTime());
    EXPECT_NEAR(*restored->brokenTime(), *machine->brokenTime(), 1e-3);
    EXPECT_FALSE(restored->repairTime());
    ASSERT_NE(restored->order(), nullptr);
    EXPECT_EQ(restored->merchId(), kTop);
}

}  // namespace
}  // namespace boutique::test
