#pragma once
// The game's one source of chance. It keeps the three generators the game draws
// from apart and independent of the C library's hidden state, so a test can seed
// them and replay a run exactly:
//  - rand/srand: the C library's simple generator (Park-Miller "minimal standard");
//  - random/srandom: the additive-feedback generator behind POSIX random(), giving
//    the same sequence as the C library for the same seed;
//  - arc4random: 32-bit draws that the game never seeds itself.
// Main thread only, like the game that draws from it.

#include <cstdint>

namespace boutique {

class Random {
public:
    static constexpr std::int32_t kRandMax = 0x7fffffff;    // RAND_MAX
    static constexpr std::int32_t kRandomMax = 0x7fffffff;  // RANDOM_MAX, 2^31 - 1

    static void srand(std::uint32_t seed);
    static std::int32_t rand();  // 0 ... kRandMax

    static void srandom(std::uint32_t seed);
    static std::int32_t random();  // 0 ... kRandomMax

    static std::uint32_t arc4random();  // 0 ... 2^32 - 1
    static void seedArc4random(std::uint64_t seed);

    // Seeds all three streams from `seed` (the runner's --seed), so that a run replays.
    static void seedAll(std::uint32_t seed);
    // Seeds all three from the system's entropy (a run without --seed).
    static void seedAllFromEntropy();

    // Back to the state of a fresh process that never seeded (rand and random as after
    // seed 1, arc4random from a fixed seed), so every test starts the same.
    static void reset();
};

}  // namespace boutique
