#include "engine/PngWriter.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "foundation/FileWrite.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique::PngWriter {

namespace {

// Writes the whole file or reports why not; a file left half written is removed, so a full
// disk never leaves a truncated picture behind.
bool writeWholeFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        log(stringWithFormat("Texture: cannot save %s: %s", path.c_str(), std::strerror(errno)));
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    bool ok = writeAll(fd, bytes.data(), bytes.size());
    // Space a file system only promised shows up missing here.
    if (ok && regular) ok = ::fsync(fd) == 0;
    const int error = ok ? 0 : errno;
    ok = ::close(fd) == 0 && ok;
    if (!ok) {
        log(stringWithFormat("Texture: cannot save %s: %s", path.c_str(),
                             std::strerror(error ? error : errno)));
        if (regular) ::unlink(path.c_str());
    }
    return ok;
}

void appendPngBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    bytes->insert(bytes->end(), data, data + length);
}

void flushNothing(png_structp) {}

struct PngWriteFailure {
    char reason[200] = "cannot write PNG";
};

[[noreturn]] void onPngWriteError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngWriteFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->reason, sizeof failure->reason, "%s", message);
    png_longjmp(png, 1);
}

void onPngWriteWarning(png_structp, png_const_charp) {}

// Rows go unfiltered to zlib at a fast level: our pictures are mostly flat colour, which zlib
// finds runs in by itself, so this writes a screenshot about eight times faster than libpng's
// defaults (every filter tried on every row, level 6) for a file about a tenth larger. The
// pixels read back are the same either way.
constexpr int kPngCompressionLevel = 2;

// Writes the rows as an 8-bit RGBA, non-interlaced PNG into `bytes`; false on a libpng error.
// Everything it changes lives outside this frame, which libpng jumps back to on an error.
bool writePng(png_structp png, png_infop info, int width, int height,
              const std::vector<png_bytep>& rows, std::vector<std::uint8_t>& bytes) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &bytes, appendPngBytes, flushNothing);
    png_set_compression_level(png, kPngCompressionLevel);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encode(const std::uint8_t* pixels, int width, int height,
                                                const std::string& what) {
    PngWriteFailure failure;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, onPngWriteError,
                                              onPngWriteWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        log(stringWithFormat("Texture: cannot encode %s: out of memory", what.c_str()));
        return std::nullopt;
    }
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (std::size_t y = 0; y < rows.size(); ++y)
        rows[y] = const_cast<png_bytep>(pixels + y * stride);
    std::vector<std::uint8_t> bytes;
    // A quarter of the raw size, more than a screenshot takes, so the bytes are seldom moved.
    bytes.reserve(stride * rows.size() / 4 + 1024);
    const bool written = writePng(png, info, width, height, rows, bytes);
    png_destroy_write_struct(&png, &info);
    if (!written) {
        log(stringWithFormat("Texture: cannot encode %s: %s", what.c_str(), failure.reason));
        return std::nullopt;
    }
    return bytes;
}

bool save(const std::uint8_t* rgba, int width, int height, const std::filesystem::path& path) {
    if (width <= 0 || height <= 0) {
        log("Texture: nothing to save in " + path.string());
        return false;
    }
    // Encoded in memory first, so every failure of the write itself is ours to see.
    auto png = encode(rgba, width, height, path.string());
    return png && writeWholeFile(path, *png);
}

}  // namespace boutique::PngWriter
