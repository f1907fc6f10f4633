#include "game/runner/HeadlessRunner.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"
#include "engine/render/SoftwareRenderer.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "game/runner/GameSession.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/RunnerScript.h"
#include "game/runner/TouchInjector.h"

namespace boutique {

namespace {

bool saveFrame(const std::string& path) {
    if (Director::get().saveScreenshot(path)) return true;
    log("Runner: could not write the picture " + path);
    return false;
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

    // Game time starts at the wall clock's time and then moves only with the frames.
    Clock::useVirtualTime(Clock::now());
    bool ok =
        GameSession::launch(*device, [](int w, int h) { return SoftwareRenderer::create(w, h); });
    TouchInjector touches;
    std::size_t next = 0;
    const auto& commands = script.commands();
    const long long frames = std::llround(options.seconds / double(kFrame));
    bool quit = false;
    for (long long frame = 0; ok && !quit; ++frame) {
        const double now = double(frame) * double(kFrame);
        for (; next < commands.size() && commands[next].time <= now + 1e-9; ++next) {
            const RunnerScript::Command& c = commands[next];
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
            }
            if (quit) break;
        }
        if (quit || frame >= frames) break;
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
    touches.cancelAll();
    if (ok && !options.screenshot.empty()) ok = saveFrame(options.screenshot);
    GameSession::finish();
    Clock::useRealTime();
    return ok ? 0 : 1;
}

}  // namespace boutique
