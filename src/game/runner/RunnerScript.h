#pragma once
// The headless runner's script: one command a line, a time in simulated seconds and a verb,
// such as "0.5 tap 240 160" or "6.0 tap-node OK". Each verb, what follows it on its line and
// what it does are one row of the runner's table of verbs (kVerbs in HeadlessRunner.cpp),
// which `boutique --help` prints.
//
// Points are the device screen's points with the origin at the top left, as a window
// reports them. Blank lines and text after "#" are ignored.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boutique {

class RunnerScript {
public:
    enum class Verb {
        Tap,
        Drag,
        Pinch,
        Wheel,
        Screenshot,
        Background,
        Foreground,
        Resign,
        Activate,
        Shake,
        MemoryWarning,
        Quit,
        Kill,
        Dump,
        Contrast,
        Goods,
        Dressed,
        TapNode,
        TapNodeIfShown,
        Type,
        Key,
        Buy,
        WaitIdle,
        Shows,
        // The number of verbs: a new verb comes before it, and the runner's table of verbs
        // (HeadlessRunner.cpp) fails to compile until the verb has its row there.
        Count,
    };

    // What follows a verb on its line: so many numbers, then a file name; or, for a query,
    // the rest of the line, its words joined by one blank.
    struct Shape {
        int numbers = 0;
        bool file = false;
        bool query = false;
    };
    // A verb as a script spells it: which one, and what follows it.
    struct Spelling {
        Verb verb;
        Shape shape;
    };

    struct Command {
        double time = 0;
        Verb verb = Verb::Tap;
        // tap: x y; drag: x1 y1 x2 y2 seconds; pinch: x y scale; wheel: x y notches.
        std::vector<double> numbers;
        std::string file;
        std::string query;
        int line = 0;
    };

    // The commands in the order of their times (lines of one time keep their order); none,
    // with the reason in `error`, when any line is malformed.
    static std::optional<RunnerScript> parse(std::string_view text, std::string* error);
    static std::optional<RunnerScript> load(const std::string& path, std::string* error);

    const std::vector<Command>& commands() const { return commands_; }

private:
    std::vector<Command> commands_;
};

}  // namespace boutique
