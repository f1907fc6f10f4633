#pragma once
// Writing every byte to an open file, through short writes and interrupted calls; and moving
// a file the game refused out of the way of its next write.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace boutique {

// True once all `size` bytes are written to `fd`; false on the first failed write, with errno
// telling why.
bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size);

// Renames `path` to the first free name of "<path><suffix>", "<path><suffix>.1", ... so that
// nothing written to `path` afterwards touches it, and answers that name; nothing (with why in
// *error) when it could not be moved: the caller must then leave `path` alone.
std::optional<std::filesystem::path> keepFileAside(const std::filesystem::path& path,
                                                   const char* suffix, std::string* error);

}  // namespace boutique
