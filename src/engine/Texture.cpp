#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "engine/Director.h"
#include "engine/render/Renderer.h"
#include "foundation/Log.h"
#include "foundation/PictureHeader.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {
bool isPowerOfTwo(int n) {
    return n > 0 && (n & (n - 1)) == 0;
}

// An SDL stream that collects what is written into a byte vector.
std::size_t appendToVector(SDL_RWops* stream, const void* data, std::size_t size,
                           std::size_t count) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1);
    const auto* from = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), from, from + size * count);
    return count;
}

Sint64 vectorStreamSize(SDL_RWops* stream) {
    return Sint64(static_cast<std::vector<std::uint8_t>*>(stream->hidden.unknown.data1)->size());
}

// Only telling where it stands: the encoder writes straight through.
Sint64 seekVectorStream(SDL_RWops* stream, Sint64 offset, int whence) {
    const Sint64 end = vectorStreamSize(stream);
    if (whence == RW_SEEK_CUR && offset == 0) return end;
    if (whence == RW_SEEK_END && offset == 0) return end;
    if (whence == RW_SEEK_SET && offset == end) return end;
    return SDL_SetError("a picture being encoded cannot be rewound");
}

std::size_t readVectorStream(SDL_RWops*, void*, std::size_t, std::size_t) {
    return 0;
}

int closeVectorStream(SDL_RWops* stream) {
    SDL_FreeRW(stream);
    return 0;
}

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
    std::size_t written = 0;
    bool ok = true;
    while (ok && written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) written += static_cast<std::size_t>(n);
    }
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
}  // namespace

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    std::size_t expected = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
    if (width_ < 0 || height_ < 0 || pixels_.size() != expected) {
        log(stringWithFormat("Texture: %dx%d needs %zu bytes of pixels, got %zu", width_, height_,
                             expected, pixels_.size()));
        pixels_.assign(expected, 0);
    }
}

Texture::Texture(Renderer& renderer, int width, int height) : width_(width), height_(height) {
    renderTarget_ = renderer.createRenderTarget(width, height);
    gpuRendererSerial_ = renderer.serial();
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    dirty_ = false;
}

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::fromFile(const std::filesystem::path& path) {
    // The header is checked against the picture budget before SDL_image allocates a pixel.
    Data bytes;
    if (!PictureHeader::readFile(path.string(), &bytes)) return nullptr;
    SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_Surface* loaded = stream ? IMG_Load_RW(stream, 1) : nullptr;
    if (loaded && !PictureHeader::withinBudget({loaded->w, loaded->h})) {
        log(stringWithFormat("Texture: %s decodes larger than its header; refused", path.c_str()));
        SDL_FreeSurface(loaded);
        return nullptr;
    }
    if (!loaded) {
        log(stringWithFormat("Texture: cannot read %s: %s", path.c_str(), IMG_GetError()));
        return nullptr;
    }
    // Converting to RGBA also makes pictures without alpha (JPEG) fully opaque. A picture
    // decoded as RGBA already (most PNGs) is read as it is.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (!rgba) {
        log(stringWithFormat("Texture: cannot convert %s: %s", path.c_str(), SDL_GetError()));
        return nullptr;
    }
    int w = rgba->w;
    int h = rgba->h;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    SDL_LockSurface(rgba);
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    static_cast<std::size_t>(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(w, h, std::move(pixels));
}

Size Texture::getContentSize() const {
    float scale = Director::current() ? Director::current()->getContentScaleFactor() : 1.0f;
    return Size(float(width_) / scale, float(height_) / scale);
}

Color4B Texture::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color4B{0, 0, 0, 0};
    const std::uint8_t* p =
        pixels_.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                          static_cast<std::size_t>(x)) *
                             4;
    return Color4B{p[0], p[1], p[2], p[3]};
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    if (rgba.size() != pixels_.size()) {
        log(stringWithFormat("Texture: new pixels do not fit %dx%d; ignored", width_, height_));
        return;
    }
    pixels_ = std::move(rgba);
    dirty_ = true;
    ++version_;
}

void Texture::setTexParameters(const TexParams& params) {
    params_ = params;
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
    if (params.wrapS != kClampToEdge && !boutique::isPowerOfTwo(width_)) return false;
    if (params.wrapT != kClampToEdge && !boutique::isPowerOfTwo(height_)) return false;
    return true;
}

std::shared_ptr<Texture> Texture::repeated(int timesX, int timesY) {
    constexpr int kMaxSide = 4096;
    if (timesX < 1 || timesY < 1 || width_ <= 0 || height_ <= 0) return nullptr;
    if (repeated_ && repeatedX_ == timesX && repeatedY_ == timesY && repeatedVersion_ == version_) {
        return repeated_;
    }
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
        const std::uint8_t* src = pixels_.data() + static_cast<std::size_t>(y % height_) * row;
        std::uint8_t* dst =
            pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
        for (int i = 0; i < timesX; ++i) std::memcpy(dst + i * row, src, row);
    }
    repeated_ = std::make_shared<Texture>(w, h, std::move(pixels));
    repeated_->setTexParameters({params_.minFilter, params_.magFilter, kClampToEdge, kClampToEdge});
    repeatedX_ = timesX;
    repeatedY_ = timesY;
    repeatedVersion_ = version_;
    return repeated_;
}

bool Texture::readBack(Renderer& renderer) {
    if (!renderTarget_) return false;
    auto previous = renderer.renderTarget();
    renderer.setRenderTarget(renderTarget_);
    std::vector<std::uint8_t> pixels;
    bool ok = renderer.readPixels(PixelRect{0, 0, width_, height_}, pixels);
    renderer.setRenderTarget(previous);
    if (ok) {
        pixels_ = std::move(pixels);
        ++version_;
    }
    return ok;
}

namespace {
// The pixels as a surface handed to `encoder`, which writes into the returned bytes; none
// (logged under `what`) when the encoder fails.
template <class Encoder>
std::optional<std::vector<std::uint8_t>> encodePixels(const std::vector<std::uint8_t>& pixels,
                                                      int width, int height,
                                                      const std::string& what, Encoder encoder) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(pixels.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA32);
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
    stream->hidden.unknown.data1 = &bytes;
    int result = encoder(surface, stream);
    SDL_FreeSurface(surface);
    if (result != 0 || bytes.empty()) {
        log(stringWithFormat("Texture: cannot encode %s: %s", what.c_str(), IMG_GetError()));
        return std::nullopt;
    }
    return bytes;
}
}  // namespace

bool Texture::savePNG(const std::filesystem::path& path) const {
    if (width_ <= 0 || height_ <= 0) {
        log("Texture: nothing to save in " + path.string());
        return false;
    }
    // Encoded in memory first, so every failure of the write itself is ours to see.
    auto png = encodePixels(
        pixels_, width_, height_, path.string(),
        [](SDL_Surface* surface, SDL_RWops* stream) { return IMG_SavePNG_RW(surface, stream, 1); });
    return png && writeWholeFile(path, *png);
}

std::optional<std::vector<std::uint8_t>> Texture::encodeJPEG(int quality) const {
    if (width_ <= 0 || height_ <= 0) {
        log("Texture: no picture to encode as JPEG");
        return std::nullopt;
    }
    quality = std::clamp(quality, 1, 100);
    return encodePixels(pixels_, width_, height_, "a JPEG picture",
                        [quality](SDL_Surface* surface, SDL_RWops* stream) {
                            return IMG_SaveJPG_RW(surface, stream, 1, quality);
                        });
}

GpuTexture* Texture::gpuTexture(Renderer& renderer) {
    return sharedGpuTexture(renderer).get();
}

std::shared_ptr<GpuTexture> Texture::sharedGpuTexture(Renderer& renderer) {
    if (renderTarget_) {
        return gpuRendererSerial_ == renderer.serial() ? renderTarget_ : nullptr;
    }
    if (width_ <= 0 || height_ <= 0) return nullptr;
    if (!gpu_ || gpuRendererSerial_ != renderer.serial()) {
        gpu_ = renderer.createTexture(width_, height_, pixels_.data(), width_ * 4);
        gpuRendererSerial_ = renderer.serial();
        dirty_ = false;
        if (gpu_) gpu_->setLinearFilter(params_.magFilter != kNearest);
    } else if (dirty_) {
        renderer.updateTexture(*gpu_, pixels_.data(), width_ * 4);
        dirty_ = false;
    }
    return gpu_;
}

}  // namespace boutique
