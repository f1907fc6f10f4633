// The headless rasteriser against SDL's own software renderer: the same scenes drawn by both
// give the same picture. Upright pictures and plain colour match to 3 levels of rounding in a
// channel; turned and slanted pictures may have their texels a pixel or two over, and at most
// 1 % of the picture may match nothing nearby (edge pixels picked by other rules).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "engine/render/SdlSurfaceRenderer.h"
#include "engine/render/SoftwareRenderer.h"

namespace boutique::test {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A picture with every kind of texel: opaque colours that change along both axes, a clear
// border, and a band of partly transparent texels.
std::vector<std::uint8_t> picture(int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            p[0] = std::uint8_t(x * 255 / (width - 1));
            p[1] = std::uint8_t(y * 255 / (height - 1));
            p[2] = std::uint8_t((x * 7 + y * 13) % 256);
            const bool border = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            const bool band = y >= height / 2 && y < height / 2 + 4;
            p[3] = border ? 0 : band ? std::uint8_t(40 + x * 200 / width) : 255;
        }
    }
    return rgba;
}

constexpr Color4B kWhite{255, 255, 255, 255};

// A picture's quad as the scene graph hands it over: corners bottom left, bottom right, top
// left, top right (origin bottom left), indices 0 1 2, 2 1 3.
void quad(Renderer& r, const GpuTexture* texture, float x, float y, float w, float h,
          Color4B color = kWhite, BlendMode blend = BlendMode::Normal, bool flipX = false) {
    const float u0 = flipX ? 1.0f : 0.0f, u1 = flipX ? 0.0f : 1.0f;
    const Vertex v[4] = {{x, y, color, u0, 1},
                         {x + w, y, color, u1, 1},
                         {x, y + h, color, u0, 0},
                         {x + w, y + h, color, u1, 0}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    r.drawTriangles(texture, v, indices, blend);
}

// A quad turned by `degrees` about its centre.
void turnedQuad(Renderer& r, const GpuTexture* texture, float cx, float cy, float w, float h,
                float degrees) {
    const float a = degrees * std::numbers::pi_v<float> / 180.0f;
    auto corner = [&](float dx, float dy, float u, float v) {
        return Vertex{cx + dx * std::cos(a) - dy * std::sin(a),
                      cy + dx * std::sin(a) + dy * std::cos(a), kWhite, u, v};
    };
    const Vertex v[4] = {corner(-w / 2, -h / 2, 0, 1), corner(w / 2, -h / 2, 1, 1),
                         corner(-w / 2, h / 2, 0, 0), corner(w / 2, h / 2, 1, 0)};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    r.drawTriangles(texture, v, indices, BlendMode::Normal);
}

struct Scene {
    std::string name;
    bool upright;  // only upright, unturned pictures and plain colour
    std::function<void(Renderer&, const GpuTexture*)> draw;
};

const std::vector<Scene>& scenes() {
    static const std::vector<Scene> all = {
        {"UprightPictures", true,
         [](Renderer& r, const GpuTexture* t) {
             quad(r, t, 4, 4, 37, 23);
             quad(r, t, 50.25f, 10.6f, 37, 23);
             quad(r, t, 96, 8, 37, 23, kWhite, BlendMode::Normal, true);
             quad(r, t, -12.5f, 60, 37, 23);  // partly off the left edge
             quad(r, t, 140, 100, 37, 23);    // partly off the top right corner
             quad(r, t, 20, 30, 37, 23);      // over another picture
         }},
        {"TintedFadedAndVeiled", true,
         [](Renderer& r, const GpuTexture* t) {
             quad(r, t, 10, 10, 37, 23, Color4B{200, 120, 60, 255});
             quad(r, t, 60, 20, 37, 23, Color4B{255, 255, 255, 128});
             quad(r, t, 100, 60, 37, 23, Color4B{90, 200, 255, 200});
             quad(r, nullptr, 0, 0, kWidth, kHeight, Color4B{0, 0, 0, 180});  // a veil
             quad(r, nullptr, 30, 70, 50, 30, Color4B{40, 200, 90, 255});
         }},
        {"TurnedAndSlanted", false,
         [](Renderer& r, const GpuTexture* t) {
             turnedQuad(r, t, 40, 60, 60, 40, 30);
             turnedQuad(r, t, 115, 50, 37, 23, 90);
             // A floor tile: a diamond carrying the whole picture.
             const Vertex tile[4] = {{80, 90, kWhite, 0, 1},
                                     {120, 110, kWhite, 1, 1},
                                     {40, 110, kWhite, 0, 0},
                                     {80, 130, kWhite, 1, 0}};
             const int indices[6] = {0, 1, 2, 2, 1, 3};
             r.drawTriangles(t, tile, indices, BlendMode::Normal);
             const Vertex shade[3] = {{5, 5, Color4B{255, 0, 0, 255}, 0, 0},
                                      {60, 15, Color4B{0, 255, 0, 255}, 0, 0},
                                      {20, 45, Color4B{0, 0, 255, 160}, 0, 0}};
             const int tri[3] = {0, 1, 2};
             r.drawTriangles(nullptr, shade, tri, BlendMode::Normal);
         }},
        {"AddedAndReplaced", true,
         [](Renderer& r, const GpuTexture* t) {
             quad(r, nullptr, 0, 0, kWidth, kHeight, Color4B{60, 40, 120, 255});
             quad(r, t, 10, 10, 37, 23, kWhite, BlendMode::Additive);
             quad(r, t, 30, 20, 37, 23, Color4B{255, 128, 64, 200}, BlendMode::Additive);
             quad(r, t, 90, 40, 37, 23, kWhite, BlendMode::None);
         }},
        {"Clipped", false,
         [](Renderer& r, const GpuTexture* t) {
             r.setClipRect(PixelRect{20, 15, 50, 40});
             quad(r, t, 0, 0, 37, 23);
             quad(r, t, 30, 30, 37, 23);
             turnedQuad(r, t, 60, 40, 60, 40, 20);
             r.setClipRect(std::nullopt);
             quad(r, t, 100, 80, 37, 23);
         }},
        {"DrawnIntoATargetFirst", true,
         [](Renderer& r, const GpuTexture* t) {
             // Kept until the frame is read: a texture drawn in a frame lives through it.
             static std::shared_ptr<GpuTexture> target;
             target = r.createRenderTarget(64, 48);
             ASSERT_NE(target, nullptr);
             r.setRenderTarget(target);
             quad(r, t, 2, 2, 37, 23);
             quad(r, t, 20, 20, 37, 23, Color4B{255, 255, 255, 160});
             r.setRenderTarget(nullptr);
             quad(r, target.get(), 10, 10, 64, 48);
             quad(r, target.get(), 80, 50, 64, 48, Color4B{255, 200, 200, 200});
         }},
    };
    return all;
}

std::vector<std::uint8_t> draw(Renderer& renderer, const Scene& scene) {
    const std::vector<std::uint8_t> pixels = picture(37, 23);
    auto texture = renderer.createTexture(37, 23, pixels.data(), 37 * 4);
    EXPECT_NE(texture, nullptr);
    renderer.clear(Color4B{30, 30, 30, 255});
    scene.draw(renderer, texture.get());
    std::vector<std::uint8_t> rgba;
    EXPECT_TRUE(renderer.readPixels(PixelRect{0, 0, kWidth, kHeight}, rgba));
    renderer.present();
    return rgba;
}

class DrawnLikeSdl : public ::testing::TestWithParam<Scene> {};

TEST_P(DrawnLikeSdl, WithinRoundingAndEdgePixels) {
    auto ours = SoftwareRenderer::create(kWidth, kHeight);
    auto sdl = SdlSurfaceRenderer::create(kWidth, kHeight);
    ASSERT_NE(ours, nullptr);
    ASSERT_NE(sdl, nullptr);
    const std::vector<std::uint8_t> a = draw(*ours, GetParam());
    const std::vector<std::uint8_t> b = draw(*sdl, GetParam());
    ASSERT_EQ(a.size(), b.size());

    // Pixels further apart than rounding, and of those, pixels that match no pixel of SDL's
    // picture nearby either: SDL's triangles take their corners to half pixels and their
    // texel coordinates to whole texels, so a turned picture's texels may sit a pixel or two
    // over.
    constexpr int kReach = 2;
    int off = 0;
    int unmatched = 0;
    auto near = [&](std::size_t i, std::size_t j) {
        for (std::size_t k = 0; k < 4; ++k) {
            if (std::abs(int(a[i + k]) - int(b[j + k])) > 3) return false;
        }
        return true;
    };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = static_cast<std::size_t>((y * kWidth + x) * 4);
            if (near(i, i)) continue;
            ++off;
            bool matched = false;
            for (int dy = -kReach; dy <= kReach && !matched; ++dy) {
                for (int dx = -kReach; dx <= kReach && !matched; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= kWidth || ny >= kHeight) continue;
                    matched = near(i, static_cast<std::size_t>((ny * kWidth + nx) * 4));
                }
            }
            if (!matched) ++unmatched;
        }
    }
    RecordProperty("pixelsOff", off);
    RecordProperty("pixelsUnmatched", unmatched);
    if (GetParam().upright) {
        EXPECT_EQ(off, 0);
    } else {
        EXPECT_LE(unmatched, kWidth * kHeight / 100) << off << " pixels off";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawnLikeSdl, ::testing::ValuesIn(scenes()),
                         [](const auto& info) { return info.param.name; });

// An upright picture is walked as rows; the same two triangles apart (not recognised as a
// rectangle) are walked edge by edge. On whole pixels both give the very same pixels.
TEST(SoftwareRendererTest, RectanglesAndTheirTwoTrianglesGiveTheSamePixels) {
    struct Case {
        float x, y, w, h;
        Color4B color;
    };
    const std::vector<std::uint8_t> pixels = picture(37, 23);
    for (Case c : {Case{4, 4, 37, 23, kWhite}, Case{-5, 3, 74, 46, Color4B{200, 100, 50, 180}},
                   Case{30, 20, 37, 23, Color4B{255, 255, 255, 90}}}) {
        SCOPED_TRACE(c.x);
        std::vector<std::uint8_t> shots[2];
        for (int apart = 0; apart < 2; ++apart) {
            auto r = SoftwareRenderer::create(kWidth, kHeight);
            auto texture = r->createTexture(37, 23, pixels.data(), 37 * 4);
            r->clear(Color4B{30, 30, 30, 255});
            const Vertex v[5] = {{c.x, c.y, c.color, 0, 1},
                                 {c.x + c.w, c.y, c.color, 1, 1},
                                 {c.x, c.y + c.h, c.color, 0, 0},
                                 {c.x + c.w, c.y + c.h, c.color, 1, 0},
                                 {0, 0, c.color, 0, 0}};
            const int together[6] = {0, 1, 2, 2, 1, 3};
            // A triangle with no area between the two keeps them from being paired.
            const int separate[9] = {0, 1, 2, 4, 4, 4, 2, 1, 3};
            if (apart) {
                r->drawTriangles(texture.get(), v, separate, BlendMode::Normal);
            } else {
                r->drawTriangles(texture.get(), v, together, BlendMode::Normal);
            }
            ASSERT_TRUE(r->readPixels(PixelRect{0, 0, kWidth, kHeight}, shots[apart]));
        }
        EXPECT_EQ(shots[0], shots[1]);
    }
}

// A font's page drawn smaller than its size, as a label scaled to fit its plate is: every
// stroke one texel thin still shows (lighter), where taking the one texel under each pixel's
// centre skips whole rows and columns of it ("Mystcry" for "Mystery"); the ink keeps its
// amount; and a glyph never takes its neighbour's texels on the page.
TEST(SoftwareRendererTest, APictureDrawnSmallerKeepsEveryStroke) {
    // The glyph, on the left half of the page: white strokes one texel thin on clear, every
    // fifth row across its left half and every fifth column down its right half. The right
    // half of the page is an opaque red neighbour.
    constexpr int kGlyph = 40, kPageWidth = 2 * kGlyph, kHalf = kGlyph / 2;
    std::vector<std::uint8_t> page(std::size_t(kPageWidth * kGlyph * 4), 0);
    for (int y = 0; y < kGlyph; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            std::uint8_t* p = &page[std::size_t((y * kPageWidth + x) * 4)];
            if (x >= kGlyph) {
                p[0] = p[3] = 255;
            } else if ((x < kHalf && y % 5 == 2) || (x >= kHalf && x % 5 == 2)) {
                p[0] = p[1] = p[2] = p[3] = 255;
            }
        }
    }
    for (float scale : {0.9f, 0.75f, 0.6f, 0.5f, 0.3f}) {
        SCOPED_TRACE(scale);
        auto r = SoftwareRenderer::create(kWidth, kHeight);
        auto texture = r->createTexture(kPageWidth, kGlyph, page.data(), kPageWidth * 4);
        r->clear(Color4B{0, 0, 0, 255});
        const float side = float(kGlyph) * scale;
        const Vertex v[4] = {{10, 10, kWhite, 0, 1},
                             {10 + side, 10, kWhite, 0.5f, 1},
                             {10, 10 + side, kWhite, 0, 0},
                             {10 + side, 10 + side, kWhite, 0.5f, 0}};
        const int indices[6] = {0, 1, 2, 2, 1, 3};
        r->drawTriangles(texture.get(), v, indices, BlendMode::Normal);
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(r->readPixels(PixelRect{0, 0, kWidth, kHeight}, rgba));
        const int size = static_cast<int>(side);
        const int top = kHeight - 10 - size;
        auto green = [&](int x, int y) {  // x, y from the glyph's top left, in pixels
            return int(rgba[std::size_t(((top + y) * kWidth + 10 + x) * 4 + 1)]);
        };
        double ink = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                ink += green(x, y);
                EXPECT_EQ(rgba[std::size_t(((top + y) * kWidth + 10 + x) * 4)], green(x, y))
                    << "red from the neighbour";
            }
        }
        // The strokes cover a fifth of the glyph; drawn smaller it keeps that share.
        EXPECT_NEAR(ink / 255 / double(size * size), 0.2, 0.04);
        // Each stroke shows where it lands (a pixel either way), along the half it crosses.
        if (scale < 0.5f) continue;
        const int half = size / 2;
        for (int stroke = 2; stroke < kGlyph; stroke += 5) {
            const int at = static_cast<int>((float(stroke) + 0.5f) * scale);
            int row = 0, column = 0;
            for (int d = -1; d <= 1; ++d) {
                const int k = std::clamp(at + d, 0, size - 1);
                int rowSum = 0, columnSum = 0;
                for (int i = 0; i < half - 1; ++i) rowSum += green(i, k);
                for (int i = 0; i < size; ++i) columnSum += green(k, i);
                row = std::max(row, rowSum / (half - 1));
                column = std::max(column, columnSum / size);
            }
            EXPECT_GE(row, 80) << "the row stroke at texel " << stroke;
            if (stroke >= kHalf) {
                EXPECT_GE(column, 80) << "the column stroke at texel " << stroke;
            }
        }
    }
}

// A full-size frame is drawn in bands of rows by helper threads beside the caller; a crowd of
// every kind of drawing across the band edges (pictures scaled, tinted, turned, clipped and
// blended, a veil, colours shaded down the frame, a tall picture drawn into first) gives the
// very same pixels as the caller drawing the frame alone.
TEST(SoftwareRendererTest, AFrameDrawnInBandsIsTheFrameDrawnByOneThread) {
    constexpr int kFullWidth = 960, kFullHeight = 640;
    const std::vector<std::uint8_t> pixels = picture(37, 23);
    auto drawFrame = [&](int helpers, int& bands) {
        auto r = SoftwareRenderer::create(kFullWidth, kFullHeight, helpers);
        std::vector<std::uint8_t> rgba;
        if (!r) return rgba;
        auto texture = r->createTexture(37, 23, pixels.data(), 37 * 4);
        // A tall picture drawn into first: it is banded too.
        auto target = r->createRenderTarget(300, 200);
        r->setRenderTarget(target);
        r->clear(Color4B{0, 0, 0, 0});
        turnedQuad(*r, texture.get(), 150, 100, 260, 160, 15);
        quad(*r, nullptr, 0, 90, 300, 20, Color4B{255, 255, 0, 120});
        r->setRenderTarget(nullptr);
        r->clear(Color4B{30, 30, 30, 255});
        const Vertex shade[3] = {{0, 0, Color4B{255, 0, 0, 255}, 0, 0},
                                 {kFullWidth, 0, Color4B{0, 255, 0, 255}, 0, 0},
                                 {kFullWidth / 2.0f, kFullHeight, Color4B{0, 0, 255, 200}, 0, 0}};
        const int tri[3] = {0, 1, 2};
        r->drawTriangles(nullptr, shade, tri, BlendMode::Normal);
        for (int i = 0; i < 60; ++i) {
            const float x = float((i * 97) % kFullWidth) - 20.5f;
            const float y = float((i * 53) % kFullHeight) - 10.25f;
            const float w = 37.0f * (1 + float(i % 5)) * 0.75f;
            const float h = 23.0f * (1 + float(i % 4)) * 0.75f;
            const Color4B tint{std::uint8_t(255 - i * 3), std::uint8_t(120 + i * 2),
                               std::uint8_t(i * 4), std::uint8_t(140 + i)};
            const BlendMode blend = i % 7 == 0    ? BlendMode::Additive
                                    : i % 11 == 0 ? BlendMode::None
                                                  : BlendMode::Normal;
            quad(*r, texture.get(), x, y, w, h, tint, blend, i % 3 == 0);
            turnedQuad(*r, texture.get(), x + 40, y + 30, w, h, float(i * 17));
        }
        r->setClipRect(PixelRect{100, 60, 500, 500});
        turnedQuad(*r, texture.get(), 350, 320, 700, 460, 40);
        r->setClipRect(std::nullopt);
        quad(*r, nullptr, 0, 0, kFullWidth, kFullHeight, Color4B{0, 0, 0, 90});  // a veil
        quad(*r, target.get(), 500, 150, 300, 200);
        quad(*r, target.get(), 620, 300, 300, 200, Color4B{255, 200, 200, 200});
        EXPECT_TRUE(r->readPixels(PixelRect{0, 0, kFullWidth, kFullHeight}, rgba));
        r->present();
        bands = r->bandsLastFrame();
        return rgba;
    };
    int bandsAlone = 0, bandsShared = 0;
    const std::vector<std::uint8_t> alone = drawFrame(0, bandsAlone);
    const std::vector<std::uint8_t> shared = drawFrame(3, bandsShared);
    EXPECT_EQ(bandsAlone, 1);
    EXPECT_EQ(bandsShared, 4) << "the frame was not drawn in bands";
    ASSERT_EQ(alone.size(), std::size_t(kFullWidth) * kFullHeight * 4);
    ASSERT_EQ(shared.size(), alone.size());
    std::size_t differing = 0;
    std::set<std::uint32_t> colours;
    for (std::size_t i = 0; i < alone.size(); i += 4) {
        std::uint32_t a = 0, b = 0;
        std::memcpy(&a, &alone[i], 4);
        std::memcpy(&b, &shared[i], 4);
        if (a != b) ++differing;
        colours.insert(a);
    }
    EXPECT_EQ(differing, 0u) << "pixels that differ";
    EXPECT_GT(colours.size(), 5000u) << "the frame is too plain to show a band's fault";
}

}  // namespace
}  // namespace boutique::test
