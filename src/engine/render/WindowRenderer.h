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

    // Draws a picture of this many pixels, scaled to whatever size the window has (the
    // device's screen in a window the player can resize); the view answers this size.
    void setLogicalSize(int widthInPixels, int heightInPixels);
    int pixelWidth() const override;
    int pixelHeight() const override;
    // With a picture size set, the screen's pixels are read in the picture's pixels, from
    // however large the window shows them.
    bool readPixels(const PixelRect& rect, std::vector<std::uint8_t>& rgba) override;

private:
    WindowRenderer(SDL_Window* window, SDL_Renderer* renderer);
    SDL_Window* window_;
    int logicalWidth_ = 0;
    int logicalHeight_ = 0;
};

}  // namespace boutique
