#pragma once
// The renderer on SDL's 2D renderer (SDL_RenderGeometry). Runs of triangles of one texture
// and blend are joined into one submission. The window and the software surface back ends
// differ only in what they draw into.

#include <SDL.h>

#include <memory>
#include <optional>
#include <vector>

#include "engine/render/Renderer.h"

namespace boutique {

class SdlRenderer : public Renderer {
public:
    ~SdlRenderer() override;

    int pixelWidth() const override;
    int pixelHeight() const override;

    std::shared_ptr<GpuTexture> createTexture(int width, int height, const std::uint8_t* rgba,
                                              int pitch) override;
    void updateTexture(GpuTexture& texture, const std::uint8_t* rgba, int pitch) override;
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

    SDL_Renderer* sdlRenderer() const { return renderer_; }

protected:
    // Takes the SDL renderer over.
    explicit SdlRenderer(SDL_Renderer* renderer);
    // Kinds that own what the renderer draws into end the renderer first.
    void destroyRenderer();
    void flush();
    // SDL's software rasteriser needs turned pictures drawn as four triangles, and large
    // textured triangles cut smaller (see addTriangle).
    void setSoftwareRaster(bool software) { softwareRaster_ = software; }

private:
    // The screen's size in pixels, whatever target is set.
    void screenSize(int& w, int& h) const;
    static bool isTurnedQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
    void addQuadAsFan(int a, int b, int c, int d);
    // Queues a triangle of pending vertices, cut into four at its edges' middles while it is
    // too large for the software rasteriser.
    void addTriangle(int a, int b, int c);
    int copyVertex(int index);
    int midpoint(int a, int b);

    SDL_Renderer* renderer_;
    std::shared_ptr<bool> alive_;
    std::shared_ptr<GpuTexture> target_;
    std::optional<PixelRect> clip_;
    const GpuTexture* pendingTexture_ = nullptr;
    BlendMode pendingBlend_ = BlendMode::Normal;
    std::vector<SDL_Vertex> pendingVertices_;
    std::vector<int> pendingIndices_;
    int drawCalls_ = 0;
    int drawCallsLastFrame_ = 0;
    bool softwareRaster_ = false;
};

}  // namespace boutique
