/*
 * Opens each face and size once from the font folder and keeps it until destruction, then draws
 * UTF-8 text with it blended and hands back an ARGB8888 copy; every SDL_ttf call runs under the
 * font lock.
 */
#include "assetgen/TextRenderer.h"

#include <cstdio>

#include "assetgen/FontCalls.h"

namespace boutique::assetgen {

TextRenderer::TextRenderer(std::filesystem::path fontDir) : fontDir_(std::move(fontDir)) {}

TextRenderer::~TextRenderer() {
    FontLock lock;
    for (auto& [key, font] : fonts_) {
        if (font) ttf::closeFont(font);
    }
}

TTF_Font* TextRenderer::font(const std::string& face, int size) {
    auto key = std::make_pair(face, size);
    auto it = fonts_.find(key);
    if (it != fonts_.end()) return it->second;
    std::string path = (fontDir_ / face).string();
    FontLock lock;
    TTF_Font* font = ttf::openFont(path, size);
    if (!font)
        std::fprintf(stderr, "assetgen: cannot open font %s: %s\n", path.c_str(), ttf::error());
    // A face that fails to open is cached as nullptr too, so it is logged once and never retried.
    fonts_[key] = font;
    return font;
}

SDL_Surface* TextRenderer::render(const std::string& text, const std::string& face, int size,
                                  Rgba color) {
    if (text.empty()) return nullptr;
    // Counted before the face is looked up, so words asked of a missing face still count.
    ++wordsRendered_;
    SDL_Surface* rendered = nullptr;
    {
        FontLock lock;
        TTF_Font* f = font(face, size);
        if (!f) return nullptr;
        rendered = ttf::renderUtf8Blended(f, text, SDL_Color{color.r, color.g, color.b, color.a});
    }
    if (!rendered) return nullptr;
    // The conversion runs after the lock is released; the blended original is freed here.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(rendered);
    return argb;
}

}  // namespace boutique::assetgen
