#pragma once
// The one drawing interface of the engine. The scene graph hands it textured, coloured
// triangles in pixels with the origin at the bottom left of the current target; back ends
// turn that into their own y-down space.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/Color.h"
#include "engine/render/GpuTexture.h"
#include "engine/render/PixelBuffer.h"

namespace boutique {

enum class BlendMode {
    Normal,    // straight alpha: src * a + dst * (1 - a)
    Additive,  // src * a + dst
    None,      // replace
};

// One corner of a triangle: position in pixels (origin bottom left), colour that modulates
// the texture (or is the colour, without texture), texture coordinates in 0..1.
struct Vertex {
    float x = 0;
    float y = 0;
    Color4B color;
    float u = 0;
    float v = 0;
};

// A rectangle of whole pixels, origin bottom left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const PixelRect&) const = default;
};

class Renderer {
public:
    Renderer();
    virtual ~Renderer() = default;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Unique for each renderer made in this process: textures know when to upload again.
    std::uint64_t serial() const { return serial_; }

    // The screen (the default target), in pixels.
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;

    // Pixels are straight-alpha RGBA bytes, rows from the top, `pitch` bytes apart.
    virtual std::shared_ptr<GpuTexture> createTexture(int width, int height,
                                                      const std::uint8_t* rgba, int pitch) = 0;
    virtual void updateTexture(GpuTexture& texture, const std::uint8_t* rgba, int pitch) = 0;
    // The same from a picture's own buffer, which is never written again: a back end that
    // draws from memory keeps the buffer itself instead of a copy. These upload a copy.
    virtual std::shared_ptr<GpuTexture> createTextureFrom(
        std::shared_ptr<const PixelBuffer> pixels);
    virtual void updateTextureFrom(GpuTexture& texture, std::shared_ptr<const PixelBuffer> pixels);
    virtual std::shared_ptr<GpuTexture> createRenderTarget(int width, int height) = 0;

    // Drawing goes into `target`, or into the screen when it is null. The clip rectangle is
    // reset, as it belongs to the target.
    virtual void setRenderTarget(std::shared_ptr<GpuTexture> target) = 0;
    virtual std::shared_ptr<GpuTexture> renderTarget() const = 0;
    // Size of the current target in pixels.
    virtual int targetWidth() const = 0;
    virtual int targetHeight() const = 0;

    virtual void clear(Color4B color) = 0;
    // Drawing outside the rectangle (pixels of the current target) is dropped; nullopt ends it.
    virtual void setClipRect(std::optional<PixelRect> rect) = 0;
    virtual std::optional<PixelRect> clipRect() const = 0;

    // Triangles as index triples into `vertices`; `texture` may be null for plain colour.
    virtual void drawTriangles(const GpuTexture* texture, std::span<const Vertex> vertices,
                               std::span<const int> indices, BlendMode blend) = 0;

    // Reads a rectangle of the current target as straight RGBA bytes, rows from the top
    // (image order). Answers false when the rectangle lies outside the target.
    virtual bool readPixels(const PixelRect& rect, std::vector<std::uint8_t>& rgba) = 0;

    // Shows the frame (the window) or finishes it (the software surface).
    virtual void present() = 0;

    // Number of draw submissions to the back end since the last present (for measuring).
    virtual int drawCallsLastFrame() const = 0;

private:
    std::uint64_t serial_;
};

}  // namespace boutique
