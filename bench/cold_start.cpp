// The cold start of a headless run, wall time: the game's own executable launched on an empty
// data folder, the title menu, Play tapped by its picture, the cross-fade, and the picture of
// the store view written at the end of the run. Each run gets a fresh folder.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestWorld.h"

extern char** environ;

namespace {

using namespace boutique;

// On a first start the save restorer holds Play while it waits up to 4 s of simulated time
// for the login (the headless-game benchmark and the scenario tests tap at 4.5 s too); a tap
// before that leaves the title menu up, and its picture is not the store view's. The
// cross-fade to the store view ends half a second after the tap, so the run's last frame at
// 5.1 s shows it whole.
constexpr const char* kScript = "4.5 tap-node play_button.png\n";
constexpr const char* kSeconds = "5.1";

// Runs the executable with its arguments, its output to /dev/null; its exit status.
int runQuietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ColdStartToTheStoreView(benchmark::State& state) {
    namespace fs = std::filesystem;
    test::TestWorld world;
    const fs::path script = world.path() / "script.txt";
    std::ofstream(script) << kScript;
    int run = 0;
    for (auto _ : state) {
        const fs::path data = world.path() / ("data" + std::to_string(run));
        const fs::path picture = world.path() / ("store" + std::to_string(run) + ".png");
        ++run;
        fs::create_directories(data);
        // Its servers are the closed port the tests use, not this machine's own ports, where
        // another program may answer (and answers would make the start slower or faster).
        std::ofstream(data / "servers.json") << test::TestWorld::closedServerSettings();
        const auto start = std::chrono::steady_clock::now();
        const int status =
            runQuietly({BOUTIQUE_EXECUTABLE, "--headless", "--data-dir", data.string(), "--seconds",
                        kSeconds, "--script", script.string(), "--screenshot", picture.string()});
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        if (status != 0 || !fs::exists(picture)) {
            state.SkipWithError("the run failed or left no picture");
            break;
        }
        fs::remove_all(data);
    }
}
BENCHMARK(BM_ColdStartToTheStoreView)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
