#include "engine/render/WindowRenderer.h"

#include <cstdio>

namespace boutique {

std::unique_ptr<WindowRenderer> WindowRenderer::create(const std::string& title, int widthInPixels,
                                                       int heightInPixels) {
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "WindowRenderer: no video: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         widthInPixels, heightInPixels, SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "WindowRenderer: no window: %s\n", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        std::fprintf(stderr, "WindowRenderer: no renderer: %s\n", SDL_GetError());
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(window, renderer));
}

WindowRenderer::WindowRenderer(SDL_Window* window, SDL_Renderer* renderer)
    : SdlRenderer(renderer), window_(window) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        setSplitTurnedQuads(true);
    }
}

void WindowRenderer::setLogicalSize(int widthInPixels, int heightInPixels) {
    if (SDL_RenderSetLogicalSize(sdlRenderer(), widthInPixels, heightInPixels) != 0) {
        std::fprintf(stderr, "WindowRenderer: cannot scale the picture: %s\n", SDL_GetError());
        return;
    }
    logicalWidth_ = widthInPixels;
    logicalHeight_ = heightInPixels;
}

int WindowRenderer::pixelWidth() const {
    return logicalWidth_ > 0 ? logicalWidth_ : SdlRenderer::pixelWidth();
}

int WindowRenderer::pixelHeight() const {
    return logicalHeight_ > 0 ? logicalHeight_ : SdlRenderer::pixelHeight();
}

WindowRenderer::~WindowRenderer() {
    destroyRenderer();
    SDL_DestroyWindow(window_);
}

}  // namespace boutique
