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

// A PNG decoded from its top down only as far as its rows are asked for, into the buffer its
// texture then keeps: a look at a frame near the top of a sheet decodes the rows down to that
// frame and no further, and drawing the sheet later goes on from there. Its rows are the ones
// decode() gives (an interlaced picture is decoded whole at the first ask).
class PngRows {
public:
    // A reader of the file, or null when decode() would not read it row by row (not a PNG, a
    // colour key) or its header cannot be read; decode() then says why.
    static std::unique_ptr<PngRows> open(const std::uint8_t* bytes, std::size_t size);
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;

    int width() const;
    int height() const;
    // How many rows from the top are decoded.
    int rowsRead() const;
    // Decodes until at least `rows` rows are; false, with the reason in *error, when the file
    // fails (then it reads no more).
    bool readTo(int rows, std::string* error = nullptr);
    // The pixels so far: rows below rowsRead() are not written yet.
    const PixelBuffer& pixels() const;
    // Every row read and the file's end checked: the pixels, or null with the reason.
    std::shared_ptr<PixelBuffer> finish(std::string* error = nullptr);

    // What libpng keeps between two reads.
    struct State;
    explicit PngRows(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> state_;
};

// The pixels, or null with the reason in *error.
std::shared_ptr<PixelBuffer> decode(const std::uint8_t* bytes, std::size_t size,
                                    std::string* error = nullptr);

// Through SDL_image alone, whatever the file: what decode() must agree with.
std::shared_ptr<PixelBuffer> decodeWithSdlImage(const std::uint8_t* bytes, std::size_t size,
                                                std::string* error = nullptr);

}  // namespace boutique::PictureDecoder
