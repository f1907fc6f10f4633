#pragma once
// SDL's own software renderer drawing into a surface in memory. The headless game draws with
// SoftwareRenderer, which is much faster; this one stays as the reference its pictures are
// compared with.

#include <memory>

#include "engine/render/SdlRenderer.h"

namespace boutique {

class SdlSurfaceRenderer : public SdlRenderer {
public:
    // Null (with a logged reason) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<SdlSurfaceRenderer> create(int widthInPixels, int heightInPixels);
    ~SdlSurfaceRenderer() override;

    SDL_Surface* surface() const { return surface_; }

private:
    SdlSurfaceRenderer(SDL_Surface* surface, SDL_Renderer* renderer);
    SDL_Surface* surface_;
};

}  // namespace boutique
