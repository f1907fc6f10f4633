#pragma once
// The command line of `boutique`:
//
//   boutique [--device NAME] [--data-dir DIR] [--server-host HOST]
//   boutique --headless --data-dir DIR [--device NAME] [--seconds S] [--seed N]
//            [--start-time UNIX] [--script FILE] [--screenshot FILE] [--server-host HOST]
//            [--stand-in-store]

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace boutique {

class RunnerOptions {
public:
    bool headless = false;
    bool help = false;
    std::string dataDir;
    std::string device = "retina";
    double seconds = 10;
    std::optional<std::uint32_t> seed;
    // Headless: the game's clock starts at this Unix time instead of the wall clock's (a
    // saved game stamped later still starts at its stamp), so that a run plays the same day
    // and hour whenever it is started.
    std::optional<double> startTime;
    std::string script;
    std::string screenshot;
    std::string serverHost;
    // Purchases go to the stand-in store (kept in the data folder) instead of the platform's.
    bool standInStore = false;

    // None, with the reason in `error`, for an unknown option, a missing or malformed
    // value, or a headless run without a data folder.
    static std::optional<RunnerOptions> parse(const std::vector<std::string>& args,
                                              std::string* error);
    static std::string usage();
};

}  // namespace boutique
