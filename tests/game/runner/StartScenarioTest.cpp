// The title as a player meets it on the desktop, where no server of the game usually runs.
// On a first start the save-game restorer's log-in finds no server: Play answers at once. A
// repair of the downloaded content (left pending by a save taken back from the server, or by
// content an application update dropped) finds no update server: Play answers and the store
// opens from the save; the next start whose update server answers finishes the repair. A save
// that only the repaired content can read keeps the title waiting instead, and saves that
// cannot be read at all are started over only when the player says so.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/store/Install.h"
#include "support/CheckoutPaths.h"
#include "support/EchoServer.h"
#include "support/HeadlessScenario.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

class StartScenarioTest : public HeadlessScenario {
protected:
    static Data readBytes(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Data(std::istreambuf_iterator<char>(in), {});
    }
    static void writeBytes(const fs::path& path, const Data& bytes) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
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

// The saved game of a player past the tutorial names a shop window that only a content
// package brought (its id is unknown to the bundled catalogue); the package's content is gone
// and its repair pending (update version 12.0, "mdrData" empty), and no update server
// answers. Read against the bundled catalogue alone the save would be refused and a new game
// would start over it: the title waits instead, saying the restore continues later, and the
// save stays as it is. Once the content is back the player's own store opens.
TEST_F(StartScenarioTest, ASaveNamingContentTheRepairBringsBackWaitsForItAtTheTitle) {
    serversAt(1, 1);
    ASSERT_EQ(playTheTutorial(), 0);
    int level = 0;
    {
        auto state = openTheSave();
        ASSERT_TRUE(state && state->gameIsLoaded);
        level = state->playerLevel();
        ASSERT_GT(level, 1) << "the tutorial's level-up";
        UserDefaults::standard().setDoubleForKey(12.0, "updateVersion");
        UserDefaults::standard().synchronize();
    }
    world.reset();
    const fs::path documents = world.path() / "data" / "Documents";
    // Both slots name the package's window where the bundled one stood.
    constexpr int kPackageWindow = 27999;
    Dictionary window;
    for (const char* slot : {"savefile.sav", "savefile1.sav"}) {
        auto tree = PropertyList::readFile(documents / slot);
        ASSERT_TRUE(tree) << slot;
        Array& objects = tree->dictionary()["$objects"].array();
        int changed = 0;
        for (Value& object : objects) {
            if (!object.isDictionary() || !object["$class"].isUid()) continue;
            const Value& cls = objects[object["$class"].asUid().index];
            if (cls["$classname"] != Value("WallItem")) continue;
            window = Dictionary{{"id", object["objectId"]}};
            object.dictionary()["objectId"] = kPackageWindow;
            ++changed;
        }
        ASSERT_EQ(changed, 1) << slot;
        ASSERT_TRUE(PropertyList::writeFile(documents / slot, *tree, PlistFormat::Binary));
    }
    const Data first = readBytes(documents / "savefile.sav");
    const Data second = readBytes(documents / "savefile1.sav");

    // Play tapped as the title shows; the title still waits 20 s later.
    ASSERT_EQ(run(20, "5 tap 405 190\n19 dump " + file("held.json").string() + "\n"), 0);
    const Json held = load("held.json");
    EXPECT_TRUE(find(held, "GameLayer").empty()) << "no new game behind the title";
    EXPECT_TRUE(shows(held, "Restore Continues Later"));
    EXPECT_EQ(readBytes(documents / "savefile.sav"), first);
    EXPECT_EQ(readBytes(documents / "savefile1.sav"), second);
    openTheDataFolder();
    EXPECT_TRUE(UserDefaults::standard().boolForKey("__backupResolver_isResolving"));
    world.reset();

    // The content is back as the package leaves it: the catalogue with the window, and its
    // profile. The player's store opens.
    const fs::path mdr = documents / "mdrData";
    fs::create_directories(mdr);
    auto items = PropertyList::readFile(sourceDir() / "content" / "list-of-items.plist");
    ASSERT_TRUE(items);
    Array& list = items->dictionary()["items"].array();
    for (const Value& record : list) {
        if (record["id"] == window["id"]) {
            Value copy = record;
            copy.dictionary()["id"] = kPackageWindow;
            list.push_back(copy);
            break;
        }
    }
    ASSERT_TRUE(PropertyList::writeFile(mdr / "list-of-items.plist", *items));
    fs::copy_file(sourceDir() / "content" /
                      ("item" + std::to_string(window["id"].asInt()) + " profile.plist"),
                  mdr / ("item" + std::to_string(kPackageWindow) + " profile.plist"));
    ASSERT_EQ(
        run(20, "0.5 tap-node play_button.png\n19 dump " + file("store.json").string() + "\n"), 0);
    EXPECT_EQ(find(load("store.json"), "GameLayer").size(), 1u);
    // What the game saved as it ended is the player's game: their level, their window.
    for (const char* slot : {"savefile.sav", "savefile1.sav"}) {
        auto tree = PropertyList::readFile(documents / slot);
        ASSERT_TRUE(tree) << slot;
        const Array& objects = (*tree)["$objects"].asArray();
        const Value& root = objects[(*tree)["$top"]["root"].asUid().index];
        EXPECT_EQ(root["playerLevel"].asInt(), level) << slot;
        EXPECT_EQ(std::count_if(objects.begin(), objects.end(),
                                [](const Value& o) {
                                    return o.isDictionary() &&
                                           o["objectId"] == Value(kPackageWindow);
                                }),
                  1)
            << slot;
    }
}

// Saves that are there but cannot be read are never written over by a new game the player
// did not ask for: Play says so and asks; "Not Now" keeps the title and the files as they
// are, even through the save made when the game ends; "New Game" starts one, the refused
// files kept beside the slots.
TEST_F(StartScenarioTest, SavesThatCannotBeReadAreStartedOverOnlyWhenThePlayerChooses) {
    serversAt(1, 1);
    const fs::path documents = world.path() / "data" / "Documents";
    fs::create_directories(documents);
    const Data damaged{'b', 'a', 'd'};
    for (const char* slot : {"savefile.sav", "savefile1.sav"})
        writeBytes(documents / slot, damaged);

    ASSERT_EQ(run(8, "0.5 tap-node play_button.png\n2 dump " + file("asked.json").string() +
                         "\n3 tap-node Not Now\n5 dump " + file("declined.json").string() + "\n"),
              0);
    EXPECT_TRUE(shows(load("asked.json"), "Saved Game Not Read"));
    const Json declined = load("declined.json");
    EXPECT_TRUE(find(declined, "GameLayer").empty());
    for (const char* slot : {"savefile.sav", "savefile1.sav"})
        EXPECT_EQ(readBytes(documents / slot), damaged) << slot;

    ASSERT_EQ(run(8, "0.5 tap-node play_button.png\n2 tap-node New Game\n7 dump " +
                         file("started.json").string() + "\n"),
              0);
    EXPECT_EQ(find(load("started.json"), "GameLayer").size(), 1u);
    for (const char* slot : {"savefile.sav", "savefile1.sav"})
        EXPECT_EQ(readBytes(documents / (std::string(slot) + ".rejected")), damaged) << slot;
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

// A content package renames and reprices the Basic Rack ("Audit Rack", 777 coins), and the
// update server sends it while the player has the shop open on its Racks tab: the player
// played up to midnight (the day's check for updates was made), and the first check of the
// new day, when the game comes back to the front, brings the package. The catalogue is rebuilt
// in the run and the open tab shows the rack as the package has it, nowhere the old name or
// price; a tap on its card starts placing it.
// (The calendar shows two prizes first: the one the tutorial's run left on the screen, then
// the day's own.)
TEST_F(StartScenarioTest, AContentUpdateShowsInTheOpenShop) {
    if (std::system("python3 -c 'import xmlrpc.server, zipfile' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "python3 is not installed";
    }
    serversAt(1, 1);
    ASSERT_EQ(playTheTutorial(), 0);
    // The package: the bundled rack's record, renamed and repriced.
    auto items = PropertyList::readFile(sourceDir() / "content" / "list-of-items.plist");
    ASSERT_TRUE(items);
    Value rack;
    for (const Value& record : (*items)["items"].asArray()) {
        if (record["id"] == Value(19001)) rack = record;
    }
    ASSERT_TRUE(rack.isDictionary());
    rack.dictionary()["name"] = "Audit Rack";
    rack.dictionary()["priceCoins"] = 777;
    const fs::path packages = world.path() / "server";
    fs::create_directories(packages);
    ASSERT_TRUE(PropertyList::writeFile(world.path() / "list-of-items.plist",
                                        Value(Dictionary{{"items", Value(Array{rack})}})));
    const std::string makeZip =
        "python3 -c \"import zipfile, sys; z = zipfile.ZipFile(sys.argv[1], 'w'); "
        "z.write(sys.argv[2], 'list-of-items.plist'); z.close()\" '" +
        (packages / "11.0.zip").string() + "' '" + (world.path() / "list-of-items.plist").string() +
        "'";
    ASSERT_EQ(std::system(makeZip.c_str()), 0);
    EchoServer server("tools/update_server.py", packages.string());
    ASSERT_TRUE(server.running());
    serversAt(1, server.port());

    // The run starts 20 s before a midnight (of the clock's days) past the tutorial's save,
    // the day's check for updates made already.
    const double midnight = (std::floor(now() / 86400) + 2) * 86400;
    openTheDataFolder();
    UserDefaults::standard().setIntegerForKey(static_cast<long long>(midnight / 86400) - 1,
                                              "dateOfLastUpdate");
    UserDefaults::standard().synchronize();
    world.reset();
    std::ofstream(file("script.txt"))
        << "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n9.5 tap-node-if Collect\n"
           "10.5 tap-node Design\n11.5 tap-node ftab2.png\n13 dump "
        << file("before.json").string()
        << "\n25 resign\n25.5 activate\n26 wait-idle\n27 tap-node Audit Rack\n30 dump "
        << file("after.json").string() << "\n";
    RunnerOptions o;
    o.headless = true;
    o.dataDir = (world.path() / "data").string();
    o.device = "retina";
    o.seconds = 31;
    o.seed = 7;
    o.startTime = midnight - 20;
    o.script = file("script.txt").string();
    ASSERT_EQ(HeadlessRunner::run(o), 0) << "the renamed rack's card shows";
    world.reset();

    const auto shopIn = [&](const std::string& name) {
        std::vector<Json> shops;
        collect(
            load(name)["scene"], [](const Json& n) { return n["kind"] == "FunctionalItemsMenu"; },
            shops);
        EXPECT_EQ(shops.size(), 1u) << name << ": the shop is open";
        return shops.empty() ? Json() : shops.front();
    };
    const Json before = shopIn("before.json");
    EXPECT_TRUE(hasText(before, "Racks"));
    EXPECT_TRUE(hasText(before, "Basic Rack")) << "the shop was open before the update came";
    const Json after = shopIn("after.json");
    EXPECT_TRUE(hasText(after, "Racks"));
    EXPECT_TRUE(hasText(after, "Audit Rack"));
    EXPECT_TRUE(hasText(after, "777"));
    EXPECT_FALSE(hasText(after, "Basic Rack"));
    EXPECT_FALSE(hasText(after, "150"));
    openTheDataFolder();
    EXPECT_EQ(UserDefaults::standard().doubleForKey("updateVersion"), 11.0);
    world.reset();
}

}  // namespace
}  // namespace boutique::test
