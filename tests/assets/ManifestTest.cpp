/*
 * Checks the asset manifest parser. Each line gives a kind, a name and key=value options, with #
 * comments, quoted names and {a..b} ranges. Parsed entries report the files each output writes and
 * at what scale, their pixel size and the line they came from. Bad lines fail with a "line N:
 * reason" message. The free helpers that name hd twins, swap extensions and expand numbered
 * families are checked at the end.
 */
#include <gtest/gtest.h>

#include "assetgen/Manifest.h"

using namespace boutique::assetgen;

namespace {

// Fails the current test through EXPECT when parsing fails, and hands back an empty Manifest so
// the caller's own size checks fail instead of reading a missing value.
Manifest parsed(std::string_view text) {
    std::string error;
    auto manifest = Manifest::parse(text, &error);
    EXPECT_TRUE(manifest.has_value()) << error;
    return manifest.value_or(Manifest{});
}

// Writes each output as file@scale, so one comparison checks names, order and scales together;
// general_pop_up_bg-hd.png at scale 2 becomes general_pop_up_bg-hd.png@2.
std::vector<std::string> outputFiles(const ManifestEntry& entry) {
    std::vector<std::string> files;
    for (const auto& out : entry.outputs())
        files.push_back(out.file + "@" + std::to_string(out.scale));
    return files;
}

}  // namespace

TEST(Manifest, EachKindNamesItsFilesAndTheirScales) {
    auto m = parsed(
        "# the message box\n"
        "image general_pop_up_bg.png size=480x320 shape=panel   # trailing comment\n"
        "image Default-568h@2x.png size=640x1136 shape=splash hd=no\n"
        "sheet MysteryButton.plist frames=mb{0..2}.png frame=70x86\n"
        "font \"Cooper Std_black_white_11.fnt\" face=DejaVuSerif-Bold.ttf size=11\n"
        "sound click.mp3 length=0.08\n");
    ASSERT_EQ(m.entries().size(), 5u);
    using Files = std::vector<std::string>;
    // An image without hd=no gets a -hd twin at scale 2; hd=no leaves only the file itself at
    // scale 1, even though that name already holds @2x.
    EXPECT_EQ(outputFiles(m.entries()[0]),
              (Files{"general_pop_up_bg.png@1", "general_pop_up_bg-hd.png@2"}));
    EXPECT_EQ(outputFiles(m.entries()[1]), (Files{"Default-568h@2x.png@1"}));
    // A sheet writes a plist and its png page, and each gets a -hd twin at scale 2.
    EXPECT_EQ(outputFiles(m.entries()[2]),
              (Files{"MysteryButton.plist@1", "MysteryButton.png@1", "MysteryButton-hd.plist@2",
                     "MysteryButton-hd.png@2"}));
    EXPECT_EQ(m.entries()[2].frames(), (Files{"mb0.png", "mb1.png", "mb2.png"}));
    EXPECT_EQ(m.entries()[2].pixelSize(), (PixelSize{70, 86}));
    // A font writes its .fnt and a png page of the same stem, with no hd twin.
    EXPECT_EQ(outputFiles(m.entries()[3]),
              (Files{"Cooper Std_black_white_11.fnt@1", "Cooper Std_black_white_11.png@1"}));
    EXPECT_EQ(outputFiles(m.entries()[4]), (Files{"click.mp3@1"}));
    EXPECT_EQ(m.entries()[4].line, 6);
}

TEST(Manifest, ARangeMakesOneEntryPerNumberWithTheSameOptions) {
    auto m = parsed("image diamond{1..7}.png size=50x46 shape=gems color=#8cc8f0\n");
    // {1..7} counts both ends, giving seven entries, and each carries every option of the line.
    ASSERT_EQ(m.entries().size(), 7u);
    EXPECT_EQ(m.entries().front().name, "diamond1.png");
    EXPECT_EQ(m.entries().back().name, "diamond7.png");
    EXPECT_EQ(m.entries().back().option("color"), "#8cc8f0");  // "#" inside a value is no comment
    EXPECT_EQ(m.entries().back().pixelSize(), (PixelSize{50, 46}));
}

TEST(Manifest, IsometricPicturesTakeTheirSizeFromTheFootprint) {
    auto m = parsed(
        "image item3001.png shape=iso foot=2x1 height=40\n"
        "image tile.png shape=iso foot=1x1\n");
    // Both expectations fit (w+h)*32 wide by (w+h)*16 plus height= tall: 2x1 with height=40 gives
    // 96 by 48+40 = 88, and 1x1 with no height gives 64 by 32.
    EXPECT_EQ(m.entries()[0].pixelSize(), (PixelSize{96, 88}));
    EXPECT_EQ(m.entries()[1].pixelSize(), (PixelSize{64, 32}));
}

TEST(Manifest, RefusesBadLinesAndSaysWhich) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"picture a.png size=1x1", "line 1: unknown kind 'picture'"},
        {"image a.png size=1x1 colour=rose", "line 1: unknown option 'colour'"},
        {"image a.png shape=panel", "line 1: an image needs size=WxH"},
        {"image a.png size=0x4", "line 1: an image needs size=WxH"},
        {"image a.png shape=iso height=3", "line 1: an iso image needs foot=WxH"},
        {"image a.png size=4x4 shape=star", "line 1: unknown shape 'star'"},
        {"image a.png size=4x4 color=#12345", "line 1: unknown color '#12345'"},
        {"image a.png size=4x4 hd=maybe", "line 1: hd must be yes or no"},
        {"image a.png size=4x4 inset=1,2,3", "line 1: inset must be x,y,w,h"},
        {"\nimage a{3..1}.png size=4x4", "line 2: bad range in 'a{3..1}.png'"},
        {"image a{1..2}{1..2}.png size=4x4", "line 1: bad range in 'a{1..2}{1..2}.png'"},
        {"image a.png size=4x4\nimage a.png size=8x8", "line 2: 'a.png' is listed twice"},
        {"image \"a b.png size=4x4", "line 1: unclosed quote"},
        {"image a.png size", "line 1: expected key=value: size"},
        {"image", "line 1: expected a kind and a name"},
        {"sheet s.plist frame=4x4", "line 1: a sheet needs frames=PATTERN"},
        {"sheet s.plist frames=f{0..1}.png", "line 1: a sheet needs frame=WxH"},
        {"font f.fnt size=11", "line 1: a font needs face=FILE"},
        {"font f.fnt face=DejaVuSans.ttf size=-2", "line 1: a font needs size=N"},
        {"sound s.mp3", "line 1: a sound needs length=SECONDS"},
        {"sound s.mp3 length=1 type=jingle", "line 1: type must be effect or music"},
    };
    for (const Case& c : cases) {
        std::string error;
        // Each text must fail and leave exactly the expected message in error, line number
        // included.
        EXPECT_FALSE(Manifest::parse(c.text, &error).has_value()) << c.text;
        EXPECT_EQ(error, c.expected) << c.text;
    }
}

TEST(Manifest, NamesOfTwinsAndPages) {
    // -hd goes before the extension of the last path part. In ui.v2/readme the dot sits in the
    // directory, so the suffix goes at the end, and withExtension appends rather than replaces
    // there.
    EXPECT_EQ(hdName("button1.png"), "button1-hd.png");
    EXPECT_EQ(hdName("MysteryButton.plist"), "MysteryButton-hd.plist");
    EXPECT_EQ(hdName("ui.v2/readme"), "ui.v2/readme-hd");
    EXPECT_EQ(withExtension("Myriad_Pro_White_Regular_11.fnt", "png"),
              "Myriad_Pro_White_Regular_11.png");
    EXPECT_EQ(withExtension("ui.v2/sheet", "png"), "ui.v2/sheet.png");
    EXPECT_EQ(
        expandFamily("thumb{3001..3003}-hd.png"),
        (std::vector<std::string>{"thumb3001-hd.png", "thumb3002-hd.png", "thumb3003-hd.png"}));
    // A range must be written a..b; a dash gives no expansion, reported as an empty optional.
    EXPECT_FALSE(expandFamily("a{1-3}.png").has_value());
}
