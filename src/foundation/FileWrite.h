#pragma once
// Writing every byte to an open file, through short writes and interrupted calls.

#include <cstddef>
#include <cstdint>

namespace boutique {

// True once all `size` bytes are written to `fd`; false on the first failed write, with errno
// telling why.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size);

}  // namespace boutique
