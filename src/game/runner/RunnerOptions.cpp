#include "game/runner/RunnerOptions.h"

#include <charconv>
#include <cmath>

#include "engine/ScreenProfile.h"

namespace boutique {

namespace {

// A headless run longer than a simulated day is a mistake, not a test.
constexpr double kMaxSeconds = 24 * 60 * 60;

}  // namespace

std::string RunnerOptions::usage() {
    std::string devices;
    for (const auto& d : ScreenProfile::devices()) {
        if (!devices.empty()) devices += ", ";
        devices += std::string(d.name) + " (" + std::to_string(d.pixelWidth) + "x" +
                   std::to_string(d.pixelHeight) + ")";
    }
    return "usage: boutique [--device NAME] [--data-dir DIR] [--server-host HOST]\n"
           "       boutique --headless --data-dir DIR [--device NAME] [--seconds S] [--seed N]\n"
           "                [--script FILE] [--screenshot FILE] [--server-host HOST]\n"
           "devices: " +
           devices +
           "; retina unless told otherwise\n"
           "script lines: TIME tap X Y | TIME drag X1 Y1 X2 Y2 SECONDS | TIME pinch X Y SCALE |\n"
           "  TIME wheel X Y NOTCHES |\n"
           "  TIME screenshot FILE | TIME background|foreground|resign|activate|shake|\n"
           "  memory-warning|quit   (points of the device screen, origin top left)\n";
}

std::optional<RunnerOptions> RunnerOptions::parse(const std::vector<std::string>& args,
                                                  std::string* error) {
    RunnerOptions options;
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
        static const char* const kValued[] = {"--data-dir",   "--device", "--seconds",
                                              "--seed",       "--script", "--screenshot",
                                              "--server-host"};
        bool known = false;
        for (const char* name : kValued) known = known || arg == name;
        if (!known) return fail("unknown option " + arg);
        if (i + 1 >= args.size()) return fail(arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--data-dir") {
            options.dataDir = value;
        } else if (arg == "--device") {
            if (!ScreenProfile::deviceNamed(value)) return fail("unknown device " + value);
            options.device = value;
        } else if (arg == "--seconds") {
            double s = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
            if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(s) ||
                s < 0 || s > kMaxSeconds) {
                return fail("--seconds takes a number of seconds from 0 to a day");
            }
            options.seconds = s;
        } else if (arg == "--seed") {
            std::uint32_t n = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            if (ec != std::errc() || end != value.data() + value.size()) {
                return fail("--seed takes a whole number");
            }
            options.seed = n;
        } else if (arg == "--script") {
            options.script = value;
        } else if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--server-host") {
            options.serverHost = value;
        }
    }
    if (options.headless && options.dataDir.empty() && !options.help) {
        return fail("--headless needs --data-dir");
    }
    return options;
}

}  // namespace boutique
