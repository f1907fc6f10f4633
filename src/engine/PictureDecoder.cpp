#include "engine/PictureDecoder.h"

#include <SDL.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/SdlImage.h"

namespace boutique::PictureDecoder {

namespace {

void setError(std::string* error, std::string reason) {
    if (error) *error = std::move(reason);
}

struct MemoryReader {
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t at = 0;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (length > reader->size - reader->at) png_error(png, "the picture is cut short");
    std::memcpy(out, reader->bytes + reader->at, length);
    reader->at += length;
}

struct PngFailure {
    char reason[200] = "unreadable PNG";
};

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
    std::snprintf(failure->reason, sizeof failure->reason, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

enum class PngResult { Decoded, Failed, NotMine };

// What the decoding keeps outside the frame that libpng jumps back to on an error, so that
// nothing the jump could leave stale lives in that frame.
struct PngWork {
    std::shared_ptr<PixelBuffer> pixels;
    std::vector<png_bytep> rows;
};

// The PNGs SDL_image turns into RGBA the plain way (no colour key): every bit depth and colour
// type without a tRNS chunk. Each is widened to 8-bit RGBA with libpng's own transforms, the
// ones SDL_image asks for (16-bit samples cut to 8, small samples spread to 8, palettes and
// greys to RGB); no gamma is applied, as SDL_image applies none.
PngResult readPng(png_structp png, png_infop info, MemoryReader& reader, PngWork& work) {
    if (setjmp(png_jmpbuf(png))) return PngResult::Failed;
    png_set_read_fn(png, &reader, readFromMemory);
    png_read_info(png, info);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) return PngResult::NotMine;
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    if (!(colorType & PNG_COLOR_MASK_ALPHA)) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "the picture does not widen to RGBA");
    work.pixels = std::make_shared<PixelBuffer>(static_cast<int>(width), static_cast<int>(height));
    work.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        work.rows[y] = work.pixels->bytes() + static_cast<std::size_t>(y) * width * 4;
    png_read_image(png, work.rows.data());
    png_read_end(png, nullptr);
    return PngResult::Decoded;
}

PngResult decodePng(const std::uint8_t* bytes, std::size_t size,
                    std::shared_ptr<PixelBuffer>& result, std::string* error) {
    PngFailure failure;
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        setError(error, "out of memory");
        return PngResult::Failed;
    }
    MemoryReader reader{bytes, size};
    PngWork work;
    const PngResult done = readPng(png, info, reader, work);
    png_destroy_read_struct(&png, &info, nullptr);
    if (done == PngResult::Failed) setError(error, failure.reason);
    if (done == PngResult::Decoded) result = std::move(work.pixels);
    return done;
}

bool isPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

}  // namespace

std::shared_ptr<PixelBuffer> decodeWithSdlImage(const std::uint8_t* bytes, std::size_t size,
                                                std::string* error) {
    const SdlImage::Functions* image = SdlImage::open(error);
    if (!image) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    SDL_Surface* loaded = stream ? image->IMG_Load_RW(stream, 1) : nullptr;
    if (!loaded) {
        setError(error, IMG_GetError());
        return nullptr;
    }
    // Converting to RGBA also makes pictures without alpha (JPEG) fully opaque and a colour
    // key clear. A picture decoded as RGBA already is read as it is.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        setError(error, SDL_GetError());
        return nullptr;
    }
    auto pixels = std::make_shared<PixelBuffer>(rgba->w, rgba->h);
    const std::size_t row = static_cast<std::size_t>(rgba->w) * 4;
    SDL_LockSurface(rgba);
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(pixels->bytes() + static_cast<std::size_t>(y) * row,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    row);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return pixels;
}

std::shared_ptr<PixelBuffer> decode(const std::uint8_t* bytes, std::size_t size,
                                    std::string* error) {
    if (isPng(bytes, size)) {
        std::shared_ptr<PixelBuffer> pixels;
        switch (decodePng(bytes, size, pixels, error)) {
            case PngResult::Decoded:
                return pixels;
            case PngResult::Failed:
                return nullptr;
            case PngResult::NotMine:
                break;
        }
    }
    return decodeWithSdlImage(bytes, size, error);
}

}  // namespace boutique::PictureDecoder
