#pragma once
// What both runners do around the game: the data folder, the servers' host and the seed
// from the command line, the device screen and the drawing view, the sounds, and the
// application delegate's launch and life cycle.

#include <functional>
#include <memory>
#include <string>

#include "engine/ScreenProfile.h"
#include "platform/Application.h"

namespace boutique {

class Renderer;
class RunnerOptions;

class GameSession {
public:
    // Makes the drawing view of that many pixels.
    using RendererFactory = std::function<std::unique_ptr<Renderer>(int width, int height)>;

    // The settings of the command line that come before the launch; false with the
    // reason in `error` when one is refused.
    static bool prepare(const RunnerOptions& options, std::string* error);
    // Launches the game on the device screen: the game's parts installed in their order,
    // the screen profile, the director with the view the factory makes, then the delegate's
    // launch and its first activation. False (logged) when no view could be made.
    // `partsReady`, when given, runs once the parts are installed and before the launch loads
    // the save (the headless runner sets its clock there from the save about to load).
    static bool launch(const ScreenProfile::Device& device, RendererFactory makeRenderer,
                       const std::function<void()>& partsReady = {});
    static void lifecycle(LifecycleEvent event);
    // Whether the launched game is active (its frames running), not resigned or in the
    // background.
    static bool isActive();
    // Whether the launched game has gone on to read its saved game (or to find none): a stop
    // signal noted until then stops the start right before the read (StopSignals).
    static bool hasReadTheSave();
    // Ends a start that the stop signal `signal` came to before the game read its save, before
    // the launch or after it: says so, drops what the launch made and lets go of the data folder,
    // writing nothing there (no game was read, so there is nothing to save).
    static void abandon(int signal);
    // Ends the game (terminating it when still running), uninstalls the parts in the
    // reverse order and drops what the launch made, so that another session can start in
    // the same process. `began` says how the end began, for the terminal's word on the wait
    // for the save's upload when no stop signal began it (StopSignals::endWaitWatch).
    static void finish(const std::string& began);
};

}  // namespace boutique
