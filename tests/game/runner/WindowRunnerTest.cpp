#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "foundation/FolderLock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "game/play/GameLayer.h"
#include "game/runner/GameSession.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/SceneDump.h"
#include "game/runner/WindowRunner.h"
#include "platform/Application.h"
#include "support/LogCapture.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// The message boxes the window runner asks for, shown nowhere, while it lives.
class RecordedBoxes {
public:
    RecordedBoxes() {
        WindowRunner::setMessageBox([this](const std::string& title, const std::string& text) {
            shown.emplace_back(title, text);
        });
    }
    ~RecordedBoxes() { WindowRunner::setMessageBox({}); }
    std::vector<std::pair<std::string, std::string>> shown;
};

void pushQuit() {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// Closes the window after that long should the test's own steps not: a test then fails on what
// it did not see, never hangs.
SDL_TimerID quitAfter(Uint32 milliseconds) {
    return SDL_AddTimer(
        milliseconds,
        [](Uint32, void*) -> Uint32 {
            pushQuit();
            return 0;
        },
        nullptr);
}

// Under SDL's dummy video driver the window runner launches the game on the device's
// screen and closes when the window is asked to.
TEST(WindowRunner, LaunchesAndClosesOnAQuitEvent) {
    TestWorld world;
    world.setEnvironment("SDL_VIDEODRIVER", "dummy");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        GTEST_SKIP() << "SDL has no dummy video driver here";
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunnerOptions options;
    options.dataDir = (world.path() / "data").string();
    options.device = "pad";
    EXPECT_EQ(WindowRunner::run(options), 0);
    SDL_Quit();
}

// A closed window goes at once: the end that follows (its save, and the wait for the save's
// upload) runs with no window left on the screen.
TEST(WindowRunner, AClosedWindowIsTakenDownBeforeTheEndRuns) {
    TestWorld world;
    world.setEnvironment("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
    RunLoop::main().post(pushQuit);
    // The end resigns first: what the player would see from then on.
    std::vector<Uint32> flagsAtTheEnd;
    auto owner = std::make_shared<int>(0);
    NotificationCenter::defaultCenter().addObserver(
        owner, kApplicationWillResignActiveNotification, [&](const Notification&) {
            SDL_Window* window = SDL_GetWindowFromID(1);
            flagsAtTheEnd.push_back(window ? SDL_GetWindowFlags(window) : 0);
        });
    RunnerOptions options;
    options.dataDir = (world.path() / "data").string();
    options.device = "phone";
    EXPECT_EQ(WindowRunner::run(options), 0);
    NotificationCenter::defaultCenter().removeObserver(owner);
    SDL_Quit();
    ASSERT_EQ(flagsAtTheEnd.size(), 1u) << "the end did not resign once";
    EXPECT_NE(flagsAtTheEnd[0], 0u) << "no window to look at";
    EXPECT_TRUE(flagsAtTheEnd[0] & SDL_WINDOW_HIDDEN) << "the window stayed on screen at the end";
}

// A minimised window draws nothing, yet the game goes on behind it as a phone's goes on in the
// background while an upload or an update finishes: a reply a worker hands back and a timer
// that falls due while the window is minimised are handled then, not once it comes back.
TEST(WindowRunner, RepliesAndTimersAreHandledWhileMinimised) {
    TestWorld world;
    world.setEnvironment("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
    // After the first frame the window is minimised.
    RunLoop::main().post([] {
        SDL_Event minimised{};
        minimised.type = SDL_WINDOWEVENT;
        minimised.window.event = SDL_WINDOWEVENT_MINIMIZED;
        SDL_PushEvent(&minimised);
    });
    struct Seen {
        bool reply = false, timer = false, drawing = false;
    } seen;
    SDL_TimerID giveUp = 0;
    auto handled = [&seen, &giveUp](bool Seen::*what) {
        seen.*what = true;
        seen.drawing = seen.drawing || Director::get().isAnimating();
        if (!seen.reply || !seen.timer) return;
        SDL_RemoveTimer(giveUp);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    };
    std::thread worker;
    auto owner = std::make_shared<int>(0);
    NotificationCenter::defaultCenter().addObserver(
        owner, "ApplicationDidEnterBackground", [&](const Notification&) {
            if (worker.joinable()) return;
            worker = std::thread([&] { RunLoop::main().post([&] { handled(&Seen::reply); }); });
            RunLoop::main().callAfter(0.05, [&] { handled(&Seen::timer); });
            // Should neither come, the window is closed all the same and the test fails below.
            giveUp = quitAfter(10000);
        });
    RunnerOptions options;
    options.dataDir = (world.path() / "data").string();
    options.device = "phone";
    EXPECT_EQ(WindowRunner::run(options), 0);
    if (worker.joinable()) worker.join();
    SDL_Quit();
    EXPECT_TRUE(seen.reply) << "the worker's reply waited for the window to come back";
    EXPECT_TRUE(seen.timer) << "the timer waited for the window to come back";
    EXPECT_FALSE(seen.drawing) << "handled only once the window drew again";
}

// Runs `step` on the game's run loop once `ready` holds, looked at every 50 ms between the
// game's frames. The game's frames come when they can, late on a loaded machine, so a step waits
// for what it needs and not for a fixed time; should that never come, the step runs all the same
// after `deadline`, and the test fails on what it then sees rather than hang.
void whenReady(std::function<bool()> ready, std::function<void()>& step,
               std::chrono::steady_clock::time_point deadline) {
    RunLoop::main().callAfter(0.05, [ready = std::move(ready), &step, deadline]() mutable {
        if (ready() || std::chrono::steady_clock::now() >= deadline) {
            step();
        } else {
            whenReady(std::move(ready), step, deadline);
        }
    });
}
void whenReady(std::function<bool()> ready, std::function<void()>& step) {
    whenReady(std::move(ready), step, std::chrono::steady_clock::now() + std::chrono::seconds(30));
}

// The player's mouse on the phone's window (its pixels are its points): a press and a release
// at a point of the screen.
void clickAt(Point point) {
    for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event click{};
        click.type = type;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        click.button.clicks = 1;
        click.button.x = int(point.x);
        click.button.y = int(point.y);
        SDL_PushEvent(&click);
    }
}

void pushWindowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    SDL_PushEvent(&event);
}

// The game runs while the player can see its window, whether it has the focus or not, and
// pauses only while the window is minimised. Here the focus goes to another window (the game
// goes on), the window is minimised (it stands paused), then shown again with the focus still
// elsewhere: the game runs at once, and the player's first click, on Design, opens the edit
// mode.
TEST(WindowRunner, AWindowThePlayerCanSeeRunsAndAnswersItsFirstClickFocusedOrNot) {
    TestWorld world;
    world.setEnvironment("SDL_VIDEODRIVER", "dummy");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER), 0) << SDL_GetError();
    // How the game stood at one moment, and whether frames ran since the step before.
    struct Look {
        bool looked = false, active = false, paused = true, animating = false, framesRan = false;
    };
    struct Seen {
        bool inTheStore = false;
        Look unfocused, minimised, restored;
        bool editingAfterTheFirstClick = false;
    } seen;
    auto design = [] { return SceneDump::findTapPoint("Design"); };
    auto editing = [] {
        auto layer = GameLayer::existing();
        return layer && layer->isEditing();
    };
    std::uint64_t framesBefore = 0;
    auto lookAt = [&framesBefore](Look& look) {
        look.looked = true;
        look.active = GameSession::isActive();
        look.paused = Director::get().isPaused();
        look.animating = Director::get().isAnimating();
        look.framesRan = Director::get().getTotalFrames() > framesBefore;
    };
    // Each step runs on the game's own run loop, between its frames (or, minimised, between
    // its polls).
    std::function<void()> toTheStore, loseTheFocus, minimise, countFromHere, restore, clickDesign,
        lookAfter;
    auto after = [](double seconds, std::function<void()>& step) {
        RunLoop::main().callAfter(seconds, [&step] { step(); });
    };
    // Play on the title (held until the start's log-in is answered), until the store shows
    // with the tutorial's Design button; the tutorial takes taps a few seconds after.
    toTheStore = [&] {
        if (GameLayer::existing() && design()) {
            seen.inTheStore = true;
            after(4, loseTheFocus);
            return;
        }
        if (!GameLayer::existing()) {
            if (auto play = SceneDump::findTapPoint("play_button.png")) clickAt(*play);
        }
        after(0.5, toTheStore);
    };
    loseTheFocus = [&] {
        pushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        framesBefore = Director::get().getTotalFrames();
        after(0.5, minimise);
    };
    minimise = [&] {
        lookAt(seen.unfocused);
        pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        whenReady([] { return !Director::get().isAnimating(); }, countFromHere);
    };
    // The frames are counted from a moment the window is surely minimised: the game has stopped
    // drawing. Then half a second in which none may come.
    countFromHere = [&] {
        framesBefore = Director::get().getTotalFrames();
        after(0.5, restore);
    };
    restore = [&] {
        lookAt(seen.minimised);
        // Shown again, and no focus comes.
        pushWindowEvent(SDL_WINDOWEVENT_RESTORED);
        framesBefore = Director::get().getTotalFrames();
        // A frame drawn since is what the look needs (the window's event is handled before it).
        whenReady([&] { return Director::get().getTotalFrames() > framesBefore; }, clickDesign);
    };
    clickDesign = [&] {
        lookAt(seen.restored);
        const auto point = design();
        if (!point) {
            pushQuit();
            return;
        }
        clickAt(*point);
        whenReady(editing, lookAfter);
    };
    lookAfter = [&] {
        seen.editingAfterTheFirstClick = editing();
        pushQuit();
    };
    after(0.5, toTheStore);
    // Should a step never come, the window is closed all the same and the test fails below.
    const SDL_TimerID giveUp = quitAfter(120000);
    RunnerOptions options;
    options.dataDir = (world.path() / "data").string();
    options.device = "phone";
    EXPECT_EQ(WindowRunner::run(options), 0);
    SDL_RemoveTimer(giveUp);
    SDL_Quit();
    ASSERT_TRUE(seen.inTheStore) << "the store never showed its Design button";
    ASSERT_TRUE(seen.unfocused.looked && seen.minimised.looked && seen.restored.looked)
        << "a step never came";
    EXPECT_TRUE(seen.unfocused.active) << "without the focus, the game stopped";
    EXPECT_FALSE(seen.unfocused.paused) << "without the focus, the game stopped";
    EXPECT_TRUE(seen.unfocused.framesRan) << "no frame without the focus";
    EXPECT_FALSE(seen.minimised.active) << "minimised, the game still counted as active";
    EXPECT_FALSE(seen.minimised.animating) << "minimised, the game still drew";
    EXPECT_FALSE(seen.minimised.framesRan) << "minimised, frames still ran";
    EXPECT_TRUE(seen.restored.active) << "shown again without the focus, the game stood paused";
    EXPECT_FALSE(seen.restored.paused) << "shown again without the focus, the game stood paused";
    EXPECT_TRUE(seen.restored.framesRan) << "no frame since the window was shown again";
    EXPECT_TRUE(seen.editingAfterTheFirstClick) << "the first click did not reach Design";
}

// Without a sound card ALSA prints a page of its own errors while the sound device opens:
// the terminal sees only the game's one line saying so.
TEST(WindowRunner, TheSoundLibrariesComplaintsAreSaidOnceByTheGame) {
    TestWorld world;
    const auto captured = world.path() / "terminal.txt";
    std::fflush(stderr);
    const int terminal = dup(STDERR_FILENO);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    const LogSink previous = setLogSink({});
    const bool opened = WindowRunner::withLibraryNoiseMuted([] {
        for (int i = 0; i < 12; ++i) {
            std::fprintf(stderr, "ALSA lib confmisc.c:855:(parse_card) cannot find card '0'\n");
        }
        log("Audio: no sound device; playing silent");
        return false;
    });
    std::fflush(stderr);
    dup2(terminal, STDERR_FILENO);
    close(terminal);
    setLogSink(previous);
    EXPECT_FALSE(opened);
    std::ifstream in(captured);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Audio: no sound device; playing silent\n");
}

// Without a display SDL would fall back to drawing nowhere: the window refuses to run unseen
// and says what to do instead. The off-screen drivers count only when asked for by name.
TEST(WindowRunner, WithoutADisplayItSaysSoAndStops) {
    TestWorld world;
    for (const char* name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"}) {
        world.setEnvironment(name, std::nullopt);
    }
    LogCapture log;
    RecordedBoxes boxes;
    RunnerOptions options;
    options.dataDir = (world.path() / "data").string();
    EXPECT_EQ(WindowRunner::run(options), 1);
    EXPECT_NE(log.text().find("no display"), std::string::npos) << log.text();
    EXPECT_NE(log.text().find("try --headless"), std::string::npos) << log.text();
    EXPECT_FALSE(std::filesystem::exists(world.path() / "data")) << "nothing made before";
    EXPECT_TRUE(boxes.shown.empty()) << "no box where there is no display";
}

// A second copy started from the desktop on a data folder in use: the player sees no terminal,
// so the sentence the terminal gets is shown in a box on the display as well; then the copy
// stops as before, without touching the folder.
TEST(WindowRunner, ASecondCopyOnADisplaySaysSoInABoxAndStops) {
    TestWorld world;
    world.setEnvironment("SDL_VIDEODRIVER", "dummy");
    const auto data = world.path() / "data";
    std::filesystem::create_directories(data);
    std::unique_ptr<FolderLock> first;
    ASSERT_EQ(FolderLock::take(data, &first, nullptr), FolderLock::Result::Taken);
    LogCapture log;
    RecordedBoxes boxes;
    RunnerOptions options;
    options.dataDir = data.string();
    options.device = "pad";
    EXPECT_EQ(WindowRunner::run(options), 2);
    const std::string sentence =
        "Boutique is already running with this data folder (" + data.string() + ")";
    EXPECT_NE(log.text().find(sentence), std::string::npos) << log.text();
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].first, "Boutique");
    EXPECT_EQ(boxes.shown[0].second, sentence);
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::is_empty(data, ec)) << "nothing written there";
}

// The box SDL shows for a sentence closes on a click of its one button, and on Return or
// Escape as well: a player who reads it with the hands on the keyboard need not find the mouse.
TEST(WindowRunner, TheBoxClosesOnReturnAndEscapeAsWellAsOnItsButton) {
    const std::string title = "Boutique";
    const std::string text = "Boutique is already running with this data folder (/tmp/d)";
    const SDL_MessageBoxData box = WindowRunner::messageBoxData(title, text);
    EXPECT_EQ(box.flags, Uint32(SDL_MESSAGEBOX_ERROR));
    EXPECT_STREQ(box.title, title.c_str());
    EXPECT_STREQ(box.message, text.c_str());
    ASSERT_EQ(box.numbuttons, 1);
    ASSERT_NE(box.buttons, nullptr);
    EXPECT_STREQ(box.buttons[0].text, "OK");
    EXPECT_EQ(box.buttons[0].flags, Uint32(SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                                           SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT));
    EXPECT_EQ(box.window, nullptr) << "no game window is open yet when a start is refused";
}

}  // namespace
}  // namespace boutique::test
