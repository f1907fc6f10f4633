#pragma once
// Runs the game in a desktop window: the device's screen drawn at its own resolution and
// scaled to the window (which the player may resize), the mouse as one finger, the wheel
// as wheel notches (zoom and scroll, never touches), a trackpad pinch as two fingers, and the
// window's focus, minimising and closing as the application's life cycle.

#include <SDL_messagebox.h>

#include <functional>
#include <string>

namespace boutique {

class RunnerOptions;

class WindowRunner {
public:
    // The process's exit status: 0 when the window was closed, 1 when it could not open.
    static int run(const RunnerOptions& options);

    // Runs `work` (opening the sound device) with the terminal closed to what the libraries
    // under it print there themselves (ALSA writes a page of errors when there is no sound
    // card); the game's own log lines of that time, which say it once, follow afterwards.
    static bool withLibraryNoiseMuted(const std::function<bool()>& work);

    // Says a sentence in a box of the desktop's own and waits until the player closes it. A
    // start refused on a display says why there as well as in the terminal: the player who
    // started the game from the desktop has no terminal to read. A kept seam: SDL's message
    // box (messageBoxData) when none is set; WindowRunnerTest records what would be shown.
    using MessageBox = std::function<void(const std::string& title, const std::string& text)>;
    static void setMessageBox(MessageBox box);
    // SDL's box for a sentence: an error with one button, "OK", that a click, Return or Escape
    // presses. It points into the strings, which must outlive it.
    static SDL_MessageBoxData messageBoxData(const std::string& title, const std::string& text);
};

}  // namespace boutique
