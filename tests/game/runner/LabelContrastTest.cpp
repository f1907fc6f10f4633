// The label contrast measure on frames the software renderer draws: a label's text colour
// against the pixels under it, a label under another picture left out, and the screen left
// as it was found.

#include <gtest/gtest.h>

#include "engine/LayerColor.h"
#include "engine/TextLabel.h"
#include "game/runner/LabelContrast.h"
#include "support/EngineFixture.h"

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

TEST_F(LabelContrastTest, ALabelUnderAnotherPictureIsNotMeasured) {
    // The plate is the label's own colour, which drawn over it looks like text: the probe
    // colour tells them apart.
    for (Color3B ink : {Color3B{255, 255, 255}, Color3B{90, 40, 70}}) {
        const auto measures = measureLabel(ink, {255, 255, 255}, true);
        ASSERT_EQ(measures.size(), 1u);
        EXPECT_LT(measures[0].inkPixels, LabelContrast::kFewestPixels);
        EXPECT_GT(measures[0].coveredPixels, 200);
    }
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
