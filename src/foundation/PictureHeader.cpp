/*
 * Reads a picture's declared width and height from the header bytes of a PNG or JPEG without
 * decoding any pixels, and checks that size against the input budget. read picks the format from
 * the leading signature and hands off to the matching reader. readFile checks the file's length,
 * reads it whole, then runs read and withinBudget. Every refusal is logged with its reason.
 * Outputs are filled only when all the steps pass.
 */
#include "foundation/PictureHeader.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "foundation/InputBudget.h"
#include "foundation/Log.h"

namespace boutique {

namespace {

// Both formats store sizes most significant byte first; bytes 00 00 01 2C give 300.
std::uint32_t bigEndian32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t bigEndian16(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 8) | std::uint32_t{p[1]};
}

std::optional<PictureSize> readPng(const std::uint8_t* bytes, std::size_t size) {
    // Signature, then the IHDR chunk first: length 13, "IHDR", width, height.
    if (size < 24 || std::memcmp(bytes + 12, "IHDR", 4) != 0) return std::nullopt;
    const std::uint32_t w = bigEndian32(bytes + 16), h = bigEndian32(bytes + 20);
    // A side too large for an int becomes -1 x -1, which withinBudget then refuses as an empty
    // size.
    if (w > 0x7fffffffu || h > 0x7fffffffu) return PictureSize{-1, -1};
    return PictureSize{static_cast<int>(w), static_cast<int>(h)};
}

// Walks the JPEG markers up to the first frame header (SOF0..SOF15 but DHT, JPG and DAC).
std::optional<PictureSize> readJpeg(const std::uint8_t* bytes, std::size_t size) {
    // Starts just past the FF D8 start-of-image marker. Each step needs a marker and its two-byte
    // length inside the buffer.
    std::size_t at = 2;
    while (at + 4 <= size) {
        if (bytes[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = bytes[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        // Start of image, the restart markers D0 to D7 and TEM carry no length, so only their two
        // marker bytes are skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before the data
        // The length counts its own two bytes but not the marker, hence the minimum of 2 and the
        // step of 2 + length.
        const std::uint32_t length = bigEndian16(bytes + at + 2);
        if (length < 2) return std::nullopt;
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // In a frame header the height sits at +5 and the width at +7, so the width's two
            // bytes end before +9.
            if (at + 9 > size || length < 7) return std::nullopt;
            return PictureSize{static_cast<int>(bigEndian16(bytes + at + 7)),
                               static_cast<int>(bigEndian16(bytes + at + 5))};
        }
        // A segment that runs past the end stops the loop at the while test and gives no size.
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> PictureHeader::read(const std::uint8_t* bytes, std::size_t size) {
    static constexpr std::uint8_t kPng[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!bytes) return std::nullopt;
    if (size >= sizeof kPng && std::memcmp(bytes, kPng, sizeof kPng) == 0)
        return readPng(bytes, size);
    // FF D8 is the start of image, and FF leads the next marker.
    if (size >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return readJpeg(bytes, size);
    return std::nullopt;
}

bool PictureHeader::withinBudget(const PictureSize& size, std::string* error) {
    const auto say = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    const std::string text = std::to_string(size.width) + " x " + std::to_string(size.height);
    // Zero or negative sides are refused, including the -1 x -1 from an oversized PNG side.
    if (size.width <= 0 || size.height <= 0) return say("it declares an empty size " + text);
    // The area is multiplied in 64 bits, so even two sides of 2147483647 give a product under 2^63
    // without wrapping.
    if (size.width > InputBudget::kMaxPictureSide || size.height > InputBudget::kMaxPictureSide ||
        std::uint64_t(size.width) * std::uint64_t(size.height) > InputBudget::kMaxPicturePixels) {
        return say("it declares " + text + " pixels, past the picture budget");
    }
    return true;
}

bool PictureHeader::readFile(const std::string& path, Data* bytes, PictureSize* size,
                             std::string* error) {
    std::string reason;
    const auto refuse = [&](std::string why) {
        log("Picture " + path + " refused: " + why);
        if (error) *error = std::move(why);
        return false;
    };
    std::error_code ec;
    // The length is checked before any allocation, so an oversized file is refused without being
    // read.
    const auto length = std::filesystem::file_size(path, ec);
    if (ec) return refuse("cannot be read");
    if (length > InputBudget::kMaxInputBytes) return refuse("the file is too large");
    Data data(static_cast<std::size_t>(length));
    std::ifstream in(path, std::ios::binary);
    // A file that shrinks between the size check and the read comes up short, fails the read, and
    // is refused.
    if (!in || !in.read(reinterpret_cast<char*>(data.data()), std::streamsize(data.size())))
        return refuse("cannot be read");
    const auto declared = read(data.data(), data.size());
    if (!declared) return refuse("not a PNG or JPEG picture");
    if (!withinBudget(*declared, &reason)) return refuse(reason);
    // Each output may be null, and none is written on any refusal.
    if (size) *size = *declared;
    if (bytes) *bytes = std::move(data);
    return true;
}

}  // namespace boutique
