#pragma once
// Drives the main run loop until a condition holds, for tests that wait on real I/O or
// a worker thread. Bounded by a real deadline so a lost reply fails the test instead
// of hanging it; the deadline is a limit on waiting, not something the test measures.

#include <functional>

namespace boutique {
class HttpClient;
}

namespace boutique::test {

bool pumpUntil(const std::function<bool()>& done, HttpClient* http = nullptr,
               double limitSeconds = 30);

}  // namespace boutique::test
