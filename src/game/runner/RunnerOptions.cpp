#include "game/runner/RunnerOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

#include "engine/ScreenProfile.h"
#include "foundation/DateSpan.h"
#include "game/runner/HeadlessRunner.h"

namespace boutique {

namespace {

// A headless run longer than a simulated day is a mistake, not a test.
constexpr double kMaxSeconds = 24 * 60 * 60;
// 9999-12-31 23:59:59 UTC, the last second with a four-digit year.
constexpr double kLatestStartTime = double(DateSpan::kLastSecond);

// A whole value that is a finite number from 0 to `most`, else nothing.
std::optional<double> numberUpTo(const std::string& value, double most) {
    double n = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(n) || n < 0 ||
        n > most)
        return std::nullopt;
    return n;
}

// The runner's verbs as its table has them: each spelled with what follows it, and what it
// does in a column beside, wrapped to a terminal's usual width.
std::string scriptVerbs() {
    constexpr std::size_t kColumn = 26, kWidth = 80;
    std::string text;
    for (const HeadlessRunner::VerbHelp& verb : HeadlessRunner::verbs()) {
        std::string line = "  " + std::string(verb.name);
        if (!verb.arguments.empty()) line += " " + std::string(verb.arguments);
        // A spelling too long for its column stands on a line of its own.
        if (line.size() >= kColumn) {
            text += line + "\n";
            line.clear();
        }
        std::string_view rest = verb.what;
        while (!rest.empty()) {
            line.resize(kColumn, ' ');
            std::size_t take = rest.size();
            if (kColumn + take > kWidth) {
                // Up to the last blank within the width; a longer word stands alone.
                take = rest.rfind(' ', kWidth - kColumn);
                if (take == std::string_view::npos) take = std::min(rest.find(' '), rest.size());
            }
            text += line + std::string(rest.substr(0, take)) + "\n";
            line.clear();
            rest.remove_prefix(std::min(rest.size(), take + 1));
        }
    }
    return text;
}

}  // namespace

std::string RunnerOptions::usage() {
    // Each device's screen in points, the unit of script coordinates, and the pixels it draws
    // them with: a retina phone draws the same points as its plain twin at twice the pixels,
    // while the retina pad draws as the plain pad does and its window scales the picture up.
    std::string devices;
    for (const auto& d : ScreenProfile::devices()) {
        ScreenProfile::initGameParameters(d);
        const auto size = [](Size s) {
            return std::to_string(int(s.width)) + " x " + std::to_string(int(s.height));
        };
        const Size drawn = ScreenProfile::drawnSize();
        devices += "                       " + std::string(d.name) + ": " +
                   size(ScreenProfile::pointSize()) + " points, drawn at " +
                   (ScreenProfile::contentScaleFactor() == 2 ? "twice the pixels, " : "") +
                   size(drawn) + "\n";
        const Size screen = ScreenProfile::pixelSize();
        if (screen != drawn) {
            devices += "                         (its window opens at up to " + size(screen) +
                       ", the picture scaled to fill it)\n";
        }
    }
    ScreenProfile::reset();
    return "usage: boutique [--device NAME] [--data-dir DIR] [--server-host HOST]\n"
           "                [--stand-in-store]\n"
           "       boutique --headless --data-dir DIR [--device NAME] [--seconds S] [--seed N]\n"
           "                [--start-time UNIX] [--script FILE] [--screenshot FILE]\n"
           "                [--server-host HOST] [--stand-in-store]\n"
           "  --device NAME      the screen to play on (retina unless told otherwise):\n" +
           devices +
           "  --data-dir DIR     where the game keeps its saves and settings; the window\n"
           "                     defaults to $XDG_DATA_HOME/boutique, else\n"
           "                     ~/.local/share/boutique\n"
           "  --headless         no window: the game runs on simulated time as fast as it can\n"
           "  --seconds S        headless: how long the run lasts in simulated seconds (10)\n"
           "  --seed N           the seed of the game's chance, a whole number from 0 to\n"
           "                     4294967295\n"
           "  --start-time UNIX  headless: the game's clock starts at this Unix time in seconds\n"
           "                     (the wall clock's unless given), or at the stamp of the save\n"
           "                     it loads when that is later and at most a day past the wall\n"
           "                     clock; a stamp further ahead is not believed and counts as\n"
           "                     the wall clock's time\n"
           "  --script FILE      headless: gestures and events to play, one a line\n"
           "  --screenshot FILE  headless: a PNG of the last frame, taken at the end of the run\n"
           "  --server-host HOST the host of the game's servers (localhost)\n"
           "  --stand-in-store   purchases go to a stand-in store that sells every pack and\n"
           "                     takes every payment (the desktop has no store)\n"
           "script lines, one a line: TIME VERB ..., TIME in simulated seconds from the start,\n"
           "  X and Y in points of the device's screen (sizes above), origin at the top left;\n"
           "  text after \"#\" is left out. The verbs:\n" +
           scriptVerbs() +
           "Close the window, or press Ctrl-C in the terminal, to quit: the game saves first.\n";
}

std::optional<RunnerOptions> RunnerOptions::parse(const std::vector<std::string>& args,
                                                  std::string* error) {
    RunnerOptions options;
    bool secondsGiven = false;
    auto fail = [&](const std::string& why) -> std::optional<RunnerOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        if (arg == "--stand-in-store") {
            options.standInStore = true;
            continue;
        }
        static const char* const kValued[] = {"--data-dir",   "--device",     "--seconds",
                                              "--seed",       "--start-time", "--script",
                                              "--screenshot", "--server-host"};
        bool known = false;
        for (const char* name : kValued) known = known || arg == name;
        if (!known) return fail("unknown option " + arg);
        // A value is never the next option: "--data-dir --headless" lacks its folder.
        if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
            return fail(arg + " needs a value");
        }
        const std::string& value = args[++i];
        if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--device") {
            if (!ScreenProfile::deviceNamed(value)) return fail("unknown device " + value);
            options.device = value;
        } else if (arg == "--seconds") {
            const auto s = numberUpTo(value, kMaxSeconds);
            if (!s) return fail("--seconds takes a number of seconds from 0 to a day");
            options.seconds = *s;
            secondsGiven = true;
        } else if (arg == "--seed") {
            std::uint32_t n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size()) {
                return fail("--seed takes a whole number from 0 to 4294967295");
            }
            options.seed = n;
        } else if (arg == "--start-time") {
            const auto t = numberUpTo(value, kLatestStartTime);
            if (!t)
                return fail("--start-time takes a Unix time in seconds, from 0 to the year 9999");
            options.startTime = *t;
        } else if (arg == "--script") {
            options.script = value;
        } else if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--server-host") {
            options.serverHost = value;
        }
    }
    if (options.help) return options;
    if (options.headless && options.dataDir.empty()) return fail("--headless needs --data-dir");
    // The window plays in real time until it is closed: these would be ignored there.
    if (!options.headless) {
        for (auto [given, name] :
             {std::pair{secondsGiven, "--seconds"}, std::pair{!options.script.empty(), "--script"},
              std::pair{!options.screenshot.empty(), "--screenshot"},
              std::pair{options.startTime.has_value(), "--start-time"}}) {
            if (given) return fail(std::string(name) + " needs --headless");
        }
    }
    return options;
}

}  // namespace boutique
