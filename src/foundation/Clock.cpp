#include "foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <mutex>

namespace boutique {

namespace {
// Read off the main thread too: user defaults written from any thread schedule their
// autosave on the run loop, which reads the clock.
std::mutex gMutex;
bool gVirtual = false;
double gVirtualNow = 0;
// Monotonic time in virtual mode grows only with advance(): turning the clock back
// is not elapsed time, and frame timing must never see a negative step.
double gVirtualMonotonic = 0;
// Added to the steady clock after a spell of virtual time, so going back to real time
// does not undo the seconds the virtual clock was advanced by.
double gRealMonotonicOffset = 0;

double realNow() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

double realMonotonic() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count() + gRealMonotonicOffset;
}
}  // namespace

double Clock::now() {
    std::lock_guard lock(gMutex);
    return gVirtual ? gVirtualNow : realNow();
}

double Clock::monotonic() {
    std::lock_guard lock(gMutex);
    return gVirtual ? gVirtualMonotonic : realMonotonic();
}

void Clock::useVirtualTime(double unixStart) {
    std::lock_guard lock(gMutex);
    // Carry the monotonic reading over so a switch never makes it jump back.
    if (!gVirtual) gVirtualMonotonic = realMonotonic();
    gVirtual = true;
    gVirtualNow = unixStart;
}

void Clock::advance(double seconds) {
    std::lock_guard lock(gMutex);
    if (!gVirtual || !(seconds > 0)) return;
    gVirtualNow += seconds;
    gVirtualMonotonic += seconds;
}

void Clock::set(double unixTime) {
    std::lock_guard lock(gMutex);
    if (gVirtual) gVirtualNow = unixTime;
}

void Clock::useRealTime() {
    std::lock_guard lock(gMutex);
    if (gVirtual) gRealMonotonicOffset += std::max(0.0, gVirtualMonotonic - realMonotonic());
    gVirtual = false;
}

bool Clock::isVirtual() {
    std::lock_guard lock(gMutex);
    return gVirtual;
}

}  // namespace boutique
