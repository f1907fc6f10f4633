#include "engine/render/SdlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {

// An SDL texture that outlives its renderer is not freed twice: SDL frees it with the
// renderer, so it is only destroyed while the renderer is alive.
class SdlGpuTexture : public GpuTexture {
public:
    SdlGpuTexture(SDL_Texture* texture, int width, int height, bool target,
                  std::weak_ptr<bool> rendererAlive)
        : texture_(texture),
          width_(width),
          height_(height),
          target_(target),
          rendererAlive_(std::move(rendererAlive)) {}
    ~SdlGpuTexture() override {
        if (!rendererAlive_.expired()) SDL_DestroyTexture(texture_);
    }
    int width() const override { return width_; }
    int height() const override { return height_; }
    bool isRenderTarget() const override { return target_; }
    void setLinearFilter(bool linear) override {
        SDL_SetTextureScaleMode(texture_, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    }
    SDL_Texture* texture() const { return texture_; }

private:
    SDL_Texture* texture_;
    int width_;
    int height_;
    bool target_;
    std::weak_ptr<bool> rendererAlive_;
};

SDL_BlendMode sdlBlend(BlendMode blend) {
    switch (blend) {
        case BlendMode::Additive:
            return SDL_BLENDMODE_ADD;
        case BlendMode::None:
            return SDL_BLENDMODE_NONE;
        case BlendMode::Normal:
            break;
    }
    return SDL_BLENDMODE_BLEND;
}

// Straight RGBA bytes to the ARGB8888 words SDL's renderers blit fastest.
void toArgb(const std::uint8_t* rgba, int pitch, int width, int height, std::vector<Uint32>& out) {
    out.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(y) * pitch;
        Uint32* dst = out.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + x * 4;
            dst[x] = (Uint32(p[3]) << 24) | (Uint32(p[0]) << 16) | (Uint32(p[1]) << 8) | p[2];
        }
    }
}

}  // namespace

SdlRenderer::SdlRenderer(SDL_Renderer* renderer)
    : renderer_(renderer), alive_(std::make_shared<bool>(true)) {
    pendingVertices_.reserve(4096);
    pendingIndices_.reserve(6144);
}

SdlRenderer::~SdlRenderer() {
    destroyRenderer();
}

void SdlRenderer::destroyRenderer() {
    if (!renderer_) return;
    target_.reset();
    alive_.reset();
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
}

void SdlRenderer::screenSize(int& w, int& h) const {
    w = 0;
    h = 0;
    if (!renderer_) return;
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (!target) {
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return;
    }
    // The output size follows the target; the screen's is what is asked here.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    SDL_SetRenderTarget(renderer_, target);
}

int SdlRenderer::pixelWidth() const {
    int w = 0;
    int h = 0;
    screenSize(w, h);
    return w;
}

int SdlRenderer::pixelHeight() const {
    int w = 0;
    int h = 0;
    screenSize(w, h);
    return h;
}

int SdlRenderer::targetWidth() const {
    return target_ ? target_->width() : pixelWidth();
}

int SdlRenderer::targetHeight() const {
    return target_ ? target_->height() : pixelHeight();
}

std::shared_ptr<GpuTexture> SdlRenderer::createTexture(int width, int height,
                                                       const std::uint8_t* rgba, int pitch) {
    if (!renderer_ || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) {
        log(stringWithFormat("Renderer: cannot make a %dx%d texture: %s", width, height,
                             SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto gpu = std::make_shared<SdlGpuTexture>(texture, width, height, false, alive_);
    if (rgba) updateTexture(*gpu, rgba, pitch);
    return gpu;
}

void SdlRenderer::updateTexture(GpuTexture& texture, const std::uint8_t* rgba, int pitch) {
    auto& sdl = static_cast<SdlGpuTexture&>(texture);
    if (sdl.texture() == nullptr || !rgba) return;
    // A texture drawn earlier in the frame must be drawn with its old pixels first.
    if (pendingTexture_ == &texture) flush();
    std::vector<Uint32> argb;
    toArgb(rgba, pitch, sdl.width(), sdl.height(), argb);
    SDL_UpdateTexture(sdl.texture(), nullptr, argb.data(), sdl.width() * 4);
}

std::shared_ptr<GpuTexture> SdlRenderer::createRenderTarget(int width, int height) {
    if (!renderer_ || width <= 0 || height <= 0) return nullptr;
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_TARGET, width, height);
    if (!texture) {
        log(stringWithFormat("Renderer: cannot make a %dx%d render target: %s", width, height,
                             SDL_GetError()));
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    auto gpu = std::make_shared<SdlGpuTexture>(texture, width, height, true, alive_);
    flush();
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, texture);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    SDL_SetRenderTarget(renderer_, previous);
    if (clip_) setClipRect(clip_);
    return gpu;
}

void SdlRenderer::setRenderTarget(std::shared_ptr<GpuTexture> target) {
    if (!renderer_) return;
    if (target && !target->isRenderTarget()) {
        log("Renderer: a plain texture cannot be drawn into");
        return;
    }
    flush();
    target_ = std::move(target);
    SDL_SetRenderTarget(renderer_,
                        target_ ? static_cast<SdlGpuTexture*>(target_.get())->texture() : nullptr);
    clip_.reset();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void SdlRenderer::clear(Color4B color) {
    if (!renderer_) return;
    flush();
    SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
    SDL_RenderClear(renderer_);
}

void SdlRenderer::setClipRect(std::optional<PixelRect> rect) {
    if (!renderer_) return;
    flush();
    clip_ = rect;
    if (!rect) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{rect->x, targetHeight() - (rect->y + rect->height), rect->width, rect->height};
    if (r.w <= 0 || r.h <= 0) {
        // An empty clip shows nothing; SDL reads a zero-sized rectangle as no clip.
        r = SDL_Rect{-2, -2, 1, 1};
    }
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::drawTriangles(const GpuTexture* texture, std::span<const Vertex> vertices,
                                std::span<const int> indices, BlendMode blend) {
    if (!renderer_ || vertices.empty() || indices.empty()) return;
    if (texture != pendingTexture_ || blend != pendingBlend_) {
        flush();
        pendingTexture_ = texture;
        pendingBlend_ = blend;
    }
    const float height = static_cast<float>(targetHeight());
    int base = static_cast<int>(pendingVertices_.size());
    int count = static_cast<int>(vertices.size());
    for (const Vertex& v : vertices) {
        pendingVertices_.push_back(SDL_Vertex{SDL_FPoint{v.x, height - v.y},
                                              SDL_Color{v.color.r, v.color.g, v.color.b, v.color.a},
                                              SDL_FPoint{v.u, v.v}});
    }
    std::size_t i = 0;
    for (; i + 2 < indices.size(); i += 3) {
        int a = indices[i], b = indices[i + 1], c = indices[i + 2];
        // A bad index would read past the vertices: the triangle is dropped.
        if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
        if (softwareRaster_ && i + 5 < indices.size() && indices[i + 3] == c &&
            indices[i + 4] == b) {
            int d = indices[i + 5];
            if (d >= 0 && d < count &&
                isTurnedQuad(vertices[a], vertices[b], vertices[c], vertices[d])) {
                addQuadAsFan(base + a, base + b, base + c, base + d);
                i += 3;
                continue;
            }
        }
        addTriangle(base + a, base + b, base + c);
    }
}

namespace {
// SDL 2's software rasteriser (SDL_triangle.c) interpolates texture coordinates by
// multiplying each texel coordinate by the triangle's doubled area, both in its sub-pixel
// fixed point, in 32-bit integers. For a triangle of half a pad screen with a picture 1024
// texels wide that product passes 2^31 and wraps, which tears the picture along the
// diagonal. Triangles are cut until the product stays far below it.
constexpr double kRasterProductLimit = double(1 << 27);
}  // namespace

int SdlRenderer::midpoint(int a, int b) {
    const SDL_Vertex va = pendingVertices_[static_cast<std::size_t>(a)];
    const SDL_Vertex vb = pendingVertices_[static_cast<std::size_t>(b)];
    auto mid = [](float p, float q) { return (p + q) / 2; };
    auto midByte = [](Uint8 p, Uint8 q) { return Uint8((int(p) + int(q) + 1) / 2); };
    pendingVertices_.push_back(SDL_Vertex{
        SDL_FPoint{mid(va.position.x, vb.position.x), mid(va.position.y, vb.position.y)},
        SDL_Color{midByte(va.color.r, vb.color.r), midByte(va.color.g, vb.color.g),
                  midByte(va.color.b, vb.color.b), midByte(va.color.a, vb.color.a)},
        SDL_FPoint{mid(va.tex_coord.x, vb.tex_coord.x), mid(va.tex_coord.y, vb.tex_coord.y)}});
    return static_cast<int>(pendingVertices_.size()) - 1;
}

int SdlRenderer::copyVertex(int index) {
    const SDL_Vertex vertex = pendingVertices_[static_cast<std::size_t>(index)];
    pendingVertices_.push_back(vertex);
    return static_cast<int>(pendingVertices_.size()) - 1;
}

void SdlRenderer::addTriangle(int a, int b, int c) {
    if (softwareRaster_ && pendingTexture_) {
        const SDL_FPoint pa = pendingVertices_[static_cast<std::size_t>(a)].position;
        const SDL_FPoint pb = pendingVertices_[static_cast<std::size_t>(b)].position;
        const SDL_FPoint pc = pendingVertices_[static_cast<std::size_t>(c)].position;
        const double doubledArea = std::fabs(double(pb.x - pa.x) * double(pc.y - pa.y) -
                                             double(pb.y - pa.y) * double(pc.x - pa.x));
        const int texels = std::max(pendingTexture_->width(), pendingTexture_->height());
        if (doubledArea * double(texels) > kRasterProductLimit && doubledArea > 2) {
            const int ab = midpoint(a, b);
            const int bc = midpoint(b, c);
            const int ca = midpoint(c, a);
            addTriangle(a, ab, ca);
            addTriangle(ab, b, bc);
            addTriangle(ca, bc, c);
            // SDL's software path reads two triangles in a row that share two vertex
            // indices as a rectangle; the middle piece and the corner beside it are such a
            // rectangle and got lost that way. The middle piece gets corners of its own.
            addTriangle(copyVertex(ab), copyVertex(bc), copyVertex(ca));
            return;
        }
    }
    pendingIndices_.push_back(a);
    pendingIndices_.push_back(b);
    pendingIndices_.push_back(c);
}

bool SdlRenderer::isTurnedQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
    // Corners a, b along one edge and a, c along the other; the picture is turned when the
    // texture's u runs along the upright edge.
    bool upright = a.x == c.x && b.x == d.x && a.y == b.y && c.y == d.y;
    return upright && a.u != c.u;
}

void SdlRenderer::addQuadAsFan(int a, int b, int c, int d) {
    // SDL's software renderer draws a rectangle of two triangles as a blit, and turns the
    // picture the wrong way when the texture is turned in it; four triangles around the
    // centre are not taken for a rectangle.
    const SDL_Vertex& va = pendingVertices_[static_cast<std::size_t>(a)];
    const SDL_Vertex& vd = pendingVertices_[static_cast<std::size_t>(d)];
    const SDL_Vertex& vb = pendingVertices_[static_cast<std::size_t>(b)];
    const SDL_Vertex& vc = pendingVertices_[static_cast<std::size_t>(c)];
    SDL_Vertex centre{
        SDL_FPoint{(va.position.x + vd.position.x) / 2, (va.position.y + vd.position.y) / 2},
        va.color,
        SDL_FPoint{(vb.tex_coord.x + vc.tex_coord.x) / 2, (vb.tex_coord.y + vc.tex_coord.y) / 2}};
    int m = static_cast<int>(pendingVertices_.size());
    pendingVertices_.push_back(centre);
    addTriangle(m, a, b);
    addTriangle(m, b, d);
    addTriangle(m, d, c);
    addTriangle(m, c, a);
}

void SdlRenderer::flush() {
    if (!renderer_ || pendingIndices_.empty()) {
        pendingVertices_.clear();
        pendingIndices_.clear();
        return;
    }
    SDL_Texture* texture = nullptr;
    if (pendingTexture_) {
        texture = static_cast<const SdlGpuTexture*>(pendingTexture_)->texture();
        SDL_SetTextureBlendMode(texture, sdlBlend(pendingBlend_));
    } else {
        SDL_SetRenderDrawBlendMode(renderer_, sdlBlend(pendingBlend_));
    }
    SDL_RenderGeometry(renderer_, texture, pendingVertices_.data(),
                       static_cast<int>(pendingVertices_.size()), pendingIndices_.data(),
                       static_cast<int>(pendingIndices_.size()));
    ++drawCalls_;
    pendingVertices_.clear();
    pendingIndices_.clear();
}

bool SdlRenderer::readPixels(const PixelRect& rect, std::vector<std::uint8_t>& rgba) {
    if (!renderer_) return false;
    int tw = targetWidth();
    int th = targetHeight();
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > tw || rect.y + rect.height > th) {
        return false;
    }
    flush();
    SDL_Rect r{rect.x, th - (rect.y + rect.height), rect.width, rect.height};
    rgba.assign(static_cast<std::size_t>(rect.width) * static_cast<std::size_t>(rect.height) * 4,
                0);
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGBA32, rgba.data(), rect.width * 4) !=
        0) {
        log(stringWithFormat("Renderer: cannot read pixels: %s", SDL_GetError()));
        return false;
    }
    return true;
}

void SdlRenderer::present() {
    if (!renderer_) return;
    flush();
    SDL_RenderPresent(renderer_);
    drawCallsLastFrame_ = drawCalls_;
    drawCalls_ = 0;
}

}  // namespace boutique
