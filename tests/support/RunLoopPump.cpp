/*
 * Polls the main run loop until `done` holds or a steady-clock deadline passes; a timeout fails
 * with the wait's length, the client's active request count when one is given, and the game's
 * recent log lines.
 */
#include "support/RunLoopPump.h"

#include <chrono>
#include <thread>

#include "foundation/HttpClient.h"
#include "foundation/RunLoop.h"
#include "support/RecentLog.h"

namespace boutique::test {

::testing::AssertionResult pumpUntil(const std::function<bool()>& done, HttpClient* http,
                                     double limitSeconds) {
    RecentLog recent;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // `done` is checked before the deadline, so a condition already true succeeds even with a zero
    // limit.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return ::testing::AssertionFailure()
                   << "the run loop's wait of " << limitSeconds << " s ran out"
                   << (http ? " (" + std::to_string(http->activeCount()) +
                                  " HTTP requests still on their way)"
                            : std::string())
                   << "; the game's last lines while it waited:\n"
                   << recent.said();
        }
        // Waits briefly on the client's activity; with no client, or when nothing arrived, it
        // yields instead so the loop does not spin.
        if (!(http && http->waitForActivity(20))) std::this_thread::yield();
        RunLoop::main().poll();
    }
    return ::testing::AssertionSuccess();
}

}  // namespace boutique::test
