#include "game/runner/WindowRunner.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/TouchDispatcher.h"
#include "engine/render/WindowRenderer.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/StringFormat.h"
#include "game/runner/GameSession.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/StopSignals.h"
#include "game/runner/TouchInjector.h"
#include "platform/TextInput.h"

namespace boutique {

namespace {

constexpr int kMouseFinger = 1;

WindowRunner::MessageBox& messageBox() {
    static WindowRunner::MessageBox box;
    return box;
}

void showMessageBox(const std::string& title, const std::string& text) {
    if (messageBox()) {
        messageBox()(title, text);
        return;
    }
    const SDL_MessageBoxData box = WindowRunner::messageBoxData(title, text);
    int pressed = 0;
    if (SDL_ShowMessageBox(&box, &pressed) != 0) {
        log(stringWithFormat("Runner: no message box (%s)", SDL_GetError()));
    }
}

// The window's first size: the device's pixels, made smaller to fit the display.
void initialWindowSize(int pixelWidth, int pixelHeight, int* w, int* h) {
    SDL_Rect usable{0, 0, pixelWidth, pixelHeight};
    SDL_GetDisplayUsableBounds(0, &usable);
    float fit = std::min({1.0f, 0.9f * float(usable.w) / float(pixelWidth),
                          0.9f * float(usable.h) / float(pixelHeight)});
    *w = std::max(1, int(float(pixelWidth) * fit));
    *h = std::max(1, int(float(pixelHeight) * fit));
}

// Mouse positions come in the picture's pixels (the renderer's logical size).
Point viewPoint(int x, int y) {
    float scale = Director::get().getContentScaleFactor();
    return Point(float(x) / scale, float(y) / scale);
}

// Without a display SDL falls back to drivers that draw nowhere, and the game would run
// unseen. They count only when asked for by name (the tests ask for "dummy").
bool hasRealDisplay() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked && std::strstr(asked, driver) != nullptr;
}

// When an event happened, on the game's monotonic clock: SDL stamps each event as it comes in,
// and a slow frame may poll it much later.
double eventTime(Uint32 timestamp) {
    const Uint32 ticks = SDL_GetTicks();
    const Uint32 age = ticks >= timestamp ? ticks - timestamp : 0;
    return Clock::monotonic() - double(age) / 1000.0;
}

}  // namespace

SDL_MessageBoxData WindowRunner::messageBoxData(const std::string& title, const std::string& text) {
    static constexpr SDL_MessageBoxButtonData kOk{
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    SDL_MessageBoxData box{};
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = 1;
    box.buttons = &kOk;
    return box;
}

void WindowRunner::setMessageBox(MessageBox box) {
    messageBox() = std::move(box);
}

bool WindowRunner::withLibraryNoiseMuted(const std::function<bool()>& work) {
    std::vector<std::string> said;
    LogSink previous = setLogSink([&said](const std::string& line) { said.push_back(line); });
    std::fflush(stderr);
    const int terminal = dup(STDERR_FILENO);
    const int nowhere = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (terminal >= 0 && nowhere >= 0) dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) close(nowhere);
    const bool done = work();
    std::fflush(stderr);
    if (terminal >= 0) {
        dup2(terminal, STDERR_FILENO);
        close(terminal);
    }
    setLogSink(std::move(previous));
    for (const auto& line : said) log(line);
    return done;
}

int WindowRunner::run(const RunnerOptions& options) {
    auto device = ScreenProfile::deviceNamed(options.device);
    if (!device) {
        log("Runner: unknown device " + options.device);
        return 2;
    }
    // Ctrl-C and SIGTERM are the game's own (StopSignals), noted from the start of the process:
    // SDL's handlers, which would make them a closed window, come only with SDL_Init.
    StopSignals stopSignals;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log(stringWithFormat("Runner: no display (%s); try --headless", SDL_GetError()));
        return 1;
    }
    if (!hasRealDisplay()) {
        log("Runner: no display; try --headless");
        SDL_Quit();
        return 1;
    }
    std::string error;
    if (!GameSession::prepare(options, &error)) {
        log("Runner: " + error);
        // The display is there: the player who started the game from the desktop sees no
        // terminal, so the box says it too (a second copy on the same data folder, mostly).
        std::string sentence = error;
        if (!sentence.empty()) sentence[0] = char(std::toupper((unsigned char)sentence[0]));
        showMessageBox("Boutique", sentence);
        SDL_Quit();
        return 2;
    }
    if (const int signal = StopSignals::noted()) {
        // No game read yet, so nothing to save: the start ends here, with the folder untouched.
        GameSession::abandon(signal);
        SDL_Quit();
        return 0;
    }
    withLibraryNoiseMuted([] { return AudioEngine::get().openDevice(); });
    WindowRenderer* window = nullptr;
    bool launched = GameSession::launch(*device, [&](int w, int h) {
        int ww = 0;
        int wh = 0;
        initialWindowSize(device->pixelWidth, device->pixelHeight, &ww, &wh);
        auto renderer = WindowRenderer::create("Boutique", ww, wh);
        if (!renderer) return std::unique_ptr<Renderer>();
        SDL_SetWindowResizable(renderer->window(), SDL_TRUE);
        renderer->setLogicalSize(w, h);
        window = renderer.get();
        return std::unique_ptr<Renderer>(std::move(renderer));
    });
    if (!launched || !window) {
        GameSession::finish("the window could not be opened");
        SDL_Quit();
        return 1;
    }

    TouchInjector pinches;
    bool mouseDown = false;
    bool running = true;
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    while (running) {
        const Uint64 frameStart = SDL_GetPerformanceCounter();
        // Whether the window was last shown or hidden by the events of this frame: only where
        // it ends counts, since a window made for a renderer may be hidden and shown again
        // several times while it is set up.
        std::optional<bool> seen;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            TouchDispatcher& touches = TouchDispatcher::get();
            switch (event.type) {
                case SDL_QUIT:
                    running = false;
                    break;
                // The keyboard reaches a text field that has the focus (TextInput).
                case SDL_TEXTINPUT:
                    TextInput::get().insertText(event.text.text);
                    break;
                case SDL_KEYDOWN:
                    if (event.key.keysym.sym == SDLK_BACKSPACE) {
                        TextInput::get().deleteBackward();
                    } else if (event.key.keysym.sym == SDLK_RETURN ||
                               event.key.keysym.sym == SDLK_KP_ENTER) {
                        TextInput::get().pressReturn();
                    }
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (event.button.button != SDL_BUTTON_LEFT || mouseDown) break;
                    // A click reaches only a window the player sees, whose game runs; should a
                    // window manager have shown it again without a word, the click brings the
                    // game back first and then does what it was aimed at.
                    GameSession::lifecycle(LifecycleEvent::BecomeActive);
                    mouseDown = true;
                    touches.touchBegan(kMouseFinger, viewPoint(event.button.x, event.button.y),
                                       eventTime(event.button.timestamp));
                    break;
                case SDL_MOUSEMOTION:
                    if (mouseDown) {
                        touches.touchMoved(kMouseFinger, viewPoint(event.motion.x, event.motion.y),
                                           eventTime(event.motion.timestamp));
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (event.button.button == SDL_BUTTON_LEFT && mouseDown) {
                        mouseDown = false;
                        touches.touchEnded(kMouseFinger, viewPoint(event.button.x, event.button.y),
                                           eventTime(event.button.timestamp));
                    }
                    break;
                case SDL_MOUSEWHEEL: {
                    // A notch is a wheel event, never touches: it zooms and scrolls without
                    // tapping what lies under the pointer.
                    float notches = event.wheel.preciseY;
                    if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                    if (notches == 0) break;
                    int x = 0;
                    int y = 0;
                    SDL_GetMouseState(&x, &y);
                    float lx = 0;
                    float ly = 0;
                    SDL_RenderWindowToLogical(SDL_GetRenderer(window->window()), x, y, &lx, &ly);
                    touches.handleWheel(viewPoint(int(lx), int(ly)), notches);
                    break;
                }
                case SDL_MULTIGESTURE: {
                    if (event.mgesture.numFingers != 2 || event.mgesture.dDist == 0) break;
                    Size points = ScreenProfile::pointSize();
                    pinches.pinch(
                        Clock::monotonic(),
                        Point(event.mgesture.x * points.width, event.mgesture.y * points.height),
                        1.0f + event.mgesture.dDist * 4.0f);
                    break;
                }
                // The game runs while the player can see its window, focused or not (a
                // desktop player watches the store beside another window and clicks into it);
                // it pauses only when the window is minimised or hidden, as a phone's does
                // when the app leaves the screen.
                case SDL_WINDOWEVENT:
                    switch (event.window.event) {
                        case SDL_WINDOWEVENT_FOCUS_LOST:
                            // The button may come up over another window: the finger lifts here.
                            if (mouseDown) touches.cancelAllTouches();
                            mouseDown = false;
                            break;
                        case SDL_WINDOWEVENT_MINIMIZED:
                        case SDL_WINDOWEVENT_HIDDEN:
                            seen = false;
                            break;
                        case SDL_WINDOWEVENT_RESTORED:
                        case SDL_WINDOWEVENT_MAXIMIZED:
                        case SDL_WINDOWEVENT_SHOWN:
                        case SDL_WINDOWEVENT_FOCUS_GAINED:
                            seen = true;
                            break;
                        default:
                            break;
                    }
                    break;
                default:
                    break;
            }
        }
        if (seen == false) {
            if (mouseDown) TouchDispatcher::get().cancelAllTouches();
            mouseDown = false;
            GameSession::lifecycle(LifecycleEvent::EnterBackground);
        } else if (seen == true) {
            // Back in the foreground first, then active.
            GameSession::lifecycle(LifecycleEvent::BecomeActive);
        }
        if (const int signal = StopSignals::noted(); signal && running) {
            if (!GameSession::hasReadTheSave()) {
                // The start stopped right before the read of the saved game: nothing to save.
                GameSession::abandon(signal);
                SDL_Quit();
                return 0;
            }
            log("Runner: " + StopSignals::said(signal) + "; saving and stopping");
            running = false;
        }
        if (!running) break;
        pinches.update(Clock::monotonic());
        Director& director = Director::get();
        if (director.isAnimating()) {
            director.mainLoop();
        } else {
            // Minimised: nothing is drawn, but the game goes on as in a phone's background,
            // where uploads and updates finish: replies, timers and what workers hand back are
            // handled now, not once the window is back.
            RunLoop::main().poll();
            SDL_WaitEventTimeout(nullptr, 100);
            continue;
        }
        // The frame loop runs at the director's interval; vsync may already hold it there.
        double spent = double(SDL_GetPerformanceCounter() - frameStart) / double(frequency);
        double wait = director.getAnimationInterval() - spent;
        if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
    pinches.cancelAll();
    // The player is done with the window: it goes at once, and the end (its save, and the wait
    // for its upload) runs out of sight, as a phone hides a game before it ends.
    SDL_HideWindow(window->window());
    SDL_PumpEvents();
    GameSession::finish("the window was closed");
    SDL_Quit();
    return 0;
}

}  // namespace boutique
