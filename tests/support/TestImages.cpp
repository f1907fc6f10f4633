#include "support/TestImages.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdint>

namespace boutique::test {

bool writePicture(const std::filesystem::path& path, int width, int height,
                  const std::function<Color4B(int, int)>& colour) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    auto* pixels = static_cast<std::uint8_t*>(surface->pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Color4B c = colour(x, y);
            std::uint8_t* p = pixels + y * surface->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    int result = path.extension() == ".jpg" ? IMG_SaveJPG(surface, path.c_str(), 95)
                                            : IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    return result == 0;
}

bool writeSolid(const std::filesystem::path& path, int width, int height, Color4B c) {
    return writePicture(path, width, height, [c](int, int) { return c; });
}

}  // namespace boutique::test
