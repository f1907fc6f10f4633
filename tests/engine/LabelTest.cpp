/*
 * Tests bitmap-font labels and system-font text labels. The fixture writes the box font before
 * each test; the expected numbers below use 10-point advances and 20-point lines in that font. The
 * tests check sizes and glyph placement, wrapping and alignment, the skipping of bad characters
 * and the rejection of unreadable fonts. They also cover the layer and sprite helpers that anchor
 * and scale labels, wrapping, clipping, head truncation and shrink-to-fit of text labels, and the
 * mapping of font, alignment and line-break names.
 */
#include <gtest/gtest.h>

#include "engine/BitmapFontLabel.h"
#include "engine/Layer.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ResourceFixture.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"

namespace boutique::test {
namespace {

class LabelTest : public ResourceFixture {
protected:
    void SetUp() override {
        ResourceFixture::SetUp();
        writeBoxFont();
    }

    // The left edge of each line's first glyph.
    static std::vector<float> lineStarts(const BitmapFontLabel& label) {
        // -1 marks a line whose first glyph has not been seen yet. Because glyphs are listed in
        // order, the first glyph met on each line sets that line's start.
        std::vector<float> starts(std::size_t(label.lineCount()), -1);
        for (const auto& g : label.glyphs()) {
            auto& s = starts[std::size_t(g.line)];
            if (s < 0) s = g.rect.minX();
        }
        return starts;
    }
};

TEST_F(LabelTest, BitmapLabelIsAsWideAsItsAdvancesAndAsTallAsItsLines) {
    auto label = BitmapFontLabel::labelWithStringFntFile("abc\nde", "box.fnt");
    ASSERT_TRUE(label);
    // "abc" gives 3 advances of 10 = 30 wide, and two lines of 20 give 40 tall.
    EXPECT_EQ(label->getContentSize(), Size(30, 40));
    EXPECT_EQ(label->lineCount(), 2);
    ASSERT_EQ(label->glyphs().size(), 5u);
    // The first line sits on top: glyph tops 2 pixels below the line's top.
    EXPECT_EQ(label->glyphs()[0].rect, Rect(0, 22, 10, 16));
    EXPECT_EQ(label->glyphs()[3].rect, Rect(0, 2, 10, 16));
    EXPECT_EQ(label->glyphs()[1].pageRect, Rect(10, 0, 10, 16));
}

TEST_F(LabelTest, RetinaFontsDrawAtHalfTheirPixelsInPoints) {
    Director::get().setContentScaleFactor(2);
    auto label = BitmapFontLabel::labelWithStringFntFile("ab", "box.fnt");
    ASSERT_TRUE(label);
    // At scale factor 2, "ab" measures 20x20 pixels, which is 10x10 points.
    EXPECT_EQ(label->getContentSize(), Size(10, 10));
}

TEST_F(LabelTest, MultilineLabelWrapsAtBlanksAndAlignsLines) {
    // "aaa bb cccc" in 75 points: "aaa bb" (60) fits, "cccc" goes on.
    struct Case {
        int alignment;
        std::vector<float> starts;
    };
    // The content width is the widest line, 60. "cccc" is 40 wide, so it starts at 0 when
    // left-aligned, at (60 - 40) / 2 = 10 when centred, and at 20 when right-aligned.
    for (const Case& c : {Case{MultilineBitmapFontLabel::kLeft, {0, 0}},
                          Case{MultilineBitmapFontLabel::kCenter, {0, 10}},
                          Case{MultilineBitmapFontLabel::kRight, {0, 20}}}) {
        auto label = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
            "aaa bb cccc", "box.fnt", 75, c.alignment);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->lineCount(), 2);
        EXPECT_EQ(label->getContentSize(), Size(60, 40));
        EXPECT_EQ(lineStarts(*label), c.starts) << "alignment " << c.alignment;
    }
}

TEST_F(LabelTest, WrappingKeepsParagraphsAndAnOverlongWordOnItsOwnLine) {
    auto label = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
        "ab\nabcdefgh ab", "box.fnt", 50, MultilineBitmapFontLabel::kLeft);
    ASSERT_TRUE(label);
    // The lines are "ab" (paragraph break), "abcdefgh" (80, wider than 50 but never split) and
    // "ab", giving 80 x 60.
    EXPECT_EQ(label->lineCount(), 3);
    EXPECT_EQ(label->getContentSize(), Size(80, 60));
    label->setWidth(0);
    // Width 0 turns wrapping off, leaving only the two paragraphs.
    EXPECT_EQ(label->lineCount(), 2);
}

TEST_F(LabelTest, UnknownAndBrokenCharactersAreSkipped) {
    auto label = BitmapFontLabel::labelWithStringFntFile(
        "a\xC3"
        "b\xE2\x82\xAC"
        "c",
        "box.fnt");
    ASSERT_TRUE(label);
    // Only a, b and c are drawn; the escaped bytes between them yield no glyphs.
    EXPECT_EQ(label->glyphs().size(), 3u);
}

TEST_F(LabelTest, FontsThatCannotBeReadGiveNoLabel) {
    writeText("empty.fnt", "");
    writeText("climb.fnt",
              "common lineHeight=20 base=16\npage id=0 file=\"../../etc/passwd\"\n"
              "char id=97 x=0 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=10\n");
    writeText("huge.fnt",
              "common lineHeight=99999999999999999999 base=1\npage id=0 file=\"box.png\"\n"
              "char id=97 x=0 y=0 width=10 height=16 xoffset=0 yoffset=0 xadvance=10\n");
    // Each file is rejected: one is missing, one is empty, one has a page path that climbs out of
    // its directory, and one has a line height too large to hold.
    for (const char* file : {"missing.fnt", "empty.fnt", "climb.fnt", "huge.fnt"}) {
        EXPECT_EQ(BitmapFontLabel::labelWithStringFntFile("a", file), nullptr) << file;
    }
    auto label = BitmapFontLabel::labelWithStringFntFile("a", "box.fnt");
    ASSERT_TRUE(label);
    // A failed load leaves the label on the font file it already had.
    EXPECT_FALSE(label->setFntFile("missing.fnt"));
    EXPECT_EQ(label->getFntFile(), "box.fnt");
}

TEST_F(LabelTest, LabelHelpersAnchorByAlignmentAndScaleTheirPosition) {
    // The screen parameters fix the scale factors that the helpers below apply to positions.
    ScreenProfile::initGameParameters(1024, 768);
    auto scene = runScene();
    auto layer = Layer::create();
    auto sprite = Sprite::create();
    scene->addChild(layer);
    auto onLayer =
        layer->addLabelWithBMFontPositionWidthAlignmentZ("ab", "box.fnt", Point(100, 50), 0, 1, 3);
    ASSERT_TRUE(onLayer);
    // Alignment 1 anchors the label at its left middle, and alignment 7 (on the sprite below) at
    // its right middle.
    EXPECT_EQ(onLayer->getAnchorPoint(), Point(0, 0.5f));
    EXPECT_FLOAT_EQ(onLayer->getPosition().x, 100 * ScreenProfile::getHorizontalScaleFactor());
    EXPECT_FLOAT_EQ(onLayer->getPosition().y, 120);
    EXPECT_EQ(onLayer->getZOrder(), 3);
    auto onSprite =
        sprite->addLabelWithBMFontPositionWidthAlignmentZ("ab", "box.fnt", Point(32, 16), 0, 7, 0);
    ASSERT_TRUE(onSprite);
    EXPECT_EQ(onSprite->getAnchorPoint(), Point(1, 0.5f));
    // On a sprite the x position is divided by the image scale factor, whereas on a layer it is
    // multiplied by the horizontal factor.
    EXPECT_FLOAT_EQ(onSprite->getPosition().x, 32 / ScreenProfile::getImageScaleFactor());
    auto white = layer->addWhiteLabelPositionFontSizeAlignLeftZ("Hi", Point(5, 6), 12, false, 0);
    EXPECT_EQ(white->getAnchorPoint(), Point(0.5f, 0.5f));
    EXPECT_EQ(white->getFontName(), "Helvetica-Bold");
    EXPECT_EQ(white->getPosition(), Point(5, 6));
}

TEST_F(LabelTest, TextLabelWrapsWithinItsBoxAndGrowsWithItsText) {
    auto one = TextLabel::labelWithString("Hello", "Helvetica", 12);
    auto two = TextLabel::labelWithString("Hello Hello", "Helvetica", 12);
    ASSERT_TRUE(one->getTexture());
    EXPECT_GT(one->getContentSize().width, 10);
    EXPECT_GT(two->getContentSize().width, one->getContentSize().width);
    EXPECT_EQ(two->getContentSize().height, one->getContentSize().height);

    // The box is 4 points wider than one "Hello", so each word goes on its own line and the height
    // doubles.
    auto boxed = TextLabel::labelWithString("Hello Hello", Size(one->getContentSize().width + 4, 0),
                                            TextLabel::HAlignment::Center,
                                            TextLabel::LineBreak::WordWrap, "Helvetica", 12);
    EXPECT_EQ(boxed->lineCount(), 2);
    EXPECT_EQ(boxed->getContentSize().height, 2 * one->getContentSize().height);
    auto clipped =
        TextLabel::labelWithString("Hello Hello", Size(20, 20), TextLabel::HAlignment::Left,
                                   TextLabel::LineBreak::Clip, "Helvetica", 12);
    // Clip keeps a single line, and the size is the box's 20x20 whatever the text measures.
    EXPECT_EQ(clipped->lineCount(), 1);
    EXPECT_EQ(clipped->getContentSize(), Size(20, 20));
}

// A field's entry too long for its box shows its end (what is being typed) after an ellipsis,
// in characters whole, while a short one shows as it is.
TEST_F(LabelTest, HeadTruncationShowsTheEndOfALineTooWideForTheBox) {
    const std::string typed = "Lovely shop, Anna! The new catwalk looks great, déjà vu";
    auto field = TextLabel::labelWithString(typed, Size(80, 0), TextLabel::HAlignment::Left,
                                            TextLabel::LineBreak::HeadTruncation, "Helvetica", 12);
    ASSERT_EQ(field->lines().size(), 1u);
    const std::string shown = field->lines()[0];
    EXPECT_TRUE(shown.starts_with("\u2026")) << shown;
    EXPECT_TRUE(shown.ends_with("déjà vu")) << shown;
    EXPECT_LT(shown.size(), typed.size());
    // The shown line is laid out again on its own, so the check measures what is actually drawn;
    // the extra 0.5 allows for rounding.
    EXPECT_LE(TextLabel::labelWithString(shown, "Helvetica", 12)->getContentSize().width, 80.5f);

    auto shortOne =
        TextLabel::labelWithString("Hi", Size(80, 0), TextLabel::HAlignment::Left,
                                   TextLabel::LineBreak::HeadTruncation, "Helvetica", 12);
    EXPECT_EQ(shortOne->lines(), std::vector<std::string>{"Hi"});
}

// A message wraps to its box's width and is drawn smaller until its lines fit the box's
// height; one that fits keeps its size, and none goes below the smallest size.
TEST_F(LabelTest, ATextFittingABoxWrapsAndShrinksToItsHeight) {
    const std::string message =
        "Welcome to the street! Your racks look lovely and the new catwalk is the talk of the "
        "whole town, come and see mine soon.";
    const Size box(230, 34);
    auto fitted =
        TextLabel::labelFittingBox(message, box, TextLabel::HAlignment::Left, "Helvetica", 12, 7);
    EXPECT_LE(fitted->getContentSize().height, box.height);
    EXPECT_LE(fitted->getContentSize().width, box.width);
    EXPECT_LT(fitted->getFontSize(), 12);
    EXPECT_GE(fitted->getFontSize(), 7);
    std::string joined;
    // Joining the lines with single spaces must give back the message, so shrinking never drops or
    // splits a word.
    for (const auto& line : fitted->lines()) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, message) << "every word is drawn";

    auto roomy = TextLabel::labelFittingBox("Nice shop!", box, TextLabel::HAlignment::Left,
                                            "Helvetica", 12, 7);
    EXPECT_EQ(roomy->getFontSize(), 12);
    auto floor = TextLabel::labelFittingBox(message + " " + message + " " + message, box,
                                            TextLabel::HAlignment::Left, "Helvetica", 12, 9);
    // Three copies of the message cannot fit the box at any size, so the size stops at the given
    // floor of 9.
    EXPECT_EQ(floor->getFontSize(), 9);
}

TEST_F(LabelTest, TextLabelSizeFollowsTheFontSizeAndRefusesAbsurdOnes) {
    auto small = TextLabel::labelWithString("Hi", "Arial", 10);
    auto large = TextLabel::labelWithString("Hi", "Arial", 20);
    EXPECT_GT(large->getContentSize().height, small->getContentSize().height * 1.5f);
    auto absurd = TextLabel::labelWithString("Hi", "Arial", 1e9f);
    // An absurd size gives a label without a texture instead of failing to return one.
    EXPECT_EQ(absurd->getTexture(), nullptr);
    auto empty = TextLabel::labelWithString("", "Arial", 10);
    EXPECT_EQ(empty->getContentSize().width, 0);
}

TEST_F(LabelTest, SystemFontNamesMapToDejaVuFaces) {
    EXPECT_EQ(TextLabel::fontFileForName("Helvetica"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(TextLabel::fontFileForName("Helvetica-Bold"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
    EXPECT_EQ(TextLabel::fontFileForName("Arial"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    EXPECT_EQ(TextLabel::fontFileForName("TimesNewRomanPS-BoldMT"),
              "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf");
    EXPECT_EQ(TextLabel::hAlignEnumForName("right"), TextLabel::HAlignment::Right);
    // "middle" is not a known name and falls back to Left.
    EXPECT_EQ(TextLabel::hAlignEnumForName("middle"), TextLabel::HAlignment::Left);
    EXPECT_EQ(TextLabel::lineBreakEnumForName("tailTrunc"), TextLabel::LineBreak::TailTruncation);
    // The value 9 gives the name "wordWrap".
    EXPECT_EQ(TextLabel::lineBreakNameForEnum(9), "wordWrap");
}

}  // namespace
}  // namespace boutique::test
