/*
 * Provides two POSIX file helpers: a write loop that resumes after short and interrupted writes,
 * and a rename to the first free numbered side name.
 */
#include "foundation/FileWrite.h"

#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace boutique {

bool writeAll(int fd, const std::uint8_t* bytes, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, bytes + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        // A zero-byte write fails the call too, so a write that makes no progress cannot loop
        // forever.
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::filesystem::path> keepFileAside(const std::filesystem::path& path,
                                                   const char* suffix, std::string* error) {
    std::error_code ec;
    // Tries "<path><suffix>" and then ".1" through ".999". symlink_status makes even a dangling
    // link count as a taken name.
    for (int n = 0; n < 1000; ++n) {
        auto aside = path;
        aside += suffix;
        if (n > 0) aside += "." + std::to_string(n);
        if (std::filesystem::symlink_status(aside, ec).type() !=
            std::filesystem::file_type::not_found) {
            continue;
        }
        std::filesystem::rename(path, aside, ec);
        if (ec) break;
        return aside;
    }
    // If every name is taken, ec holds no error and the reason is "too many copies".
    if (error) *error = ec ? ec.message() : std::string("too many copies");
    return std::nullopt;
}

}  // namespace boutique
