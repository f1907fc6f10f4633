#include "game/runner/HeadlessRunner.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <thread>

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

// Set by Ctrl-C or SIGTERM: the run ends at the next frame and saves as a closed window does.
volatile std::sig_atomic_t gStopSignal = 0;

void onStopSignal(int signal) {
    gStopSignal = signal;
}

// Catches the stop signals for the length of a run and puts the old handlers back after.
class StopSignals {
public:
    StopSignals() {
        gStopSignal = 0;
        struct sigaction action {};
        action.sa_handler = onStopSignal;
        sigemptyset(&action.sa_mask);
        sigaction(SIGINT, &action, &oldInt_);
        sigaction(SIGTERM, &action, &oldTerm_);
    }
    ~StopSignals() {
        sigaction(SIGINT, &oldInt_, nullptr);
        sigaction(SIGTERM, &oldTerm_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldInt_ {};
    struct sigaction oldTerm_ {};
};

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

}  // namespace

int HeadlessRunner::run(const RunnerOptions& options) {
    RunnerScript script;
    if (!options.script.empty()) {
        std::string error;
        auto loaded = RunnerScript::load(options.script, &error);
        if (!loaded) {
            log("Runner: script " + options.script + " refused: " + error);
            return 2;
        }
        script = std::move(*loaded);
        // Lines past the end would be dropped without a word.
        for (const RunnerScript::Command& c : script.commands()) {
            if (c.time > options.seconds + 1e-9) {
                log(
                    stringWithFormat("Runner: script line %d at %g s comes after the end of the "
                                     "run at %g s and is not played; --seconds sets the length",
                                     c.line, c.time, options.seconds));
            }
        }
    }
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

    StopSignals stopSignals;
    // Game time starts at the wall clock's time, or at the loaded save's stamp when that
    // lies ahead, and then moves only with the frames.
    bool ok = GameSession::launch(
        *device, [](int w, int h) { return SoftwareRenderer::create(w, h); },
        [] { Clock::useVirtualTime(std::max(Clock::now(), loadedSaveStamp())); });
    // Frames are drawn only for the pictures the run asks for, so that a long run is paced by
    // the game and not by the software renderer.
    Director::get().setDrawsEveryFrame(false);
    // No desktop to open a page on: the run tells of it instead.
    StartMenu::setUrlOpener([](const std::string& url) {
        log("Runner: would open " + url);
        return true;
    });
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
    double now = 0;
    // A line that waits (for its node, or for the servers' answers) keeps waiting up to
    // kTapNodeWait; then the run stops with the reason.
    auto waitOrGiveUp = [&](const std::string& why) {
        if (tapNodeSince < 0) tapNodeSince = now;
        if (now - tapNodeSince < kTapNodeWait) return true;
        log("Runner: " + why + " after waiting " + std::to_string(int(kTapNodeWait)) + " s");
        tapNodeSince = -1;
        ok = false;
        return false;
    };
    auto lastFrame = std::chrono::steady_clock::now();
    const auto& commands = script.commands();
    const long long frames = std::llround(options.seconds / double(kFrame));
    bool quit = false;
    for (long long frame = 0; ok && !quit; ++frame) {
        if (gStopSignal != 0) {
            log(gStopSignal == SIGINT ? "Runner: interrupted; saving and stopping"
                                      : "Runner: asked to stop; saving and stopping");
            break;
        }
        now = double(frame) * double(kFrame);
        for (;
             next < commands.size() && commands[next].time <= now + 1e-9 && heldUntil <= now + 1e-9;
             ++next) {
            const RunnerScript::Command& c = commands[next];
            bool waiting = false;
            const auto& n = c.numbers;
            switch (c.verb) {
                case RunnerScript::Verb::Tap:
                    touches.tap(now, Point(float(n[0]), float(n[1])));
                    break;
                case RunnerScript::Verb::Drag:
                    touches.drag(now, Point(float(n[0]), float(n[1])),
                                 Point(float(n[2]), float(n[3])), n[4]);
                    break;
                case RunnerScript::Verb::Pinch:
                    touches.pinch(now, Point(float(n[0]), float(n[1])), float(n[2]));
                    break;
                case RunnerScript::Verb::Wheel:
                    TouchDispatcher::get().handleWheel(Point(float(n[0]), float(n[1])),
                                                       float(n[2]));
                    break;
                case RunnerScript::Verb::Screenshot:
                    ok = saveFrame(c.file) && ok;
                    break;
                case RunnerScript::Verb::Background:
                    GameSession::lifecycle(LifecycleEvent::EnterBackground);
                    break;
                case RunnerScript::Verb::Foreground:
                    GameSession::lifecycle(LifecycleEvent::EnterForeground);
                    break;
                case RunnerScript::Verb::Resign:
                    GameSession::lifecycle(LifecycleEvent::ResignActive);
                    break;
                case RunnerScript::Verb::Activate:
                    GameSession::lifecycle(LifecycleEvent::BecomeActive);
                    break;
                case RunnerScript::Verb::Shake:
                    GameSession::lifecycle(LifecycleEvent::Shake);
                    break;
                case RunnerScript::Verb::MemoryWarning:
                    GameSession::lifecycle(LifecycleEvent::MemoryWarning);
                    break;
                case RunnerScript::Verb::Quit:
                    quit = true;
                    break;
                case RunnerScript::Verb::Dump:
                    ok = SceneDump::write(c.file) && ok;
                    break;
                case RunnerScript::Verb::Contrast:
                    ok = LabelContrast::write(c.file) && ok;
                    break;
                case RunnerScript::Verb::Goods:
                    ok = GoodsPlacement::write(c.file) && ok;
                    break;
                case RunnerScript::Verb::Dressed:
                    ok = DressedModel::write(c.file) && ok;
                    break;
                case RunnerScript::Verb::Type:
                    TextInput::get().insertText(c.query);
                    break;
                case RunnerScript::Verb::Key:
                    if (c.query == "backspace") {
                        TextInput::get().deleteBackward();
                    } else {
                        TextInput::get().pressReturn();
                    }
                    break;
                case RunnerScript::Verb::Buy:
                    InAppPurchaseManager::shared().purchaseCharms(c.query);
                    break;
                case RunnerScript::Verb::WaitIdle:
                    if (serverCallsInFlight() == 0) {
                        tapNodeSince = -1;
                    } else {
                        waiting = waitOrGiveUp("wait-idle at line " + std::to_string(c.line) +
                                               ": calls to a server are still on their "
                                               "way");
                    }
                    break;
                case RunnerScript::Verb::TapNodeIfShown:
                    if (auto point = SceneDump::waitingOverlayShown()
                                         ? std::nullopt
                                         : SceneDump::findTapPoint(c.query)) {
                        touches.tap(now, *point);
                    }
                    break;
                case RunnerScript::Verb::TapNode:
                    // While the waiting overlay shows, a touch would go to it: the node is
                    // waited for as one that does not show yet.
                    if (auto point = SceneDump::waitingOverlayShown()
                                         ? std::nullopt
                                         : SceneDump::findTapPoint(c.query)) {
                        if (tapNodeSince >= 0 && tapNodeShownAt < 0) tapNodeShownAt = now;
                        if (tapNodeShownAt >= 0 && now - tapNodeShownAt < kTapNodeSettle) {
                            waiting = true;
                            break;
                        }
                        touches.tap(now, *point);
                        if (tapNodeShownAt >= 0) heldUntil = now + kTapNodeSettle;
                        tapNodeSince = -1;
                        tapNodeShownAt = -1;
                    } else {
                        waiting =
                            waitOrGiveUp("tap-node at line " + std::to_string(c.line) +
                                         ": no visible node is \"" + c.query + "\"" +
                                         (SceneDump::waitingOverlayShown()
                                              ? " (the waiting overlay still takes every touch)"
                                              : ""));
                    }
                    break;
            }
            if (waiting) break;
            if (quit) break;
        }
        if (quit || frame >= frames) break;
        if (tapNodeSince >= 0) {
            // Waiting for a node: no faster than real time (see kTapNodeWait).
            std::this_thread::sleep_until(lastFrame + std::chrono::duration<double>(kFrame));
        }
        lastFrame = std::chrono::steady_clock::now();
        touches.update(now);
        Director& director = Director::get();
        if (director.isAnimating()) {
            director.step(kFrame);
        } else {
            // In the background the frame loop stands still while time goes on.
            Clock::advance(kFrame);
            RunLoop::main().poll();
        }
    }
    if (tapNodeSince >= 0 && next < commands.size()) {
        // The run ended while a tap-node still waited for its node, or a wait-idle for answers.
        const RunnerScript::Command& c = commands[next];
        log("Runner: " + (c.verb == RunnerScript::Verb::WaitIdle
                              ? "wait-idle at line " + std::to_string(c.line) +
                                    ": calls to a server were still on their way"
                              : "tap-node at line " + std::to_string(c.line) +
                                    ": no visible node is \"" + c.query + "\""));
        ok = false;
    }
    touches.cancelAll();
    if (ok && !options.screenshot.empty()) ok = saveFrame(options.screenshot);
    GameSession::finish();
    Clock::useRealTime();
    return ok ? 0 : 1;
}

}  // namespace boutique
