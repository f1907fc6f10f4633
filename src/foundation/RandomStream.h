#pragma once
// One additive-feedback generator, the one behind POSIX random(): the same seed gives
// the same sequence as the C library. Random keeps the program-wide one; a part of the
// game that must replay a sequence from a stored seed without disturbing the shared
// stream keeps its own. Not thread-safe on its own.

#include <array>
#include <cstdint>

namespace boutique {

class RandomStream {
public:
    explicit RandomStream(std::uint32_t seed = 1) { srandom(seed); }

    void srandom(std::uint32_t seed);
    std::int32_t random();  // 0 ... 2^31 - 1

private:
    static constexpr int kDegree = 31;     // the default 128-byte state of random()
    static constexpr int kSeparation = 3;  // distance between the two taps

    std::array<std::int32_t, kDegree> table_{};
    int front_ = kSeparation;
    int rear_ = 0;
};

}  // namespace boutique
