#pragma once
// Runs the game without a window on virtual time, as fast as it goes: one frame of 1/60 s
// after another, the script's gestures and life-cycle events at their times, and a PNG
// of the last frame at the end when asked for. Ctrl-C or SIGTERM ends the run at the next
// frame, and the game saves and stops as when a window is closed.

#include <optional>
#include <string_view>
#include <vector>

#include "game/runner/RunnerScript.h"

namespace boutique {

class RunnerOptions;

class HeadlessRunner {
public:
    static constexpr float kFrame = 1.0f / 60.0f;
    // How long (simulated seconds) a tap-node waits for its node to show, or a wait-idle for
    // the servers' answers, before the run stops.
    // While it waits the run keeps to the pace of real time, so that the answer of a real
    // server it may be waiting for has the time it needs however busy the machine is.
    static constexpr double kTapNodeWait = 15;
    // How long a wait-idle waits for the servers' answers before the run stops: a bound for a
    // server that never answers, far past the answer of a server a busy machine holds back.
    // The time it waits moves the script's later lines and the run's end on with it, so that
    // what follows the answer comes as long after it as the script says.
    static constexpr double kAnswersWait = 120;
    static constexpr double kTapNodeSettle = 0.5;

    // The process's exit status: 0 after the simulated time (or a scripted quit, or Ctrl-C or
    // SIGTERM, even while a line waits), 1 when the game could not run, a line failed or a
    // picture could not be written, 2 for a bad script.
    static int run(const RunnerOptions& options);

    // The verb a script line names and what follows it; none for a word that is no verb.
    // Each verb's name, shape and handler are one row of the runner's table of verbs.
    static std::optional<RunnerScript::Spelling> verbNamed(std::string_view name);

    // A verb as --help shows it: its name, what follows it on the line and what it does.
    struct VerbHelp {
        std::string_view name;
        std::string_view arguments;
        std::string_view what;
    };
    // Every verb of the table, in its order.
    static std::vector<VerbHelp> verbs();
};

}  // namespace boutique
