/*
 * Draws into a texture sized in points and scaled to pixels. Between begin() and end() the
 * renderer is pointed at the texture, and the earlier target and clip rectangle are saved, then
 * put back at the end. Pixels are read back from the renderer only when needed: begin() marks them
 * stale, and no read happens while drawing.
 */
#include "engine/RenderTexture.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

namespace {
// Clamps first, then rounds: 0.5 gives lround(127.5) = 128, and 1.2 clamps to 1 and gives 255.
std::uint8_t toByte(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}
}  // namespace

RenderTexture::RenderTexture() = default;

// If the picture is still being drawn, end() puts back the renderer's earlier target and clip.
RenderTexture::~RenderTexture() {
    if (context_) end();
}

std::shared_ptr<RenderTexture> RenderTexture::renderTextureWithWidthHeight(int width, int height) {
    Renderer* renderer = Director::get().getRenderer();
    if (!renderer || width <= 0 || height <= 0) {
        log(stringWithFormat("Render texture: cannot make a %dx%d picture", width, height));
        return nullptr;
    }
    float scale = Director::get().getContentScaleFactor();
    // At a content scale of 2, a 100-point width becomes a 200-pixel texture.
    int pw = int(std::lround(float(width) * scale));
    int ph = int(std::lround(float(height) * scale));
    auto texture = std::make_shared<Texture>(*renderer, pw, ph);
    if (!texture->isRenderTarget() || !texture->gpuTexture(*renderer)) {
        log(stringWithFormat("Render texture: the renderer has no %dx%d target", pw, ph));
        return nullptr;
    }
    auto rt = std::make_shared<RenderTexture>();
    rt->texture_ = texture;
    rt->setContentSize(Size(float(width), float(height)));
    rt->sprite_ = Sprite::createWithTexture(texture);
    rt->sprite_->setPosition(Point(float(width) / 2, float(height) / 2));
    rt->addChild(rt->sprite_);
    // Starts fully transparent, all four channels 0.
    rt->clear(0, 0, 0, 0);
    return rt;
}

void RenderTexture::begin() {
    Renderer* renderer = Director::get().getRenderer();
    // A second begin() while drawing does nothing, so the saved target stays the one from before
    // the first begin().
    if (!renderer || !texture_ || context_) return;
    previousTarget_ = renderer->renderTarget();
    previousClip_ = renderer->clipRect();
    renderer->setRenderTarget(texture_->sharedGpuTexture(*renderer));
    float scale = Director::get().getContentScaleFactor();
    // Scaling by the content factor lets nodes placed in points land on the matching pixels.
    context_.emplace(*renderer, AffineTransform::scaling(scale, scale));
    pixelsCurrent_ = false;
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    if (!context_) return;
    context_->renderer().clear(Color4B{toByte(r), toByte(g), toByte(b), toByte(a)});
}

void RenderTexture::clear(float r, float g, float b, float a) {
    beginWithClear(r, g, b, a);
    end();
}

void RenderTexture::end() {
    if (!context_) return;
    // The batch is flushed while the picture is still the target, so its drawing reaches the
    // picture before the renderer switches back.
    context_->endBatch();
    Renderer& renderer = context_->renderer();
    context_.reset();
    renderer.setRenderTarget(previousTarget_);
    renderer.setClipRect(previousClip_);
    previousTarget_.reset();
}

void RenderTexture::visitNode(Node& node) {
    if (context_) node.visit(*context_);
}

bool RenderTexture::readBackIfNeeded() {
    if (pixelsCurrent_) return true;
    Renderer* renderer = Director::get().getRenderer();
    // Reading is refused while drawing; pixelsCurrent_ stays false, so a later call tries again.
    if (!renderer || !texture_ || context_) return false;
    pixelsCurrent_ = texture_->readBack(*renderer);
    return pixelsCurrent_;
}

Color4B RenderTexture::readPixel(int x, int y) {
    if (!readBackIfNeeded()) return Color4B{0, 0, 0, 0};
    // Rows are flipped: y = 0 maps to texture row getPixelsHigh() - 1.
    return texture_->pixelAt(x, texture_->getPixelsHigh() - 1 - y);
}

bool RenderTexture::saveBuffer(const std::filesystem::path& pngPath) {
    if (!readBackIfNeeded()) return false;
    return texture_->savePNG(pngPath);
}

}  // namespace boutique
