#include "engine/PictureDecoder.h"

#include <SDL.h>
#include <png.h>

#include <algorithm>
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

enum class PngResult { Decoded, Failed, NotMine };

bool isPng(const std::uint8_t* bytes, std::size_t size) {
    return size >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

}  // namespace

// libpng's reader of one file, the rows it has decoded so far and why it failed. Every call
// into libpng sets its jump back in the function making it, and that function keeps nothing
// the jump could leave stale: what lives past a call lives here.
struct PngRows::State {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    char reason[200] = "unreadable PNG";
    std::shared_ptr<PixelBuffer> pixels;
    int width = 0;
    int height = 0;
    int read = 0;
    bool interlaced = false;
    bool failed = false;
    std::vector<png_bytep> rows;

    ~State() { png_destroy_read_struct(&png, &info, nullptr); }
};

namespace {

using PngState = PngRows::State;

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* work = static_cast<PngState*>(png_get_io_ptr(png));
    if (length > work->size - work->at) png_error(png, "the picture is cut short");
    std::memcpy(out, work->bytes + work->at, length);
    work->at += length;
}

[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    auto* work = static_cast<PngState*>(png_get_error_ptr(png));
    std::snprintf(work->reason, sizeof work->reason, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The PNGs SDL_image turns into RGBA the plain way (no colour key): every bit depth and colour
// type without a tRNS chunk. Each is widened to 8-bit RGBA with libpng's own transforms, the
// ones SDL_image asks for (16-bit samples cut to 8, small samples spread to 8, palettes and
// greys to RGB); no gamma is applied, as SDL_image applies none.
PngResult startPng(PngState& work) {
    png_structp png = work.png;
    png_infop info = work.info;
    if (setjmp(png_jmpbuf(png))) return PngResult::Failed;
    png_set_read_fn(png, &work, readFromMemory);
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
    work.interlaced = png_set_interlace_handling(png) > 1;
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        png_error(png, "the picture does not widen to RGBA");
    work.width = static_cast<int>(width);
    work.height = static_cast<int>(height);
    work.pixels = std::make_shared<PixelBuffer>(work.width, work.height);
    return PngResult::Decoded;
}

// A reader of the PNG, its header read; none when the file is no PNG this decoder reads (or
// failed, the reason in *error).
PngResult openPng(const std::uint8_t* bytes, std::size_t size, std::unique_ptr<PngState>& out,
                  std::string* error) {
    if (!isPng(bytes, size)) return PngResult::NotMine;
    auto work = std::make_unique<PngState>();
    work->bytes = bytes;
    work->size = size;
    work->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, work.get(), onPngError, onPngWarning);
    work->info = work->png ? png_create_info_struct(work->png) : nullptr;
    if (!work->info) {
        setError(error, "out of memory");
        return PngResult::Failed;
    }
    const PngResult started = startPng(*work);
    if (started == PngResult::Failed) setError(error, work->reason);
    if (started == PngResult::Decoded) out = std::move(work);
    return started;
}

// Rows read on until `rows` are (an interlaced picture whole: its first rows are only done
// with its last pass); false once the file fails.
bool readRows(PngState& work, int rows) {
    if (work.failed) return false;
    rows = std::min(rows, work.height);
    if (rows <= work.read) return true;
    if (setjmp(png_jmpbuf(work.png))) {
        work.failed = true;
        return false;
    }
    const std::size_t stride = static_cast<std::size_t>(work.width) * 4;
    if (work.interlaced) {
        work.rows.resize(static_cast<std::size_t>(work.height));
        for (int y = 0; y < work.height; ++y)
            work.rows[static_cast<std::size_t>(y)] =
                work.pixels->bytes() + static_cast<std::size_t>(y) * stride;
        png_read_image(work.png, work.rows.data());
        work.read = work.height;
        return true;
    }
    for (; work.read < rows; ++work.read)
        png_read_row(work.png, work.pixels->bytes() + static_cast<std::size_t>(work.read) * stride,
                     nullptr);
    return true;
}

bool readEnd(PngState& work) {
    if (!readRows(work, work.height)) return false;
    if (setjmp(png_jmpbuf(work.png))) {
        work.failed = true;
        return false;
    }
    png_read_end(work.png, nullptr);
    return true;
}

}  // namespace

PngRows::PngRows(std::unique_ptr<State> state) : state_(std::move(state)) {}

PngRows::~PngRows() = default;

std::unique_ptr<PngRows> PngRows::open(const std::uint8_t* bytes, std::size_t size) {
    std::unique_ptr<State> state;
    if (openPng(bytes, size, state, nullptr) != PngResult::Decoded) return nullptr;
    return std::make_unique<PngRows>(std::move(state));
}

int PngRows::width() const {
    return state_->width;
}

int PngRows::height() const {
    return state_->height;
}

int PngRows::rowsRead() const {
    return state_->read;
}

bool PngRows::readTo(int rows, std::string* error) {
    if (readRows(*state_, rows)) return true;
    setError(error, state_->reason);
    return false;
}

const PixelBuffer& PngRows::pixels() const {
    return *state_->pixels;
}

std::shared_ptr<PixelBuffer> PngRows::finish(std::string* error) {
    if (!readEnd(*state_)) {
        setError(error, state_->reason);
        return nullptr;
    }
    return state_->pixels;
}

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
    std::unique_ptr<PngRows::State> png;
    switch (openPng(bytes, size, png, error)) {
        case PngResult::Decoded:
            return PngRows(std::move(png)).finish(error);
        case PngResult::Failed:
            return nullptr;
        case PngResult::NotMine:
            break;
    }
    return decodeWithSdlImage(bytes, size, error);
}

}  // namespace boutique::PictureDecoder
