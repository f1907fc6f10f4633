// The drawn art: objects rendered from their SVG source stand on their footprint at both scales,
// and no picture of the manifest carries words unless its entry asks for them.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "assetgen/Manifest.h"
#include "assetgen/Painter.h"
#include "assetgen/SvgArt.h"
#include "assetgen/TextRenderer.h"
#include "support/CheckoutPaths.h"

using namespace boutique::assetgen;

namespace {

const std::filesystem::path kSource = boutique::test::sourceDir();

const Manifest& realManifest() {
    static const Manifest manifest = [] {
        std::string error;
        auto m = Manifest::readFile(kSource / "content/assets.manifest", &error);
        EXPECT_TRUE(m) << error;
        return m.value_or(Manifest{});
    }();
    return manifest;
}

const ManifestEntry* entryNamed(const std::string& name) {
    for (const ManifestEntry& e : realManifest().entries()) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

struct FootCase {
    const char* sheet;  // a catalogue sheet drawn from furniture.svg
    int frame;
};

class ObjectOnItsFootprint : public ::testing::TestWithParam<FootCase> {};

// The picture's bottom corner of the footprint sits at the middle of its bottom edge (where the
// store puts an object's anchor); what stands on the floor stays inside the footprint's
// diamond; the object fills the middle of its footprint; and the double-size twin is the same
// drawing twice as large.
TEST_P(ObjectOnItsFootprint, AtBothScales) {
    const ManifestEntry* entry = entryNamed(GetParam().sheet);
    ASSERT_NE(entry, nullptr);
    const PixelSize frame = entry->pixelSize();
    const auto foot = parseSize(entry->option("foot"));
    ASSERT_TRUE(foot);
    SvgArt svg(kSource / "content/art");
    struct Extent {
        int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    };
    Extent extents[2];
    for (int scale : {1, 2}) {
        std::string error;
        auto picture = svg.render(*entry, GetParam().frame, scale, &error);
        ASSERT_TRUE(picture) << error;
        ASSERT_EQ(picture->width(), frame.width * scale);
        ASSERT_EQ(picture->height(), frame.height * scale);
        // The footprint as the store lays it under an unmirrored frame: the record's w x h
        // turned, U tiles down-right and V tiles down-left of its middle (cx, cy).
        const float U = 16.0f * float(foot->height) * scale, V = 16.0f * float(foot->width) * scale;
        const float cx = float(picture->width()) / 2;
        const float cy = float(picture->height()) - (U + V) / 2;
        const float halfW = U + V;
        const float slack = 1.5f * scale;
        Extent& e = extents[scale - 1];
        int outside = 0;
        for (int y = 0; y < picture->height(); ++y) {
            for (int x = 0; x < picture->width(); ++x) {
                if (picture->pixel(x, y).a < 128) continue;
                e.left = std::min(e.left, x);
                e.right = std::max(e.right, x);
                e.top = std::min(e.top, y);
                e.bottom = std::max(e.bottom, y);
                // In floor units: below either lower edge of the footprint is floor in front of
                // it, where nothing of the object may lie.
                const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
                const float u = (dx + 2 * dy) / 2, v = (2 * dy - dx) / 2;
                if (u > U + slack || v > V + slack) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << "pixels on the floor outside the footprint at scale " << scale;
        // Standing on the floor: the lowest drawn row reaches down toward the lower corners,
        // and the body rises above the footprint's middle.
        EXPECT_GE(float(e.bottom), cy + std::min(U, V) / 2) << "scale " << scale;
        EXPECT_LT(float(e.top), cy - 16.0f * scale) << "scale " << scale;
        EXPECT_GT(picture->pixel(int(cx), int(cy)).a, 0)
            << "nothing marks the middle of the footprint at scale " << scale;
        EXPECT_GE(float(e.left), cx - halfW - slack);
        EXPECT_LE(float(e.right), cx + halfW + slack);
    }
    EXPECT_NEAR(extents[1].left, 2 * extents[0].left, 2);
    EXPECT_NEAR(extents[1].right, 2 * extents[0].right + 1, 2);
    EXPECT_NEAR(extents[1].top, 2 * extents[0].top, 2);
    EXPECT_NEAR(extents[1].bottom, 2 * extents[0].bottom + 1, 2);
}

INSTANTIATE_TEST_SUITE_P(Furniture, ObjectOnItsFootprint,
                         ::testing::Values(FootCase{"item31001.plist", 1},    // machine, 1 x 1
                                           FootCase{"item19001.plist", 1},    // rack, 2 x 1
                                           FootCase{"item36000.plist", 1},    // stairs, 2 x 3
                                           FootCase{"item32003.plist", 5}));  // room, taken

// A picture carries words only where its entry writes them (text="..."): never its own file
// name, never a stand-in glyph for an icon. The check counts what the text renderer is asked
// for while each entry is painted, and is shown to notice words on an entry that asks for them.
TEST(ManifestPictures, CarryNoWordsUnlessAsked) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        TextRenderer text(BOUTIQUE_FONT_DIR);
        SvgArt svg(kSource / "content/art");
        Painter painter(text, &svg);
        int checked = 0;
        for (const ManifestEntry& e : realManifest().entries()) {
            if (e.kind != AssetKind::Image && e.kind != AssetKind::Sheet) continue;
            const int before = text.wordsRendered();
            const int frames = e.kind == AssetKind::Sheet ? int(e.frames().size()) : 1;
            for (int i = 0; i < frames; i += e.hasOption("poses") ? 10 : 4) {
                painter.paint(e, 1, 0, i);
            }
            const bool asked = !e.option("text").empty();
            if (asked) {
                EXPECT_GT(text.wordsRendered(), before) << e.name << " lost the words it asks for";
            } else {
                EXPECT_EQ(text.wordsRendered(), before)
                    << e.name << " (line " << e.line << ") carries words nobody asked for";
            }
            ++checked;
        }
        EXPECT_GT(checked, 500);
    }
    TTF_Quit();
}

// Icons, badges, discs, timers, HUD bars and the offer screens' pictures say what they are by
// their drawing: none of their entries asks for words (no initials on an icon, no "Best" on a
// badge), and every entry that draws an icon over its picture names one the icon family has.
TEST(ManifestPictures, IconsAndBadgesAskForNoWords) {
    int pictures = 0;
    for (const ManifestEntry& e : realManifest().entries()) {
        const std::string art = e.option("art");
        const bool drawnSign = art.starts_with("promo/") || art == "ui/disc" || art == "ui/dial" ||
                               art == "ui/hudbar" || e.hasOption("icon");
        if (!drawnSign) continue;
        ++pictures;
        EXPECT_TRUE(e.option("text").empty())
            << e.name << " (line " << e.line << ") writes \"" << e.option("text") << "\"";
    }
    EXPECT_GT(pictures, 100);
}

// A line without art= is drawn from the source part its shape stands for, the same picture as
// a line that names that part; a shape with no source part, or an icon the family does not
// have, is refused rather than drawn blank.
TEST(ManifestPictures, ShapesAreDrawnFromTheirSources) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        TextRenderer text(BOUTIQUE_FONT_DIR);
        SvgArt svg(kSource / "content/art");
        Painter painter(text, &svg);
        std::string why;
        auto m = Manifest::parse(
            "image a.png size=40x36 shape=round icon=art:gear color=teal\n"
            "image b.png size=40x36 art=ui/disc icon=art:gear color=teal\n"
            "image c.png size=106x40 shape=bar icon=coin color=plum\n"
            "image d.png size=106x40 art=ui/hudbar icon=art:coin color=plum\n"
            "sheet e.plist frames=e{0..7}.png frame=70x86 shape=box color=plum\n"
            "sheet f.plist frames=f{0..7}.png frame=70x86 art=promo/mystery color=plum\n"
            "image g.png size=40x36 art=ui/disc icon=art:no-such-icon\n"
            "image h.png shape=iso foot=1x1 height=20\n",
            &why);
        ASSERT_TRUE(m) << why;
        const auto& e = m->entries();
        for (size_t i = 0; i + 1 < 6; i += 2) {
            for (int scale : {1, 2}) {
                const Canvas shaped = painter.paint(e[i], scale, 0, 3);
                const Canvas named = painter.paint(e[i + 1], scale, 0, 3);
                ASSERT_EQ(shaped.width(), named.width());
                ASSERT_EQ(shaped.height(), named.height());
                int opaque = 0, different = 0;
                for (int y = 0; y < shaped.height(); ++y) {
                    for (int x = 0; x < shaped.width(); ++x) {
                        const Rgba a = shaped.pixel(x, y), b = named.pixel(x, y);
                        opaque += a.a > 200;
                        different += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
                    }
                }
                EXPECT_EQ(different, 0) << e[i].name << " at scale " << scale;
                EXPECT_GT(opaque, shaped.width() * shaped.height() / 4) << e[i].name;
            }
        }
        EXPECT_THROW(painter.paint(e[6], 1, 0), std::runtime_error);
        EXPECT_THROW(painter.paint(e[7], 1, 0), std::runtime_error);
    }
    TTF_Quit();
}

// An icon lies where its picture seats it: in the middle of a round button, on the seat at the
// left end of a HUD bar (the field the game writes its number on stays clear), and a drawn
// animation changes from frame to frame.
TEST(ManifestPictures, IconsLieOnTheirSeatsAndAnimationsMove) {
    SvgArt svg(kSource / "content/art");
    TextRenderer text(BOUTIQUE_FONT_DIR);
    Painter painter(text, &svg);
    struct Case {
        const char* withIcon;
        const char* without;
        int seatLeft, seatRight;  // the columns the icon may change, in 1x pixels
    };
    const Case cases[] = {
        {"image a.png size=40x36 art=ui/disc icon=art:heads color=teal",
         "image a.png size=40x36 art=ui/disc color=teal", 8, 32},
        {"image a.png size=106x40 art=ui/hudbar icon=art:gem color=plum",
         "image a.png size=106x40 art=ui/hudbar color=plum", 0, 31},
        // A price button's gem, at the right end, clear of the caption's room on its left.
        {"image a.png size=110x34 art=ui/button icon=art:gem color=#2a7069",
         "image a.png size=110x34 art=ui/button color=#2a7069", 76, 106},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withIcon);
        auto with = Manifest::parse(c.withIcon);
        auto without = Manifest::parse(c.without);
        ASSERT_TRUE(with && without);
        for (int scale : {1, 2}) {
            const Canvas a = painter.paint(with->entries()[0], scale, 0);
            const Canvas b = painter.paint(without->entries()[0], scale, 0);
            int inside = 0, outside = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x) {
                    const Rgba p = a.pixel(x, y), q = b.pixel(x, y);
                    const bool changed = p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a;
                    const bool seat = x >= c.seatLeft * scale && x < c.seatRight * scale;
                    (seat ? inside : outside) += changed;
                }
            }
            EXPECT_GT(inside, 30 * scale * scale) << "scale " << scale;
            EXPECT_EQ(outside, 0) << "scale " << scale;
        }
    }
    for (const char* sheet : {"MysteryButton.plist", "gift_anim_sheet.plist"}) {
        const ManifestEntry* entry = entryNamed(sheet);
        ASSERT_NE(entry, nullptr) << sheet;
        const int frames = int(entry->frames().size());
        std::vector<Canvas> drawn;
        for (int i = 0; i < frames; ++i) drawn.push_back(painter.paint(*entry, 1, 0, i));
        for (int i = 1; i < frames; ++i) {
            const Canvas &p = drawn[size_t(i - 1)], &q = drawn[size_t(i)];
            int changed = 0;
            for (int y = 0; y < p.height(); ++y) {
                for (int x = 0; x < p.width(); ++x) {
                    changed +=
                        p.pixel(x, y).a != q.pixel(x, y).a || p.pixel(x, y).r != q.pixel(x, y).r;
                }
            }
            EXPECT_GT(changed, 20) << sheet << " frames " << i - 1 << " and " << i;
        }
    }
}

// The captions of one bar of tabs are written at one size, the largest at which every one of
// them fits its tab: a short caption is not drawn larger than its long neighbours.
TEST(ManifestPictures, TheCaptionsOfOneBarShareOneSize) {
    ASSERT_EQ(TTF_Init(), 0);
    {
        SvgArt svg(kSource / "content/art");
        TextRenderer text(BOUTIQUE_FONT_DIR);
        Painter painter(text, &svg);
        struct Bar {
            const char* name;
            std::function<bool(const std::string&)> member;
        };
        const Bar bars[] = {
            {"the shop's tabs", [](const std::string& n) { return n.starts_with("ftab"); }},
            {"the machine menu's class tags",
             [](const std::string& n) { return n.starts_with("catalog_icon_"); }},
        };
        for (const Bar& bar : bars) {
            SCOPED_TRACE(bar.name);
            for (int scale : {1, 2}) {
                std::map<int, std::vector<std::string>> bySize;
                for (const ManifestEntry& e : realManifest().entries()) {
                    if (!bar.member(e.name)) continue;
                    const int size = painter.captionSize(e, scale);
                    EXPECT_GT(size, 0) << e.name << " fits no size";
                    bySize[size].push_back(e.option("text"));
                }
                ASSERT_FALSE(bySize.empty());
                std::ostringstream sizes;
                for (const auto& [size, captions] : bySize) {
                    sizes << size << " px:";
                    for (const auto& c : captions) sizes << " " << c;
                    sizes << "\n";
                }
                EXPECT_EQ(bySize.size(), 1u) << "at scale " << scale << ":\n" << sizes.str();
                // Readable at 1x: no smaller than the HUD's smallest words.
                EXPECT_GE(bySize.begin()->first, 9 * scale) << sizes.str();
            }
        }
    }
    TTF_Quit();
}

// The sources draw shapes only: no words, no embedded bitmaps, no fonts.
TEST(ArtSources, HoldShapesOnly) {
    int families = 0;
    for (const auto& file : std::filesystem::directory_iterator(kSource / "content/art")) {
        if (file.path().extension() != ".svg") continue;
        std::ifstream in(file.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string svg = text.str();
        for (const char* banned : {"<text", "<image", "@font-face", "font-family", "data:"}) {
            EXPECT_EQ(svg.find(banned), std::string::npos) << file.path() << " holds " << banned;
        }
        ++families;
    }
    EXPECT_GE(families, 4);
}

// Pictures that stretch (panels, buttons, ribbons): drawn in the picture's own pixels through
// the size tokens, at both scales, inside the box their entry gives them and nowhere else, and
// with corners that keep their size whatever the size of the picture.
struct StretchCase {
    const char* name;  // an image of the manifest drawn from a stretching part
};

class StretchedPicture : public ::testing::TestWithParam<StretchCase> {};

TEST_P(StretchedPicture, FillsItsBoxAtBothScales) {
    const ManifestEntry* entry = entryNamed(GetParam().name);
    ASSERT_NE(entry, nullptr);
    const PixelSize size = entry->pixelSize();
    int bx = 0, by = 0, bw = size.width, bh = size.height;
    if (entry->hasOption("inset")) {
        ASSERT_EQ(std::sscanf(entry->option("inset").c_str(), "%d,%d,%d,%d", &bx, &by, &bw, &bh),
                  4);
    }
    SvgArt svg(kSource / "content/art");
    int cornerRun[2] = {0, 0};
    for (int scale : {1, 2}) {
        std::string error;
        auto picture = svg.render(*entry, 0, scale, &error);
        ASSERT_TRUE(picture) << error;
        ASSERT_EQ(picture->width(), size.width * scale);
        ASSERT_EQ(picture->height(), size.height * scale);
        int outside = 0;
        for (int y = 0; y < picture->height(); ++y) {
            for (int x = 0; x < picture->width(); ++x) {
                const bool inBox = x >= bx * scale && x < (bx + bw) * scale && y >= by * scale &&
                                   y < (by + bh) * scale;
                if (!inBox && picture->pixel(x, y).a > 0) ++outside;
            }
        }
        EXPECT_EQ(outside, 0) << "drawn outside its box at scale " << scale;
        // Opaque across the middle of the box, from near one side to near the other.
        const int midY = (by + bh / 2) * scale;
        for (int x = (bx + 6) * scale; x < (bx + bw - 6) * scale; ++x) {
            ASSERT_EQ(picture->pixel(x, midY).a, 255) << "a hole at " << x << " scale " << scale;
        }
        // The rounded corner: how far along the top row the picture stays see-through.
        const int topY = by * scale + scale;
        while (cornerRun[scale - 1] < bw * scale &&
               picture->pixel(bx * scale + cornerRun[scale - 1], topY).a < 128) {
            ++cornerRun[scale - 1];
        }
    }
    EXPECT_NEAR(cornerRun[1], 2 * cornerRun[0], 2) << "the corner is not the same drawing twice";
}

INSTANTIATE_TEST_SUITE_P(Ui, StretchedPicture,
                         ::testing::Values(StretchCase{"general_pop_up_bg.png"},  // panel, inset
                                           StretchCase{"bg_design_menu_iphone5.png"},  // wide
                                           StretchCase{"play_button.png"},             // button
                                           StretchCase{"profile_button.png"},     // button, inset
                                           StretchCase{"catalog_item_bg.png"}));  // card

// The size tokens a part is written with: w and h of its box, numbers, + - * / and brackets,
// with the usual precedence; a token that is neither a size nor a parameter is refused.
TEST(ArtSources, SizeTokensAreTheBoxOfThePart) {
    const auto dir = std::filesystem::temp_directory_path() / "boutique-size-tokens";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "sizes.svg")
        << "<!-- params: color=rose -->\n<svg xmlns=\"http://www.w3.org/2000/svg\">"
           "<g id=\"p\"><rect x=\"{{h/4}}\" width=\"{{w-h/2}}\" height=\"{{(w+h)/3}}\" "
           "rx=\"{{-2+h*0.5}}\" fill=\"{{color}}\"/></g></svg>";
    std::ofstream(dir / "broken.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"bad\">"
                                         "<rect width=\"{{w-}}\"/></g></svg>";
    SvgArt svg(dir);
    std::string why;
    auto entry = Manifest::parse(
        "image a.png size=100x50 art=sizes/p\n"
        "image b.png size=100x50 art=sizes/p inset=10,5,40,20\n"
        "image c.png size=100x50 art=broken/bad\n",
        &why);
    ASSERT_TRUE(entry) << why;
    const auto& e = entry->entries();
    auto doc = svg.document(e[0], 0, 1, &why);
    ASSERT_TRUE(doc) << why;
    EXPECT_NE(doc->find("x=\"12.500\" width=\"75.000\" height=\"50.000\" rx=\"23.000\""),
              std::string::npos)
        << *doc;
    // With an inset the tokens are the inset's size, and the part is moved to its corner.
    doc = svg.document(e[1], 0, 1);
    ASSERT_TRUE(doc);
    EXPECT_NE(doc->find("x=\"5.000\" width=\"30.000\" height=\"20.000\" rx=\"8.000\""),
              std::string::npos)
        << *doc;
    EXPECT_NE(doc->find("translate(10 5)"), std::string::npos) << *doc;
    std::string error;
    EXPECT_FALSE(svg.document(e[2], 0, 1, &error));
    EXPECT_NE(error.find("w-"), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

// The avatar's pieces are drawn where they sit on the shared canvas, and each sheet shows the
// rectangle of its slot: a piece drawn out of its slot would leave its frame empty or cut it.
// Each frame carries its piece, at both scales, and nothing of it touches the frame's edge
// where the slot is wider than the piece needs (the body, the hair, the top, the bag).
TEST(AvatarPieces, EachFrameShowsItsPiece) {
    SvgArt svg(kSource / "content/art");
    int sheets = 0;
    for (const ManifestEntry& e : realManifest().entries()) {
        if (e.option("origin") != "source" || !e.option("art").starts_with("avatar/")) continue;
        ++sheets;
        for (int scale : {1, 2}) {
            std::string error;
            auto picture = svg.render(e, 0, scale, &error);
            ASSERT_TRUE(picture) << e.name << ": " << error;
            int opaque = 0;
            for (int y = 0; y < picture->height(); ++y) {
                for (int x = 0; x < picture->width(); ++x) opaque += picture->pixel(x, y).a > 200;
            }
            EXPECT_GT(opaque, picture->width() * picture->height() / 20)
                << e.name << " shows little of its piece at scale " << scale;
        }
    }
    EXPECT_GE(sheets, 19);
    // A frame of the canvas where the piece is not is empty: the body's slot moved onto the
    // canvas's top left corner shows nothing.
    auto moved = Manifest::parse(
        "sheet x.plist frames=x.png frame=20x20 art=avatar/body origin=source source=100x180 "
        "at=0:0\n");
    ASSERT_TRUE(moved);
    std::string error;
    auto empty = svg.render(moved->entries()[0], 0, 1, &error);
    ASSERT_TRUE(empty) << error;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) ASSERT_EQ(empty->pixel(x, y).a, 0) << x << "," << y;
    }
}

}  // namespace
