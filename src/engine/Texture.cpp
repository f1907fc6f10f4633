/*
 * Holds a picture's straight-alpha RGBA pixels on the CPU and decodes a bundled file lazily.
 * fromFileWhenNeeded keeps only the file's bytes and header size in a Pending record. pixelAt
 * decodes rows down to the row it reads, through rowsThrough, and buffer() finishes or performs
 * the whole decoding the first time all the pixels are needed, replacing the record with pixels_.
 * setPixels and readBack bump version_, which makes repeated() rebuild its cached tiling;
 * setPixels also sets dirty_, which makes sharedGpuTexture refresh the renderer's copy. That copy
 * is tied to the renderer's serial, so a different renderer gets a fresh upload.
 */
#include "engine/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Director.h"
#include "engine/PictureDecoder.h"
#include "engine/PngWriter.h"
#include "engine/SdlImage.h"
#include "engine/render/Renderer.h"
#include "foundation/Log.h"
#include "foundation/PictureHeader.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {
// A power of two has a single set bit, so clearing the lowest one with n & (n - 1) leaves zero: 64
// & 63 is 0, while 48 & 47 is 32; zero and negative sides are refused first.
bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// An SDL stream that collects what is written into a byte vector.
std::size_t appendToVector(SDL_RWops* stream, const void* data, std::size_t size,
                           std::size_t count) {
    // data1 is the vector encodePixels points the stream at; all size * count bytes are appended,
    // and returning count reports every item as written.
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
    return count;
}

// The size is how much has been written so far.
Sint64 vectorStreamSize(SDL_RWops* stream) {
    return Sint64(static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1)->size());
}

// Only telling where it stands: the encoder writes straight through.
Sint64 seekVectorStream(SDL_RWops* stream, Sint64 offset, int whence) {
    const Sint64 end = vectorStreamSize(stream);
    // The only positions answered are the current end, asked as current plus 0, end plus 0 or set
    // to the end; any other move fails, since SDL_SetError returns -1.
    if (whence == RW_SEEK_CUR && offset == 0) return end;
    if (whence == RW_SEEK_END && offset == 0) return end;
    if (whence == RW_SEEK_SET && offset == end) return end;
    return SDL_SetError("a picture being encoded cannot be rewound");
}

// Nothing can be read back; 0 items reads as the end of the stream.
std::size_t readVectorStream(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}

// Called when the encoder closes the stream (encodeJPEG passes 1 so that it does); only the stream
// record is freed, and the byte vector stays with encodePixels.
int closeVectorStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

}  // namespace

namespace {
// A buffer holding a copy of the bytes.
std::shared_ptr<PixelBuffer> bufferOf(int width, int height,
                                      const std::vector<std::uint8_t>& rgba) {
    auto buffer = std::make_shared<PixelBuffer>(width, height);
    // An empty vector leaves the buffer as its constructor made it; otherwise rgba must hold
    // byteSize bytes, which every caller checks or builds.
    if (!rgba.empty()) std::memcpy(buffer->bytes(), rgba.data(), buffer->byteSize());
    return buffer;
}

// The pixels of a picture file's bytes, or null (logged under the path); a picture that
// decodes larger than the budget is refused.
std::shared_ptr<PixelBuffer> decodeFile(const Data& bytes, const std::filesystem::path& path) {
    std::string error;
    auto pixels = PictureDecoder::decode(bytes.data(), bytes.size(), &error);
    // The header already passed the budget, so a picture that decodes past it has a body that
    // disagrees with its header. A null result skips this test and logs the decoder's error
    // instead.
    if (pixels && !PictureHeader::withinBudget({pixels->width(), pixels->height()})) {
        log(stringWithFormat("Texture: %s decodes larger than its header; refused", path.c_str()));
        return nullptr;
    }
    if (!pixels) log(stringWithFormat("Texture: cannot read %s: %s", path.c_str(), error.c_str()));
    return pixels;
}
}  // namespace

// A picture file read but not decoded yet, or decoded down to some row only.
struct Texture::Pending {
    Data bytes;
    std::filesystem::path path;
    // The rows decoded so far, once a pixel was read before the whole picture was needed.
    std::unique_ptr<PictureDecoder::PngRows> rows;
    // Opening a row decoder is tried once, so a file that cannot be read by rows is not reopened
    // on every pixelAt.
    bool rowsTried = false;
};

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height) {
    // Negative sides count as 0, so the product cannot wrap; a 2x3 picture needs 2 * 3 * 4 = 24
    // bytes.
    std::size_t expected = static_cast<std::size_t>(std::max(width_, 0)) *
                           static_cast<std::size_t>(std::max(height_, 0)) * 4;
    if (width_ < 0 || height_ < 0 || rgba.size() != expected) {
        log(stringWithFormat("Texture: %dx%d needs %zu bytes of pixels, got %zu", width_, height_,
                             expected, rgba.size()));
        // A wrong size still gives a buffer of the stated size, filled with 0, so the sides and
        // the pixels agree.
        pixels_ = PixelBuffer::filled(width_, height_, 0);
        return;
    }
    pixels_ = bufferOf(width_, height_, rgba);
}

// A null buffer gives a 0x0 texture; fromFileWhenNeeded uses this and then sets the sides from the
// header.
Texture::Texture(std::shared_ptr<PixelBuffer> pixels)
    : width_(pixels ? pixels->width() : 0),
      height_(pixels ? pixels->height() : 0),
      pixels_(pixels ? std::move(pixels) : PixelBuffer::filled(0, 0, 0)) {}

// The pixels live in the render target, so there is nothing to upload (dirty_ false). The CPU copy
// stays zero until readBack, and the serial lets sharedGpuTexture hand the target only to the
// renderer that made it.
Texture::Texture(Renderer& renderer, int width, int height) : width_(width), height_(height) {
    renderTarget_ = renderer.createRenderTarget(width, height);
    gpuRendererSerial_ = renderer.serial();
    pixels_ = PixelBuffer::filled(width, height, 0);
    dirty_ = false;
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& path) {
    // The header is checked against the picture budget before the decoder allocates a pixel.
    Data bytes;
    if (!PictureHeader::readFile(path.string(), &bytes)) return nullptr;
    auto pixels = decodeFile(bytes, path);
    return pixels ? std::make_shared<Texture>(std::move(pixels)) : nullptr;
}

std::shared_ptr<Texture> Texture::fromFileWhenNeeded(const std::filesystem::path& path) {
    Data bytes;
    PictureSize size;
    if (!PictureHeader::readFile(path.string(), &bytes, &size)) return nullptr;
    auto texture = std::make_shared<Texture>(nullptr);
    // The sides come from the header now, so sizes and bounds tests work before any pixel is
    // decoded.
    texture->width_ = size.width;
    texture->height_ = size.height;
    texture->pending_ = std::make_unique<Pending>(Pending{std::move(bytes), path, nullptr, false});
    return texture;
}

const std::shared_ptr<PixelBuffer>& Texture::buffer() const {
    if (!pending_) return pixels_;
    // Moving the record out first makes isDecoded true and means decoding is tried only once: a
    // failure leaves a zero-filled picture of the header's size, not a retry. The bytes are freed
    // on return.
    const std::unique_ptr<Pending> pending = std::move(pending_);
    std::shared_ptr<PixelBuffer> pixels;
    if (pending->rows) {
        // Going on from the rows a pixel's reading decoded.
        std::string error;
        pixels = pending->rows->finish(&error);
        if (!pixels)
            log(stringWithFormat("Texture: cannot read %s: %s", pending->path.c_str(),
                                 error.c_str()));
        pixels_ = pixels ? std::move(pixels) : PixelBuffer::filled(width_, height_, 0);
        return pixels_;
    }
    pixels = decodeFile(pending->bytes, pending->path);
    // The whole decoding must match the header's sides that width_ and height_ already report; a
    // mismatch is refused like a failure.
    if (pixels && (pixels->width() != width_ || pixels->height() != height_)) {
        log(stringWithFormat("Texture: %s decodes to %dx%d, not the %dx%d of its header",
                             pending->path.c_str(), pixels->width(), pixels->height(), width_,
                             height_));
        pixels.reset();
    }
    pixels_ = pixels ? std::move(pixels) : PixelBuffer::filled(width_, height_, 0);
    return pixels_;
}

std::span<const std::uint8_t> Texture::pixels() const {
    // Forces the whole decoding of a pending picture.
    const PixelBuffer& b = *buffer();
    return {b.bytes(), b.byteSize()};
}

Size Texture::getContentSize() const {
    // 200 pixels at a scale of 2 are 100 points; without a Director the scale is 1.
    float scale = Director::current() ? Director::current()->getContentScaleFactor() : 1.0f;
    return Size(float(width_) / scale, float(height_) / scale);
}

const PixelBuffer& Texture::rowsThrough(int y) const {
    if (pending_) {
        Pending& pending = *pending_;
        if (!pending.rowsTried) {
            pending.rowsTried = true;
            pending.rows =
                PictureDecoder::PngRows::open(pending.bytes.data(), pending.bytes.size());
            // A body that disagrees with its header is left to the whole decoding, which refuses
            // it.
            if (pending.rows &&
                (pending.rows->width() != width_ || pending.rows->height() != height_))
                pending.rows.reset();
        }
        // Asks for y + 1 rows, enough to hold row y counted from 0. If the rows cannot be read,
        // buffer() decodes the whole file and clears the pending record.
        if (pending.rows && pending.rows->readTo(y + 1)) return pending.rows->pixels();
        // A broken file, or one not read by rows: decoded whole (and refused whole, logged).
    }
    return *buffer();
}

Color4B Texture::pixelAt(int x, int y) const {
    // Checked before rowsThrough, so a pixel outside decodes nothing.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B{0, 0, 0, 0};
    // Row-major, 4 bytes a pixel: in a picture 10 wide, (3, 2) starts at (2 * 10 + 3) * 4 = 92.
    const std::uint8_t* p =
        rowsThrough(y).bytes() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                                  static_cast<std::size_t>(x)) *
                                     4;
    return Color4B{p[0], p[1], p[2], p[3]};
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    if (rgba.size() != static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4) {
        log(stringWithFormat("Texture: new pixels do not fit %dx%d; ignored", width_, height_));
        return;
    }
    // A new buffer: the old one may still be drawn from.
    pending_.reset();
    pixels_ = bufferOf(width_, height_, rgba);
    // dirty_ makes the next sharedGpuTexture refresh the renderer's copy, and version_ makes
    // repeated() rebuild.
    dirty_ = true;
    ++version_;
}

void Texture::setTexParameters(const TexParams& params) {
    params_ = params;
    // Only the magnification filter chooses linear or nearest for the renderer; the wrap values
    // are only stored.
    bool linear = params_.magFilter != kNearest;
    if (gpu_) gpu_->setLinearFilter(linear);
    if (renderTarget_) renderTarget_->setLinearFilter(linear);
}

void Texture::setAliasTexParameters() {
    TexParams p = params_;
    p.minFilter = p.magFilter = kNearest;
    setTexParameters(p);
}

void Texture::setAntiAliasTexParameters() {
    TexParams p = params_;
    p.minFilter = p.magFilter = kLinear;
    setTexParameters(p);
}

void Texture::setRepeatTexParameters() {
    setTexParameters({kLinear, kLinear, kRepeat, kRepeat});
}

bool Texture::isPowerOfTwo() const {
    return boutique::isPowerOfTwo(width_) && boutique::isPowerOfTwo(height_);
}

bool Texture::canUseTexParameters(const TexParams& params) const {
    // A 64x48 picture can repeat across but not down, since 48 is not a power of two.
    if (params.wrapS != kClampToEdge && !boutique::isPowerOfTwo(width_)) return false;
    if (params.wrapT != kClampToEdge && !boutique::isPowerOfTwo(height_)) return false;
    return true;
}

std::shared_ptr<Texture> Texture::repeated(int timesX, int timesY) {
    constexpr int kMaxSide = 4096;
    if (timesX < 1 || timesY < 1 || width_ <= 0 || height_ <= 0) return nullptr;
    // The cached tiling is reused only for the same counts and unchanged pixels.
    if (repeated_ && repeatedX_ == timesX && repeatedY_ == timesY && repeatedVersion_ == version_) {
        return repeated_;
    }
    // Multiplied as long long so a large count cannot overflow an int; a 100x50 picture by 3 x 2
    // is 300x100, within 4096.
    if (static_cast<long long>(width_) * timesX > kMaxSide ||
        static_cast<long long>(height_) * timesY > kMaxSide) {
        log(stringWithFormat("Texture: repeating %dx%d by %d x %d is too large; drawn clamped",
                             width_, height_, timesX, timesY));
        return nullptr;
    }
    int w = width_ * timesX;
    int h = height_ * timesY;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    const std::size_t row = static_cast<std::size_t>(width_) * 4;
    for (int y = 0; y < h; ++y) {
        // Output row y repeats source row y % height_, copied timesX times side by side along the
        // row.
        const std::uint8_t* src = buffer()->bytes() + static_cast<std::size_t>(y % height_) * row;
        std::uint8_t* dst =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        for (int i = 0; i < timesX; ++i) std::memcpy(dst + i * row, src, row);
    }
    repeated_ = std::make_shared<Texture>(w, h, std::move(pixels));
    // The tiling is already in the pixels, so the copy clamps while keeping this texture's
    // filters.
    repeated_->setTexParameters({params_.minFilter, params_.magFilter, kClampToEdge, kClampToEdge});
    repeatedX_ = timesX;
    repeatedY_ = timesY;
    repeatedVersion_ = version_;
    return repeated_;
}

bool Texture::readBack(Renderer& renderer) {
    if (!renderTarget_) return false;
    auto previous = renderer.renderTarget();
    // The renderer's current target is restored afterwards so drawing carries on where it was.
    renderer.setRenderTarget(renderTarget_);
    std::vector<std::uint8_t> pixels;
    bool ok = renderer.readPixels(PixelRect{0, 0, width_, height_}, pixels);
    renderer.setRenderTarget(previous);
    if (ok) {
        // Read pixels replace any pending file, and version_ makes repeated() rebuild.
        pending_.reset();
        pixels_ = bufferOf(width_, height_, pixels);
        ++version_;
    }
    return ok;
}

namespace {
// The pixels as a surface handed to `encoder`, which writes into the returned bytes; none
// (logged under `what`) when the encoder fails.
template <class Encoder>
std::optional<std::vector<std::uint8_t>> encodePixels(const std::uint8_t* pixels, int width,
                                                      int height, const std::string& what,
                                                      Encoder encoder) {
    // The surface uses the pixels in place, without a copy, 4 bytes a pixel per row; the cast only
    // satisfies SDL's signature.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(pixels), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log(stringWithFormat("Texture: cannot encode %s: %s", what.c_str(), SDL_GetError()));
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        log(stringWithFormat("Texture: cannot encode %s: %s", what.c_str(), SDL_GetError()));
        return std::nullopt;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    stream->size = vectorStreamSize;
    stream->seek = seekVectorStream;
    stream->read = readVectorStream;
    stream->write = appendToVector;
    stream->close = closeVectorStream;
    // Writes land in the local vector through appendToVector.
    stream->hidden.unknown.data1 = &bytes;
    int result = encoder(surface, stream);
    SDL_FreeSurface(surface);
    // An encoder that reports success yet writes nothing is also a failure.
    if (result != 0 || bytes.empty()) {
        log(stringWithFormat("Texture: cannot encode %s: %s", what.c_str(), SDL_GetError()));
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

bool Texture::savePNG(const std::filesystem::path& path) const {
    // A picture with no pixels is refused before the writer is called.
    if (width_ <= 0 || height_ <= 0) {
        log("Texture: nothing to save in " + path.string());
        return false;
    }
    return PngWriter::save(buffer()->bytes(), width_, height_, path);
}

std::optional<std::vector<std::uint8_t>> Texture::encodeJPEG(int quality) const {
    if (width_ <= 0 || height_ <= 0) {
        log("Texture: no picture to encode as JPEG");
        return std::nullopt;
    }
    std::string error;
    const SdlImage::Functions* image = SdlImage::open(&error);
    if (!image) {
        log("Texture: cannot encode a JPEG picture: " + error);
        return std::nullopt;
    }
    // Out-of-range qualities are pulled in: 0 becomes 1 and 150 becomes 100.
    quality = std::clamp(quality, 1, 100);
    return encodePixels(buffer()->bytes(), width_, height_, "a JPEG picture",
                        [image, quality](SDL_Surface* surface, SDL_RWops* stream) {
                            return image->IMG_SaveJPG_RW(surface, stream, 1, quality);
                        });
}

GpuTexture* Texture::gpuTexture(Renderer& renderer) {
    return sharedGpuTexture(renderer).get();
}

std::shared_ptr<GpuTexture> Texture::sharedGpuTexture(Renderer& renderer) {
    if (renderTarget_) {
        // A render target is handed only to the renderer that created it; any other renderer gets
        // null.
        return gpuRendererSerial_ == renderer.serial() ? renderTarget_ : nullptr;
    }
    if (width_ <= 0 || height_ <= 0) return nullptr;
    // A first draw or a different renderer uploads the whole buffer and applies the filter;
    // otherwise changed pixels are refreshed in the existing copy.
    if (!gpu_ || gpuRendererSerial_ != renderer.serial()) {
        gpu_ = renderer.createTextureFrom(buffer());
        gpuRendererSerial_ = renderer.serial();
        dirty_ = false;
        if (gpu_) gpu_->setLinearFilter(params_.magFilter != kNearest);
    } else if (dirty_) {
        renderer.updateTextureFrom(*gpu_, buffer());
        dirty_ = false;
    }
    return gpu_;
}

}  // namespace boutique
