#pragma once
// The desktop back end: an SDL window with SDL's accelerated renderer (falling back to
// whatever renderer SDL offers).

#include <memory>
#include <string>

#include "engine/render/SdlRenderer.h"

namespace boutique {

class WindowRenderer : public SdlRenderer {
public:
    // Opens the window (initialising SDL's video when needed); null with a logged reason
    // when there is no display.
    static std::unique_ptr<WindowRenderer> create(const std::string& title, int widthInPixels,
                                                  int heightInPixels);
    ~WindowRenderer() override;

    SDL_Window* window() const { return window_; }

private:
    WindowRenderer(SDL_Window* window, SDL_Renderer* renderer);
    SDL_Window* window_;
};

}  // namespace boutique
