#pragma once
// Drives the main run loop until a condition holds, for tests that wait on real I/O or
// a worker thread. Bounded by a real deadline so a lost reply fails the test instead
// of hanging it; the deadline is a limit on waiting, not something the test measures.
// A wait that runs out says so, with how long it waited and the game's last lines.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace boutique {
class HttpClient;
}

namespace boutique::test {

::testing::AssertionResult pumpUntil(const std::function<bool()>& done, HttpClient* http = nullptr,
                                     double limitSeconds = 30);

// Pumps until the caller's `owned` is its only owner: every worker that held a copy has
// ended, and every task it posted with one has run and been let go.
template <class T>
::testing::AssertionResult pumpUntilSoleOwner(const std::shared_ptr<T>& owned,
                                              double limitSeconds = 30) {
    auto result = pumpUntil([&owned] { return owned.use_count() == 1; }, nullptr, limitSeconds);
    if (!result) result << "(" << owned.use_count() - 1 << " other owners left)\n";
    return result;
}

}  // namespace boutique::test
