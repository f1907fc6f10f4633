#pragma once
// SDL_image, opened the first time a picture needs it. Our own pictures are PNGs that libpng
// reads and writes directly; SDL_image is left the rest (JPEGs, colour-keyed PNGs, encoding a
// JPEG), and its image-format libraries need not be mapped at every start for that.

#include <SDL_image.h>

#include <string>

namespace boutique::SdlImage {

struct Functions {
    decltype(&::IMG_Load_RW) IMG_Load_RW = nullptr;
    decltype(&::IMG_SaveJPG_RW) IMG_SaveJPG_RW = nullptr;
};

// The library's functions, or null when it cannot be opened (the reason in *error).
const Functions* open(std::string* error = nullptr);

}  // namespace boutique::SdlImage
