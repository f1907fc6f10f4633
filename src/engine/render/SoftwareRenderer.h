#pragma once
// The headless back end: a rasteriser of our own drawing into pixels in memory, so a headless
// screenshot shows what the window shows. It draws what SDL's software renderer drew (an
// upright picture placed on whole pixels as SDL places it, straight alpha blended with SDL's
// arithmetic, nearest texels) at a fraction of the cost: triangles are clipped to the target
// before they are walked, each row is a span of fixed-point steps, clear texels at the ends of
// a picture's rows are skipped and opaque rows copied, an upright picture (two triangles making
// a rectangle) is drawn as rows without edge tests, and the frame is drawn in row bands by a
// few threads.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace boutique {

class SoftwareRenderer : public Renderer {
public:
    // Null (with a logged reason) when the size is not a sensible screen. Frames are drawn
    // in bands by the caller and `bandHelpers` threads beside it; by default one fewer than
    // the processor's cores, three at most.
    static std::unique_ptr<SoftwareRenderer> create(int widthInPixels, int heightInPixels,
                                                    std::optional<int> bandHelpers = {});
    ~SoftwareRenderer() override;

    int pixelWidth() const override;
    int pixelHeight() const override;

    std::shared_ptr<GpuTexture> createTexture(int width, int height, const std::uint8_t* rgba,
                                              int pitch) override;
    void updateTexture(GpuTexture& texture, const std::uint8_t* rgba, int pitch) override;
    std::shared_ptr<GpuTexture> createTextureFrom(
        std::shared_ptr<const PixelBuffer> pixels) override;
    void updateTextureFrom(GpuTexture& texture, std::shared_ptr<const PixelBuffer> pixels) override;
    std::shared_ptr<GpuTexture> createRenderTarget(int width, int height) override;

    void setRenderTarget(std::shared_ptr<GpuTexture> target) override;
    std::shared_ptr<GpuTexture> renderTarget() const override { return target_; }
    int targetWidth() const override;
    int targetHeight() const override;

    void clear(Color4B color) override;
    void setClipRect(std::optional<PixelRect> rect) override;
    std::optional<PixelRect> clipRect() const override { return clip_; }
    void drawTriangles(const GpuTexture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend) override;
    bool readPixels(const PixelRect& rect, std::vector<std::uint8_t>& rgba) override;
    void present() override;
    int drawCallsLastFrame() const override { return drawCallsLastFrame_; }
    // The most bands one drawing of the last frame was split into (1: the caller alone).
    int bandsLastFrame() const { return bandsLastFrame_; }

    // Pixels of a picture: straight-alpha RGBA bytes in one 32-bit word each (red in the
    // low byte), rows from the top.
    struct Pixels {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> words;  // the pixels, unless `shared` holds them
        // A picture drawn straight from its texture's buffer (never one drawn into).
        std::shared_ptr<const PixelBuffer> shared;
        const std::uint32_t* texels() const { return shared ? shared->words() : words.data(); }
        // For a picture that is not drawn into: where each row's visible texels lie (first,
        // one past the last; empty when the row is wholly transparent) and whether all of
        // them are opaque. Drawing skips the clear ends and copies opaque rows outright.
        struct Row {
            int first = 0;
            int end = 0;
            bool opaque = false;
        };
        std::vector<Row> rows;
    };

    // A corner as the rasteriser takes it: y down from the top of the target.
    struct Corner {
        float x, y;
        Color4B color;
        float u, v;
    };

    // Drawing is queued and done when the frame is finished, its pictures read or its target
    // changed, in row bands by a few threads; each band walks the whole queue in order, so
    // the picture does not depend on the number of bands.
    struct Queue;

private:
    SoftwareRenderer(int width, int height, int bandHelpers);
    Pixels& target();
    // The pending run of one texture and blend joins the queue.
    void flush();
    // Draws the queue into the current target.
    void drawQueue();

    Pixels screen_;
    std::shared_ptr<GpuTexture> target_;
    std::optional<PixelRect> clip_;
    const GpuTexture* pendingTexture_ = nullptr;
    BlendMode pendingBlend_ = BlendMode::Normal;
    std::vector<Corner> pendingCorners_;
    std::vector<int> pendingIndices_;
    std::unique_ptr<Queue> queue_;
    int drawCalls_ = 0;
    int drawCallsLastFrame_ = 0;
    int bands_ = 1;
    int bandsLastFrame_ = 1;
};

}  // namespace boutique
