#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/PictureDecoder.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "foundation/Paths.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// One way a PNG can be stored.
struct PngKind {
    const char* name;
    int colorType;
    int bitDepth;
    bool interlaced = false;
    // tRNS: for a palette the alpha of its first entries, else one colour made clear.
    std::vector<png_byte> paletteAlpha = {};
    bool clearColour = false;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A 13 x 7 picture of that kind whose samples vary over the whole range of the bit depth.
std::vector<std::uint8_t> encodePng(const PngKind& kind) {
    constexpr int kWidth = 13, kHeight = 7;
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, nullptr);
    png_set_IHDR(png, info, kWidth, kHeight, kind.bitDepth, kind.colorType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const int maxSample = (1 << kind.bitDepth) - 1;
    if (kind.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        for (int i = 0; i <= maxSample; ++i)
            palette.push_back({png_byte(i * 37), png_byte(255 - i * 11), png_byte(i * 5 + 3)});
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
        if (!kind.paletteAlpha.empty())
            png_set_tRNS(png, info, kind.paletteAlpha.data(),
                         static_cast<int>(kind.paletteAlpha.size()), nullptr);
    } else if (kind.clearColour) {
        png_color_16 clear{};
        clear.red = clear.gray = png_uint_16(maxSample / 3);
        clear.green = png_uint_16(maxSample);
        clear.blue = 0;
        png_set_tRNS(png, info, nullptr, 0, &clear);
    }
    const int channels = kind.colorType == PNG_COLOR_TYPE_PALETTE ? 1
                         : kind.colorType == PNG_COLOR_TYPE_GRAY  ? 1
                         : kind.colorType == PNG_COLOR_TYPE_GA    ? 2
                         : kind.colorType == PNG_COLOR_TYPE_RGB   ? 3
                                                                  : 4;
    png_write_info(png, info);
    if (kind.bitDepth < 8) png_set_packing(png);
    if (kind.bitDepth == 16) png_set_swap(png);  // rows below are in host order
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < kHeight; ++y) {
        std::vector<std::uint8_t> row;
        for (int x = 0; x < kWidth; ++x) {
            for (int c = 0; c < channels; ++c) {
                int sample = (x * 7 + y * 13 + c * 29) % (maxSample + 1);
                // A few pixels take the clear colour exactly.
                if (kind.clearColour && x == y) {
                    sample = kind.colorType == PNG_COLOR_TYPE_RGB ? (c == 0   ? maxSample / 3
                                                                     : c == 1 ? maxSample
                                                                              : 0)
                                                                  : maxSample / 3;
                }
                if (kind.bitDepth == 16) {
                    const auto wide = static_cast<std::uint16_t>(sample * 257 + x);
                    row.push_back(static_cast<std::uint8_t>(wide & 0xFF));
                    row.push_back(static_cast<std::uint8_t>(wide >> 8));
                } else {
                    row.push_back(static_cast<std::uint8_t>(sample));
                }
            }
        }
        rows.push_back(std::move(row));
    }
    std::vector<png_bytep> pointers;
    for (auto& r : rows) pointers.push_back(r.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> bytesOf(const PixelBuffer& b) {
    return {b.bytes(), b.bytes() + b.byteSize()};
}

// Every way a PNG can be stored, colour keys too.
std::vector<PngKind> everyKindOfPng() {
    return {
        {"rgba 8", PNG_COLOR_TYPE_RGBA, 8},
        {"rgba 16", PNG_COLOR_TYPE_RGBA, 16},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8},
        {"rgb 16", PNG_COLOR_TYPE_RGB, 16},
        {"rgb 8 colour key", PNG_COLOR_TYPE_RGB, 8, false, {}, true},
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 2", PNG_COLOR_TYPE_GRAY, 2},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4},
        {"grey 8", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 16 interlaced", PNG_COLOR_TYPE_GRAY, 16, true},
        {"grey 8 colour key", PNG_COLOR_TYPE_GRAY, 8, false, {}, true},
        {"grey alpha 8", PNG_COLOR_TYPE_GA, 8},
        {"grey alpha 16", PNG_COLOR_TYPE_GA, 16},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1},
        {"palette 4", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette 8 interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
        {"palette 8 one clear entry", PNG_COLOR_TYPE_PALETTE, 8, false, {255, 0, 255}},
        {"palette 4 partly clear", PNG_COLOR_TYPE_PALETTE, 4, false, {10, 128, 255, 0}},
    };
}

// Our decoder must give, for every way a PNG can be stored, the pixels SDL_image gave (the
// game's pictures were made with those); colour-keyed ones are SDL_image's own result.
TEST(PictureDecoderTest, EveryKindOfPngDecodesAsSdlImageDecodesIt) {
    for (const PngKind& kind : everyKindOfPng()) {
        SCOPED_TRACE(kind.name);
        const std::vector<std::uint8_t> png = encodePng(kind);
        ASSERT_FALSE(png.empty());
        std::string error;
        const auto ours = PictureDecoder::decode(png.data(), png.size(), &error);
        ASSERT_NE(ours, nullptr) << error;
        const auto sdl = PictureDecoder::decodeWithSdlImage(png.data(), png.size(), &error);
        ASSERT_NE(sdl, nullptr) << error;
        ASSERT_EQ(ours->width(), 13);
        ASSERT_EQ(ours->height(), 7);
        ASSERT_EQ(sdl->width(), 13);
        EXPECT_EQ(bytesOf(*ours), bytesOf(*sdl));
    }
}

// Read a few rows at a time, a PNG gives at each step the top rows of its whole decoding, and
// at its end the whole decoding; a colour-keyed one is left to the whole decoding.
TEST(PictureDecoderTest, RowsReadFromTheTopAreTheWholeDecodingsRows) {
    for (const PngKind& kind : everyKindOfPng()) {
        const std::vector<std::uint8_t> png = encodePng(kind);
        ASSERT_FALSE(png.empty());
        const auto whole = PictureDecoder::decode(png.data(), png.size());
        ASSERT_NE(whole, nullptr);
        const std::size_t stride = static_cast<std::size_t>(whole->width()) * 4;
        for (int step : {1, 3, 7}) {
            SCOPED_TRACE(::testing::Message() << kind.name << ", " << step << " rows a step");
            auto rows = PictureDecoder::PngRows::open(png.data(), png.size());
            if (kind.clearColour || !kind.paletteAlpha.empty()) {
                EXPECT_EQ(rows, nullptr);
                continue;
            }
            ASSERT_NE(rows, nullptr);
            ASSERT_EQ(rows->width(), whole->width());
            ASSERT_EQ(rows->height(), whole->height());
            for (int asked = step; asked < whole->height() + step; asked += step) {
                std::string error;
                ASSERT_TRUE(rows->readTo(asked, &error)) << error;
                const int read = rows->rowsRead();
                ASSERT_GE(read, std::min(asked, whole->height()));
                // An interlaced picture's first rows are done only with its last pass.
                EXPECT_EQ(read,
                          kind.interlaced ? whole->height() : std::min(asked, whole->height()));
                const std::size_t bytes = static_cast<std::size_t>(read) * stride;
                EXPECT_TRUE(std::equal(rows->pixels().bytes(), rows->pixels().bytes() + bytes,
                                       whole->bytes()));
            }
            std::string error;
            const auto finished = rows->finish(&error);
            ASSERT_NE(finished, nullptr) << error;
            EXPECT_EQ(bytesOf(*finished), bytesOf(*whole));
        }
    }
}

// How a PNG file is stored: bit depth, colour type, interlace, and whether it has a tRNS chunk.
std::string storageOf(const std::vector<std::uint8_t>& png) {
    if (png.size() < 33) return "short";
    const std::string text(png.begin(), png.end());
    const auto idat = text.find("IDAT");
    const bool trns = text.find("tRNS") < idat;
    return std::to_string(png[24]) + "/" + std::to_string(png[25]) + "/" + std::to_string(png[28]) +
           (trns ? "/tRNS" : "");
}

// The pictures the game ships, a few of each way they are stored, decode as SDL_image decodes
// them.
TEST(PictureDecoderTest, ThePicturesTheGameShipsDecodeAsSdlImageDecodesThem) {
    std::map<std::string, int> checked;
    for (const auto& folder : Paths::resourceDirectories()) {
        if (!fs::is_directory(folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.path().extension() != ".png") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), {}};
            int& count = checked[storageOf(png)];
            if (count == 3) continue;
            const auto sdl = PictureDecoder::decodeWithSdlImage(png.data(), png.size());
            if (!sdl) continue;  // not a picture SDL_image reads either
            const auto ours = PictureDecoder::decode(png.data(), png.size());
            ASSERT_NE(ours, nullptr) << entry.path();
            ASSERT_EQ(ours->width(), sdl->width()) << entry.path();
            ASSERT_EQ(ours->height(), sdl->height()) << entry.path();
            ASSERT_EQ(bytesOf(*ours), bytesOf(*sdl)) << entry.path();
            ++count;
        }
    }
    EXPECT_FALSE(checked.empty()) << "the generated pictures were not found";
}

TEST(PictureDecoderTest, CutOrBrokenPngsAreRefusedWithAReason) {
    std::vector<std::uint8_t> png = encodePng({"rgba 8", PNG_COLOR_TYPE_RGBA, 8});
    ASSERT_GT(png.size(), 80u);
    const std::vector<std::uint8_t> cut(png.begin(), png.begin() + 60);
    std::vector<std::uint8_t> scrambled = png;
    for (std::size_t i = 41; i < scrambled.size() - 12; ++i) scrambled[i] ^= 0x5A;
    for (const auto& bytes : {cut, scrambled}) {
        std::string error;
        EXPECT_EQ(PictureDecoder::decode(bytes.data(), bytes.size(), &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

class LazyPictureTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        bundle = world.path() / "lazy-bundle";
        documents = world.path() / "lazy-documents";
        fs::create_directories(bundle);
        FileUtils::setResourceDirectories({bundle});
        FileUtils::setDocumentsDirectory(documents);
        FileUtils::initialize();
    }
    fs::path bundle, documents;
};

constexpr Color4B kGreen{0, 200, 0, 255};

// A bundled picture is decoded when it is first drawn, and only then; a picture that is never
// drawn is never decoded. What shows is the same as with the picture decoded at once.
TEST_F(LazyPictureTest, ABundledPictureIsDecodedWhenFirstDrawn) {
    ASSERT_TRUE(writeSolid(bundle / "shown.png", 8, 8, kGreen));
    ASSERT_TRUE(writeSolid(bundle / "hidden.png", 8, 8, kBlue));
    auto shown = Sprite::createWithFile("shown.png");
    auto hidden = Sprite::createWithFile("hidden.png");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(shown->getContentSize(), Size(8, 8)) << "the size is known from the header";
    EXPECT_FALSE(shown->getTexture()->isDecoded());
    shown->setPosition(Point(20, 20));
    hidden->setVisible(false);
    auto scene = runScene();
    scene->addChild(shown);
    scene->addChild(hidden);
    stepFrames(1);
    auto frame = Director::get().screenshotUIImage();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(shown->getTexture()->isDecoded());
    EXPECT_FALSE(hidden->getTexture()->isDecoded());
    // (20, 20) from the bottom left is row 320 - 20 from the top.
    EXPECT_EQ(frame->pixelAt(20, 320 - 20), kGreen);
    EXPECT_EQ(hidden->getTexture()->pixelAt(1, 1), kBlue) << "reading a pixel decodes it";
}

// Reading a pixel of a bundled picture not drawn yet decodes its rows down to that pixel's and
// no further (a hit test on a frame high on a sheet costs that frame's rows); the pixels read
// so, and the whole picture decoded later, are those of the file.
TEST_F(LazyPictureTest, ReadingAPixelDecodesTheRowsDownToItsOwn) {
    auto colour = [](int x, int y) {
        return Color4B{std::uint8_t(x * 13), std::uint8_t(y * 3), std::uint8_t(x * y),
                       std::uint8_t(y % 5 == 0 ? 40 : 255 - x)};
    };
    constexpr int kWide = 16, kHigh = 64;
    ASSERT_TRUE(writePicture(bundle / "sheet.png", kWide, kHigh, colour));
    auto sheet = TextureCache::get().addImage("sheet.png");
    ASSERT_NE(sheet, nullptr);
    for (const auto& [x, y] : {std::pair{3, 5}, {15, 20}, {0, 0}, {7, 19}}) {
        EXPECT_EQ(sheet->pixelAt(x, y), colour(x, y)) << x << ", " << y;
    }
    EXPECT_FALSE(sheet->isDecoded()) << "the rows below the last pixel read are not needed";
    const auto pixels = sheet->pixels();
    EXPECT_TRUE(sheet->isDecoded());
    ASSERT_EQ(pixels.size(), std::size_t(kWide * kHigh * 4));
    int differ = 0;
    for (int y = 0; y < kHigh; ++y) {
        for (int x = 0; x < kWide; ++x) {
            const std::uint8_t* p = pixels.data() + (y * kWide + x) * 4;
            differ += !(Color4B{p[0], p[1], p[2], p[3]} == colour(x, y));
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(sheet->pixelAt(9, 60), colour(9, 60));
}

// A bundled file whose header is sound but whose body is not shows as a clear picture of the
// declared size; a downloaded one is decoded at once, so that it is refused and the bundled
// picture of that name shown in its place.
TEST_F(LazyPictureTest, ABrokenBodyIsFoundWhenDecoded) {
    std::vector<std::uint8_t> png = encodePng({"rgba 8", PNG_COLOR_TYPE_RGBA, 8});
    for (std::size_t i = 41; i < png.size() - 12; ++i) png[i] ^= 0x5A;
    std::ofstream(bundle / "broken.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    ASSERT_TRUE(writeSolid(bundle / "shirt.png", 2, 2, kGreen));
    fs::create_directories(documents / "mdrData");
    std::ofstream(documents / "mdrData" / "shirt.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    LogCapture log;
    auto broken = TextureCache::get().addImage("broken.png");
    ASSERT_NE(broken, nullptr);
    EXPECT_EQ(broken->getPixelsWide(), 13);
    EXPECT_EQ(broken->pixelAt(3, 3), (Color4B{0, 0, 0, 0}));
    auto shirt = TextureCache::get().addImage("shirt.png");
    ASSERT_NE(shirt, nullptr);
    EXPECT_EQ(shirt->getPixelsWide(), 2);
    EXPECT_EQ(shirt->pixelAt(1, 1), kGreen);
    EXPECT_FALSE(fs::exists(documents / "mdrData" / "shirt.png"));
    const std::string lines = log.stop();
    EXPECT_NE(lines.find("Texture: cannot read " + (bundle / "broken.png").string()),
              std::string::npos)
        << lines;
}

// New pixels reach the screen although the renderer draws from the texture's own buffer.
TEST_F(LazyPictureTest, NewPixelsShowOnTheNextFrame) {
    ASSERT_TRUE(writeSolid(bundle / "swatch.png", 8, 8, kGreen));
    auto sprite = Sprite::createWithFile("swatch.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setPosition(Point(20, 20));
    runScene()->addChild(sprite);
    stepFrames(1);
    auto before = Director::get().screenshotUIImage();
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->pixelAt(20, 300), kGreen);
    std::vector<std::uint8_t> blue;
    for (int i = 0; i < 64; ++i) blue.insert(blue.end(), {0, 0, 255, 255});
    sprite->getTexture()->setPixels(blue);
    stepFrames(1);
    auto after = Director::get().screenshotUIImage();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->pixelAt(20, 300), kBlue);
}

}  // namespace
}  // namespace boutique::test
