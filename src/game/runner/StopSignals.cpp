#include "game/runner/StopSignals.h"

#include <signal.h>

#include <atomic>

namespace boutique {

namespace {

// The handler may run on any thread of the process; an atomic that takes no lock is safe there.
std::atomic<int> gStopNoted{0};
static_assert(std::atomic<int>::is_always_lock_free);

int gHolds = 0;
struct sigaction gOldInt {};
struct sigaction gOldTerm {};

void noteStop(int signal) {
    gStopNoted.store(signal);
}

}  // namespace

StopSignals::StopSignals() {
    if (gHolds++ > 0) return;
    gStopNoted.store(0);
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

std::string StopSignals::said(int signal) {
    return signal == SIGINT ? "interrupted" : "asked to stop";
}

}  // namespace boutique
