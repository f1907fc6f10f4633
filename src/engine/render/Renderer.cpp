#include "engine/render/Renderer.h"

#include <atomic>

namespace boutique {

namespace {
std::atomic<std::uint64_t> nextSerial{1};
}

Renderer::Renderer() : serial_(nextSerial++) {}

std::shared_ptr<GpuTexture> Renderer::createTextureFrom(std::shared_ptr<const PixelBuffer> pixels) {
    if (!pixels) return nullptr;
    return createTexture(pixels->width(), pixels->height(), pixels->bytes(), pixels->width() * 4);
}

void Renderer::updateTextureFrom(GpuTexture& texture, std::shared_ptr<const PixelBuffer> pixels) {
    if (pixels) updateTexture(texture, pixels->bytes(), pixels->width() * 4);
}

}  // namespace boutique
