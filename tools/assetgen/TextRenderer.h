#pragma once
// Renders text with the DejaVu faces through SDL_ttf; keeps each face and size it opened.

#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "assetgen/Palette.h"

namespace boutique::assetgen {

class TextRenderer {
public:
    explicit TextRenderer(std::filesystem::path fontDir);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // nullptr (and a logged reason) when the face cannot be opened.
    TTF_Font* font(const std::string& face, int size);
    // A straight-alpha ARGB surface the caller frees; nullptr for empty text or a missing face.
    SDL_Surface* render(const std::string& text, const std::string& face, int size, Rgba color);
    // How many times words were asked for (empty text aside): what checks that a picture
    // carries no words counts.
    int wordsRendered() const { return wordsRendered_; }

private:
    std::filesystem::path fontDir_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    int wordsRendered_ = 0;
};

}  // namespace boutique::assetgen
