// Boutique's entry point: the game in a window, or headless on virtual time.
#include <cstdio>
#include <string>
#include <vector>

#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/WindowRunner.h"

int main(int argc, char** argv) {
    using namespace boutique;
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
    return options->headless ? HeadlessRunner::run(*options) : WindowRunner::run(*options);
}
