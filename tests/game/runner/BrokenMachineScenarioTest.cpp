// A broken machine among its neighbours at work, as a player meets it on each device: its
// cloud bears the red sign with the word on it and the price of the repair beside a coin, all
// of them inside the cloud's body, and both words read on what they lie on (LabelContrast),
// whichever of the machines side by side is the broken one. And machines side by side at work,
// done and broken in every order: no cloud hides another's bar, word, tick, coin or price.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/ItemObject.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/runner/LabelContrast.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

class BrokenMachineScenario : public HeadlessScenario,
                              public ::testing::WithParamInterface<const char*> {
protected:
    struct Box {
        float left, top, right, bottom;
    };
    static Box boxOf(const Json& rect) {
        const float x = rect["x"], y = rect["y"], w = rect["width"], h = rect["height"];
        return {x, y, x + w, y + h};
    }
    // The cloud's body: its picture less the rim of its bumps and the tail that hangs below.
    static Box bodyOf(const Box& cloud) {
        const float w = cloud.right - cloud.left, h = cloud.bottom - cloud.top;
        return {cloud.left + 0.06f * w, cloud.top + 0.06f * h, cloud.right - 0.06f * w,
                cloud.top + 0.8f * h};
    }
    // The part of a box between shares of its width and height from its top left.
    static Box share(const Box& b, float left, float top, float right, float bottom) {
        const float w = b.right - b.left, h = b.bottom - b.top;
        return {b.left + left * w, b.top + top * h, b.left + right * w, b.top + bottom * h};
    }
    // A picture's name without the "-hd" of the larger screens' twin.
    static std::string plain(std::string name) {
        if (const auto hd = name.find("-hd."); hd != std::string::npos) name.erase(hd, 3);
        return name;
    }
    static bool inside(const Box& inner, const Box& outer) {
        return inner.left >= outer.left && inner.right <= outer.right && inner.top >= outer.top &&
               inner.bottom <= outer.bottom;
    }
    static std::string show(const Box& b) {
        return "(" + std::to_string(b.left) + ", " + std::to_string(b.top) + ")-(" +
               std::to_string(b.right) + ", " + std::to_string(b.bottom) + ")";
    }

    // The ground floor's machines in the save, side by side, each in the state `states` gives
    // it in their order on the floor (the last state for any more): a machine at work sews
    // with an hour to go, its bar showing; a done one waits to be placed; a broken one broke
    // down half a minute ago. How many machines there are; `price` is a broken one's repair.
    int setMachines(const std::vector<int>& states, int& price) {
        auto state = openTheSave();
        EXPECT_TRUE(state && !state->stores.empty());
        if (!state || state->stores.empty() || states.empty()) return 0;
        auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        std::vector<std::shared_ptr<Machine>> machines;
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (auto machine = std::dynamic_pointer_cast<Machine>(item))
                machines.push_back(machine);
        }
        const double now = this->now();
        for (std::size_t i = 0; i < machines.size(); ++i) {
            auto& machine = *machines[i];
            const auto goods = GameProfile::get().getAllMerchandiseWithMerchClass(
                machine.machineItemObject()->merchClass());
            EXPECT_FALSE(goods.empty());
            if (goods.empty()) return 0;
            machine.setOrder(std::make_shared<OrderedItem>(goods.front()->objectId(),
                                                           SaveRange::stamp(now - 60)));
            machine.setEndTime(now + 3600);
            machine.setBrokenTime(std::nullopt);
            const int wanted = states[std::min(i, states.size() - 1)];
            if (wanted == Machine::kBroken) {
                machine.setBrokenTime(now - 30);
                price = machine.repairPrice();
            }
            if (wanted == Machine::kReady) machine.setEndTime(now - 1);
            machine.changeState(wanted);
        }
        EXPECT_TRUE(GameStateBase::saveState(*state));
        world.reset();
        return static_cast<int>(machines.size());
    }
    int breakOneMachine(std::size_t broken, int& price) {
        std::vector<int> states(broken + 2, Machine::kProducing);
        states[broken] = Machine::kBroken;
        return setMachines(states, price);
    }
};

TEST_P(BrokenMachineScenario, TheSignItsWordAndThePriceStandInTheCloudAndRead) {
    const std::string device = GetParam();
    ASSERT_EQ(playTheTutorial(), 0);
    const auto tutorialLeft = world.path() / "after-tutorial";
    std::filesystem::copy(world.path() / "data", tutorialLeft,
                          std::filesystem::copy_options::recursive);

    for (std::size_t broken = 0;; ++broken) {
        SCOPED_TRACE("machine " + std::to_string(broken) + " broken");
        std::filesystem::remove_all(world.path() / "data");
        std::filesystem::copy(tutorialLeft, world.path() / "data",
                              std::filesystem::copy_options::recursive);
        int price = 0;
        const int machines = breakOneMachine(broken, price);
        ASSERT_GE(machines, 2) << "machines stand side by side";
        ASSERT_GT(price, 0);
        ASSERT_EQ(run(13,
                      "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n"
                      "12 dump " +
                          file("dump.json").string() + "\n12 contrast " +
                          file("contrast.json").string() + "\n",
                      device),
                  0);

        // The one cloud of a broken machine, its sign and the coin of its price.
        const Json dump = load("dump.json");
        auto pictures = [&](const std::string& kind, const std::string& name) {
            return visible(dump, [&](const Json& n) {
                return n["kind"] == kind && plain(n.value("picture", "")) == name;
            });
        };
        const auto clouds = pictures("ImageMenuItem", "pop-up-cloud.png");
        const auto signs = pictures("Sprite", "fix_button.png");
        const auto coins = pictures("Sprite", "coin_progress.png");
        std::string seen;
        for (const auto& n : visible(dump, [](const Json& n) {
                 return n.value("picture", "").find("cloud") != std::string::npos;
             }))
            seen += " " + n["kind"].get<std::string>() + " " + n["picture"].get<std::string>();
        ASSERT_EQ(clouds.size(), 1u) << "clouds shown:" << seen;
        ASSERT_EQ(signs.size(), 1u);
        ASSERT_EQ(coins.size(), 1u);
        const Box body = bodyOf(boxOf(clouds[0]["rect"]));
        EXPECT_TRUE(inside(boxOf(signs[0]["rect"]), body))
            << "sign " << show(boxOf(signs[0]["rect"])) << " cloud's body " << show(body);
        EXPECT_TRUE(inside(boxOf(coins[0]["rect"]), body))
            << "coin " << show(boxOf(coins[0]["rect"])) << " cloud's body " << show(body);

        // The word on the sign, the price on the cloud: each inside the cloud's body, on its
        // plate, uncovered, and reading.
        const Json measures = load("contrast.json");
        struct Word {
            std::string text, plate;
        };
        for (const Word& word :
             {Word{"FIX", "fix_button.png"}, Word{std::to_string(price), "pop-up-cloud.png"}}) {
            SCOPED_TRACE(word.text);
            // The label of that text laid over the broken machine's cloud (the HUD may show the
            // same number).
            const Box cloud = boxOf(clouds[0]["rect"]);
            const Json* found = nullptr;
            for (const auto& m : measures) {
                const Box laid = boxOf(m["rect"]);
                const float x = (laid.left + laid.right) / 2, y = (laid.top + laid.bottom) / 2;
                if (m["text"] == word.text && x >= cloud.left && x <= cloud.right &&
                    y >= cloud.top && y <= cloud.bottom)
                    found = &m;
            }
            ASSERT_NE(found, nullptr) << "no such label over the cloud " << show(cloud);
            const Json& m = *found;
            ASSERT_GE(m["inkPixels"].get<int>(), LabelContrast::kFewestPixels)
                << "the word shows; covered by " << m["coveredBy"] << ", lies on " << m["plate"];
            EXPECT_TRUE(inside(boxOf(m["textBox"]), body))
                << "text " << show(boxOf(m["textBox"])) << " cloud's body " << show(body);
            EXPECT_NE(plain(m["plate"].get<std::string>()).find(word.plate), std::string::npos)
                << "lies on " << m["plate"];
            EXPECT_LE(m["offPlatePixels"].get<int>(), 4);
            EXPECT_LE(m["coveredPixels"].get<int>(), 4) << "covered by " << m["coveredBy"];
            EXPECT_GE(m["contrast"].get<double>(), LabelContrast::kReadable)
                << "in " << m["ink"].dump();
        }
        if (broken + 1 >= static_cast<std::size_t>(machines)) break;
    }
}

// Three machines side by side, at work, done and broken in every order along the row: no
// cloud hides what another shows. A machine at work shows its bar whole, a done one its word
// and tick, a broken one its sign's word, its coin and its price, and every word reads.
TEST_P(BrokenMachineScenario, MachinesSideBySideHideNothingOfEachOthersClouds) {
    const std::string device = GetParam();
    ASSERT_EQ(playTheTutorial(), 0);
    keepTheSave();

    std::vector<int> order{Machine::kProducing, Machine::kReady, Machine::kBroken};
    do {
        std::string named;
        for (int state : order)
            named += state == Machine::kProducing ? " sewing"
                     : state == Machine::kReady   ? " done"
                                                  : " broken";
        SCOPED_TRACE("machines:" + named);
        restoreTheSave();
        int price = 0;
        ASSERT_EQ(setMachines(order, price), 3) << "three machines stand side by side";
        // The clouds pulse, a swell and a shrink in two seconds: the scene is read at four
        // points of the pulse.
        const std::vector<std::string> moments{"12", "12.5", "13", "13.5"};
        std::string script =
            "3 tap-node play_button.png\n7 tap-node-if ok\n8 tap-node Collect\n"
            "12 contrast " +
            file("contrast.json").string() + "\n";
        for (const auto& at : moments)
            script += at + " dump " + file("dump" + at + ".json").string() + "\n";
        if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS")) {
            std::string name = device + "-machines";
            for (int state : order) name += "-" + std::to_string(state);
            script += "12 screenshot " + std::string(shots) + "/" + name + ".png\n";
        }
        ASSERT_EQ(run(14, script, device), 0);

        for (const auto& at : moments) {
            SCOPED_TRACE("at " + at + " s");
            // What is drawn from the clouds on, in drawing order: the clouds are drawn over every
            // object of their floor, one after another in the floor's order, each whole before the
            // next; then whatever the scene holds after the floor (the HUD), each picture and
            // word of it. A cloud's picture draws its body within its bumps and the two bubbles of
            // its tail under its left side, and nothing in the corners around them.
            struct Shown {
                Box whole;
                std::vector<Box> boxes;
                int cloud;  // -1: drawn after the floor
                std::string what;
            };
            std::vector<Shown> drawn;
            const Json dump = load("dump" + at + ".json");
            int clouds = 0;
            bool afterTheFloor = false;
            std::function<void(const Json&, int)> walk = [&](const Json& n, int cloud) {
                if (!n.value("visible", true) || n.value("opacity", 255) == 0) return;
                const std::string kind = n["kind"];
                if (kind == "MachineCloud") cloud = clouds++;
                const bool draws = n.contains("picture") || n.contains("text");
                if ((cloud >= 0 && kind != "MachineCloud" && kind != "Menu" && kind != "Node") ||
                    (afterTheFloor && draws)) {
                    const Box box = boxOf(n["rect"]);
                    std::vector<Box> boxes{box};
                    if (n.value("picture", "").find("pop-up-cloud") != std::string::npos)
                        boxes = {share(box, 0.05f, 0.04f, 0.98f, 0.84f),
                                 share(box, 0.05f, 0.76f, 0.25f, 0.99f)};
                    drawn.push_back(
                        {box, boxes, cloud, kind + " " + n.value("picture", n.value("text", ""))});
                }
                for (const auto& child : n["children"]) walk(child, cloud);
                if (kind == "Level" && clouds > 0) afterTheFloor = true;
            };
            walk(dump["scene"], -1);
            ASSERT_EQ(clouds, 3);
            // What is drawn over a part of a cloud after it, nothing when all of it shows.
            auto coveringOf = [&](std::size_t at, const Box& part) {
                std::string over;
                for (std::size_t i = at + 1; i < drawn.size(); ++i) {
                    for (const Box& b : drawn[i].boxes) {
                        const float wide =
                            std::min(b.right, part.right) - std::max(b.left, part.left);
                        const float high =
                            std::min(b.bottom, part.bottom) - std::max(b.top, part.top);
                        if (drawn[i].cloud != drawn[at].cloud && wide > 0.5f && high > 0.5f)
                            over += " " + drawn[i].what + " " + show(b);
                    }
                }
                return over;
            };
            int bars = 0, ticks = 0, coins = 0;
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                const std::string& what = drawn[i].what;
                Box part = drawn[i].whole;
                if (what.starts_with("ProgressTimer") ||
                    what.find("repair_progress") != std::string::npos) {
                    bars += what.starts_with("ProgressTimer");
                } else if (what.starts_with("ImageMenuItem") &&
                           plain(what).find("pop-up-cloud-finished.png") != std::string::npos) {
                    // The tick: its stroke within the cloud's picture.
                    part = share(part, 0.42f, 0.56f, 0.61f, 0.74f);
                    ++ticks;
                } else if (plain(what).find("coin_progress.png") != std::string::npos) {
                    ++coins;
                } else {
                    continue;
                }
                const std::string over = coveringOf(i, part);
                EXPECT_TRUE(over.empty()) << what << " " << show(part) << " lies under" << over;
            }
            EXPECT_EQ(bars, 1);
            EXPECT_EQ(ticks, 1);
            EXPECT_EQ(coins, 1);
        }

        // The words of the done and the broken cloud and the repair price read whole.
        const Json measures = load("contrast.json");
        for (const std::string& text :
             {std::string("READY"), std::string("FIX"), std::to_string(price)}) {
            SCOPED_TRACE(text);
            const Json* found = nullptr;
            for (const auto& m : measures) {
                if (m["text"] == text &&
                    m["within"].get<std::string>().find("MachineCloud") != std::string::npos)
                    found = &m;
            }
            ASSERT_NE(found, nullptr) << "no such label on a cloud";
            const Json& m = *found;
            ASSERT_GE(m["inkPixels"].get<int>(), LabelContrast::kFewestPixels)
                << "covered by " << m["coveredBy"];
            EXPECT_LE(m["coveredPixels"].get<int>(), 4) << "covered by " << m["coveredBy"];
            EXPECT_GE(m["contrast"].get<double>(), LabelContrast::kReadable);
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

INSTANTIATE_TEST_SUITE_P(Devices, BrokenMachineScenario, ::testing::Values("phone", "tall", "pad"));

}  // namespace
}  // namespace boutique::test
