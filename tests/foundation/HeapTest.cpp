#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "foundation/Heap.h"

namespace {

// Under AddressSanitizer its own allocator serves malloc: the C library's heap, which the game
// tunes, is not in use.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// The line `field:` of the mapping of /proc/self/smaps that holds `address`; "" when none.
std::string smapsField(const void* address, const std::string& field) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' &&
            line.find(':') > line.find(' ')) {
            inside = from <= at && at < to;
        } else if (inside && line.rfind(field + ":", 0) == 0) {
            return line;
        }
    }
    return "";
}

bool largePagesOnRequest() {
    std::ifstream enabled("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    std::getline(enabled, modes);
    return modes.find("[always]") != std::string::npos ||
           modes.find("[madvise]") != std::string::npos;
}

}  // namespace

TEST(Heap, BigBlocksComeFromTheHeapWhichMayUseLargePages) {
    if (kOwnAllocator) GTEST_SKIP() << "the sanitizer's allocator stands in for the C library's";
    boutique::Heap::preferLargePages();
    // A picture's worth of pixels: cut from the heap, below the program break, not mapped
    // on its own; freed and asked for again, the same memory comes back.
    constexpr std::size_t kPicture = std::size_t{4} << 20;
    auto* first = static_cast<unsigned char*>(std::malloc(kPicture));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, kPicture);
    EXPECT_LT(reinterpret_cast<std::uintptr_t>(first) + kPicture,
              reinterpret_cast<std::uintptr_t>(sbrk(0)));
    EXPECT_EQ(first[kPicture - 1], 0x5A);
    if (largePagesOnRequest()) {
        const std::string eligible = smapsField(first + kPicture / 2, "THPeligible");
        ASSERT_FALSE(eligible.empty()) << "no THPeligible line for the block's mapping";
        EXPECT_EQ(eligible.back(), '1') << eligible;
    }
    std::free(first);
    void* again = std::malloc(kPicture);
    EXPECT_EQ(again, first);
    std::free(again);
}
