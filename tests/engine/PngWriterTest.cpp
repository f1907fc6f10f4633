/*
 * Encodes patterned RGBA pixels with the PNG writer, then reads the bytes back through the
 * engine's own decoder and through SDL_image, and expects every byte to come back unchanged. It
 * also checks that saving into a folder that does not exist, or saving a picture of zero width,
 * returns false and leaves no file. It checks that a screenshot saved by the director decodes to
 * exactly the pixels of the frame it came from. patternedPixels supplies the pixels for the first
 * two tests, and bytesOf turns a decoded buffer into a vector that can be compared with them.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/PictureDecoder.h"
#include "engine/PngWriter.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// A picture to write: flat runs (as in our screens) next to noise, and straight alpha where a
// clear pixel still carries a colour.
struct PixelsCase {
    // Shown by SCOPED_TRACE and also passed to PngWriter::encode as its fourth argument.
    const char* name;
    int width;
    int height;
};

// Returns width * height * 4 bytes, row by row from the top. When the width is 1, width / 2 is 0,
// so a one-pixel or one-column case has no flat band and is all noise.
std::vector<std::uint8_t> patternedPixels(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    // A fixed seed gives every run the same pixels, so a failure can be reproduced.
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // The generator moves on for every pixel, flat ones too, so a noise pixel depends on
            // its place in the whole picture. The unsigned arithmetic wraps modulo 2^32.
            noise = noise * 1103515245u + 12345u;
            if (x < width / 2) {  // a flat band, a colour per row
                // This wraps once the picture is taller than 36 rows; for example, row 40 gives
                // 280, which is stored as 24.
                p[0] = std::uint8_t(y * 7);
                p[1] = 90;
                p[2] = std::uint8_t(255 - y);
                p[3] = 255;
            } else {
                p[0] = std::uint8_t(noise >> 24);
                p[1] = std::uint8_t(noise >> 16);
                p[2] = std::uint8_t(noise >> 8);
                // One pixel in three is fully clear while its colour channels still hold noise,
                // for example x = 2, y = 1. That colour survives only if the writer keeps straight
                // alpha and does not premultiply.
                p[3] = std::uint8_t((x + y) % 3 == 0 ? 0 : noise >> 4);
            }
        }
    }
    return rgba;
}

// A null buffer gives an empty vector, so a comparison fails instead of dereferencing null.
std::vector<std::uint8_t> bytesOf(const std::shared_ptr<PixelBuffer>& pixels) {
    if (!pixels) return {};
    return {pixels->bytes(), pixels->bytes() + pixels->byteSize()};
}

TEST(PngWriterTest, WrittenPixelsReadBackExactlyThroughOurDecoderAndSdlImage) {
    // The cases cover a single pixel, widths and heights that are not round, a picture one row
    // high, a picture one column wide, and a full 960 x 640 frame.
    const PixelsCase cases[] = {
        {"one pixel", 1, 1}, {"odd sizes", 13, 7},          {"a row", 301, 1},
        {"a column", 1, 97}, {"a retina screen", 960, 640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rgba = patternedPixels(c.width, c.height);
        // An empty optional means the encoding failed.
        const auto png = PngWriter::encode(rgba.data(), c.width, c.height, c.name);
        ASSERT_TRUE(png.has_value());
        std::string error;
        const auto ours = PictureDecoder::decode(png->data(), png->size(), &error);
        ASSERT_NE(ours, nullptr) << error;
        EXPECT_EQ(ours->width(), c.width);
        EXPECT_EQ(ours->height(), c.height);
        EXPECT_EQ(bytesOf(ours), rgba);
        // Other programs read the file as SDL_image does.
        const auto sdl = PictureDecoder::decodeWithSdlImage(png->data(), png->size(), &error);
        ASSERT_NE(sdl, nullptr) << error;
        EXPECT_EQ(bytesOf(sdl), rgba);
    }
}

// The parent folder is never created, so the save has to fail before any file exists.
TEST(PngWriterTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
    TestWorld world;
    const auto rgba = patternedPixels(4, 4);
    const fs::path missing = world.path() / "no-such-folder" / "shot.png";
    LogCapture log;
    EXPECT_FALSE(PngWriter::save(rgba.data(), 4, 4, missing));
    EXPECT_FALSE(fs::exists(missing));
    EXPECT_NE(log.text().find("cannot save"), std::string::npos) << log.text();

    // A width of zero is refused as well, and it leaves no empty file behind.
    EXPECT_FALSE(PngWriter::save(rgba.data(), 0, 4, world.path() / "empty.png"));
    EXPECT_FALSE(fs::exists(world.path() / "empty.png"));
}

class ScreenshotFileTest : public EngineFixture {};

// The frame is a red layer over the left half of the view, with a green layer at half alpha over
// part of it. Every pixel decoded from the saved file is compared with the same pixel of a
// screenshot taken after the same frame.
TEST_F(ScreenshotFileTest, TheFileHoldsEveryPixelOfTheFrame) {
    auto scene = runScene();
    scene->addChild(LayerColor::create(Color4B{200, 30, 60, 255}, 240, 320));
    auto half = LayerColor::create(Color4B{10, 220, 90, 128}, 200, 100);
    half->setPosition(100, 50);
    scene->addChild(half);
    stepFrames(1);
    const auto frame = Director::get().screenshotUIImage();
    ASSERT_NE(frame, nullptr);
    const fs::path file = world.path() / "shot.png";
    ASSERT_TRUE(Director::get().saveScreenshot(file));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
    const auto read = PictureDecoder::decode(png.data(), png.size());
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(read->width(), frame->getPixelsWide());
    ASSERT_EQ(read->height(), frame->getPixelsHigh());
    int differing = 0;
    for (int y = 0; y < read->height(); ++y) {
        for (int x = 0; x < read->width(); ++x) {
            // Decoded pixels are stored row-major from the top, width * 4 bytes to a row.
            const std::uint8_t* p =
                read->bytes() + (static_cast<std::size_t>(y) * read->width() + x) * 4;
            const Color4B want = frame->pixelAt(x, y);
            if (Color4B{p[0], p[1], p[2], p[3]} != want) ++differing;
        }
    }
    // An exact match means the saved file lost nothing of the frame's pixels.
    EXPECT_EQ(differing, 0);
    // The frame is not one colour, so the comparison covers both layers and the clear screen.
    EXPECT_NE(frame->pixelAt(10, 310), frame->pixelAt(470, 10));
    EXPECT_NE(frame->pixelAt(150, 250), frame->pixelAt(10, 310));
}

}  // namespace
}  // namespace boutique::test
