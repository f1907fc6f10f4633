#include "foundation/Random.h"

#include <random>

#include "foundation/RandomStream.h"

namespace boutique {

namespace {

constexpr std::uint64_t kArc4DefaultSeed = 0x626f757469717565ull;

struct State {
    std::uint32_t randNext = 1;
    RandomStream random;
    std::uint64_t arc4 = kArc4DefaultSeed;
};

// splitmix64: small, fast and well mixed; good enough for game chance.
std::uint64_t nextArc4(State& s) {
    std::uint64_t z = (s.arc4 += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

State& randomState() {
    static State s;
    return s;
}

}  // namespace

void Random::srand(std::uint32_t seed) {
    State& s = randomState();
    s.randNext = seed;
}

std::int32_t Random::rand() {
    State& s = randomState();
    // Zero is the generator's fixed point; the platform's library steps around it the same way.
    if (s.randNext == 0) s.randNext = 123459876;
    s.randNext = static_cast<std::uint32_t>(16807 * std::uint64_t{s.randNext} % 2147483647);
    return static_cast<std::int32_t>(s.randNext);
}

void Random::srandom(std::uint32_t seed) {
    State& s = randomState();
    s.random.srandom(seed);
}

std::int32_t Random::random() {
    State& s = randomState();
    return s.random.random();
}

std::uint32_t Random::arc4random() {
    State& s = randomState();
    return static_cast<std::uint32_t>(nextArc4(s) >> 32);
}

void Random::seedArc4random(std::uint64_t seed) {
    State& s = randomState();
    s.arc4 = seed;
}

void Random::seedAll(std::uint32_t seed) {
    srand(seed);
    srandom(seed);
    // The third stream follows the same seed, kept apart from the other two.
    seedArc4random(kArc4DefaultSeed ^ (std::uint64_t{seed} * 0x9e3779b97f4a7c15ull));
}

void Random::seedAllFromEntropy() {
    std::random_device device;
    const std::uint32_t seed = device();
    srand(seed);
    srandom(seed);
    seedArc4random((std::uint64_t{device()} << 32) | device());
}

void Random::reset() {
    srand(1);
    srandom(1);
    seedArc4random(kArc4DefaultSeed);
}

}  // namespace boutique
