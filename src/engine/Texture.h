#pragma once
// A picture the scene graph draws: its pixels stay on the CPU (hit tests read their alpha)
// and are uploaded to the renderer when first drawn. Pixels are straight-alpha RGBA, kept in
// one buffer that a renderer drawing from memory shares. A bundled picture file is decoded
// when its pixels are first needed (drawn, hit-tested, copied), so a screen decodes only the
// pictures it shows.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/PixelBuffer.h"
#include "foundation/Geometry.h"

namespace boutique {

class Renderer;

class Texture {
public:
    // Values of the graphics library that layout files carry for texture parameters.
    static constexpr int kNearest = 0x2600;
    static constexpr int kLinear = 0x2601;
    static constexpr int kRepeat = 0x2901;
    static constexpr int kClampToEdge = 0x812F;

    struct TexParams {
        int minFilter = kLinear;
        int magFilter = kLinear;
        int wrapS = kClampToEdge;
        int wrapT = kClampToEdge;
    };

    Texture(int width, int height, std::vector<std::uint8_t> rgba);
    explicit Texture(std::shared_ptr<PixelBuffer> pixels);
    // A texture that is a render target of `renderer` (for render textures and transitions).
    Texture(Renderer& renderer, int width, int height);
    ~Texture();

    // PNG or JPEG through SDL_image; null (and a logged reason) when the file cannot be read
    // or its header declares more pixels than the picture budget (InputBudget). JPEG pictures
    // come out fully opaque.
    static std::shared_ptr<Texture> fromFile(const std::filesystem::path& path);
    // The same, but only the header is read now (size and budget checked); the pixels are
    // decoded when first needed. A file that then fails to decode leaves a clear picture of
    // the declared size (logged). For bundled pictures, which the build made.
    static std::shared_ptr<Texture> fromFileWhenNeeded(const std::filesystem::path& path);

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSizeInPixels() const { return Size(float(width_), float(height_)); }
    // In points: pixels divided by the content scale factor.
    Size getContentSize() const;

    std::span<const std::uint8_t> pixels() const;
    // Whether all the pixels have been decoded (always, but for a picture not yet needed or
    // needed down to some row only).
    bool isDecoded() const { return pending_ == nullptr; }
    // The pixel at (x, y) counted from the top-left corner; transparent outside. A picture not
    // decoded yet is decoded only down to row y (a frame high on a sheet costs its rows alone).
    Color4B pixelAt(int x, int y) const;
    void setPixels(std::vector<std::uint8_t> rgba);

    const TexParams& getTexParams() const { return params_; }
    void setTexParameters(const TexParams& params);
    void setAliasTexParameters();
    void setAntiAliasTexParameters();
    // Linear filters and repeat wrapping on both axes (tiled floors and walls).
    void setRepeatTexParameters();
    bool isPowerOfTwo() const;
    // A repeating wrap needs a power-of-two side, as it did on the device.
    bool canUseTexParameters(const TexParams& params) const;

    // The picture laid `timesX` by `timesY` times side by side (kept for the next call with
    // the same counts); null when that would exceed 4096 pixels a side.
    std::shared_ptr<Texture> repeated(int timesX, int timesY);

    bool isRenderTarget() const { return renderTarget_ != nullptr; }
    // Reads the render target back into the CPU pixels (after drawing into it).
    bool readBack(Renderer& renderer);

    // Writes the pixels as a PNG file.
    bool savePNG(const std::filesystem::path& path) const;
    // The pixels as JPEG bytes of that quality (1 to 100; the alpha is dropped); none, logged,
    // when there is nothing to encode or the encoder fails.
    std::optional<std::vector<std::uint8_t>> encodeJPEG(int quality) const;

    // The renderer's copy, uploaded or refreshed when needed.
    GpuTexture* gpuTexture(Renderer& renderer);
    std::shared_ptr<GpuTexture> sharedGpuTexture(Renderer& renderer);

private:
    struct Pending;
    // The pixels, decoded first if they are still waiting.
    const std::shared_ptr<PixelBuffer>& buffer() const;
    // Pixels whose rows down to y are decoded.
    const PixelBuffer& rowsThrough(int y) const;

    int width_ = 0;
    int height_ = 0;
    mutable std::shared_ptr<PixelBuffer> pixels_;
    mutable std::unique_ptr<Pending> pending_;  // the file's bytes, until decoded
    TexParams params_;
    std::shared_ptr<GpuTexture> gpu_;
    std::uint64_t gpuRendererSerial_ = 0;
    bool dirty_ = true;
    std::shared_ptr<GpuTexture> renderTarget_;
    std::uint64_t version_ = 0;  // counts changes of the pixels
    std::shared_ptr<Texture> repeated_;
    int repeatedX_ = 0;
    int repeatedY_ = 0;
    std::uint64_t repeatedVersion_ = 0;
};

}  // namespace boutique
