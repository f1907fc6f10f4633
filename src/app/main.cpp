// Boutique's entry point: the game in a window, or headless on virtual time.
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/Heap.h"
#include "foundation/HttpClient.h"
#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/StopSignals.h"
#include "game/runner/WindowRunner.h"

int main(int argc, char** argv) {
    using namespace boutique;
    // Ctrl-C and SIGTERM from the first line on: a stop while the game starts ends it cleanly
    // (or saves, once a game is loaded) instead of cutting it where it stands.
    StopSignals stopSignals;
    Heap::preferLargePages();
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = RunnerOptions::parse(args, &error);
    if (!options) {
        std::fprintf(stderr, "boutique: %s\n%s", error.c_str(), RunnerOptions::usage().c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(RunnerOptions::usage().c_str(), stdout);
        return 0;
    }
    // The HTTP library opens on a thread of its own while the game starts (the log-in is among
    // the first things a start sends), and is fully open before the process ends.
    HttpClient::startLoading();
    const int status =
        options->headless ? HeadlessRunner::run(*options) : WindowRunner::run(*options);
    HttpClient::finishLoading();
    return status;
}
