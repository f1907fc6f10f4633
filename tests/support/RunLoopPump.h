#pragma once
// Drives the main run loop until a condition holds, for tests that wait on real I/O or
// a worker thread. Bounded by a real deadline so a lost reply fails the test instead
// of hanging it; the deadline is a limit on waiting, not something the test measures.

#include <chrono>
#include <functional>
#include <thread>

#include "foundation/HttpClient.h"
#include "foundation/RunLoop.h"

namespace boutique::test {

inline bool pumpUntil(const std::function<bool()>& done, HttpClient* http = nullptr,
                      double limitSeconds = 30) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!(http && http->waitForActivity(20))) std::this_thread::yield();
        RunLoop::main().poll();
    }
    return true;
}

}  // namespace boutique::test
