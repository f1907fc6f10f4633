#include "engine/render/SoftwareRenderer.h"

#include <cstdio>

namespace boutique {

std::unique_ptr<SoftwareRenderer> SoftwareRenderer::create(int widthInPixels, int heightInPixels) {
    if (widthInPixels <= 0 || heightInPixels <= 0) {
        std::fprintf(stderr, "SoftwareRenderer: size %dx%d refused\n", widthInPixels,
                     heightInPixels);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthInPixels, heightInPixels, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        std::fprintf(stderr, "SoftwareRenderer: no surface: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        std::fprintf(stderr, "SoftwareRenderer: no renderer: %s\n", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SoftwareRenderer>(new SoftwareRenderer(surface, renderer));
}

SoftwareRenderer::SoftwareRenderer(SDL_Surface* surface, SDL_Renderer* renderer)
    : SdlRenderer(renderer), surface_(surface) {
    setSplitTurnedQuads(true);
}

SoftwareRenderer::~SoftwareRenderer() {
    destroyRenderer();
    SDL_FreeSurface(surface_);
}

}  // namespace boutique
