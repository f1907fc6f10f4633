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

int gHolds = 0;
struct sigaction gOldInt {};
struct sigaction gOldTerm {};

void noteStop(int signal) {
    gStopNoted.store(signal);
    gStopCount.fetch_add(1);
}

}  // namespace

StopSignals::StopSignals() {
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
    pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
}

StopSignals::~StopSignals() {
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

EndWaitWatch StopSignals::endWaitWatch() {
    const int before = count();
    EndWaitWatch watch;
    watch.begins = [](double seconds) {
        log(
            stringWithFormat("Runner: sending the save to the social server (%g s at most); "
                             "press Ctrl-C again to stop at once, the save then goes at the "
                             "next start",
                             seconds));
    };
    watch.stopNow = [before] { return count() > before; };
    return watch;
}

std::string StopSignals::said(int signal) {
    return signal == SIGINT ? "interrupted" : "asked to stop";
}

}  // namespace boutique
