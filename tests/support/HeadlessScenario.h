#pragma once
// The game run whole by the headless runner from a test: a script of timed lines played
// against a data folder of the test's own, on a seeded run, and the scene dumps it wrote read
// back as JSON. The first-run tutorial as a new player taps through it is here too, so every
// scenario that starts past it plays the same taps.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/kit/Install.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/shows/Install.h"
#include "game/store/Install.h"
#include "support/CheckoutPaths.h"
#include "support/EchoServer.h"
#include "support/GameProcess.h"
#include "support/RecentLog.h"
#include "support/TestWorld.h"

namespace boutique::test {

// Where HeadlessScenario::playTheTutorial taps the clothes machine to open its menu (28 s) and
// to take its clothes (42 s): on the machine unless told.
struct TutorialMachineTaps {
    std::string menu = "70 202", done = "70 202";
};

// How a run ended: the runner's exit status, and the game's last lines, which a failed check of
// the status prints (a run that stopped because a tap-node's wait of 15 s ran out says which
// node it waited for, and what the game said before).
struct RunResult {
    int status = 0;
    std::string said;

    operator int() const { return status; }  // NOLINT: read as the status it is
    friend bool operator==(const RunResult& r, int status) { return r.status == status; }
    friend void PrintTo(const RunResult& r, std::ostream* out) {
        *out << r.status << ", the game's last lines:\n" << r.said;
    }
};

class HeadlessScenario : public ::testing::Test {
protected:
    using Json = nlohmann::json;

    std::filesystem::path file(const std::string& name) { return world.path() / name; }

    // The last `count` lines of `text`, each indented.
    static std::string lastLines(const std::string& text, std::size_t count) {
        std::vector<std::string> lines;
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            lines.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        std::string kept;
        for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
            kept += "  " + lines[i] + "\n";
        return kept;
    }

    // The test's own time, where its next run starts (a save stamped later starts at its
    // stamp): the wall clock's time when the test began, unless too little of the local day was
    // left for its runs, and then just after the next midnight. It moves on by each run's
    // seconds, so every run of a test plays the same day however long the test takes and
    // whenever it runs. A test that lays down a time ("yesterday", "in an hour") counts it
    // from here.
    double now() const { return clock_; }
    // The test's time moves on to `hour` o'clock of the next local calendar day, for a test of
    // starts on consecutive days (whatever the day's length where the clocks change).
    void toTheNextDay(int hour = 10) {
        const auto t = static_cast<std::time_t>(clock_);
        std::tm day{};
        localtime_r(&t, &day);
        day.tm_mday += 1;
        day.tm_hour = hour;
        day.tm_min = 0;
        day.tm_sec = 0;
        day.tm_isdst = -1;
        clock_ = std::max(clock_, static_cast<double>(std::mktime(&day)));
    }
    // The test's time turned forward, or back with a negative number of seconds: a computer's
    // clock set ahead or back between two starts.
    void turnTheClock(double seconds) { clock_ += seconds; }
    static double testClockStart(double wall) {
        // Longer than all the runs of one test, in simulated seconds.
        constexpr double kDayLeft = 3 * 3600;
        const auto t = static_cast<std::time_t>(wall);
        std::tm day{};
        localtime_r(&t, &day);
        day.tm_hour = 24;
        day.tm_min = 0;
        day.tm_sec = 0;
        day.tm_isdst = -1;
        const double midnight = static_cast<double>(std::mktime(&day));
        return midnight - wall >= kDayLeft ? wall : midnight + 600;
    }

    // Plays the script for `seconds` on the device's screen; the runner's exit status.
    RunResult run(double seconds, const std::string& script, const std::string& device = "retina") {
        std::ofstream(file("script.txt")) << script;
        RunnerOptions o;
        o.headless = true;
        o.dataDir = (world.path() / "data").string();
        o.device = device;
        o.seconds = seconds;
        o.seed = seed;
        o.startTime = clock_;
        o.script = file("script.txt").string();
        o.standInStore = standInStore;
        RecentLog recent;
        const int status = HeadlessRunner::run(o);
        clock_ += seconds;
        world.reset();
        return RunResult{status, recent.said()};
    }

    // Plays the script in a child process that a "kill" line of it ends with SIGKILL: the
    // data folder then holds only what the game wrote until that moment, as after a crash or
    // a pulled plug. Fails unless the run was killed.
    void runKilled(double seconds, const std::string& script,
                   const std::string& device = "retina") {
        ASSERT_NE(script.find(" kill"), std::string::npos) << "the script kills the game";
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            run(seconds, script, device);
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        clock_ += seconds;  // as far as the child's run could have gone
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the run ended before its kill";
        world.reset();
    }

    // Plays the script in the game's own executable, a process of its own as a player starts
    // it, on the data folder and seed run() uses (its servers on the world's closed port): the
    // exit status, -1 when a signal ended it (a "kill" line of the script).
    RunResult runGame(double seconds, const std::string& script,
                      const std::string& device = "retina") {
        std::ofstream(file("script.txt")) << script;
        GameProcess game(
            resourcesDir().parent_path() / "boutique",
            {"--headless", "--data-dir", (world.path() / "data").string(), "--device", device,
             "--seconds", std::to_string(seconds), "--seed", std::to_string(seed), "--start-time",
             std::to_string(clock_), "--script", file("script.txt").string()});
        game.readUntil([](const std::string&) { return false; });
        const int status = game.wait();
        clock_ += seconds;
        gameLog = game.output;
        return RunResult{status, lastLines(gameLog, 12)};
    }

    // The stand-in social server, keeping its accounts in a folder of this test's own; none
    // when python3 cannot run it (the test then skips).
    std::unique_ptr<EchoServer> startSocialStandIn() {
        if (std::system("python3 -c 'import xmlrpc.server' >/dev/null 2>&1") != 0) return nullptr;
        return std::make_unique<EchoServer>("tests/peers/social_server.py",
                                            (world.path() / "server").string());
    }

    // The saved game as the next start reads it, for a test to change before it plays on. The
    // caller saves what it changed and ends with world.reset().
    std::shared_ptr<GameState> openTheSave() {
        // What the test changes happens at the test's own time, between its runs (the reset
        // that ends the change puts the wall clock back).
        Clock::useVirtualTime(clock_);
        Paths::setDataDirectory(world.path() / "data");
        kit::install();
        data::install();
        store::install();
        shows::install();
        GameStateBase::loadState();
        // A save a test changes stands for a game played before, often past level five: the
        // one-time advice on ads that opening such a game brings was given then, so no
        // scripted tap meets it unasked. A test of that advice clears the mark itself.
        UserDefaults::standard().setBoolForKey(true, "removeAdsMessageShown");
        UserDefaults::standard().synchronize();
        return GameState::get();
    }

    // The saved game as the next start reads it, looked at and let go.
    template <typename Look>
    void lookAtTheSave(Look look) {
        auto state = openTheSave();
        ASSERT_TRUE(state);
        look(*state);
        world.reset();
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
    // The first whole number shown by a label under `node` ("4,321" reads 4321), or -1.
    static int firstNumberUnder(const Json& node) {
        std::vector<Json> labels;
        collect(
            node, [](const Json& n) { return n.contains("text"); }, labels);
        for (const auto& label : labels) {
            std::string text = label["text"];
            std::erase(text, ',');
            if (!text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
                    return std::isdigit(static_cast<unsigned char>(c));
                }))
                return std::stoi(text);
        }
        return -1;
    }
    // Whether a label under `node` shows `text` (spaces and line breaks alike).
    static bool hasText(const Json& node, const std::string& text) {
        std::vector<Json> labels;
        collect(
            node,
            [&](const Json& n) {
                if (!n.contains("text")) return false;
                std::string shown = n["text"];
                std::replace(shown.begin(), shown.end(), '\n', ' ');
                return shown == text;
            },
            labels);
        return !labels.empty();
    }
    // The number a HUD bar shows (601 coins, 602 gems), -1 when the dump holds no such bar.
    static int numberOnTheBar(const Json& dump, int tag) {
        std::vector<Json> bars;
        collect(
            dump["scene"], [&](const Json& n) { return n["tag"] == tag; }, bars);
        return bars.empty() ? -1 : firstNumberUnder(bars[0]);
    }
    // The nodes of the dump shown on screen for which `pick` holds, in drawing order.
    static std::vector<Json> visible(const Json& dump,
                                     const std::function<bool(const Json&)>& pick) {
        std::vector<Json> found;
        collect(
            dump["scene"], [&](const Json& n) { return n.value("visible", true) && pick(n); },
            found);
        return found;
    }
    static std::vector<Json> find(const Json& dump, const std::string& kind) {
        std::vector<Json> out;
        collect(
            dump["scene"], [&](const Json& n) { return n["kind"] == kind; }, out);
        return out;
    }

    // The first-run tutorial as a new player plays it on the retina screen (480 x 320
    // points): Play, which the save-game restorer of a first start holds until its log-in is
    // answered (at once when it finds no server, 4 s at most); Design opens the shop; the Racks
    // tab; the Basic Rack card; the floor, tapped once to put the rack down and again to buy it;
    // the shop closed; the clothes machine and its Red Pants card; the machine again and Instant
    // Sew; the machine again and Place in Store; the new rack. The level-up and achievement pop-ups
    // that follow are closed by their x buttons. `extra` lines are added to the script. The floor
    // taps are where the store view's first frame, the whole ground floor, shows those tiles; the
    // phone's screen has the same points. `taps` moves the two taps on the clothes machine
    // elsewhere, such as onto its cloud.
    RunResult playTheTutorial(const std::string& extra = "", const std::string& device = "retina",
                              const TutorialMachineTaps& taps = {}) {
        const std::string script =
            "4.5 tap 405 190\n"
            "9 tap-node Design\n"
            "12 tap 131 301\n"
            "15 tap 81 260\n"
            "18 tap 242 219\n"
            "21 tap 242 219\n"
            "24 tap 448 256\n"
            "28 tap " +
            taps.menu + "\n" +
            "31 tap 158 130\n"
            "35 tap 70 202\n"
            "38 tap-node Instant Sew\n"
            "42 tap " +
            taps.done + "\n" +
            "45 tap-node Place in Store\n"
            "49 tap 253 194\n"
            "53 tap 444 25\n"
            "56 tap 451 18\n";
        return run(60, script + extra, device);
    }

    // Script lines that keep a run from getting ahead of its servers from `from` to `to`
    // (simulated seconds): a wait-idle at every half second, which goes on at once while no call
    // is on its way, and otherwise holds the run at the pace of real time until the answers are
    // handled (the runner gives each wait 120 s, then stops the run and says which line waited;
    // the time waited moves the later lines and the run's end on with it).
    // A headless run goes as fast as it can: without them, the answer of a server that a busy
    // machine delays may come after the run has moved past what waited for it, or has ended.
    static std::string paceOfTheServers(double from, double to) {
        std::string lines;
        for (int half = int(std::ceil(from * 2)); half <= int(std::floor(to * 2)); ++half) {
            lines += std::to_string(half / 2) + (half % 2 ? ".5" : "") + " wait-idle\n";
        }
        return lines;
    }

    // The data folder as the tutorial left it, kept aside so that every case starts from it.
    void keepTheSave() {
        std::filesystem::remove_all(file("tutorial-save"));
        std::filesystem::copy(file("data"), file("tutorial-save"),
                              std::filesystem::copy_options::recursive);
    }
    void restoreTheSave() {
        std::filesystem::remove_all(file("data"));
        std::filesystem::copy(file("tutorial-save"), file("data"),
                              std::filesystem::copy_options::recursive);
    }

    TestWorld world;
    // What the last runGame wrote to its standard error (the game's log).
    std::string gameLog;
    // Runs buy from the stand-in store, which keeps its queue in the data folder.
    bool standInStore = false;
    // The seed of the game's chance in every run.
    std::uint32_t seed = 7;

private:
    double clock_ = testClockStart(Clock::now());
};

}  // namespace boutique::test
