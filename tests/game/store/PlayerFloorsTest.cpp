/*
 * Checks that PlayerFloors reports each floor of the player's bought store, with its unlocked flag
 * and the machines producing on it, and that NotificationHandler schedules a local notice only for
 * machines on unlocked floors. SetUp puts a fake application and fake local notifications on the
 * Platform and buys one store. It keeps that store's first two floors, the ground one unlocked and
 * the one above locked. Tests start production on machines and then read the scheduled notices
 * back by the opening words of their alert text. TearDown uninstalls the store before the
 * simulation fixture is torn down.
 */
#include <gtest/gtest.h>

#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/shell/NotificationHandler.h"
#include "game/store/Install.h"
#include "game/store/Machine.h"
#include "game/store/PlayerFloors.h"
#include "platform/Platform.h"
#include "platform/fake/FakeApplication.h"
#include "platform/fake/FakeLocalNotifications.h"
#include "support/SimulationFixture.h"

namespace boutique::test {
namespace {

// The player's own store with its real floors, read by the shell's local notices: no
// stand-in between the two.
class PlayerFloorsTest : public SimulationFixture {
protected:
    // Catalogue ids: a clothes machine placed as a Machine, and the top it produces, which comes
    // back as merchId in the figures and in the notice.
    static constexpr int kClothesMachine = 31001;
    static constexpr int kTop = 10001;

    // The fake notifications are set on the Platform before any test schedules, so everything
    // scheduleAllNotifications writes lands in `notices`.
    void SetUp() override {
        SimulationFixture::SetUp();
        Platform::get().setApplication(std::make_shared<FakeApplication>());
        Platform::get().setLocalNotifications(notices);
        // Unlock level 1, no coin or gem price, type 1; it is bought and then made the only store
        // in the state, so its floors are the player's floors.
        auto bought =
            StoreObject::storeWithNameUnlockLevelPriceCoinsPriceGemsType("Park Store", 1, 0, 0, 1);
        bought->buy();
        state->stores = {bought};
        ground = std::dynamic_pointer_cast<Level>(bought->levelFloors()[0]);
        upstairs = std::dynamic_pointer_cast<Level>(bought->levelFloors()[1]);
        // The tests rest on exactly this split: the ground floor open and the floor above still
        // locked.
        ASSERT_TRUE(ground && upstairs);
        ASSERT_TRUE(ground->isUnlocked());
        ASSERT_FALSE(upstairs->isUnlocked());
    }
    void TearDown() override {
        store::uninstall();
        SimulationFixture::TearDown();
    }

    std::shared_ptr<Machine> producingOn(Level& level, Point tile) {
        auto machine = place<Machine>(level, kClothesMachine, tile);
        EXPECT_NE(machine, nullptr);
        if (!machine) return nullptr;
        // Seeding with 1 fixes whatever the production draws at random, so whether this machine
        // finishes or breaks is the same on every run.
        Random::seedArc4random(1);
        EXPECT_TRUE(machine->startProduction(
            std::make_shared<OrderedItem>(kTop, SaveRange::stamp(Clock::now()))));
        return machine;
    }

    // Keeps the scheduled notices whose alert body begins with the prefix, in the order the fake
    // lists them.
    std::vector<LocalNotification> noticesStarting(const std::string& prefix) const {
        std::vector<LocalNotification> found;
        for (const auto& n : notices->scheduledLocalNotifications()) {
            if (n.alertBody.starts_with(prefix)) found.push_back(n);
        }
        return found;
    }

    std::shared_ptr<FakeLocalNotifications> notices = std::make_shared<FakeLocalNotifications>();
    std::shared_ptr<Level> ground;
    std::shared_ptr<Level> upstairs;
};

TEST_F(PlayerFloorsTest, MachinesAtWorkOnUnlockedFloorsAreAnnounced) {
    auto machine = producingOn(*ground, {6, 6});
    ASSERT_NE(machine, nullptr);
    ASSERT_EQ(machine->currentState(), Machine::kProducing);
    // A second machine on the locked floor; it must show up in no notice below.
    auto ignored = producingOn(*upstairs, {6, 6});  // on a locked floor

    auto figures = PlayerFloors::playerFloors();
    ASSERT_EQ(figures.size(), 4u) << "every floor of the store";
    EXPECT_TRUE(figures[0].unlocked);
    ASSERT_EQ(figures[0].machines.size(), 1u);
    EXPECT_EQ(figures[0].machines[0].merchId, kTop);
    EXPECT_DOUBLE_EQ(figures[0].machines[0].endTime, machine->endTime());

    NotificationHandler::scheduleAllNotifications();
    const std::string name = GameProfile::get().getMerchandiseWithId(kTop)->objectName();
    ASSERT_FALSE(name.empty());
    auto done = noticesStarting("Your machine has completed producing ");
    auto broken = noticesStarting("One of your machines has broken!");
    // Exactly one notice of either kind; which kind depends on how the seeded production turned
    // out, so both are checked.
    ASSERT_EQ(done.size() + broken.size(), 1u) << "the locked floor's machine is left out";
    const auto& notice = done.empty() ? broken[0] : done[0];
    if (!done.empty()) {
        EXPECT_EQ(notice.alertBody, "Your machine has completed producing " + name + "!");
        EXPECT_DOUBLE_EQ(notice.fireDate, machine->endTime());
    } else {
        // A broken machine's notice fires when it broke rather than when production would have
        // ended.
        EXPECT_DOUBLE_EQ(notice.fireDate, *machine->brokenTime());
    }
    EXPECT_EQ(notice.userInfo, (Dictionary{{"merchId", kTop}}));
}

TEST_F(PlayerFloorsTest, WithoutALoadedPlayerThereAreNoFloors) {
    producingOn(*ground, {6, 6});
    // With the loaded player purged, there are no floors to report and nothing to announce, even
    // though a machine was producing.
    GameState::purge();
    EXPECT_TRUE(PlayerFloors::playerFloors().empty());
    NotificationHandler::scheduleAllNotifications();
    EXPECT_TRUE(noticesStarting("Your machine").empty());
}

}  // namespace
}  // namespace boutique::test
