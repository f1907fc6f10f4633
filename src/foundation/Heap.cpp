#include "foundation/Heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace boutique::Heap {

namespace {

constexpr std::size_t kLargePage = std::size_t{2} << 20;
// Blocks up to this size come from the heap (the allocator's limit for it is 32 MiB).
constexpr int kMapThreshold = 32 << 20;
// Free memory at the heap's top is given back only past this.
constexpr int kTrimThreshold = 128 << 20;
// The heap is grown once by about this much, reserved but not touched, for the advice to cover.
constexpr int kReserve = 64 << 20;

std::uintptr_t roundUp(std::uintptr_t at) {
    return (at + kLargePage - 1) & ~std::uintptr_t{kLargePage - 1};
}

std::uintptr_t roundDown(std::uintptr_t at) {
    return at & ~std::uintptr_t{kLargePage - 1};
}

}  // namespace

void preferLargePages() {
    if (mallopt(M_MMAP_THRESHOLD, kMapThreshold) == 0) return;
    mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
    // Grow the heap's top once, by a block larger than its free top and the padding asked for
    // here; freed, it stays as the top, untouched, from which the next blocks are cut.
    const int defaultPad = 128 << 10;
    mallopt(M_TOP_PAD, kReserve);
    void* block = std::malloc(std::size_t{16} << 20);
    mallopt(M_TOP_PAD, defaultPad);
    if (!block) return;
    const auto start = reinterpret_cast<std::uintptr_t>(block);
    std::free(block);
    // Only where the block was cut from the heap the program break ends (not a mapping of
    // its own, as when the break cannot move).
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (end <= start || end - start < (std::size_t{16} << 20) ||
        end - start > (std::size_t{16} << 20) + 2 * std::size_t{kReserve})
        return;
    const std::uintptr_t from = roundUp(start);
    const std::uintptr_t to = roundDown(end);
    if (to > from) madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

}  // namespace boutique::Heap
