#pragma once
// Ctrl-C (SIGINT) and SIGTERM as a stop the game asks for rather than an end that cuts it: the
// signal is noted, and the runner stops where it stands. A stop that comes before a game is
// loaded ends the start cleanly (there is nothing to save yet); one that comes after saves and
// stops as a closed window does. The game's entry point holds them from its first line, so no
// moment of a start is left to the system's default (an end with no word and no save).

#include <string>

#include "game/kit/services/EndWaitWatch.h"

namespace boutique {

class StopSignals {
public:
    // Catches both signals while a hold lives. The first hold clears what was noted and puts
    // its handlers in (and lets the signals through, should the process have been started with
    // them blocked: a stop sent that early is then caught as the hold begins); a hold taken while
    // another lives changes nothing, so a stop noted before it stays noted. The last hold to go
    // puts the handlers before the first back.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The stop signal noted since the first hold began (SIGINT or SIGTERM), 0 when none came.
    static int noted();
    // How many stop signals came since the first hold began.
    static int count();
    // What the end of the game hears while it waits for its save upload. The terminal is told
    // that the save is being sent and how to stop at once, in words for how the end began: a
    // stop signal noted so far speaks for itself (after Ctrl-C, a second one stops at once),
    // and with none `began` says it ("the window was closed"). Any stop signal that comes after
    // this call ends the wait at once (the save written goes at the next start).
    static EndWaitWatch endWaitWatch(const std::string& began);
    // How the runner tells a stop it takes: "interrupted" for Ctrl-C, "asked to stop" for
    // SIGTERM.
    static std::string said(int signal);
};

}  // namespace boutique
