#include "foundation/Random.h"

#include <array>
#include <mutex>
#include <random>

namespace boutique {

namespace {

constexpr int kDegree = 31;     // the default 128-byte state of random()
constexpr int kSeparation = 3;  // distance between the two taps
constexpr std::uint64_t kArc4DefaultSeed = 0x626f757469717565ull;

// Schrage's method for 16807 * x mod (2^31 - 1) without overflow.
std::int32_t parkMiller(std::int32_t x) {
    std::int32_t hi = x / 127773;
    std::int32_t lo = x % 127773;
    std::int32_t word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    return word;
}

struct State {
    std::mutex mutex;
    std::uint32_t randNext = 1;
    std::array<std::int32_t, kDegree> table{};
    int front = kSeparation;
    int rear = 0;
    std::uint64_t arc4 = kArc4DefaultSeed;

    State();
};

std::int32_t nextRandomLocked(State& s) {
    auto& t = s.table;
    std::uint32_t sum =
        static_cast<std::uint32_t>(t[s.front]) + static_cast<std::uint32_t>(t[s.rear]);
    t[s.front] = static_cast<std::int32_t>(sum);
    s.front = (s.front + 1) % kDegree;
    s.rear = (s.rear + 1) % kDegree;
    return static_cast<std::int32_t>(sum >> 1);
}

// splitmix64: small, fast and well mixed; good enough for game chance.
std::uint64_t nextArc4Locked(State& s) {
    std::uint64_t z = (s.arc4 += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// The C library's seeding: zero becomes one, the table is filled by the
// minimal-standard generator and the first 310 outputs are thrown away.
void seedRandomLocked(State& s, std::uint32_t seed) {
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    s.table[0] = word;
    for (int i = 1; i < kDegree; ++i) {
        word = parkMiller(word);
        s.table[i] = word;
    }
    s.front = kSeparation;
    s.rear = 0;
    for (int i = 0; i < 10 * kDegree; ++i) nextRandomLocked(s);
}

State::State() {
    seedRandomLocked(*this, 1);
}

State& state() {
    static State s;
    return s;
}

}  // namespace

void Random::srand(std::uint32_t seed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.randNext = seed;
}

std::int32_t Random::rand() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    // Zero is the generator's fixed point; the platform's library steps around it the same way.
    if (s.randNext == 0) s.randNext = 123459876;
    s.randNext = static_cast<std::uint32_t>(16807 * std::uint64_t{s.randNext} % 2147483647);
    return static_cast<std::int32_t>(s.randNext);
}

void Random::srandom(std::uint32_t seed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    seedRandomLocked(s, seed);
}

std::int32_t Random::random() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return nextRandomLocked(s);
}

std::uint32_t Random::arc4random() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return static_cast<std::uint32_t>(nextArc4Locked(s) >> 32);
}

void Random::seedArc4random(std::uint64_t seed) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.arc4 = seed;
}

void Random::seedAll(std::uint32_t seed) {
    srand(seed);
    srandom(seed);
    std::random_device device;
    seedArc4random((std::uint64_t{device()} << 32) | device());
}

void Random::reset() {
    srand(1);
    srandom(1);
    seedArc4random(kArc4DefaultSeed);
}

}  // namespace boutique
