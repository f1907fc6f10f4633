// The title as a player meets it on the desktop, where no server of the game usually runs.
// On a first start the save-game restorer's log-in finds no server: Play answers at once. A
// repair of the downloaded content (left pending by a save taken back from the server, or by
// content an application update dropped) finds no update server: Play answers and the store
// opens from the save; the next start whose update server answers finishes the repair.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/store/Install.h"
#include "support/EchoServer.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

class StartScenarioTest : public HeadlessScenario {
protected:
    // The game's stores in the data folder, opened as the next start opens them; the caller
    // ends with world.reset().
    void openTheDataFolder() {
        Paths::setDataDirectory(world.path() / "data");
        kit::install();
        data::install();
        store::install();
    }
    // The social and the update server at these ports of this machine (port 1: nothing
    // listens there).
    void serversAt(int social, int updates) {
        fs::create_directories(world.path() / "data");
        std::ofstream(world.path() / "data" / "servers.json")
            << R"({"social": {"host": "127.0.0.1", "port": )" << social
            << R"(}, "updates": {"host": "127.0.0.1", "port": )" << updates << "}}";
    }
    static bool shows(const Json& dump, const std::string& text) {
        std::vector<Json> found;
        auto pick = [&](const Json& n) { return n.contains("text") && n["text"] == text; };
        collect(dump["scene"], pick, found);
        for (const auto& overlay : dump["overlays"]) collect(overlay, pick, found);
        return !found.empty();
    }
};

TEST_F(StartScenarioTest, OnAFirstStartPlayAnswersAsSoonAsTheLogInFindsNoServer) {
    serversAt(1, 1);
    // The log-in's call fails at once; Play, tapped then, opens the new store.
    ASSERT_EQ(run(3, "0.5 wait-idle\n0.5 tap-node play_button.png\n2.5 dump " +
                         file("first.json").string() + "\n"),
              0);
    EXPECT_EQ(find(load("first.json"), "GameLayer").size(), 1u);
}

TEST_F(StartScenarioTest, APendingRepairWaitsForTheUpdateServerWithoutHoldingThePlayer) {
    // A player's game, its store bought, as a restore leaves it: the save on disk, the
    // repair of the downloaded content pending.
    ASSERT_EQ(run(1, ""), 0);
    openTheDataFolder();
    {
        auto state = GameState::get();
        ASSERT_TRUE(state && !state->stores.empty());
        state->stores.front()->buy();
        state->setPlayerMoney(12345);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        // As the restore marks it: the first coins counted as given, the repair pending.
        UserDefaults::standard().setBoolForKey(true, "someCoinsGiven_1");
        UserDefaults::standard().setBoolForKey(true, "__backupResolver_isResolving");
        UserDefaults::standard().synchronize();
    }
    world.reset();
    serversAt(1, 1);

    // Play as soon as the title lets it; the store is on screen well within 20 s.
    ASSERT_EQ(
        run(20, "0.5 tap-node play_button.png\n19 dump " + file("store.json").string() + "\n"), 0);
    const Json store = load("store.json");
    EXPECT_EQ(find(store, "GameLayer").size(), 1u);
    EXPECT_TRUE(shows(store, "12,345")) << "the HUD shows the save's coins";
    EXPECT_FALSE(shows(store, "Please Wait"));
    openTheDataFolder();
    EXPECT_TRUE(UserDefaults::standard().boolForKey("__backupResolver_isResolving"))
        << "the repair stays pending";
    world.reset();

    // A later start with an update server: the repair fetches what it serves and ends.
    if (std::system("python3 -c 'import xmlrpc.server, zipfile' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed";
    }
    const fs::path packages = world.path() / "server";
    fs::create_directories(packages);
    const std::string makeZip =
        "python3 -c \"import zipfile, sys; z = zipfile.ZipFile(sys.argv[1], 'w'); "
        "z.writestr('pkg.txt', '11.0'); z.close()\" '" +
        (packages / "11.0.zip").string() + "'";
    ASSERT_EQ(std::system(makeZip.c_str()), 0);
    EchoServer server("tools/update_server.py", packages.string());
    ASSERT_TRUE(server.running());
    serversAt(1, server.port());
    ASSERT_EQ(run(10, "0.5 tap-node play_button.png\n9 dump " + file("again.json").string() + "\n"),
              0);
    EXPECT_EQ(find(load("again.json"), "GameLayer").size(), 1u);
    openTheDataFolder();
    EXPECT_FALSE(UserDefaults::standard().boolForKey("__backupResolver_isResolving"));
    EXPECT_EQ(UserDefaults::standard().doubleForKey("updateVersion"), 11.0);
    EXPECT_TRUE(fs::exists(Paths::documentPath("mdrData") / "pkg.txt"));
    world.reset();
}

// Writes a kill cut short leave their temporaries beside the event queue, the remote
// settings' and the analytics' caches and the stand-in store's file; the next start sweeps
// them, and what only looks like one stays.
TEST_F(StartScenarioTest, WhatKilledWritesLeftIsSweptAtTheStart) {
    const fs::path data = world.path() / "data";
    const fs::path documents = data / "Documents";
    const std::vector<fs::path> left = {
        documents / "quorevents" / "events.qa.a1B2c3",
        documents / "quorsettings" / "settings.qa.Zz9Yy8",
        documents / "quoranalytics" / "cache.qa.Q1w2E3",
        documents / "quoranalytics" / "prices.qa.R4t5Y6",
        data / "stand-in-store.plist.U7i8O9",
    };
    const std::vector<fs::path> kept = {
        documents / "quorevents" / "events.qa.rejected",
        documents / "quorsettings" / "settings.qa.old",
    };
    for (const auto& list : {left, kept}) {
        for (const auto& file : list) {
            fs::create_directories(file.parent_path());
            std::ofstream(file) << std::string(300, 'x');
        }
    }
    RunnerOptions o;
    o.headless = true;
    o.dataDir = data.string();
    o.seconds = 1;
    o.seed = 7;
    o.standInStore = true;
    ASSERT_EQ(HeadlessRunner::run(o), 0);
    world.reset();
    for (const auto& file : left) EXPECT_FALSE(fs::exists(file)) << file;
    for (const auto& file : kept) EXPECT_TRUE(fs::exists(file)) << file;
}

}  // namespace
}  // namespace boutique::test
