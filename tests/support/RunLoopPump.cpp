#include "support/RunLoopPump.h"

#include <chrono>
#include <thread>

#include "foundation/HttpClient.h"
#include "foundation/RunLoop.h"

namespace boutique::test {

bool pumpUntil(const std::function<bool()>& done, HttpClient* http, double limitSeconds) {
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
