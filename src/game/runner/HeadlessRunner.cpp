#include "game/runner/HeadlessRunner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "foundation/HttpClient.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/StringFormat.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/data/GameProfile.h"
#include "game/data/GameStateBase.h"
#include "game/menus/StartMenu.h"
#include "game/runner/DressedModel.h"
#include "game/runner/GameSession.h"
#include "game/runner/GoodsPlacement.h"
#include "game/runner/LabelContrast.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/RunnerScript.h"
#include "game/runner/SceneDump.h"
#include "game/runner/StopSignals.h"
#include "game/runner/TouchInjector.h"
#include "platform/TextInput.h"

namespace boutique {

namespace {

// The stamp of the save the game is about to load (0 when none would be). A headless run's
// game time runs ahead of the wall clock, so the next run starts from there: otherwise its
// floors would find their earnings booked in the future and take the clock for turned back.
// Only the save the loader takes counts: a file it refuses says nothing about the time.
// The saves are read again by the load itself, which logs what it refuses: the look ahead
// at the saves stays quiet so that each refusal is told once.
double loadedSaveStamp() {
    // The catalogue the decoding reads is built first, so what it refuses is told.
    GameProfile::get();
    auto previous = setLogSink([](const std::string&) {});
    const auto stamp = GameStateBase::stampOfSaveToLoad();
    setLogSink(std::move(previous));
    return stamp.value_or(0);
}

bool saveFrame(const std::string& path) {
    if (Director::get().saveScreenshot(path)) return true;
    log("Runner: could not write the picture " + path);
    return false;
}

// Calls to a server on their way through the game's transport, their answers not yet handled.
std::size_t serverCallsInFlight() {
    const auto* http = dynamic_cast<const HttpClient*>(Transport::shared().get());
    return http ? http->activeCount() : 0;
}

using Verb = RunnerScript::Verb;
using Command = RunnerScript::Command;

// A script's lines played over the frames of a run: what the handlers of its verbs share.
struct ScriptPlay {
    explicit ScriptPlay(bool launched) : ok(launched) {}

    // Plays the lines due at `at`, in order; a line that waits holds the lines after it.
    void playLinesDue(const std::vector<Command>& commands, double at);
    // After the last frame: a line still waiting for its node or for answers fails the run,
    // unless the run was quit (by a line or a stop signal).
    void reportLineStillWaiting(const std::vector<Command>& commands);
    bool waitsForALine() const { return tapNodeSince >= 0; }

    bool ok;
    // A quit line played, or a stop signal came: the run ends at once, as a closed window.
    bool quit = false;
    // A stop signal came before the game read its save: the start ends, writing nothing.
    bool abandoned = false;
    // A wait-idle waits for the servers' answers in this frame; the time it waited in all
    // (HeadlessRunner::kAnswersWait), by which the later lines and the run's end come later.
    bool waitsForAnswers = false;
    double answersWaited = 0;
    double now = 0;
    TouchInjector touches;
    std::size_t next = 0;
    // A tap-node whose node does not show yet waits for it (from this time), up to
    // kTapNodeWait, and the commands after it wait with it. A node that came while it waited
    // is tapped once it stood kTapNodeSettle on screen: the screen it belongs to takes
    // touches only once it has come in.
    double tapNodeSince = -1;
    double tapNodeShownAt = -1;
    // After a tap-node that waited, the lines whose time passed meanwhile wait until its tap has
    // reached the screen: a name typed after tapping a text field goes into the field.
    double heldUntil = -1;
};

// What a line does to the lines after it: they follow in the same frame, or wait with it for
// the next frame.
enum class Line { Played, Waits };

// A line that waits (for its node, or for the servers' answers) keeps waiting up to
// kTapNodeWait; then the run stops with the reason.
Line waitOrGiveUp(ScriptPlay& play, const std::string& why,
                  double wait = HeadlessRunner::kTapNodeWait) {
    if (play.tapNodeSince < 0) play.tapNodeSince = play.now;
    if (play.now - play.tapNodeSince < wait) return Line::Waits;
    log("Runner: " + why + " after waiting " + std::to_string(int(wait)) + " s");
    play.tapNodeSince = -1;
    play.ok = false;
    return Line::Played;
}

// --- One handler a verb ----------------------------------------------------------------------

Point pointAt(const Command& c, std::size_t first) {
    return Point(float(c.numbers[first]), float(c.numbers[first + 1]));
}

Line tap(ScriptPlay& play, const Command& c) {
    play.touches.tap(play.now, pointAt(c, 0));
    return Line::Played;
}

Line drag(ScriptPlay& play, const Command& c) {
    play.touches.drag(play.now, pointAt(c, 0), pointAt(c, 2), c.numbers[4]);
    return Line::Played;
}

Line pinch(ScriptPlay& play, const Command& c) {
    play.touches.pinch(play.now, pointAt(c, 0), float(c.numbers[2]));
    return Line::Played;
}

Line wheel(ScriptPlay&, const Command& c) {
    TouchDispatcher::get().handleWheel(pointAt(c, 0), float(c.numbers[2]));
    return Line::Played;
}

// screenshot, dump, contrast, goods and dressed: the frame or a measure of it written to the
// line's file; a file not written fails the run, which plays on to its end.
template <bool (*write)(const std::string& path)>
Line writeFile(ScriptPlay& play, const Command& c) {
    play.ok = write(c.file) && play.ok;
    return Line::Played;
}

template <LifecycleEvent event>
Line lifecycle(ScriptPlay&, const Command&) {
    GameSession::lifecycle(event);
    return Line::Played;
}

Line quitRun(ScriptPlay& play, const Command&) {
    play.quit = true;
    return Line::Played;
}

Line killGame(ScriptPlay& play, const Command&) {
    // No save, no end of the session: only what was written until now stays.
    log("Runner: killed at " + stringWithFormat("%.2f", play.now) + " s");
    std::raise(SIGKILL);
    return Line::Played;
}

Line type(ScriptPlay&, const Command& c) {
    TextInput::get().insertText(c.query);
    return Line::Played;
}

Line key(ScriptPlay&, const Command& c) {
    if (c.query == "backspace") {
        TextInput::get().deleteBackward();
    } else {
        TextInput::get().pressReturn();
    }
    return Line::Played;
}

Line buy(ScriptPlay&, const Command& c) {
    InAppPurchaseManager::shared().purchaseCharms(c.query);
    return Line::Played;
}

Line waitIdle(ScriptPlay& play, const Command& c) {
    if (serverCallsInFlight() == 0) {
        play.tapNodeSince = -1;
        return Line::Played;
    }
    const Line line = waitOrGiveUp(play,
                                   "wait-idle at line " + std::to_string(c.line) +
                                       ": calls to a server are still on their way",
                                   HeadlessRunner::kAnswersWait);
    if (line == Line::Waits) play.waitsForAnswers = true;
    return line;
}

// The point to tap a node the query names at; none while the waiting overlay shows, as a touch
// would go to the overlay.
std::optional<Point> tapPointOf(const Command& c) {
    if (SceneDump::waitingOverlayShown()) return std::nullopt;
    return SceneDump::findTapPoint(c.query);
}

Line tapNodeIfShown(ScriptPlay& play, const Command& c) {
    if (auto point = tapPointOf(c)) play.touches.tap(play.now, *point);
    return Line::Played;
}

Line tapNode(ScriptPlay& play, const Command& c) {
    constexpr double kSettle = HeadlessRunner::kTapNodeSettle;
    // While the waiting overlay shows, the node is waited for as one that does not show yet.
    const auto point = tapPointOf(c);
    if (!point) {
        return waitOrGiveUp(play, "tap-node at line " + std::to_string(c.line) +
                                      ": no visible node is \"" + c.query + "\"" +
                                      (SceneDump::waitingOverlayShown()
                                           ? " (the waiting overlay still takes every touch)"
                                           : ""));
    }
    if (play.tapNodeSince >= 0 && play.tapNodeShownAt < 0) play.tapNodeShownAt = play.now;
    if (play.tapNodeShownAt >= 0 && play.now - play.tapNodeShownAt < kSettle) return Line::Waits;
    play.touches.tap(play.now, *point);
    if (play.tapNodeShownAt >= 0) play.heldUntil = play.now + kSettle;
    play.tapNodeSince = -1;
    play.tapNodeShownAt = -1;
    return Line::Played;
}

// A node the screen must show, shown or not: a picture the scene holds visible may still lie
// behind a veil or under another screen's panel. One that does not show fails the run.
Line shows(ScriptPlay& play, const Command& c) {
    std::string why;
    if (!LabelContrast::shows(c.query, why)) {
        log("Runner: shows at line " + std::to_string(c.line) + ": " + why);
        play.ok = false;
    }
    return Line::Played;
}

// --- The table of verbs: each one's name in a script, what follows it and its handler -------

using Handler = Line (*)(ScriptPlay& play, const Command& c);
using Shape = RunnerScript::Shape;

// What follows the verb on its line.
constexpr Shape numbers(int count) {
    return Shape{.numbers = count};
}
constexpr Shape kNothing{};
constexpr Shape kFile{.file = true};
constexpr Shape kQuery{.query = true};

struct VerbRow {
    Verb verb;
    std::string_view name;
    Shape shape;
    Handler handle;
    // What follows the name on a line, a word for each of the shape's parts, and what the
    // verb does, as --help shows them.
    std::string_view arguments;
    std::string_view what;
};

constexpr VerbRow kVerbs[] = {
    {Verb::Tap, "tap", numbers(2), tap, "X Y", "a finger down and up at once"},
    {Verb::Drag, "drag", numbers(5), drag, "X1 Y1 X2 Y2 SECONDS",
     "a finger moved in a straight line over the time"},
    {Verb::Pinch, "pinch", numbers(3), pinch, "X Y SCALE",
     "two fingers about (X, Y) moving apart (SCALE > 1) or together"},
    {Verb::Wheel, "wheel", numbers(3), wheel, "X Y NOTCHES",
     "the mouse wheel turned with the pointer at (X, Y): positive rolls it away (zoom in), "
     "negative towards"},
    {Verb::Screenshot, "screenshot", kFile, writeFile<saveFrame>, "FILE", "the frame as a PNG"},
    {Verb::Background, "background", kNothing, lifecycle<LifecycleEvent::EnterBackground>, "",
     "the game goes to the background"},
    {Verb::Foreground, "foreground", kNothing, lifecycle<LifecycleEvent::EnterForeground>, "",
     "the game comes back from the background"},
    {Verb::Resign, "resign", kNothing, lifecycle<LifecycleEvent::ResignActive>, "",
     "the game loses the focus"},
    {Verb::Activate, "activate", kNothing, lifecycle<LifecycleEvent::BecomeActive>, "",
     "the game has the focus again"},
    {Verb::Shake, "shake", kNothing, lifecycle<LifecycleEvent::Shake>, "", "the device shaken"},
    {Verb::MemoryWarning, "memory-warning", kNothing, lifecycle<LifecycleEvent::MemoryWarning>, "",
     "the system's warning that memory runs low"},
    {Verb::Quit, "quit", kNothing, quitRun, "",
     "the run ends as a closed window does: the game saves first"},
    {Verb::Kill, "kill", kNothing, killGame, "",
     "the game killed at once with SIGKILL, writing nothing more (what a crash or a pulled "
     "plug leaves)"},
    {Verb::Dump, "dump", kFile, writeFile<SceneDump::write>, "FILE",
     "the running scene graph as JSON"},
    {Verb::Contrast, "contrast", kFile, writeFile<LabelContrast::write>, "FILE",
     "how each label on the screen reads against what is drawn under it (WCAG ratio on its "
     "worst line, 4.5 reads, 3 for text of 18 points and more) and how much of it lies off the "
     "picture under it or under another, as JSON"},
    {Verb::Goods, "goods", kFile, writeFile<GoodsPlacement::write>, "FILE",
     "whether each piece of merchandise meets the picture of what holds it, as JSON"},
    {Verb::Dressed, "dressed", kFile, writeFile<DressedModel::write>, "FILE",
     "where the show's model draws her body and each piece she wears, as JSON"},
    {Verb::TapNode, "tap-node", kQuery, tapNode, "QUERY",
     "a tap on the first visible node whose picture or frame name (the pad's \"-hd\" and the tall "
     "phone's \"-iphone5\" pictures answer to the plain name), label text or kind is QUERY (the "
     "rest of the line); it waits "
     "up to 15 s for one to show, at the pace of real time (later lines wait with it), and the "
     "run stops if none does; while the waiting overlay shows it waits as well (the overlay "
     "takes every touch)"},
    {Verb::TapNodeIfShown, "tap-node-if", kQuery, tapNodeIfShown, "QUERY",
     "a tap on such a node only when one shows at its time; without one it goes on at once (a "
     "notice that shows on some starts only)"},
    {Verb::Type, "type", kQuery, type, "TEXT",
     "TEXT (the rest of the line) typed into the text field being edited"},
    {Verb::Key, "key", kQuery, key, "backspace|return",
     "the Backspace or the Return (Done) key on the text field being edited"},
    {Verb::Buy, "buy", kQuery, buy, "PRODUCT",
     "the payment of a pack (such as fashion_gems_2) started as its purchase list would"},
    {Verb::WaitIdle, "wait-idle", kNothing, waitIdle, "",
     "waits until no call to a server is on its way (its answer handled), at the pace of real "
     "time, up to 120 s; the later lines and the run's end come later by the time it waited"},
    {Verb::Shows, "shows", kQuery, shows, "QUERY",
     "the run fails unless the node tap-node would find for QUERY shows on the frame (half the "
     "pixels it draws not hidden by what is drawn after it)"},
};

// The words of a row's arguments.
constexpr int argumentWords(std::string_view text) {
    int words = 0;
    bool inWord = false;
    for (char c : text) {
        if (c != ' ' && !inWord) ++words;
        inWord = c != ' ';
    }
    return words;
}

// The whole table, checked as the runner is compiled: every verb has its row, in the order of
// the verbs (a line finds its handler by its verb's number), with a name of its own, a shape
// that is numbers and a file or a query alone, a word of its arguments for each part of the
// shape, a handler and what it does.
constexpr bool eachVerbHasItsRow() {
    if (std::size(kVerbs) != std::size_t(Verb::Count)) return false;
    for (std::size_t i = 0; i < std::size(kVerbs); ++i) {
        const VerbRow& row = kVerbs[i];
        if (row.verb != Verb(i) || row.name.empty() || !row.handle || row.what.empty()) {
            return false;
        }
        if (row.shape.numbers < 0 || (row.shape.query && (row.shape.numbers || row.shape.file))) {
            return false;
        }
        const int parts = row.shape.numbers + (row.shape.file ? 1 : 0) + (row.shape.query ? 1 : 0);
        if (argumentWords(row.arguments) != parts) return false;
        for (std::size_t j = 0; j < i; ++j) {
            if (kVerbs[j].name == row.name) return false;
        }
    }
    return true;
}
static_assert(eachVerbHasItsRow(),
              "each verb has one row of the table, in the order of the verbs, with a name of "
              "its own, its shape, a word of its arguments for each part, its handler and what "
              "it does");

void ScriptPlay::playLinesDue(const std::vector<Command>& commands, double at) {
    now = at;
    const auto lineDue = [&] {
        return next < commands.size() && commands[next].time + answersWaited <= now + 1e-9 &&
               heldUntil <= now + 1e-9;
    };
    // No frame is drawn between the lines: what waits for the frame to be looked at is laid
    // out for the lines that read the scene (a dump, a tap on a node).
    if (lineDue()) Director::get().layOutPending();
    for (; lineDue(); ++next) {
        const Command& c = commands[next];
        if (kVerbs[std::size_t(c.verb)].handle(*this, c) == Line::Waits) break;
        if (quit) break;
    }
}

void ScriptPlay::reportLineStillWaiting(const std::vector<Command>& commands) {
    if (quit || tapNodeSince < 0 || next >= commands.size()) return;
    // The run ended while a tap-node still waited for its node, or a wait-idle for answers.
    const Command& c = commands[next];
    log("Runner: " + (c.verb == Verb::WaitIdle ? "wait-idle at line " + std::to_string(c.line) +
                                                     ": calls to a server were still on their way"
                                               : "tap-node at line " + std::to_string(c.line) +
                                                     ": no visible node is \"" + c.query + "\""));
    ok = false;
}

// The script of the run (none without --script), or none with the reason logged when it is
// refused. Lines past the end of the run are told: they would be dropped without a word.
std::optional<RunnerScript> scriptOf(const RunnerOptions& options) {
    if (options.script.empty()) return RunnerScript();
    std::string error;
    auto loaded = RunnerScript::load(options.script, &error);
    if (!loaded) {
        log("Runner: script " + options.script + " refused: " + error);
        return std::nullopt;
    }
    for (const Command& c : loaded->commands()) {
        if (c.time > options.seconds + 1e-9) {
            log(
                stringWithFormat("Runner: script line %d at %g s comes after the end of the "
                                 "run at %g s and is not played; --seconds sets the length",
                                 c.line, c.time, options.seconds));
        }
    }
    return loaded;
}

// The frames of the run with the script's lines at their times, until the run's length, a
// quit, a stop signal or a failure.
void playFrames(ScriptPlay& play, const std::vector<Command>& commands, long long frames) {
    constexpr float kFrame = HeadlessRunner::kFrame;
    auto lastFrame = std::chrono::steady_clock::now();
    for (long long frame = 0; play.ok && !play.quit; ++frame) {
        if (const int signal = StopSignals::noted()) {
            // Before the saved game is read, the start has stopped right before the read.
            play.abandoned = !GameSession::hasReadTheSave();
            if (play.abandoned) break;
            log("Runner: " + StopSignals::said(signal) + "; saving and stopping");
            // A stop asked for ends the run as a quit does, even while a line waits.
            play.quit = true;
            break;
        }
        play.waitsForAnswers = false;
        play.playLinesDue(commands, double(frame) * double(kFrame));
        if (play.waitsForAnswers) play.answersWaited += kFrame;
        if (play.quit || double(frame) * double(kFrame) >=
                             double(frames) * double(kFrame) + play.answersWaited - 1e-9)
            break;
        if (play.waitsForALine()) {
            // Waiting for a node: no faster than real time (see kTapNodeWait).
            std::this_thread::sleep_until(lastFrame + std::chrono::duration<double>(kFrame));
        }
        lastFrame = std::chrono::steady_clock::now();
        play.touches.update(play.now);
        Director& director = Director::get();
        if (director.isAnimating()) {
            director.step(kFrame);
        } else {
            // In the background the frame loop stands still while time goes on.
            Clock::advance(kFrame);
            RunLoop::main().poll();
        }
    }
}

}  // namespace

std::optional<RunnerScript::Spelling> HeadlessRunner::verbNamed(std::string_view name) {
    for (const VerbRow& row : kVerbs) {
        if (row.name == name) return RunnerScript::Spelling{row.verb, row.shape};
    }
    return std::nullopt;
}

std::vector<HeadlessRunner::VerbHelp> HeadlessRunner::verbs() {
    std::vector<VerbHelp> help;
    for (const VerbRow& row : kVerbs) help.push_back({row.name, row.arguments, row.what});
    return help;
}

int HeadlessRunner::run(const RunnerOptions& options) {
    // From here on Ctrl-C and SIGTERM are noted, not fatal (the entry point has usually taken
    // them already).
    StopSignals stopSignals;
    const std::optional<RunnerScript> script = scriptOf(options);
    if (!script) return 2;
    std::string error;
    if (!GameSession::prepare(options, &error)) {
        log("Runner: " + error);
        return 2;
    }
    auto device = ScreenProfile::deviceNamed(options.device);
    if (!device) {
        log("Runner: unknown device " + options.device);
        return 2;
    }

    if (const int signal = StopSignals::noted()) {
        // No game read yet, so nothing to save: the start ends here, with the folder untouched.
        GameSession::abandon(signal);
        return 0;
    }
    // Game time starts at the wall clock's time (or the one asked for), or at the loaded save's
    // stamp when that lies ahead, and then moves only with the frames. The save is read on the
    // wall clock: a stamp more than a day past it (SaveRange::kFutureSlack) is not believed and
    // is read as the wall clock's now, so it moves the start no further than that.
    const std::optional<double> startTime = options.startTime;
    ScriptPlay play(GameSession::launch(
        *device, [](int w, int h) { return SoftwareRenderer::create(w, h); },
        [startTime] {
            Clock::useVirtualTime(std::max(startTime.value_or(Clock::now()), loadedSaveStamp()));
        }));
    // Frames are drawn only for the pictures the run asks for, so that a long run is paced by
    // the game and not by the software renderer.
    Director::get().setDrawsEveryFrame(false);
    // No desktop to open a page on: the run tells of it instead.
    StartMenu::setUrlOpener([](const std::string& url) {
        log("Runner: would open " + url);
        return true;
    });
    playFrames(play, script->commands(), std::llround(options.seconds / double(kFrame)));
    if (play.abandoned) {
        GameSession::abandon(StopSignals::noted());
        Clock::useRealTime();
        return 0;
    }
    play.reportLineStillWaiting(script->commands());
    play.touches.cancelAll();
    bool ok = play.ok;
    if (ok && !options.screenshot.empty()) ok = saveFrame(options.screenshot);
    GameSession::finish("the run is over");
    Clock::useRealTime();
    return ok ? 0 : 1;
}

}  // namespace boutique
