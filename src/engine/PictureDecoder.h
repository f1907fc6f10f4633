#pragma once
// Decodes a picture file's bytes straight into the one buffer its texture keeps. A PNG goes
// through libpng row by row into the buffer; a JPEG, and the PNGs whose transparency comes
// from a colour key (a tRNS chunk), go through SDL_image as before and are copied in once.
// Either way the pixels are the ones SDL_image gives for that file, converted to RGBA.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/PixelBuffer.h"

namespace boutique::PictureDecoder {

// The pixels, or null with the reason in *error.
std::shared_ptr<PixelBuffer> decode(const std::uint8_t* bytes, std::size_t size,
                                    std::string* error = nullptr);

// Through SDL_image alone, whatever the file: what decode() must agree with.
std::shared_ptr<PixelBuffer> decodeWithSdlImage(const std::uint8_t* bytes, std::size_t size,
                                                std::string* error = nullptr);

}  // namespace boutique::PictureDecoder
