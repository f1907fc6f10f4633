// Depth masks: what is drawn behind a masked area is cut away there and kept whole elsewhere.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/DepthMask.h"
#include "engine/Quad.h"
#include "engine/Texture.h"
#include "support/EngineFixture.h"
#include "support/TestImages.h"

namespace boutique::test {
namespace {

// A colour channel for a value, held within a byte (masks far off the triangle go past it).
std::uint8_t channel(float value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0.0f, 255.0f));
}

// A corner whose texture coordinates and colour follow its position, so that every corner
// of a piece can be checked against where it lies.
Vertex corner(float x, float y) {
    return Vertex{x, y, Color4B{channel(x * 2), channel(y * 2), 0, 255}, x / 100, y / 100};
}

double area(std::span<const Vertex> vertices, std::span<const int> indices) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vertex& a = vertices[static_cast<std::size_t>(indices[i])];
        const Vertex& b = vertices[static_cast<std::size_t>(indices[i + 1])];
        const Vertex& c = vertices[static_cast<std::size_t>(indices[i + 2])];
        sum += std::fabs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
    }
    return sum;
}

std::array<Vertex, 4> square(float x0, float y0, float x1, float y1) {
    return {corner(x0, y0), corner(x1, y0), corner(x1, y1), corner(x0, y1)};
}

// The triangle (0, 0), (100, 0), (0, 100) of area 5000, drawn at depth 1.
TEST(DepthMaskTest, TrianglesAreCutWhereAMaskInFrontCoversThem) {
    const Vertex triangle[3] = {corner(0, 0), corner(100, 0), corner(0, 100)};
    const int indices[3] = {0, 1, 2};
    struct Case {
        const char* name;
        std::vector<DepthMask> masks;
        bool cut;
        double areaLeft;
    };
    auto reversed = [](std::array<Vertex, 4> corners) {
        std::reverse(corners.begin(), corners.end());
        return corners;
    };
    const Case cases[] = {
        {"no mask", {}, false, 0},
        {"mask behind", {DepthMask(square(0, 0, 50, 50), 1.0f)}, false, 0},
        {"mask elsewhere", {DepthMask(square(200, 0, 300, 100), 2.0f)}, false, 0},
        {"square inside", {DepthMask(square(0, 0, 50, 50), 1.001f)}, true, 2500},
        {"turned the other way", {DepthMask(reversed(square(0, 0, 50, 50)), 1.001f)}, true, 2500},
        // Half of the square (25..75)^2 lies inside the triangle: 1250 of it is cut.
        {"square over the edge", {DepthMask(square(25, 25, 75, 75), 2.0f)}, true, 3750},
        {"two masks",
         {DepthMask(square(0, 0, 50, 50), 2.0f), DepthMask(square(50, 0, 100, 25), 2.0f)},
         true,
         5000 - 2500 - 937.5},
        {"one of two behind",
         {DepthMask(square(0, 0, 50, 50), 0.5f), DepthMask(square(50, 0, 100, 25), 2.0f)},
         true,
         5000 - 937.5},
        {"triangle mask",
         {DepthMask(corner(0, 0), corner(50, 0), corner(0, 50), 2.0f)},
         true,
         3750},
        {"covers all", {DepthMask(square(-10, -10, 110, 110), 2.0f)}, true, 0},
        {"flat mask", {DepthMask(square(0, 0, 50, 0), 2.0f)}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vertex> outVertices{corner(1, 1)};
        std::vector<int> outIndices{7};
        bool cut = cutByDepthMasks(c.masks, 1.0f, triangle, indices, outVertices, outIndices);
        ASSERT_EQ(cut, c.cut);
        if (!cut) {
            EXPECT_EQ(outIndices, std::vector<int>{7}) << "left alone";
            continue;
        }
        EXPECT_NEAR(area(outVertices, outIndices), c.areaLeft, 0.01);
        ASSERT_EQ(outIndices.size(), outVertices.size());
        for (std::size_t i = 0; i < outIndices.size(); ++i) {
            EXPECT_EQ(outIndices[i], static_cast<int>(i)) << "every triangle has its own corners";
            const Vertex& v = outVertices[i];
            EXPECT_NEAR(v.u, v.x / 100, 1e-5);
            EXPECT_NEAR(v.v, v.y / 100, 1e-5);
            EXPECT_NEAR(v.color.r, v.x * 2, 1.0);
            EXPECT_NEAR(v.color.g, v.y * 2, 1.0);
            EXPECT_EQ(v.color.a, 255);
        }
    }
}

constexpr Color4B kShadowBlack{0, 0, 0, 255};

class DepthMaskSceneTest : public EngineFixture {
protected:
    static std::shared_ptr<Quad> square(float size, Color4B colour, Point at, float z) {
        auto quad = Quad::quadWithSize(Size(size, size));
        quad->setColorAlpha(colour);
        quad->setPosition(at);
        quad->setVertexZ(z);
        return quad;
    }
    static Color4B pixelAt(const Texture& shot, int x, int y) {
        return shot.pixelAt(x, shot.getPixelsHigh() - 1 - y);
    }
};

// Under a parent at depth 5, a clear mask at 5.001 over (100..150)^2: the figure drawn after
// it at depth 5 is hidden there, one drawn after it in front of it, or one drawn before it,
// is not.
TEST_F(DepthMaskSceneTest, AClearMaskHidesWhatIsDrawnAfterItFurtherBack) {
    auto scene = runScene();
    auto holder = Node::create();
    holder->setVertexZ(5);
    scene->addChild(holder);
    auto before = square(100, kRed, Point(100, 200), 0);
    auto mask = square(50, Color4B{0, 0, 0, 0}, Point(100, 100), 0.001f);
    mask->setDepthMask(true);
    auto mirrored = square(50, Color4B{0, 0, 0, 0}, Point(150, 200), 0.001f);
    mirrored->setDepthMask(true);
    mirrored->setScaleX(-1);  // covers (100..150) x (200..250), corners turned the other way
    auto behind = square(100, kRed, Point(75, 75), 0);
    auto inFront = square(20, kRed, Point(20, 100), 0.01f);
    auto inFrontOverMask = square(10, kRed, Point(120, 120), 0.01f);
    holder->addChild(before, 0);
    holder->addChild(mask, 1);
    holder->addChild(mirrored, 1);
    holder->addChild(behind, 2);
    holder->addChild(inFront, 3);
    holder->addChild(inFrontOverMask, 3);
    stepFrames(1);
    auto shot = Director::get().screenshotUIImage();
    ASSERT_NE(shot, nullptr);

    EXPECT_EQ(pixelAt(*shot, 110, 110), kShadowBlack) << "hidden behind the mask";
    EXPECT_EQ(pixelAt(*shot, 148, 148), kShadowBlack);
    EXPECT_EQ(pixelAt(*shot, 90, 90), kRed) << "drawn beside it";
    EXPECT_EQ(pixelAt(*shot, 160, 160), kRed);
    EXPECT_EQ(pixelAt(*shot, 110, 160), kRed);
    EXPECT_EQ(pixelAt(*shot, 125, 125), kRed) << "in front of the mask";
    EXPECT_EQ(pixelAt(*shot, 110, 210), kRed) << "drawn before the mask";
}

}  // namespace
}  // namespace boutique::test
