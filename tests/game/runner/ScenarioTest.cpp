// The game as a player meets it, run by the headless runner from an empty data folder: the
// title menu, Play found and tapped by its picture, the store view with the HUD, and the same
// store after a restart; then, with merchandise on the table, customers on the floor after a
// minute and more coins after a few.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/store/Container.h"
#include "game/store/Install.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "platform/fake/FakeStore.h"
#include "support/HeadlessScenario.h"
#include "support/ScreenLayoutChecks.h"

namespace boutique::test {
namespace {

using Json = nlohmann::json;

class ScenarioTest : public HeadlessScenario {
protected:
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
    // The pieces of merchandise shown on the floor's containers.
    static int piecesOnDisplay(const Json& dump) {
        int pieces = 0;
        for (const auto& batch : find(dump, "Merchandise")) {
            for (const auto& piece : batch["children"]) pieces += piece["visible"] == true ? 1 : 0;
        }
        return pieces;
    }
    static int coinsOnTheHud(const Json& dump) { return numberOnTheBar(dump, 601); }
    static int gemsOnTheHud(const Json& dump) { return numberOnTheBar(dump, 602); }

    static Level::ItemList groundFloorItems(const GameState& state) {
        if (state.stores.empty()) return {};
        auto level = std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors()[0]);
        return level ? level->contents().itemsOnLevel() : Level::ItemList{};
    }
    // The batch on the ground floor's container of catalogue id `containerId`, or none.
    static std::shared_ptr<Merchandise> batchOn(const GameState& state, int containerId) {
        for (const auto& item : groundFloorItems(state)) {
            auto container = std::dynamic_pointer_cast<Container>(item);
            if (container && container->objectId() == containerId)
                return container->containedItem();
        }
        return nullptr;
    }

    // The saved store's table gets a batch of shoes, as a player puts the first goods out.
    // Nothing is saved while the first-run tutorial runs, so a run that stopped in it left
    // the store unbought: it is bought here as a player past the tutorial has it.
    void stockTheSavedTable() {
        auto state = openTheSave();
        ASSERT_TRUE(state && !state->stores.empty());
        state->stores.front()->buy();
        bool stocked = false;
        for (const auto& item : groundFloorItems(*state)) {
            if (auto table = std::dynamic_pointer_cast<Container>(item); table && !stocked) {
                table->setNewContainedItem(Merchandise::create(10201, 300));
                stocked = true;
            }
        }
        ASSERT_TRUE(stocked);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }

    // The saved floor last earned three hours ago, as a player's who has been away that long.
    void leaveForThreeHours() {
        auto state = openTheSave();
        ASSERT_TRUE(state && !state->stores.empty());
        auto floor = std::dynamic_pointer_cast<Level>(state->stores.front()->levelFloors()[0]);
        ASSERT_TRUE(floor);
        floor->setLastEarningsTime(now() - 3 * 3600);
        ASSERT_TRUE(GameStateBase::saveState(*state));
        world.reset();
    }

    // Each floor object's picture as the part of its sheet it shows: kind and place of the object,
    // then the size of the frame and of the sheet, in pixels.
    static std::map<std::string, std::string> picturesOnTheFloor(const Json& dump) {
        std::map<std::string, std::string> pictures;
        for (const auto& level : find(dump, "Level")) {
            for (const auto& object : level["children"]) {
                if (object["kind"] == "Customer") continue;
                const auto& r = object["rect"];
                const std::string key = object["kind"].get<std::string>() + "@" +
                                        std::to_string(std::lround(r["x"].get<double>())) + "," +
                                        std::to_string(std::lround(r["y"].get<double>()));
                for (const auto& child : object["children"]) {
                    // The object's own pictures (a guide arrow over it is not one).
                    if (child["kind"] != "LazyTextureSprite" || !child.contains("textureRect"))
                        continue;
                    const auto& t = child["textureRect"];
                    const auto& sheet = child["textureSize"];
                    pictures[key] += std::to_string(std::lround(t["width"].get<double>())) + "x" +
                                     std::to_string(std::lround(t["height"].get<double>())) +
                                     " of " + std::to_string(sheet["width"].get<int>()) + "x" +
                                     std::to_string(sheet["height"].get<int>()) + ";";
                }
            }
        }
        return pictures;
    }
    // A script from its lines; the file of "dump NAME" lies in the test's folder.
    std::string lines(std::initializer_list<std::string> script) {
        std::string out;
        for (const auto& line : script) {
            const auto at = line.find(" dump ");
            out += at == std::string::npos
                       ? line
                       : line.substr(0, at + 6) + file(line.substr(at + 6)).string();
            out += "\n";
        }
        return out;
    }
    // A start after the tutorial's: Play, and the day's bonus collected.
    static constexpr const char* kNextStart =
        "3 tap 405 190\n7 tap-node-if ok\n8 tap-node Collect\n";
};

TEST_F(ScenarioTest, FromTheTitleToTheStoreAndBackAfterARestart) {
    // Play on the title of a first start, which the save-game restorer lets go as soon as
    // its log-in finds no server.
    const std::string toTheStore = "1 dump " + file("title.json").string() +
                                   "\n4.5 tap-node play_button.png\n"
                                   "7 dump " +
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

// A player back after three hours: the store opens with what its floor earned meanwhile
// booked and the welcome-back box on the HUD, although the store view is built before it.
TEST_F(ScenarioTest, AStartAfterHoursAwayWelcomesThePlayerBackWithTheEarnings) {
    ASSERT_EQ(run(5, "1.5 tap-node play_button.png\n"), 0);
    stockTheSavedTable();
    leaveForThreeHours();
    ASSERT_EQ(run(6, lines({"1.5 tap-node play_button.png", "4 dump back.json"})), 0);
    std::vector<Json> welcomes;
    for (const auto& hud : find(load("back.json"), "HudLayer"))
        collect(
            hud,
            [](const Json& n) {
                return n.contains("text") && n["text"] == "Good to have you back!";
            },
            welcomes);
    ASSERT_FALSE(welcomes.empty()) << "no welcome-back box on the HUD";
}

// The welcome-back box on every screen: its title in the middle of its ribbon's band, its
// message in the middle of the room right of the coins.
TEST_F(ScenarioTest, TheWelcomeBackBoxCentresItsWordsOnEveryDevice) {
    for (const char* device : {"phone", "retina", "tall", "pad", "pad-retina"}) {
        SCOPED_TRACE(device);
        std::filesystem::remove_all(file("data"));
        ASSERT_EQ(run(5, "1.5 tap-node play_button.png\n", device), 0);
        stockTheSavedTable();
        leaveForThreeHours();
        std::string look = "4 dump " + file("back.json").string() + "\n4 contrast " +
                           file("back.measures.json").string() + "\n";
        if (const char* shots = std::getenv("BOUTIQUE_SWEEP_SHOTS"))
            look += "4 screenshot " + std::string(shots) + "/" + device + "-welcome-back.png\n";
        ASSERT_EQ(run(5, "1.5 tap-node play_button.png\n" + look, device), 0);
        const Json dump = load("back.json");
        ASSERT_TRUE(hasText(dump["scene"], "Good to have you back!"));
        EXPECT_EQ(layout::noticeFaults(dump, load("back.measures.json")), "");
    }
}

// "More games" on a computer without the page of our other games says so instead of doing
// nothing, and the title stays usable.
TEST_F(ScenarioTest, MoreGamesOnTheTitleSaysThePageIsNotHere) {
    ASSERT_EQ(run(6, lines({"1 tap-node moregames_button.png", "2 dump said.json", "3 tap-node OK",
                            "4 dump after.json"})),
              0);
    auto says = [&](const std::string& name) {
        const Json dump = load(name);
        std::vector<Json> found;
        for (const auto& overlay : dump["overlays"])
            collect(
                overlay,
                [](const Json& n) {
                    return n.contains("text") &&
                           n["text"].get<std::string>().find("not available on this computer") !=
                               std::string::npos;
                },
                found);
        return !found.empty();
    };
    EXPECT_TRUE(says("said.json")) << "More games does nothing";
    EXPECT_FALSE(says("after.json"));
    EXPECT_EQ(find(load("after.json"), "StartMenu").size(), 1u);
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

// The title's settings and profile buttons share one picture area, each hit on its own half:
// the dump gives each the rectangle of its half, and tap-node reaches the one named.
TEST_F(ScenarioTest, TheTitlesSettingsAndProfileHalvesAreTappedEachByName) {
    // The title's buttons answer once the save-game restorer of a first start lets them go.
    ASSERT_EQ(run(7, "1 dump " + file("title.json").string() +
                         "\n4.5 tap-node profile_button.png\n6 dump " +
                         file("profile.json").string() + "\n"),
              0);
    std::vector<Json> halves;
    collect(
        load("title.json")["scene"],
        [](const Json& n) {
            return n["kind"] == "TransparentMenuItem" &&
                   (n["picture"] == "settings_button.png" || n["picture"] == "profile_button.png");
        },
        halves);
    ASSERT_EQ(halves.size(), 2u);
    const auto& a = halves[0]["rect"];
    const auto& b = halves[1]["rect"];
    const bool apart = a["x"].get<double>() + a["width"].get<double>() <= b["x"].get<double>() ||
                       b["x"].get<double>() + b["width"].get<double>() <= a["x"].get<double>();
    EXPECT_TRUE(apart) << a << " " << b;
    const Json profile = load("profile.json");
    EXPECT_EQ(find(profile, "ProfileMenu").size(), 1u);
    EXPECT_TRUE(find(profile, "SettingsMenu").empty());
}

// A script may name a node before it shows: tap-node waits a little for it. And it names a
// picture once for every screen: the pad's "-hd" pictures answer to the plain name.
TEST_F(ScenarioTest, TapNodeWaitsForTheNodeToShow) {
    // A player who has played before: Play answers at once, with no restore to offer.
    ASSERT_EQ(run(2, ""), 0);
    for (const char* device : {"retina", "pad"}) {
        SCOPED_TRACE(device);
        ASSERT_EQ(
            run(6, "0.1 tap-node play_button.png\n5 dump " + file("store.json").string() + "\n",
                device),
            0);
        EXPECT_EQ(find(load("store.json"), "GameLayer").size(), 1u);
    }
}

TEST_F(ScenarioTest, ANewPlayerPlaysTheWholeTutorial) {
    ASSERT_EQ(playTheTutorial(lines({"58 dump after.json"})), 0);
    // Both pop-ups closed, the store is the player's again.
    const Json after = load("after.json");
    EXPECT_TRUE(find(after, "AchievmentsMenu").empty());
    EXPECT_TRUE(find(after, "NewLevelMerchAndItemMenu").empty());

    auto state = openTheSave();
    ASSERT_TRUE(state && !state->stores.empty());
    EXPECT_TRUE(UserDefaults::standard().boolForKey("tutorialFinished"));
    // 30,000 coins and 20 gems to start; the rack cost 150 and the order 30, the instant sew
    // a gem. The Red Pants' 4 XP (half on ordering, half on placing) and the tutorial's
    // +23 and +1 make 28, level 2.
    EXPECT_EQ(state->playerMoney(), 29820);
    EXPECT_EQ(state->playerGems(), 19);
    EXPECT_EQ(state->playerXp(), 28);
    EXPECT_EQ(state->playerLevel(), 2);
    auto pants = batchOn(*state, 19001);
    ASSERT_NE(pants, nullptr) << "no goods on the Basic Rack";
    EXPECT_EQ(pants->objectId(), 10051);
    EXPECT_GT(pants->available() + pants->taken(), 0);
    // The quests of the first level are running.
    for (int group : {0, 1, 3}) EXPECT_GT(state->questBook.activeQuests[group], 0) << group;
    world.reset();
}

// The tutorial is over once its last step is done (the Red Pants on the rack, at 59 s): a quit
// or a kill from then on, while "Congratulations! ..." shows (until about 64.4 s) or just after
// it goes, starts the next time on the store the tutorial built, without the tutorial, with
// its experience once. No quick save is written while the tutorial holds the game, the closing
// words included; each run is a process of its own.
TEST_F(ScenarioTest, TheTutorialsEndSurvivesAQuitOrAKillFromItsLastStepOn) {
    struct Case {
        const char* name;
        const char* ending;
        double endAt;
    };
    const Case cases[] = {
        {"killed just after the last step", "kill", 59.3},
        {"killed as the closing words show", "kill", 62},
        {"quit as the closing words show", "quit", 62},
        {"killed right after the closing words", "kill", 65},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(world.path() / "data");
        const std::string ending = std::to_string(c.endAt) + " " + c.ending;
        ASSERT_EQ(
            runGame(
                c.endAt + 1,
                lines({"4.5 tap 405 190", "9 tap-node Design", "12 tap 131 301", "15 tap 81 260",
                       "18 tap 242 219", "21 tap 242 219", "24 tap 448 256", "28 tap 70 202",
                       "31 tap 158 130", "35 tap 70 202", "38 tap-node Instant Sew",
                       "42 tap 70 202", "45 tap-node Place in Store", "59 tap 253 194",
                       std::to_string(c.endAt - 0.1) + " dump " + file("ending.json").string(),
                       ending})),
            std::string(c.ending) == "kill" ? -1 : 0)
            << gameLog;
        const bool wordsGone = c.endAt > 64.5;
        EXPECT_EQ(hasText(load("ending.json")["scene"],
                          "Congratulations! You are now ready to run your own Fashion Boutique!"),
                  !wordsGone);
        EXPECT_EQ(gameLog.find("TutorialManager: the tutorial is over") != std::string::npos,
                  wordsGone)
            << gameLog;

        // The save as the run left it: the tutorial's store and all it paid, once.
        auto state = openTheSave();
        if (!state || !state->gameIsLoaded || state->stores.empty()) {
            ADD_FAILURE() << "no store saved";
        } else {
            EXPECT_TRUE(UserDefaults::standard().boolForKey("tutorialFinished"));
            EXPECT_EQ(state->playerXp(), 28) << "the tutorial's experience, once";
            const auto placed = state->stores.front()->levelFloors()[0]->placedObjects();
            EXPECT_TRUE(std::any_of(placed.begin(), placed.end(), [](const auto& object) {
                return object.objectId == 19001;
            })) << "the Basic Rack the tutorial bought";
            auto pants = batchOn(*state, 19001);
            EXPECT_TRUE(pants && pants->objectId() == 10051) << "the Red Pants on the Basic Rack";
        }
        world.reset();

        // The next start: the store without the tutorial, and the day's reward its end checks
        // for (behind the welcome back, when the floors earned meanwhile).
        ASSERT_EQ(runGame(10, lines({"4.5 tap 405 190", "7 tap-node-if ok",
                                     "9 dump " + file("start.json").string()})),
                  0)
            << gameLog;
        EXPECT_EQ(gameLog.find("TutorialManager: the tutorial starts"), std::string::npos)
            << "no tutorial the second time";
        EXPECT_FALSE(find(load("start.json"), "RewardsPopup").empty()) << "the day's reward";
    }
}

// A pack bought in the middle of the tutorial, and the game ended before the tutorial did: the
// next start runs the tutorial again with the pack delivered into it, and once the tutorial is
// over the save holds the pack once, the tutorial's experience and its rack.
TEST_F(ScenarioTest, APackBoughtInTheTutorialKeepsTheTutorialAfterARestart) {
    standInStore = true;
    ASSERT_EQ(run(20, lines({"4.5 tap 405 190", "9 tap-node Design", "12 tap 131 301",
                             "15 tap 81 260", "16 buy fashion_gems_2", "19 dump mid.json"})),
              0);
    EXPECT_EQ(gemsOnTheHud(load("mid.json")), 20 + 50);
    EXPECT_FALSE(std::filesystem::exists(world.path() / "data" / "Documents" / "savefile.sav"));
    EXPECT_FALSE(std::filesystem::exists(world.path() / "data" / "Documents" / "savefile1.sav"));

    // The store delivers the pack again once the store view is up, with its thanks.
    ASSERT_EQ(
        playTheTutorial(lines({"7 dump delivered.json", "7.5 tap-node Ok", "58 dump after.json"})),
        0);
    EXPECT_EQ(gemsOnTheHud(load("delivered.json")), 20 + 50);
    EXPECT_EQ(gemsOnTheHud(load("after.json")), 19 + 50);
    ASSERT_EQ(run(4, ""), 0);
    auto state = openTheSave();
    ASSERT_TRUE(state && !state->stores.empty());
    EXPECT_TRUE(UserDefaults::standard().boolForKey("tutorialFinished"));
    EXPECT_EQ(UserDefaults::standard().integerForKey("gemsPurchased"), 50);
    EXPECT_EQ(state->playerGems(), 19 + 50);
    EXPECT_EQ(state->playerXp(), 28);
    EXPECT_NE(batchOn(*state, 19001), nullptr) << "no goods on the Basic Rack";
    world.reset();
    EXPECT_TRUE(FakeStore(world.path() / "data" / "stand-in-store.plist").transactions().empty());
}

// While the server's sale runs the player opens the gem list from the HUD before the store has
// been asked for anything (no update server answers): the largest pack shows its sale price,
// and buying it the stand-in store charges that price for the sale twin and the pack's gems
// arrive.
TEST_F(ScenarioTest, ASaleBoughtFromTheListChargesTheSalePrice) {
    standInStore = true;
    ASSERT_EQ(run(2, ""), 0);
    {
        auto state = openTheSave();
        ASSERT_TRUE(state && !state->stores.empty());
        state->stores.front()->buy();
        auto& defaults = UserDefaults::standard();
        defaults.setBoolForKey(true, "tutorialFinished");
        defaults.setBoolForKey(true, "kIsSaleActive");
        defaults.setIntegerForKey(static_cast<std::int64_t>(now()) + 7 * 86400,
                                  "kSaleEndTimestamp");
        ASSERT_TRUE(GameStateBase::saveState(*state));
        ASSERT_TRUE(defaults.synchronize());
        world.reset();
    }
    // The day's reward and the update's gift of coins greet the player first.
    const std::string script =
        lines({"1.5 tap-node play_button.png", "4 tap-node Collect", "5.5 tap-node ok",
               "7 tap-node gems_bar.png", "9 dump list.json", "9.5 tap-node $59.99",
               "13 dump bought.json"});
    ASSERT_EQ(run(16, script), 0);
    const Json list = load("list.json");
    ASSERT_EQ(find(list, "PurchaseList").size(), 1u) << "the gem list did not open";
    EXPECT_TRUE(hasText(list["scene"], "$59.99"));
    EXPECT_FALSE(hasText(list["scene"], "$99.99"));
    EXPECT_TRUE(hasText(list["scene"], "40%"));
    const int before = gemsOnTheHud(list);
    ASSERT_GE(before, 0);
    EXPECT_EQ(gemsOnTheHud(load("bought.json")), before + 1500);
    const auto charges = FakeStore(world.path() / "data" / "stand-in-store.plist").charges();
    ASSERT_EQ(charges.size(), 1u);
    EXPECT_EQ(charges[0].productId, "fashion_gems_6_sale");
    EXPECT_EQ(charges[0].price, "$59.99");
}

// A new store opens on its whole ground floor on every screen: everything standing on it is
// on screen, and no HUD button lies over the doors or the cash desk.
TEST_F(ScenarioTest, ANewStoreShowsItsWholeGroundFloorOnEveryScreen) {
    struct Screen {
        const char* device;
        double width, height;  // in script points
        const char* play;
    };
    for (const Screen& screen : {Screen{"phone", 480, 320, "play_button.png"},
                                 Screen{"retina", 480, 320, "play_button.png"},
                                 Screen{"tall", 568, 320, "play_button.png"},
                                 Screen{"pad", 1024, 768, "play_button-hd.png"},
                                 Screen{"pad-retina", 1024, 768, "play_button-hd.png"}}) {
        SCOPED_TRACE(screen.device);
        // Play once the save-game restorer of the first start lets it go.
        ASSERT_EQ(run(8, lines({std::string("4.5 tap-node ") + screen.play, "7 dump store.json"}),
                      screen.device),
                  0);
        const Json store = load("store.json");
        struct Box {
            double x, y, w, h;
        };
        auto box = [](const Json& node) {
            const auto& r = node["rect"];
            return Box{r["x"], r["y"], r["width"], r["height"]};
        };
        auto overlaps = [](Box a, Box b) {
            return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
        };
        // What stands on the floor, its pictures; the doors and the cash desk among them.
        std::vector<Box> guarded;
        int objects = 0;
        for (const auto& level : find(store, "Level")) {
            for (const auto& object : level["children"]) {
                const std::string kind = object["kind"];
                if (kind == "Customer" || kind == "Node" || kind == "SpriteMenuItem") continue;
                for (const auto& picture : object["children"]) {
                    if (picture["visible"] != true) continue;
                    const Box b = box(picture);
                    if (b.w <= 0) continue;
                    ++objects;
                    EXPECT_GE(b.x, 0) << kind;
                    EXPECT_GE(b.y, 0) << kind;
                    EXPECT_LE(b.x + b.w, screen.width) << kind;
                    EXPECT_LE(b.y + b.h, screen.height) << kind;
                    if (kind == "Doors" || kind == "Cashier") guarded.push_back(b);
                }
            }
        }
        EXPECT_GE(objects, 4);
        ASSERT_GE(guarded.size(), 2u) << "the doors and the cash desk";
        int buttons = 0;
        for (const auto& hud : find(store, "HudLayer")) {
            std::vector<Json> items;
            collect(
                hud,
                [](const Json& n) { return n["kind"] == "ImageMenuItem" && n["visible"] == true; },
                items);
            for (const auto& item : items) {
                // The tutorial's speech bubble is a message over the view, not a button of it.
                if (item.value("picture", std::string()).starts_with("tutorial_text_bg")) continue;
                ++buttons;
                for (const Box& b : guarded) {
                    EXPECT_FALSE(overlaps(box(item), b))
                        << item.value("picture", std::string()) << " lies over the doors or desk";
                }
            }
        }
        EXPECT_GT(buttons, 4);
    }
}

TEST_F(ScenarioTest, TheShopSellsARackThatWaitsOnTheFloorUntilTappedAgain) {
    ASSERT_EQ(playTheTutorial(), 0);
    // The next start: Design opens the shop lowered; the Mirrors tab raises it; the Racks
    // tab; the Wooden Rack card; a free spot on the floor, then the same spot again.
    const std::string script =
        kNextStart +
        lines({"12 tap-node Design", "14 dump lowered.json", "15 tap 301 301",
               "17 dump mirrors.json", "18 tap 216 150", "20 dump racks.json", "21 tap 81 260",
               "24 tap 309 244", "26 dump waiting.json", "27 tap 309 244", "29 dump bought.json"});
    ASSERT_EQ(run(30, script), 0);

    const auto shop = [&](const std::string& name) {
        auto menus = find(load(name), "FunctionalItemsMenu");
        return menus.empty() ? Json() : menus.front();
    };
    const Json lowered = shop("lowered.json");
    ASSERT_FALSE(lowered.is_null());
    const Json mirrors = shop("mirrors.json");
    ASSERT_FALSE(mirrors.is_null());
    EXPECT_TRUE(hasText(mirrors, "Mirrors and Changing Rooms"));
    const Json racks = shop("racks.json");
    ASSERT_FALSE(racks.is_null());
    for (const char* text : {"Racks", "Wooden Rack", "Basic Rack", "700", "150"})
        EXPECT_TRUE(hasText(racks, text)) << text;
    EXPECT_FALSE(hasText(racks, "Mirrors and Changing Rooms"));

    // The new rack stands on the floor, not yet paid for, until the second tap buys it.
    const Json waiting = load("waiting.json");
    EXPECT_EQ(find(waiting, "Rack").size(), 2u);
    EXPECT_TRUE(hasText(waiting["scene"], "tap again"));
    const Json bought = load("bought.json");
    EXPECT_EQ(find(bought, "Rack").size(), 2u);
    EXPECT_EQ(coinsOnTheHud(bought), coinsOnTheHud(waiting) - 700);
    auto state = openTheSave();
    ASSERT_TRUE(state);
    int racksSaved = 0;
    for (const auto& item : groundFloorItems(*state))
        racksSaved += item->objectId() == 19002 ? 1 : 0;
    EXPECT_EQ(racksSaved, 1);
    world.reset();
}

// A machine still locked by level reads as locked in the shop before it is tapped: its card
// names the level, carries the padlock and stands greyer than a machine on sale.
TEST_F(ScenarioTest, LockedMachineCardsInTheShopReadAsLocked) {
    ASSERT_EQ(playTheTutorial(), 0);
    // The next start: Design; the Mirrors tab raises the shop; the Machines tab; its next page.
    ASSERT_EQ(run(22, kNextStart + lines({"12 tap-node Design", "14 tap 301 301", "16 tap 460 149",
                                          "18 tap 465 269", "20 dump machines.json"})),
              0);
    const Json dump = load("machines.json");
    std::vector<Json> cards;
    collect(
        dump["scene"],
        [](const Json& n) {
            if (n["kind"] != "ImageMenuItem" || n["visible"] != true) return false;
            for (const auto& child : n["children"])
                if (child.value("picture", std::string()).starts_with("machine_bg")) return true;
            return false;
        },
        cards);
    int locked = 0, onSale = 0;
    for (const auto& card : cards) {
        std::string name, background;
        bool padlock = false;
        for (const auto& child : card["children"]) {
            const std::string picture = child.value("picture", std::string());
            if (child.contains("text") && name.empty()) name = child["text"];
            if (picture.starts_with("machine_bg") && child["visible"] == true) background = picture;
            padlock = padlock || (picture.starts_with("lokot2") && child["visible"] == true);
        }
        SCOPED_TRACE(name);
        if (name.starts_with("Level ")) {
            ++locked;
            EXPECT_TRUE(padlock) << "a locked machine without its padlock";
            EXPECT_EQ(background, "machine_bg_locked.png");
        } else {
            ++onSale;
            EXPECT_FALSE(padlock);
        }
    }
    EXPECT_GE(locked, 1) << "the page shows no locked machine";
    EXPECT_GE(onSale, 1);
}

// The perfume counters on the Tables tab as a player sees them: before their level each card
// says the level it waits for, carries the padlock and shows no price; from it, the counter's
// name and its price, in coins or in gems.
TEST_F(ScenarioTest, PerfumeCountersInTheShopSayTheirLevelThenTheirNameAndPrice) {
    ASSERT_EQ(playTheTutorial(), 0);
    // The texts and pictures of each card of the Tables tab, by the card's first text.
    struct Card {
        std::vector<std::string> texts;
        std::set<std::string> pictures;
    };
    auto tablesAt = [&](int level) {
        auto state = openTheSave();
        EXPECT_TRUE(state);
        if (!state) return std::map<std::string, Card>{};
        state->setPlayerLevel(level);
        EXPECT_TRUE(GameStateBase::saveState(*state));
        world.reset();
        // Play; the daily bonus on the first of these starts only; Design; the Mirrors tab
        // raises the shop; the Tables tab.
        EXPECT_EQ(run(20, "3 tap 405 190\n7 tap-node-if ok\n8 tap-node-if Collect\n" +
                              lines({"12 tap-node Design", "14 tap 301 301", "16 tap 131 149",
                                     "18 dump tables.json"})),
                  0);
        std::vector<Json> found;
        collect(
            load("tables.json")["scene"],
            [](const Json& n) {
                if (n["kind"] != "ImageMenuItem" || n["visible"] != true) return false;
                for (const auto& child : n["children"])
                    if (child.value("picture", std::string()) == "item_bg.png") return true;
                return false;
            },
            found);
        std::map<std::string, Card> cards;
        for (const auto& node : found) {
            Card card;
            for (const auto& child : node["children"]) {
                if (child["visible"] != true) continue;
                if (child.contains("text")) card.texts.push_back(child["text"]);
                if (child.contains("picture")) card.pictures.insert(child["picture"]);
            }
            if (!card.texts.empty()) cards[card.texts.front()] = card;
        }
        return cards;
    };

    auto locked = tablesAt(19);
    for (const char* waiting : {"Level 20", "Level 25"}) {
        SCOPED_TRACE(waiting);
        ASSERT_EQ(locked.count(waiting), 1u) << "no card says the level it waits for";
        const Card& card = locked[waiting];
        EXPECT_EQ(card.texts, std::vector<std::string>{waiting}) << "a price on a locked card";
        EXPECT_TRUE(card.pictures.count("lokot2.png"));
        EXPECT_FALSE(card.pictures.count("coin.png") || card.pictures.count("diamond.png"));
    }
    EXPECT_FALSE(locked.count("Perfume Counter") || locked.count("Golden Perfume Counter"));

    auto open = tablesAt(25);
    struct Sold {
        const char* name;
        const char* price;
        const char* currency;
    };
    for (const Sold& sold : {Sold{"Perfume Counter", "15,000", "coin.png"},
                             Sold{"Golden Perfume Counter", "18", "diamond.png"}}) {
        SCOPED_TRACE(sold.name);
        ASSERT_EQ(open.count(sold.name), 1u);
        const Card& card = open[sold.name];
        EXPECT_EQ(card.texts, (std::vector<std::string>{sold.name, sold.price}));
        EXPECT_TRUE(card.pictures.count(sold.currency));
        EXPECT_FALSE(card.pictures.count("lokot2.png"));
    }
    EXPECT_FALSE(open.count("Level 20") || open.count("Level 25"));
}

TEST_F(ScenarioTest, AMachineSewsForTheRackAndCustomersBuyFromIt) {
    ASSERT_EQ(playTheTutorial(), 0);
    // The next start, past the tutorial: the daily bonus collected; Red Pants ordered on the
    // clothes machine, finished at once for a gem and placed on the rack.
    const std::string script =
        kNextStart + lines({"12 tap 70 202", "15 tap 158 130", "18 tap 70 202",
                            "20 dump sewing.json", "21 tap-node Instant Sew", "24 tap 70 202",
                            "27 tap-node Place in Store", "30 tap 253 194", "33 dump placed.json",
                            "60 dump minute.json", "240 dump later.json"});
    ASSERT_EQ(run(241, script), 0);
    EXPECT_EQ(find(load("sewing.json"), "MerchStatusMenu").size(), 1u);
    const Json placed = load("placed.json");
    EXPECT_TRUE(find(placed, "MerchStatusMenu").empty());
    EXPECT_EQ(gemsOnTheHud(placed), 18);

    // The rack is the store's only stocked container: its pieces go and every coin earned
    // after placing comes from them.
    const int onDisplay = piecesOnDisplay(placed);
    EXPECT_GT(onDisplay, 0);
    const Json minute = load("minute.json");
    EXPECT_FALSE(find(minute, "Customer").empty());
    EXPECT_LT(piecesOnDisplay(minute), onDisplay);
    const int atPlacing = coinsOnTheHud(placed);
    ASSERT_GE(atPlacing, 0);
    EXPECT_GT(coinsOnTheHud(load("later.json")), atPlacing);
    auto state = openTheSave();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->playerGems(), 18);
    world.reset();
}

// The window draws every frame; a headless run draws only the pictures it takes. A tap where
// the shoes machine's cloud lies over the accessories machine reaches the machine the screen
// shows there, whether a picture was taken just before the tap or not.
TEST_F(ScenarioTest, ATapReachesTheSameMachineWhetherOrNotAFrameWasDrawn) {
    ASSERT_EQ(playTheTutorial(), 0);
    const auto data = world.path() / "data";
    const auto saved = world.path() / "saved";
    std::filesystem::copy(data, saved, std::filesystem::copy_options::recursive);
    for (const bool drawn : {false, true}) {
        SCOPED_TRACE(drawn ? "a picture taken before the tap" : "no frame drawn");
        std::filesystem::remove_all(data);
        std::filesystem::copy(saved, data, std::filesystem::copy_options::recursive);
        const std::string picture =
            drawn ? "9.9 screenshot " + file("before.png").string() + "\n" : "";
        ASSERT_EQ(run(13, kNextStart + picture + lines({"10 tap 133 165", "12 dump menu.json"})),
                  0);
        const auto menus = find(load("menu.json"), "MachineMenu");
        ASSERT_EQ(menus.size(), 1u);
        EXPECT_TRUE(hasText(menus[0], "Sun Hat"));
        EXPECT_FALSE(hasText(menus[0], "Ballet Flats"));
    }
}

// A store loaded from its save on the retina screen draws its machines, racks and changing
// rooms from the same frames of the same sheets as when it was new, not their whole sheets.
TEST_F(ScenarioTest, AReloadedStoreDrawsEachFloorObjectFromItsFrame) {
    ASSERT_EQ(playTheTutorial(lines({"57 dump new.json"})), 0);
    ASSERT_EQ(run(12, kNextStart + lines({"11 dump again.json"})), 0);
    const auto fresh = picturesOnTheFloor(load("new.json"));
    const auto reloaded = picturesOnTheFloor(load("again.json"));
    EXPECT_EQ(std::count_if(reloaded.begin(), reloaded.end(),
                            [](const auto& entry) { return entry.first.starts_with("Machine@"); }),
              3);
    EXPECT_EQ(reloaded, fresh);
}

TEST_F(ScenarioTest, TapNodeStopsTheRunWhenNothingMatches) {
    EXPECT_EQ(run(3, "1 tap-node no_such_button.png\n"), 1);
}

}  // namespace
}  // namespace boutique::test
