#include "engine/render/Renderer.h"

#include <atomic>

namespace boutique {

namespace {
std::atomic<std::uint64_t> nextSerial{1};
}

Renderer::Renderer() : serial_(nextSerial++) {}

}  // namespace boutique
