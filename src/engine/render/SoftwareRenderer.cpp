#include "engine/render/SoftwareRenderer.h"

#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(int widthInPixels, int heightInPixels) {
    if (widthInPixels <= 0 || heightInPixels <= 0) {
        log(stringWithFormat("SoftwareRenderer: size %dx%d refused", widthInPixels,
                             heightInPixels));
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthInPixels, heightInPixels, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log(stringWithFormat("SoftwareRenderer: no surface: %s", SDL_GetError()));
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log(stringWithFormat("SoftwareRenderer: no renderer: %s", SDL_GetError()));
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SoftwareRenderer>(new SoftwareRenderer(surface, renderer));
}

SoftwareRenderer::SoftwareRenderer(SDL_Surface* surface, SDL_Renderer* renderer)
    : SdlRenderer(renderer), surface_(surface) {
    setSoftwareRaster(true);
}

SoftwareRenderer::~SoftwareRenderer() {
    destroyRenderer();
    SDL_FreeSurface(surface_);
}

}  // namespace boutique
