#pragma once
// Drives the main run loop until a condition holds, for tests that wait on real I/O or
// a worker thread. Bounded by a real deadline so a lost reply fails the test instead
// of hanging it; the deadline is a limit on waiting, not something the test measures.

#include <functional>
#include <memory>

namespace boutique {
class HttpClient;
}

namespace boutique::test {

bool pumpUntil(const std::function<bool()>& done, HttpClient* http = nullptr,
               double limitSeconds = 30);

// Pumps until the caller's `owned` is its only owner: every worker that held a copy has
// ended, and every task it posted with one has run and been let go.
template <class T>
bool pumpUntilSoleOwner(const std::shared_ptr<T>& owned, double limitSeconds = 30) {
    return pumpUntil([&owned] { return owned.use_count() == 1; }, nullptr, limitSeconds);
}

}  // namespace boutique::test
