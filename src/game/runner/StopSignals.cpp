/*
 * Installs one handler for SIGINT and SIGTERM that only records the latest signal and bumps a
 * counter; the runner reads noted() and count() when it chooses. Holds are counted in gHolds: only
 * the first constructor installs the handler and keeps the earlier actions in gOldInt and
 * gOldTerm, and only the last destructor puts them back. endWaitWatch snapshots the count and the
 * latest signal, so the end-of-game wait can word its message and stop once a later signal
 * arrives.
 */
#include "game/runner/StopSignals.h"

#include <signal.h>

#include <atomic>

#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

// The handler may run on any thread of the process; an atomic that takes no lock is safe there.
std::atomic<int> gStopNoted{0};
std::atomic<int> gStopCount{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Read and changed only by the constructor and destructor, never by the handler.
int gHolds = 0;
struct sigaction gOldInt {};
struct sigaction gOldTerm {};

void noteStop(int signal) {
    gStopNoted.store(signal);
    // The counter tells a repeated signal from the first one, which the last signal noted alone
    // cannot.
    gStopCount.fetch_add(1);
}

}  // namespace

StopSignals::StopSignals() {
    // Post-increment: only the hold that finds 0 installs; later holds return at once.
    if (gHolds++ > 0) return;
    gStopNoted.store(0);
    gStopCount.store(0);
    struct sigaction action {};
    action.sa_handler = noteStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &gOldInt);
    sigaction(SIGTERM, &action, &gOldTerm);
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // A stop that arrived while the signals were blocked is delivered now, to the handler just
    // installed.
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

StopSignals::~StopSignals() {
    // Pre-decrement: only the hold that brings the count to 0 restores the earlier actions.
    if (--gHolds > 0) return;
    sigaction(SIGINT, &gOldInt, nullptr);
    sigaction(SIGTERM, &gOldTerm, nullptr);
}

int StopSignals::noted() {
    return gStopNoted.load();
}

int StopSignals::count() {
    return gStopCount.load();
}

EndWaitWatch StopSignals::endWaitWatch(const std::string& began) {
    // Signals counted before this call are not new stops; stopNow compares against this snapshot.
    const int before = count();
    // Told as the end began: a second Ctrl-C is "again" only after a first one.
    const int signal = noted();
    EndWaitWatch watch;
    watch.begins = [signal, began](double seconds) {
        const std::string sending =
            stringWithFormat("sending the save to the social server (%g s at most)", seconds);
        const char* const later = ", the save then goes at the next start";
        if (signal == SIGINT) {
            log("Runner: " + sending + "; press Ctrl-C again to stop at once" + later);
        } else if (signal != 0) {
            log("Runner: " + sending + "; send SIGTERM again or press Ctrl-C to stop at once" +
                later);
        } else {
            log("Runner: " + began + "; the game is " + sending +
                " before it ends; press Ctrl-C to stop at once" + later);
        }
    };
    // Example: one Ctrl-C began the end, so `before` is 1; a second Ctrl-C makes the count 2 > 1
    // and the wait stops.
    watch.stopNow = [before] { return count() > before; };
    return watch;
}

std::string StopSignals::said(int signal) {
    return signal == SIGINT ? "interrupted" : "asked to stop";
}

}  // namespace boutique
