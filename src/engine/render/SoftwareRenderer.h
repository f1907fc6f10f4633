#pragma once
// The headless back end: SDL's software renderer drawing into a surface in memory, so a
// headless screenshot shows what the window shows.

#include <memory>

#include "engine/render/SdlRenderer.h"

namespace boutique {

class SoftwareRenderer : public SdlRenderer {
public:
    // Null (with a logged reason) when SDL cannot make the surface or the renderer.
    static std::unique_ptr<SoftwareRenderer> create(int widthInPixels, int heightInPixels);
    ~SoftwareRenderer() override;

    SDL_Surface* surface() const { return surface_; }

private:
    SoftwareRenderer(SDL_Surface* surface, SDL_Renderer* renderer);
    SDL_Surface* surface_;
};

}  // namespace boutique
