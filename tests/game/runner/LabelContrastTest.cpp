// The label contrast measure on frames the software renderer draws: a label's text colour
// against the pixels under it, a label under another picture left out, and the screen left
// as it was found.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/render/SoftwareRenderer.h"
#include "game/runner/LabelContrast.h"
#include "support/EngineFixture.h"
#include "support/TestImages.h"

namespace boutique::test {
namespace {

class LabelContrastTest : public EngineFixture {
protected:
    // A label of `ink` on a field of `ground` filling the screen; `cover` puts an opaque
    // plate over the label.
    std::vector<LabelContrastMeasure> measureLabel(Color3B ink, Color3B ground,
                                                   bool cover = false) {
        auto scene = runScene();
        scene->addChild(LayerColor::create(Color4B::from(ground, 255)), 0);
        label = TextLabel::labelWithString("Readable", "Helvetica-Bold", 28);
        label->setColor(ink);
        label->setPosition(Point(240, 160));
        scene->addChild(label, 1);
        if (cover) {
            auto plate = LayerColor::create(Color4B{90, 40, 70, 255}, 300, 100);
            plate->setPosition(Point(90, 110));
            scene->addChild(plate, 2);
        }
        stepFrames(1);
        return LabelContrast::measureScreen();
    }

    std::shared_ptr<TextLabel> label;
};

TEST_F(LabelContrastTest, RatiosOfKnownColours) {
    EXPECT_NEAR(LabelContrast::contrast({255, 255, 255}, {0, 0, 0}), 21.0, 1e-9);
    EXPECT_NEAR(LabelContrast::contrast({255, 255, 255}, {255, 255, 255}), 1.0, 1e-9);
    // Mid grey on white sits just under the line that reads.
    EXPECT_NEAR(LabelContrast::contrast({119, 119, 119}, {255, 255, 255}), 4.48, 0.01);
}

TEST_F(LabelContrastTest, MeasuresTheTextColourAgainstWhatIsDrawnUnderIt) {
    struct Case {
        const char* what;
        Color3B ink, ground;
        double low, high;
    };
    const Case cases[] = {
        {"white on white", {255, 255, 255}, {255, 255, 255}, 1.0, 1.05},
        {"white on rose", {255, 255, 255}, {232, 150, 182}, 1.8, 2.3},
        {"ink on cream", {70, 36, 58}, {252, 244, 232}, 12, 14.5},
        {"white on plum", {255, 255, 255}, {110, 50, 90}, 9, 10.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto measures = measureLabel(c.ink, c.ground);
        ASSERT_EQ(measures.size(), 1u);
        const auto& m = measures[0];
        EXPECT_EQ(m.text, "Readable");
        EXPECT_GT(m.inkPixels, 200);
        EXPECT_EQ(m.coveredPixels, 0);
        EXPECT_EQ(m.ink.r, c.ink.r);
        EXPECT_EQ(m.ink.b, c.ink.b);
        EXPECT_GE(m.contrast, c.low);
        EXPECT_LE(m.contrast, c.high);
        EXPECT_LE(m.worst, m.contrast);
    }
}

// A faded label shows its colour blended over what lies under it, and is judged so: at
// opacity 40 dark ink on cream shows about 1.3:1, whatever it would read at full colour. A
// pop-up fading in fades its words with it.
TEST_F(LabelContrastTest, AFadedLabelIsJudgedAsTheFrameShowsIt) {
    struct Case {
        const char* what;
        Color3B ink, ground;
        std::uint8_t opacity;
        bool byItsParent;
    };
    const Case cases[] = {
        {"ink on cream", {70, 36, 58}, {252, 244, 232}, 255, false},
        {"ink on cream at 90", {70, 36, 58}, {252, 244, 232}, 90, false},
        {"ink on cream at 40", {70, 36, 58}, {252, 244, 232}, 40, false},
        {"white on plum at 90", {255, 255, 255}, {110, 50, 90}, 90, false},
        {"ink on cream, its pop-up at 90", {70, 36, 58}, {252, 244, 232}, 90, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = runScene();
        scene->addChild(LayerColor::create(Color4B::from(c.ground, 255)), 0);
        auto popUp = Node::create();
        scene->addChild(popUp, 1);
        auto text = TextLabel::labelWithString("Reach level 2", "Helvetica-Bold", 28);
        text->setColor(c.ink);
        text->setPosition(Point(240, 160));
        popUp->addChild(text);
        if (c.byItsParent) {
            popUp->setOpacity(c.opacity);
        } else {
            text->setOpacity(c.opacity);
        }
        stepFrames(1);
        const auto measures = LabelContrast::measureScreen();
        ASSERT_EQ(measures.size(), 1u);
        const auto& m = measures[0];
        ASSERT_GT(m.inkPixels, 200);
        const double share = c.opacity / 255.0;
        auto blend = [share](int top, int bottom) {
            return std::uint8_t(std::lround(top * share + bottom * (1 - share)));
        };
        const Color3B shown{blend(c.ink.r, c.ground.r), blend(c.ink.g, c.ground.g),
                            blend(c.ink.b, c.ground.b)};
        const double onScreen = LabelContrast::contrast(shown, c.ground);
        EXPECT_NEAR(m.contrast, onScreen, 0.05 * onScreen);
        EXPECT_LE(m.worst, m.contrast);
    }
}

TEST_F(LabelContrastTest, ALabelReadsAsItsWorstLine) {
    // Ink on a cream plate whose lower half is white under the text's second line: the first
    // line reads well and nine in ten of the text's pixels are on it, the second does not
    // read.
    auto scene = runScene();
    scene->addChild(LayerColor::create(Color4B{252, 244, 232, 255}), 0);
    auto white = LayerColor::create(Color4B{255, 255, 255, 255}, 480, 160);
    scene->addChild(white, 1);
    auto two = TextLabel::labelWithString("Readable first line, long and clear\nBox",
                                          "Helvetica-Bold", 28);
    two->setColor(Color3B{255, 255, 255});
    two->setPosition(Point(240, 160));
    scene->addChild(two, 2);
    auto plate = LayerColor::create(Color4B{110, 50, 90, 255}, 480, 160);
    plate->setPosition(Point(0, 160));
    scene->addChild(plate, 1);
    stepFrames(1);
    const auto measures = LabelContrast::measureScreen();
    ASSERT_EQ(measures.size(), 1u);
    const auto& m = measures[0];
    ASSERT_EQ(m.lines.size(), 2u);
    EXPECT_GT(m.lines[0], 9.0);
    EXPECT_LT(m.lines[1], 1.1);
    EXPECT_LT(m.contrast, 1.1);
    EXPECT_NEAR(m.points, 28, 0.5);
}

TEST_F(LabelContrastTest, ALabelReadsAsItsWorstWord) {
    // White on a plum field, the last short word of a long line over a rose patch: more than
    // nine in ten of the line's pixels read well, the word does not.
    auto scene = runScene();
    scene->addChild(LayerColor::create(Color4B{110, 50, 90, 255}), 0);
    auto line = TextLabel::labelWithString(
        "Readable words on a plum field, long and clear, and one on rose", "Helvetica-Bold", 12);
    line->setColor(Color3B{255, 255, 255});
    line->setPosition(Point(240, 160));
    scene->addChild(line, 2);
    stepFrames(1);
    const Rect box = LabelContrast::measureScreen().at(0).textBox;
    // The patch under the last word, found on the bare field.
    auto patch = LayerColor::create(Color4B{232, 150, 182, 255}, 40, 40);
    patch->setPosition(Point(box.maxX() - 28, 140));
    scene->addChild(patch, 1);
    stepFrames(1);
    const auto measures = LabelContrast::measureScreen();
    ASSERT_EQ(measures.size(), 1u);
    const auto& m = measures[0];
    EXPECT_LT(m.contrast, 2.5) << "the word on rose";
    EXPECT_GT(m.worst, 1.5);
    EXPECT_GT(m.worstWord.origin.x, box.maxX() - 30) << "the worst word is the last";
    EXPECT_LT(m.worstWord.size.width, 30);
}

TEST_F(LabelContrastTest, TextOffItsPlateIsCounted) {
    // A label on a small plate over the screen's field: inside it, half over its edge, and
    // half off the screen; and on a plate the very colour of the field (a cell on a panel
    // of the same cream), which hiding alone does not tell from the field.
    const Color4B field{110, 50, 90, 255};
    const Color4B cream{252, 244, 232, 255};
    struct Case {
        const char* what;
        float plateX;
        Point at;
        bool off;
        Color4B plateColour;
        bool holdsAPicture = false;  // a rose picture inside the plate under the text's end
    };
    const Case cases[] = {
        {"on the plate", 140, {240, 160}, false, cream},
        {"over the plate's edge", 140, {330, 160}, true, cream},
        {"off the screen at the plate's edge", 280, {470, 160}, true, cream},
        {"on a plate the colour of the field", 140, {240, 160}, false, field},
        {"over the edge of a plate the colour of the field", 140, {330, 160}, true, field},
        {"onto a picture the plate holds", 140, {240, 160}, true, cream, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto scene = runScene();
        scene->addChild(LayerColor::create(field), 0);
        auto plate = LayerColor::create(c.plateColour, 200, 60);
        plate->setPosition(Point(c.plateX, 130));
        scene->addChild(plate, 1);
        if (c.holdsAPicture) {
            auto gift = LayerColor::create(Color4B{232, 150, 182, 255}, 40, 60);
            gift->setPosition(Point(245 - c.plateX, 0));
            plate->addChild(gift);
        }
        auto text = TextLabel::labelWithString("Plate", "Helvetica-Bold", 28);
        text->setColor(Color3B{70, 36, 58});
        text->setPosition(c.at);
        scene->addChild(text, 2);
        stepFrames(1);
        const auto measures = LabelContrast::measureScreen();
        ASSERT_EQ(measures.size(), 1u);
        const auto& m = measures[0];
        if (c.off) {
            EXPECT_GT(m.offPlatePixels, 50);
        } else {
            EXPECT_EQ(m.offPlatePixels, 0);
            EXPECT_EQ(m.plate, "LayerColor");
        }
        EXPECT_EQ(plate->getColor().r, c.plateColour.r) << "the plate keeps its colour";
    }
}

TEST_F(LabelContrastTest, ARowOfDescendersOffThePlateIsMoreThanItsAllowance) {
    // A line whose descenders hang below its plate's lower edge by a point or two: few of
    // its pixels (under a fiftieth) but more than a letter's edge touching the outline.
    auto scene = runScene();
    scene->addChild(LayerColor::create(Color4B{110, 50, 90, 255}), 0);
    auto plate = LayerColor::create(Color4B{252, 244, 232, 255}, 460, 100);
    scene->addChild(plate, 1);
    auto line = TextLabel::labelWithString("Happy on the main street", "Helvetica-Bold", 28);
    line->setColor(Color3B{70, 36, 58});
    line->setPosition(Point(240, 160));
    scene->addChild(line, 2);
    plate->setPosition(Point(10, 120));
    stepFrames(1);
    const auto inside = LabelContrast::measureScreen();
    ASSERT_EQ(inside.size(), 1u);
    ASSERT_GT(inside[0].inkPixels, 400);
    EXPECT_LE(inside[0].offPlatePixels, LabelContrast::offPlateAllowance(inside[0].inkPixels))
        << "the line lies on its plate";
    // The plate raised until its lower edge lies a point above the descenders' tails.
    const float foot = 320 - inside[0].textBox.maxY();
    plate->setPosition(Point(10, foot + 1));
    stepFrames(1);
    const auto hanging = LabelContrast::measureScreen();
    ASSERT_EQ(hanging.size(), 1u);
    const auto& m = hanging[0];
    EXPECT_GT(m.offPlatePixels, LabelContrast::offPlateAllowance(m.inkPixels))
        << m.offPlatePixels << " of " << m.inkPixels << " text pixels off the plate";
    EXPECT_LT(m.offPlatePixels, m.inkPixels / 50) << "only the descenders' tails hang off";
}

TEST_F(LabelContrastTest, ALabelInsideAPlateOfTheGroundsColourKeepsItsColour) {
    // A cell picture of the panel's cream holding its caption, as a task's cell does: the
    // cell is found by drawing it in a probe colour, which reaches the caption too; both
    // read as they did afterwards, and twice alike.
    const auto folder = world.path() / "label-contrast";
    std::filesystem::create_directories(folder);
    FileUtils::setResourceDirectories({folder});
    const Color4B cream{252, 244, 232, 255};
    ASSERT_TRUE(writeSolid(folder / "cell.png", 200, 60, cream));
    auto scene = runScene();
    scene->addChild(LayerColor::create(cream), 0);
    auto cell = Sprite::createWithFile("cell.png");
    ASSERT_NE(cell, nullptr);
    cell->setPosition(Point(240, 160));
    scene->addChild(cell, 1);
    auto caption = TextLabel::labelWithString("Task", "Helvetica-Bold", 28);
    caption->setColor(Color3B{70, 36, 58});
    caption->setPosition(Point(100, 30));
    cell->addChild(caption);
    stepFrames(1);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const auto measures = LabelContrast::measureScreen();
        ASSERT_EQ(measures.size(), 1u);
        EXPECT_GT(measures[0].inkPixels, 100);
        EXPECT_EQ(measures[0].offPlatePixels, 0);
        EXPECT_EQ(measures[0].plate, "Sprite cell.png");
        EXPECT_EQ(caption->getColor().r, 70);
        EXPECT_EQ(caption->getColor().b, 58);
        EXPECT_EQ(cell->getColor().r, 255);
    }
}

TEST_F(LabelContrastTest, ALabelUnderAnotherPictureIsNotMeasured) {
    // The plate is the label's own colour, which drawn over it looks like text: the probe
    // colour tells them apart.
    for (Color3B ink : {Color3B{255, 255, 255}, Color3B{90, 40, 70}}) {
        const auto measures = measureLabel(ink, {255, 255, 255}, true);
        ASSERT_EQ(measures.size(), 1u);
        EXPECT_LT(measures[0].inkPixels, LabelContrast::kFewestPixels);
        EXPECT_GT(measures[0].coveredPixels, 200);
        EXPECT_EQ(measures[0].coveredBy, "LayerColor");
        EXPECT_FALSE(measures[0].veiled);
    }
}

TEST_F(LabelContrastTest, APictureAgainstTheLastLetterIsToldThoughItCoversNone) {
    // A gem drawn over a button's caption with its tip at the caption's last letter covers
    // no pixel of it, yet reads as part of the word; a point and more clear of it, it does
    // not touch it.
    const Color4B field{252, 244, 232, 255};
    auto place = [&](std::optional<float> gap) {
        auto scene = runScene();
        scene->addChild(LayerColor::create(field), 0);
        auto text = TextLabel::labelWithString("Sew", "Helvetica-Bold", 28);
        text->setColor(Color3B{70, 36, 58});
        text->setPosition(Point(240, 160));
        scene->addChild(text, 1);
        stepFrames(1);
        auto measures = LabelContrast::measureScreen();
        if (gap && measures.size() == 1) {
            const Rect box = measures[0].textBox;
            auto gem = LayerColor::create(Color4B{120, 190, 230, 255}, 30, 30);
            // Screen points from the top; the layer's position from the bottom.
            gem->setPosition(Point(box.maxX() + *gap, 320 - box.maxY()));
            scene->addChild(gem, 2);
            stepFrames(1);
            measures = LabelContrast::measureScreen();
        }
        return measures;
    };
    struct Case {
        const char* what;
        std::optional<float> gap;
        bool touches;
    };
    const Case cases[] = {
        {"nothing beside it", std::nullopt, false},
        {"against the last letter", 0, true},
        {"two points clear", 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto measures = place(c.gap);
        ASSERT_EQ(measures.size(), 1u);
        const auto& m = measures[0];
        EXPECT_EQ(m.coveredPixels, 0);
        EXPECT_GT(m.inkPixels, 100);
        if (c.touches) {
            EXPECT_GT(m.touchingPixels, 0);
            EXPECT_EQ(m.touchedBy, "LayerColor");
        } else {
            EXPECT_EQ(m.touchingPixels, 0);
            EXPECT_EQ(m.touchedBy, "");
        }
    }
}

TEST_F(LabelContrastTest, APopUpsVeilIsToldFromAPictureOverTheLabel) {
    // The label under a plate of its own screen, then with a veil over the whole screen
    // drawn after the plate: what covers it is the topmost picture that shows there.
    measureLabel({70, 36, 58}, {252, 244, 232}, true);
    auto veil = LayerColor::create(Color4B{20, 10, 16, 255});
    Director::get().getRunningScene()->addChild(veil, 3);
    stepFrames(1);
    auto measures = LabelContrast::measureScreen();
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_GT(measures[0].coveredPixels, 200);
    EXPECT_TRUE(measures[0].veiled);
    // A see-through veil, as a pop-up's dimming, over a label no picture covers: the label
    // behind it is covered, not read.
    measureLabel({70, 36, 58}, {252, 244, 232});
    Director::get().getRunningScene()->addChild(LayerColor::create(Color4B{20, 10, 16, 150}), 3);
    stepFrames(1);
    measures = LabelContrast::measureScreen();
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_LT(measures[0].inkPixels, LabelContrast::kFewestPixels);
    EXPECT_GT(measures[0].coveredPixels, 200);
    EXPECT_TRUE(measures[0].veiled);
    // The label alone, uncovered: nothing covers it.
    measures = measureLabel({70, 36, 58}, {252, 244, 232});
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_EQ(measures[0].coveredBy, "");
    EXPECT_FALSE(measures[0].veiled);
}

// The software renderer, reading back no more than `frames` frames: a renderer that loses its
// surface midway through a measure.
class TiringRenderer : public Renderer {
public:
    TiringRenderer(int width, int height, int frames)
        : inner_(SoftwareRenderer::create(width, height)), frames_(frames) {}
    int pixelWidth() const override { return inner_->pixelWidth(); }
    int pixelHeight() const override { return inner_->pixelHeight(); }
    std::shared_ptr<GpuTexture> createTexture(int width, int height, const std::uint8_t* rgba,
                                              int pitch) override {
        return inner_->createTexture(width, height, rgba, pitch);
    }
    void updateTexture(GpuTexture& texture, const std::uint8_t* rgba, int pitch) override {
        inner_->updateTexture(texture, rgba, pitch);
    }
    std::shared_ptr<GpuTexture> createTextureFrom(
        std::shared_ptr<const PixelBuffer> pixels) override {
        return inner_->createTextureFrom(std::move(pixels));
    }
    void updateTextureFrom(GpuTexture& texture,
                           std::shared_ptr<const PixelBuffer> pixels) override {
        inner_->updateTextureFrom(texture, std::move(pixels));
    }
    std::shared_ptr<GpuTexture> createRenderTarget(int width, int height) override {
        return inner_->createRenderTarget(width, height);
    }
    void setRenderTarget(std::shared_ptr<GpuTexture> target) override {
        inner_->setRenderTarget(std::move(target));
    }
    std::shared_ptr<GpuTexture> renderTarget() const override { return inner_->renderTarget(); }
    int targetWidth() const override { return inner_->targetWidth(); }
    int targetHeight() const override { return inner_->targetHeight(); }
    void clear(Color4B color) override { inner_->clear(color); }
    void setClipRect(std::optional<PixelRect> rect) override { inner_->setClipRect(rect); }
    std::optional<PixelRect> clipRect() const override { return inner_->clipRect(); }
    void drawTriangles(const GpuTexture* texture, std::span<const Vertex> vertices,
                       std::span<const int> indices, BlendMode blend) override {
        inner_->drawTriangles(texture, vertices, indices, blend);
    }
    bool readPixels(const PixelRect& rect, std::vector<std::uint8_t>& rgba) override {
        return frames_-- > 0 && inner_->readPixels(rect, rgba);
    }
    void present() override { inner_->present(); }
    int drawCallsLastFrame() const override { return inner_->drawCallsLastFrame(); }

private:
    std::unique_ptr<SoftwareRenderer> inner_;
    int frames_;
};

TEST_F(LabelContrastTest, AFrameNotDrawnFailsTheMeasure) {
    // Two labels; the renderer stops reading back its frames while the first label is
    // measured: the second is not left out unsaid.
    // The screen, the screen without labels and the first label's own two.
    const int framesDrawn = 4;
    Director::get().setRenderer(std::make_unique<TiringRenderer>(480, 320, framesDrawn));
    auto scene = runScene();
    scene->addChild(LayerColor::create(Color4B{252, 244, 232, 255}), 0);
    for (const float y : {100.0f, 220.0f}) {
        auto text = TextLabel::labelWithString("Readable", "Helvetica-Bold", 28);
        text->setColor(Color3B{70, 36, 58});
        text->setPosition(Point(240, y));
        scene->addChild(text, 1);
    }
    stepFrames(1);
    try {
        const auto measures = LabelContrast::measureScreen();
        ADD_FAILURE() << "the measure passed with " << measures.size() << " of the 2 labels";
    } catch (const std::runtime_error& failure) {
        EXPECT_NE(std::string(failure.what()).find("was not drawn"), std::string::npos)
            << failure.what();
    }
    Director::get().setRenderer(std::make_unique<TiringRenderer>(480, 320, framesDrawn));
    stepFrames(1);
    const auto path = world.path() / "contrast.json";
    EXPECT_FALSE(LabelContrast::write(path.string())) << "the contrast verb fails";
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LabelContrastTest, HiddenLabelsAreLeftOutAndTheScreenIsLeftAsItWas) {
    auto measures = measureLabel({70, 36, 58}, {252, 244, 232});
    ASSERT_EQ(measures.size(), 1u);
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getColor().r, 70);
    EXPECT_EQ(label->getColor().g, 36);
    label->setVisible(false);
    EXPECT_TRUE(LabelContrast::measureScreen().empty());
    label->setVisible(true);
    label->setString("   ");
    EXPECT_TRUE(LabelContrast::measureScreen().empty());
}

}  // namespace
}  // namespace boutique::test
