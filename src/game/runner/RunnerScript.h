#pragma once
// The headless runner's script: one command a line, a time in simulated seconds and a verb.
//
//   0.5 tap X Y                      a finger down and up at once
//   1.0 drag X1 Y1 X2 Y2 SECONDS     a finger moved in a straight line over the time
//   2.0 pinch X Y SCALE              two fingers about (X, Y) moving apart (SCALE > 1)
//   2.5 wheel X Y NOTCHES            the mouse wheel turned with the pointer at (X, Y):
//                                    positive rolls it away (zoom in), negative towards
//   3.0 screenshot FILE              the frame as a PNG file
//   4.0 background | foreground | resign | activate | shake | memory-warning | quit
//   4.5 kill                         the game killed at once (SIGKILL): nothing more is
//                                    written, as when the machine pulls the plug
//   5.0 dump FILE                    the running scene graph as JSON (see SceneDump)
//   6.0 tap-node QUERY               a tap on the centre of the first visible node whose
//                                    picture or frame name, label text or kind is QUERY (the
//                                    rest of the line); the run stops with an error if none
//   7.0 type TEXT                    TEXT (the rest of the line) typed on the keyboard
//   7.5 key backspace | return       the Backspace or the Return (Done) key
//   8.0 wait-idle                    waits until no call to a server is on its way (its
//                                    answer handled); the run stops with an error if one
//                                    still is after a while
//   8.5 shows QUERY                  the run fails unless the first visible node QUERY names
//                                    (as tap-node finds it) shows on the frame, not hidden
//                                    under what is drawn after it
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
