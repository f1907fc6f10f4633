#include "engine/render/Renderer.h"

namespace boutique {

namespace {
// Renderers are made on the main thread only (the window's, the headless runner's, the tests').
std::uint64_t nextSerial = 1;
}  // namespace

Renderer::Renderer() : serial_(nextSerial++) {}

std::shared_ptr<GpuTexture> Renderer::createTextureFrom(std::shared_ptr<const PixelBuffer> pixels) {
    if (!pixels) return nullptr;
    return createTexture(pixels->width(), pixels->height(), pixels->bytes(), pixels->width() * 4);
}

void Renderer::updateTextureFrom(GpuTexture& texture, std::shared_ptr<const PixelBuffer> pixels) {
    if (pixels) updateTexture(texture, pixels->bytes(), pixels->width() * 4);
}

}  // namespace boutique
