#include "foundation/RandomStream.h"

namespace boutique {

namespace {

// Schrage's method for 16807 * x mod (2^31 - 1) without overflow.
std::int32_t parkMiller(std::int32_t x) {
    std::int32_t hi = x / 127773;
    std::int32_t lo = x % 127773;
    std::int32_t word = 16807 * lo - 2836 * hi;
    if (word < 0) word += 2147483647;
    return word;
}

}  // namespace

// The C library's seeding: zero becomes one, the table is filled by the
// minimal-standard generator and the first 310 outputs are thrown away.
void RandomStream::srandom(std::uint32_t seed) {
    std::int32_t word = seed == 0 ? 1 : static_cast<std::int32_t>(seed);
    table_[0] = word;
    for (int i = 1; i < kDegree; ++i) {
        word = parkMiller(word);
        table_[i] = word;
    }
    front_ = kSeparation;
    rear_ = 0;
    for (int i = 0; i < 10 * kDegree; ++i) random();
}

std::int32_t RandomStream::random() {
    std::uint32_t sum =
        static_cast<std::uint32_t>(table_[front_]) + static_cast<std::uint32_t>(table_[rear_]);
    table_[front_] = static_cast<std::int32_t>(sum);
    front_ = (front_ + 1) % kDegree;
    rear_ = (rear_ + 1) % kDegree;
    return static_cast<std::int32_t>(sum >> 1);
}

}  // namespace boutique
