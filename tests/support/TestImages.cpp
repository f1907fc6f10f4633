/*
 * Writes test pictures through an SDL RGBA32 surface, saved as JPEG or PNG by file extension. It
 * also assembles PNG and JPEG byte strings by hand so that their headers claim a chosen size. PNG
 * chunks are framed by putChunk as a big-endian length, then the type and data, then a zlib CRC-32
 * over the type and data.
 */
#include "support/TestImages.h"

#include <SDL.h>
#include <SDL_image.h>
#include <zlib.h>

#include <cstdint>
#include <string>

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
            // Rows are addressed through pitch, which may exceed width times four; each pixel
            // takes four bytes in R, G, B, A order.
            std::uint8_t* p = pixels + y * surface->pitch + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    // Only the exact extension ".jpg" picks JPEG, at quality 95; ".jpeg" or any other extension is
    // written as PNG.
    int result = path.extension() == ".jpg" ? IMG_SaveJPG(surface, path.c_str(), 95)
                                            : IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    // Both SDL_image savers return 0 on success.
    return result == 0;
}

bool writeSolid(const std::filesystem::path& path, int width, int height, Color4B c) {
    return writePicture(path, width, height, [c](int, int) { return c; });
}

namespace {

void putBig32(std::string& out, std::uint32_t v) {
    // Most significant byte first: 0x01020304 appends the bytes 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

void putChunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, not the four type bytes.
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::string body = std::string(type, 4) + data;
    out += body;
    putBig32(out, static_cast<std::uint32_t>(
                      crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

}  // namespace

std::string pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    putBig32(header, width);
    putBig32(header, height);
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8-bit RGBA, no interlace
    putChunk(png, "IHDR", header);
    // A deflate stream of a few zero rows: the decoder reads on until it runs dry.
    std::string zeros(4096, '\0');
    // compressBound gives the worst-case output size; the buffer is then cut down to what
    // compress2 actually wrote.
    std::string packed(compressBound(uLong(zeros.size())), '\0');
    uLongf size = uLongf(packed.size());
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
              reinterpret_cast<const Bytef*>(zeros.data()), uLong(zeros.size()), 9);
    packed.resize(size);
    putChunk(png, "IDAT", packed);
    // An empty chunk: a length of 0 and a CRC over the type alone.
    putChunk(png, "IEND", "");
    return png;
}

std::string jpegClaiming(std::uint16_t width, std::uint16_t height) {
    std::string jpeg("\xff\xd8", 2);
    jpeg += std::string("\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00", 18);
    jpeg += std::string("\xff\xc0\x00\x11\x08", 5);
    // The height comes before the width, each as two big-endian bytes: a height of 300 gives 0x01
    // then 0x2C.
    jpeg += static_cast<char>(height >> 8);
    jpeg += static_cast<char>(height & 0xff);
    jpeg += static_cast<char>(width >> 8);
    jpeg += static_cast<char>(width & 0xff);
    jpeg += std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10);
    return jpeg;
}

}  // namespace boutique::test
