// A broken machine among its neighbours at work, as a player meets it on each device: its
// cloud bears the red sign with the word on it and the price of the repair beside a coin, all
// of them inside the cloud's body, and both words read on what they lie on (LabelContrast),
// whichever of the machines side by side is the broken one.

#include <gtest/gtest.h>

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

    // The ground floor's machines in the save: the one at `broken` broke down on its order,
    // the others sew theirs with an hour to go, their bars showing. How many there are.
    int breakOneMachine(std::size_t broken, int& price) {
        auto state = openTheSave();
        EXPECT_TRUE(state && !state->stores.empty());
        if (!state || state->stores.empty()) return 0;
        auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        std::vector<std::shared_ptr<Machine>> machines;
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (auto machine = std::dynamic_pointer_cast<Machine>(item))
                machines.push_back(machine);
        }
        const auto now = static_cast<std::int32_t>(Clock::now());
        for (std::size_t i = 0; i < machines.size(); ++i) {
            auto& machine = *machines[i];
            const auto goods = GameProfile::get().getAllMerchandiseWithMerchClass(
                machine.machineItemObject()->merchClass());
            EXPECT_FALSE(goods.empty());
            if (goods.empty()) return 0;
            machine.setOrder(std::make_shared<OrderedItem>(goods.front()->objectId(), now - 60));
            machine.setEndTime(now + 3600);
            if (i == broken) {
                machine.setBrokenTime(now - 30);
                machine.changeState(Machine::kBroken);
                price = machine.repairPrice();
            } else {
                machine.changeState(Machine::kProducing);
            }
        }
        EXPECT_TRUE(GameStateBase::saveState(*state));
        world.reset();
        return static_cast<int>(machines.size());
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

INSTANTIATE_TEST_SUITE_P(Devices, BrokenMachineScenario, ::testing::Values("phone", "tall", "pad"));

}  // namespace
}  // namespace boutique::test
