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
           "                [--script FILE] [--screenshot FILE] [--server-host HOST]\n"
           "                [--stand-in-store]\n"
           "  --device NAME      the screen to play on (retina unless told otherwise):\n" +
           devices +
           "  --data-dir DIR     where the game keeps its saves and settings; the window\n"
           "                     defaults to $XDG_DATA_HOME/boutique, else\n"
           "                     ~/.local/share/boutique\n"
           "  --headless         no window: the game runs on simulated time as fast as it can\n"
           "  --seconds S        headless: how long the run lasts in simulated seconds (10)\n"
           "  --seed N           the seed of the game's chance\n"
           "  --script FILE      headless: gestures and events to play, one a line\n"
           "  --screenshot FILE  headless: a PNG of the last frame, taken at the end of the run\n"
           "  --server-host HOST the host of the game's servers (localhost)\n"
           "  --stand-in-store   purchases go to a stand-in store that sells every pack and\n"
           "                     takes every payment (the desktop has no store)\n"
           "script lines: TIME tap X Y | TIME drag X1 Y1 X2 Y2 SECONDS | TIME pinch X Y SCALE |\n"
           "  TIME wheel X Y NOTCHES | TIME screenshot FILE | TIME background|foreground|\n"
           "  resign|activate|shake|memory-warning|quit | TIME kill | TIME dump FILE |\n"
           "  TIME contrast FILE | TIME goods FILE | TIME dressed FILE |\n"
           "  TIME tap-node QUERY | TIME tap-node-if QUERY | TIME type TEXT |\n"
           "  TIME key backspace|return |\n"
           "  TIME buy PRODUCT | TIME wait-idle | TIME shows QUERY\n"
           "  dump writes the scene graph as JSON; contrast writes how each label on the screen\n"
           "  reads against what is drawn under it (WCAG ratio on its worst line, 4.5 reads, 3 "
           "for\n"
           "  text of 18 points and more) and how much of it lies off the picture under it or\n"
           "  under another; goods writes whether each piece of merchandise meets the picture of\n"
           "  what holds it; dressed writes where the show's model draws her body and each\n"
           "  piece she wears; tap-node taps the first visible node whose picture or frame\n"
           "  name (the pad's \"-hd\" and the tall phone's \"-iphone5\" pictures answer to the\n"
           "  plain name), label text or kind is QUERY; it waits up to 15 s for one to show,\n"
           "  at the pace of real time (later lines wait with it), and the run stops if none\n"
           "  does; while the waiting overlay shows it waits as well (the overlay takes every\n"
           "  touch);\n"
           "  tap-node-if taps such a node only when one shows at its time, and goes on\n"
           "  without waiting when none does (a notice that shows on some starts only);\n"
           "  wait-idle waits in the same way until no call to a server is on its way;\n"
           "  shows fails the run unless the node tap-node would find for QUERY shows on the\n"
           "  frame (half the pixels it draws not hidden by what is drawn after it);\n"
           "  type and key reach the text field being edited; buy starts the payment of a\n"
           "  pack (such as fashion_gems_2) as its purchase list would; kill ends the game at "
           "once\n"
           "  with SIGKILL, writing nothing more (what a crash or a pulled plug leaves)\n"
           "  TIME in simulated seconds from the start; X and Y in points of the device's\n"
           "  screen (sizes above), origin at the top left\n"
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
        static const char* const kValued[] = {"--data-dir",   "--device", "--seconds",
                                              "--seed",       "--script", "--screenshot",
                                              "--server-host"};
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
            double s = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), s);
            if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(s) ||
                s < 0 || s > kMaxSeconds) {
                return fail("--seconds takes a number of seconds from 0 to a day");
            }
            options.seconds = s;
            secondsGiven = true;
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
    if (options.help) return options;
    if (options.headless && options.dataDir.empty()) return fail("--headless needs --data-dir");
    // The window plays in real time until it is closed: these would be ignored there.
    if (!options.headless) {
        for (auto [given, name] :
             {std::pair{secondsGiven, "--seconds"}, std::pair{!options.script.empty(), "--script"},
              std::pair{!options.screenshot.empty(), "--screenshot"}}) {
            if (given) return fail(std::string(name) + " needs --headless");
        }
    }
    return options;
}

}  // namespace boutique
