// The game as a player meets it, run by the headless runner from an empty data folder: the
// title menu, Play found and tapped by its picture, the store view with the HUD, and the same
// store after a restart; then, with merchandise on the table, customers on the floor after a
// minute and more coins after a few.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "foundation/Paths.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/store/Container.h"
#include "game/store/Install.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

using Json = nlohmann::json;

class ScenarioTest : public ::testing::Test {
protected:
    std::filesystem::path file(const std::string& name) { return world.path() / name; }

    int run(double seconds, const std::string& script) {
        std::ofstream(file("script.txt")) << script;
        RunnerOptions o;
        o.headless = true;
        o.dataDir = (world.path() / "data").string();
        o.device = "retina";
        o.seconds = seconds;
        o.seed = 7;
        o.script = file("script.txt").string();
        const int status = HeadlessRunner::run(o);
        world.reset();
        return status;
    }

    Json load(const std::string& name) {
        std::ifstream in(file(name));
        return Json::parse(in);
    }

    // Every node of the dump for which `pick` holds, in drawing order.
    static void collect(const Json& node, const std::function<bool(const Json&)>& pick,
                        std::vector<Json>& out) {
        if (pick(node)) out.push_back(node);
        for (const auto& child : node["children"]) collect(child, pick, out);
    }
    static std::vector<Json> find(const Json& dump, const std::string& kind) {
        std::vector<Json> out;
        collect(
            dump["scene"], [&](const Json& n) { return n["kind"] == kind; }, out);
        return out;
    }
    // The floor on screen as what stands on it: kind, tag and place on screen of each object
    // but the customers, sorted.
    static std::vector<std::string> floorObjects(const Json& dump) {
        std::vector<std::string> objects;
        for (const auto& level : find(dump, "Level")) {
            for (const auto& child : level["children"]) {
                if (child["kind"] == "Customer") continue;
                const auto& r = child["rect"];
                objects.push_back(child["kind"].get<std::string>() + "#" +
                                  std::to_string(child["tag"].get<int>()) + "@" +
                                  std::to_string(std::lround(r["x"].get<double>())) + "," +
                                  std::to_string(std::lround(r["y"].get<double>())));
            }
        }
        std::sort(objects.begin(), objects.end());
        return objects;
    }
    static int coinsOnTheHud(const Json& dump) {
        std::vector<Json> bars;
        collect(
            dump["scene"], [](const Json& n) { return n["tag"] == 601; }, bars);
        if (bars.empty()) return -1;
        std::vector<Json> labels;
        collect(
            bars[0], [](const Json& n) { return n.contains("text"); }, labels);
        for (const auto& label : labels) {
            // The HUD groups thousands with ",".
            std::string text = label["text"];
            std::erase(text, ',');
            const bool number = !text.empty() && std::all_of(text.begin(), text.end(), [](char ch) {
                return std::isdigit(static_cast<unsigned char>(ch));
            });
            if (number) return std::stoi(text);
        }
        return -1;
    }

    // The saved store's table gets a batch of shoes, as a player puts the first goods out.
    // Nothing is saved while the first-run tutorial runs, so a run that stopped in it left
    // the store unbought: it is bought here as a player past the tutorial has it.
    void stockTheSavedTable() {
        Paths::setDataDirectory(world.path() / "data");
        kit::install();
        data::install();
        store::install();
        GameStateBase::loadState();
        auto state = GameState::get();
        ASSERT_TRUE(state && !state->stores.empty());
        state->stores.front()->buy();
        auto level = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        ASSERT_NE(level, nullptr);
        bool stocked = false;
        for (const auto& item : level->itemsOnLevel()) {
            if (auto table = std::dynamic_pointer_cast<Container>(item); table && !stocked) {
                table->setNewContainedItem(Merchandise::create(10201, 300));
                stocked = true;
            }
        }
        ASSERT_TRUE(stocked);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }

    TestWorld world;
};

TEST_F(ScenarioTest, FromTheTitleToTheStoreAndBackAfterARestart) {
    const std::string toTheStore = "1 dump " + file("title.json").string() +
                                   "\n1.5 tap-node play_button.png\n"
                                   "4 dump " +
                                   file("store.json").string() + "\n";
    ASSERT_EQ(run(10, toTheStore), 0);

    const Json title = load("title.json");
    EXPECT_EQ(find(title, "StartMenu").size(), 1u);
    EXPECT_TRUE(find(title, "GameLayer").empty());

    const Json store = load("store.json");
    ASSERT_EQ(store["scene"]["kind"], "GameScene");
    auto layers = find(store, "GameLayer");
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0]["tag"], 100);
    auto huds = find(store, "HudLayer");
    ASSERT_EQ(huds.size(), 1u);
    EXPECT_EQ(huds[0]["tag"], 101);
    EXPECT_EQ(huds[0]["z"], 100);
    const auto firstFloor = floorObjects(store);
    EXPECT_FALSE(firstFloor.empty());
    EXPECT_EQ(std::count_if(firstFloor.begin(), firstFloor.end(),
                            [](const std::string& o) { return o.starts_with("Doors#112@"); }),
              1);

    // Quit and start again: the same store, and no talk of a turned-back clock although the
    // last run's game time ran ahead of the wall clock.
    ASSERT_EQ(run(10, toTheStore), 0);
    EXPECT_EQ(floorObjects(load("store.json")), firstFloor);
    std::vector<Json> clockWarnings;
    collect(
        load("store.json")["scene"],
        [](const Json& n) { return n.contains("text") && n["text"] == "Clock change!"; },
        clockWarnings);
    EXPECT_TRUE(clockWarnings.empty());

    // With goods on the table customers come in, buy and pay.
    stockTheSavedTable();
    const std::string play =
        "1.5 tap-node play_button.png\n"
        "4 dump " +
        file("start.json").string() +
        "\n"
        "64 dump " +
        file("minute.json").string() +
        "\n"
        "240 dump " +
        file("later.json").string() + "\n";
    ASSERT_EQ(run(241, play), 0);
    EXPECT_FALSE(find(load("minute.json"), "Customer").empty());
    const int before = coinsOnTheHud(load("start.json"));
    const int after = coinsOnTheHud(load("later.json"));
    ASSERT_GE(before, 0);
    EXPECT_GT(after, before);
}

TEST_F(ScenarioTest, AFirstStartLeftAtTheTitleStillOpensTheNewStore) {
    // The player quits at the title menu of a first start: the game saves a player whose
    // store was never opened. Play on the next start opens the new game's furnished floor.
    ASSERT_EQ(run(2, "1 dump " + file("title.json").string() + "\n"), 0);
    ASSERT_EQ(find(load("title.json"), "StartMenu").size(), 1u);
    ASSERT_EQ(run(5, "1.5 tap-node play_button.png\n4 dump " + file("store.json").string() + "\n"),
              0);
    const auto objects = floorObjects(load("store.json"));
    EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                            [](const std::string& o) { return o.starts_with("Doors#112@"); }),
              1);
}

TEST_F(ScenarioTest, TapNodeStopsTheRunWhenNothingMatches) {
    EXPECT_EQ(run(3, "1 tap-node no_such_button.png\n"), 1);
}

}  // namespace
}  // namespace boutique::test
