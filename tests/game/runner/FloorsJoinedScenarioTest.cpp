// A store of two floors joined by stairs or an elevator, played as a player plays it: the way
// up bought from the shop on the ground floor, customers on the first floor, a quit, and the
// same store after the next start.

#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/ItemObject.h"
#include "game/data/StoreObject.h"
#include "game/store/Container.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

using Json = nlohmann::json;

class FloorsJoinedScenario : public HeadlessScenario {
protected:
    static constexpr int kRack = 19001;
    static constexpr int kChangingRoom = 32003;
    static constexpr int kPants = 10051;

    // Past the tutorial at level 20 with coins to spare, the first floor bought and stocked:
    // a rack of pants and a changing room, as a player furnishes a new floor.
    void prepareTheFirstFloor() {
        ASSERT_EQ(playTheTutorial(), 0);
        auto state = openTheSave();
        ASSERT_TRUE(state && !state->stores.empty());
        state->setPlayerLevel(20);
        state->setPlayerMoney(200000);
        auto upper = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[1]);
        ASSERT_NE(upper, nullptr);
        upper->unlock();
        auto make = [](int id) {
            auto record = GameProfile::get().getItemWithId(id);
            return ItemClasses::createWithClassNameAndId(record ? record->className() : "Item", id);
        };
        auto rack = std::dynamic_pointer_cast<Container>(make(kRack));
        ASSERT_NE(rack, nullptr);
        upper->addItemToTileWithDirection(rack, Point(1, 2), 1);
        rack->setNewContainedItem(Merchandise::create(kPants, 300));
        upper->addItemToTileWithDirection(make(kChangingRoom), Point(5, 1), 0);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }

    // What a stretch of play on one floor showed, from a dump every five seconds.
    struct Watch {
        int waysOnScreen = 0;    // the most parts of the way (stairs or elevator) at once
        int mostOnTheFloor = 0;  // the most customers walking the floor at once
        int seenRiding = 0;      // dumps with a customer on the way's part
        // Dumps with a customer climbing the staircase's part onto this floor, and off it: a
        // climber stands at depth 19 on an upper part coming up and 20 going down, on a lower
        // part 20 coming down and 19 going up.
        int climbingOnto = 0;
        int climbingOff = 0;
        bool blockedNotice = false;
    };
    static constexpr const char* kBlocked =
        "Customers can not use your stairs because they are blocked. You should either move "
        "stairs or move item which is blocking them.";
    static constexpr const char* kUnreachable =
        "Customers can not reach the floor above. You should buy new stairs or an elevator.";

    // Script lines dumping "NAME-T.json" every five seconds from `from` to `to`.
    std::string dumpsEvery5(const std::string& name, int from, int to) {
        std::string out;
        for (int t = from; t <= to; t += 5) {
            out += std::to_string(t) + " dump " +
                   file(name + "-" + std::to_string(t) + ".json").string() + "\n";
        }
        return out;
    }
    // `onto` is the depth of a customer climbing the staircase onto the floor watched.
    Watch watch(const std::string& name, int from, int to, const std::string& way, int onto) {
        Watch w;
        for (int t = from; t <= to; t += 5) {
            const Json dump = load(name + "-" + std::to_string(t) + ".json");
            int ways = 0, walking = 0;
            bool riding = false, climbingOnto = false, climbingOff = false;
            for (const auto& level : find(dump, "Level")) {
                for (const auto& child : level["children"]) {
                    if (child["kind"] == "Customer") ++walking;
                    if (child["kind"] == "Stairs") {
                        for (const auto& climber : child["children"]) {
                            if (climber["kind"] != "Customer") continue;
                            (climber["z"] == onto ? climbingOnto : climbingOff) = true;
                        }
                    }
                    if (child["kind"] != way) continue;
                    ++ways;
                    std::vector<Json> riders;
                    collect(
                        child, [](const Json& n) { return n["kind"] == "Customer"; }, riders);
                    if (!riders.empty()) riding = true;
                }
            }
            w.waysOnScreen = std::max(w.waysOnScreen, ways);
            w.mostOnTheFloor = std::max(w.mostOnTheFloor, walking);
            w.seenRiding += riding ? 1 : 0;
            w.climbingOnto += climbingOnto ? 1 : 0;
            w.climbingOff += climbingOff ? 1 : 0;
            w.blockedNotice = w.blockedNotice || hasText(dump["scene"], kBlocked);
        }
        return w;
    }

    // The floor menu's buttons, on the retina screen.
    static constexpr const char* kFloorsButton = "tap 30 290";
    static constexpr const char* kFirstFloor = "tap 30 177";
    static constexpr const char* kGroundFloor = "tap 30 227";
    // A start after the tutorial's: Play, and the day's bonus collected; the same day's next
    // start has no bonus.
    static constexpr const char* kNextStart =
        "3 tap 405 190\n7 tap-node-if ok\n8 tap-node Collect\n";
    static constexpr const char* kSameDay = "3 tap 405 190\n7 tap-node-if ok\n";

    // A staircase bought from the shop's Stairs tab on the ground floor, and an elevator beside
    // it when asked; then four minutes on the first floor, a quit, and the next start: four
    // minutes on the first floor, then four on the ground floor.
    void playAcrossARestart(bool elevator) {
        prepareTheFirstFloor();
        std::string before = std::string(kNextStart) +
                             "10 tap-node Design\n13 tap 385 300\n"
                             "16 tap 80 270\n20 tap 300 250\n24 tap 300 250\n";
        // The shop lowers itself after a purchase: the tab raises it again. The second tap
        // buys on the "tap again" bubble, which covers the elevator.
        if (elevator) before += "27 tap 385 300\n30 tap 160 270\n33 tap 150 240\n36 tap 172 200\n";
        before += "39 tap 447 255\n40 dump " + file("closed.json").string() + "\n42 " +
                  kFloorsButton + "\n45 " + kFirstFloor + "\n" + dumpsEvery5("before", 50, 290) +
                  "291 quit\n";
        ASSERT_EQ(run(292, before), 0);
        const std::string after = std::string(kSameDay) + "10 " + kFloorsButton + "\n13 " +
                                  kFirstFloor + "\n" + dumpsEvery5("upper", 20, 260) + "261 " +
                                  kFloorsButton + "\n264 " + kGroundFloor + "\n266 dump " +
                                  file("ground-shown.json").string() + "\n" +
                                  dumpsEvery5("ground", 270, 510) + "511 quit\n";
        ASSERT_EQ(run(512, after), 0);
    }

    // What the player sees of the way up (class `way`) over the two runs: its part on each
    // floor shown, customers riding it and customers on the floor, before the quit and after
    // (the first floor has no other way in); customers climbing the staircase onto the first
    // floor and off it again; no notice of a floor out of reach once it is bought, nor of
    // stairs blocked.
    void expectJoinedAcrossTheRestart(const std::string& way) {
        EXPECT_FALSE(hasText(load("closed.json")["scene"], kUnreachable));
        const Watch before = watch("before", 50, 290, way, 19);
        const Watch upper = watch("upper", 20, 260, way, 19);
        const Watch ground = watch("ground", 270, 510, way, 20);
        for (const auto& [name, w] : {std::pair{"before the quit", before},
                                      {"first floor after", upper},
                                      {"ground floor after", ground}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(w.waysOnScreen, 1);
            EXPECT_GT(w.mostOnTheFloor, 0);
            EXPECT_GT(w.seenRiding, 0);
            EXPECT_FALSE(w.blockedNotice);
        }
        // Customers come up the staircase to the first floor and go down it again (how many
        // in each stretch is up to chance).
        EXPECT_GT(before.climbingOnto + upper.climbingOnto, 0);
        EXPECT_GT(before.climbingOff + upper.climbingOff, 0);
        // The obstacle check that runs as the ground floor comes back on screen finds the
        // staircase free on both floors.
        EXPECT_FALSE(hasText(load("ground-shown.json")["scene"], kBlocked));
    }
};

// Bought, the staircase joins the floors at once; read back from the save at the next start
// it joins them again: customers come up to the first floor and go down again, and customers
// of the ground floor ride it.
TEST_F(FloorsJoinedScenario, AStaircaseJoinsTheFloorsAgainAfterARestart) {
    playAcrossARestart(false);
    expectJoinedAcrossTheRestart("Stairs");
}

// An elevator brings nobody to a floor until it has taken someone away from it: beside the
// staircase, it takes customers who came up the stairs and brings others, on the first floor
// after the restart as before.
TEST_F(FloorsJoinedScenario, AnElevatorJoinsTheFloorsAgainAfterARestart) {
    playAcrossARestart(true);
    expectJoinedAcrossTheRestart("Elevator");
}

}  // namespace
}  // namespace boutique::test
