#include "engine/TransitionCrossFade.h"

#include <algorithm>

#include "engine/DrawContext.h"
#include "engine/Texture.h"

namespace boutique {

TransitionCrossFade::TransitionCrossFade(float duration, std::shared_ptr<Scene> inScene)
    : TransitionScene(duration, std::move(inScene)) {}

std::uint8_t TransitionCrossFade::incomingOpacity() const {
    if (duration_ <= 0) return 255;
    float t = std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
    return static_cast<std::uint8_t>(t * 255.0f + 0.5f);
}

void TransitionCrossFade::draw(DrawContext& context) {
    Renderer& renderer = context.renderer();
    int w = renderer.targetWidth();
    int h = renderer.targetHeight();
    if (w <= 0 || h <= 0) return;
    auto fits = [&](const std::shared_ptr<Texture>& t) {
        return t && t->getPixelsWide() == w && t->getPixelsHigh() == h &&
               t->gpuTexture(renderer) != nullptr;
    };
    if (!fits(outPicture_)) outPicture_ = std::make_shared<Texture>(renderer, w, h);
    if (!fits(inPicture_)) inPicture_ = std::make_shared<Texture>(renderer, w, h);

    // Each scene is drawn whole into a picture of its own, then the two are laid one over
    // the other, so overlapping pieces of one scene do not show through each other.
    auto previous = renderer.renderTarget();
    auto drawInto = [&](const std::shared_ptr<Texture>& picture,
                        const std::shared_ptr<Scene>& scene) {
        renderer.setRenderTarget(picture->sharedGpuTexture(renderer));
        renderer.clear(Color4B{0, 0, 0, 255});
        if (scene) {
            DrawContext inner(renderer, context.worldToPixels());
            scene->visit(inner);
        }
    };
    drawInto(outPicture_, outScene_);
    drawInto(inPicture_, inScene_);
    renderer.setRenderTarget(previous);

    const Point corners[4] = {{0, 0}, {float(w), 0}, {0, float(h)}, {float(w), float(h)}};
    const Point uvs[4] = {{0, 1}, {1, 1}, {0, 0}, {1, 0}};
    // The corners are in pixels already: they go straight to the renderer.
    auto drawPicture = [&](const std::shared_ptr<Texture>& picture, std::uint8_t alpha) {
        Vertex v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = Vertex{corners[i].x, corners[i].y, Color4B{255, 255, 255, alpha}, uvs[i].x,
                          uvs[i].y};
        }
        const int indices[6] = {0, 1, 2, 2, 1, 3};
        renderer.drawTriangles(picture->gpuTexture(renderer), v, indices, BlendMode::Normal);
    };
    drawPicture(outPicture_, 255);
    drawPicture(inPicture_, incomingOpacity());
}

}  // namespace boutique
