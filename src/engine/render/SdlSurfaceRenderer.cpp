/*
 * Makes an SDL software renderer that draws into an ARGB surface in memory. create checks the
 * size, then makes the surface and then the renderer, freeing the surface if the renderer fails.
 * The object owns both and frees them in reverse order.
 */
#include "engine/render/SdlSurfaceRenderer.h"

#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

std::unique_ptr<SdlSurfaceRenderer> SdlSurfaceRenderer::create(int widthInPixels,
                                                               int heightInPixels) {
    if (widthInPixels <= 0 || heightInPixels <= 0) {
        log(stringWithFormat("SdlSurfaceRenderer: size %dx%d refused", widthInPixels,
                             heightInPixels));
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthInPixels, heightInPixels, 32,
                                                          SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
        log(stringWithFormat("SdlSurfaceRenderer: no surface: %s", SDL_GetError()));
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log(stringWithFormat("SdlSurfaceRenderer: no renderer: %s", SDL_GetError()));
        // No object owns the surface yet, so it is freed here.
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::unique_ptr<SdlSurfaceRenderer>(new SdlSurfaceRenderer(surface, renderer));
}

SdlSurfaceRenderer::SdlSurfaceRenderer(SDL_Surface* surface, SDL_Renderer* renderer)
    : SdlRenderer(renderer), surface_(surface) {
    // Makes the base split turned quads and large triangles for SDL's software rasteriser.
    setSoftwareRaster(true);
}

SdlSurfaceRenderer::~SdlSurfaceRenderer() {
    // The renderer draws into the surface, so it must end before the surface is freed.
    destroyRenderer();
    SDL_FreeSurface(surface_);
}

}  // namespace boutique
