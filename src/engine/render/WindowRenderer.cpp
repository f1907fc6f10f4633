/*
 * Opens an SDL window with a renderer and adds a fixed picture size that SDL scales to fill the
 * window. Once setLogicalSize succeeds, pixelWidth and pixelHeight report that size, and
 * readPixels reads the whole window and samples it back down to picture pixels. With no picture
 * size, or while a render target is bound, both fall through to the SDL renderer base class. The
 * destructor releases the renderer before the window it draws into.
 */
#include "engine/render/WindowRenderer.h"

#include <algorithm>
#include <cmath>

#include "foundation/Log.h"
#include "foundation/StringFormat.h"

namespace boutique {

std::unique_ptr<WindowRenderer> WindowRenderer::create(const std::string& title, int widthInPixels,
                                                       int heightInPixels) {
    // Video is initialised only when it is not already running. A failure here leaves nothing to
    // release.
    if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log(stringWithFormat("WindowRenderer: no video: %s", SDL_GetError()));
        return nullptr;
    }
    SDL_Window* window =
        SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         widthInPixels, heightInPixels, SDL_WINDOW_SHOWN);
    if (!window) {
        log(stringWithFormat("WindowRenderer: no window: %s", SDL_GetError()));
        return nullptr;
    }
    SDL_Renderer* renderer =
        SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Without hardware acceleration, any renderer that can draw into target textures is accepted.
    // When both attempts fail, the window is destroyed so that a failed create leaves no window
    // behind.
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer) {
        log(stringWithFormat("WindowRenderer: no renderer: %s", SDL_GetError()));
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return std::unique_ptr<WindowRenderer>(new WindowRenderer(window, renderer));
}

WindowRenderer::WindowRenderer(SDL_Window* window, SDL_Renderer* renderer)
    : SdlRenderer(renderer), window_(window) {
    SDL_RendererInfo info;
    // When SDL reports a software renderer, the base class switches to its software raster. If SDL
    // cannot report the renderer's info, the default is kept.
    if (SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE)) {
        setSoftwareRaster(true);
    }
}

void WindowRenderer::setLogicalSize(int widthInPixels, int heightInPixels) {
    // The stored size changes only when SDL accepts it, so pixelWidth and pixelHeight never report
    // a size SDL is not scaling to.
    if (SDL_RenderSetLogicalSize(sdlRenderer(), widthInPixels, heightInPixels) != 0) {
        log(stringWithFormat("WindowRenderer: cannot scale the picture: %s", SDL_GetError()));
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

bool WindowRenderer::readPixels(const PixelRect& rect, std::vector<std::uint8_t>& rgba) {
    // Reads of a render target, or of an unscaled window, are left to the base class. Otherwise
    // the rectangle must lie wholly inside the picture, and rect.y counts from the picture's
    // bottom edge.
    if (logicalWidth_ <= 0 || renderTarget()) return SdlRenderer::readPixels(rect, rgba);
    if (rect.width <= 0 || rect.height <= 0 || rect.x < 0 || rect.y < 0 ||
        rect.x + rect.width > logicalWidth_ || rect.y + rect.height > logicalHeight_) {
        return false;
    }
    // Queued drawing is sent first so that the read sees it.
    flush();
    SDL_Renderer* renderer = sdlRenderer();
    int outW = 0;
    int outH = 0;
    SDL_GetRendererOutputSize(renderer, &outW, &outH);
    float sx = 1;
    float sy = 1;
    SDL_RenderGetScale(renderer, &sx, &sy);
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer, &viewport);
    std::vector<std::uint8_t> window(std::size_t(outW) * std::size_t(outH) * 4, 0);
    SDL_Rect all{0, 0, outW, outH};
    if (outW <= 0 || outH <= 0 ||
        SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_RGBA32, window.data(), outW * 4) !=
            0) {
        log(stringWithFormat("WindowRenderer: cannot read pixels: %s", SDL_GetError()));
        return false;
    }
    // Each picture pixel takes the window pixel under its centre.
    rgba.assign(std::size_t(rect.width) * std::size_t(rect.height) * 4, 0);
    // Output rows run from the rectangle's top down. For example, a 240-high picture with a rect
    // at y 0 and height 10 gives a top of 230, so output row 0 samples picture row 230 counted
    // from the top.
    const int top = logicalHeight_ - (rect.y + rect.height);
    for (int y = 0; y < rect.height; ++y) {
        // Adds the viewport offset, then scales. For example, with scale 2 and no offset, picture
        // row 230 samples window row int(230.5 * 2) = 461. The clamp keeps rounding at the edges
        // inside the window.
        int wy = std::clamp(int((float(viewport.y + top + y) + 0.5f) * sy), 0, outH - 1);
        for (int x = 0; x < rect.width; ++x) {
            int wx = std::clamp(int((float(viewport.x + rect.x + x) + 0.5f) * sx), 0, outW - 1);
            const std::uint8_t* from =
                &window[(std::size_t(wy) * std::size_t(outW) + std::size_t(wx)) * 4];
            std::copy(from, from + 4,
                      &rgba[(std::size_t(y) * std::size_t(rect.width) + std::size_t(x)) * 4]);
        }
    }
    return true;
}

WindowRenderer::~WindowRenderer() {
    // The renderer is torn down while its window still exists.
    destroyRenderer();
    SDL_DestroyWindow(window_);
}

}  // namespace boutique
