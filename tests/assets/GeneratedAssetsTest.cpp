// Every file content/assets.manifest promises is in the resources folder and loads the way the
// engine will load it.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <plist/plist.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "assetgen/Manifest.h"
#include "support/CheckoutPaths.h"

using namespace boutique::assetgen;

namespace {

const std::filesystem::path kResources = boutique::test::resourcesDir();

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Surface loadPicture(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (!loaded) return nullptr;
    Surface argb(SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0));
    SDL_FreeSurface(loaded);
    return argb;
}

// Largest alpha inside a rectangle of the picture: 0 means nothing is drawn there.
int maxAlpha(SDL_Surface* s, int x0, int y0, int w, int h) {
    int best = 0;
    for (int y = y0; y < y0 + h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = x0; x < x0 + w; ++x) best = std::max(best, static_cast<int>(row[x] >> 24));
    }
    return best;
}

std::vector<ManifestEntry> entriesOf(const Manifest& manifest, AssetKind kind) {
    std::vector<ManifestEntry> found;
    for (const auto& e : manifest.entries()) {
        if (e.kind == kind) found.push_back(e);
    }
    return found;
}

// One line of a BMFont text file: its tag and its key=value pairs (quotes removed).
struct FntLine {
    std::string tag;
    std::map<std::string, std::string> values;
    int number(const std::string& key) const {
        auto it = values.find(key);
        return it == values.end() ? -1 : std::atoi(it->second.c_str());
    }
};

std::vector<FntLine> readFnt(const std::filesystem::path& path) {
    std::vector<FntLine> lines;
    std::ifstream in(path);
    std::string text;
    while (std::getline(in, text)) {
        FntLine line;
        std::istringstream words(text);
        words >> line.tag;
        std::string word;
        while (words >> word) {
            while (std::count(word.begin(), word.end(), '"') == 1) {
                std::string more;
                if (!(words >> more)) break;
                word += " " + more;
            }
            auto eq = word.find('=');
            std::string value = word.substr(eq + 1);
            if (value.size() >= 2 && value.front() == '"')
                value = value.substr(1, value.size() - 2);
            line.values[word.substr(0, eq)] = value;
        }
        if (!line.tag.empty()) lines.push_back(line);
    }
    return lines;
}

struct PlistDeleter {
    void operator()(plist_t p) const { plist_free(p); }
};
using Plist = std::unique_ptr<void, PlistDeleter>;

Plist readPlist(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    plist_t root = nullptr;
    plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
    return Plist(root);
}

std::string stringAt(plist_t dict, const char* key) {
    plist_t node = dict ? plist_dict_get_item(dict, key) : nullptr;
    if (!node || plist_get_node_type(node) != PLIST_STRING) return "";
    char* value = nullptr;
    plist_get_string_val(node, &value);
    std::string result = value ? value : "";
    std::free(value);
    return result;
}

struct Rect {
    int x = -1, y = -1, w = -1, h = -1;
};

// "{{x,y},{w,h}}" and "{w,h}" as the sheet lists them.
Rect rectFrom(const std::string& text) {
    Rect r;
    if (std::sscanf(text.c_str(), "{{%d,%d},{%d,%d}}", &r.x, &r.y, &r.w, &r.h) != 4) return Rect{};
    return r;
}

PixelSize sizeFrom(const std::string& text) {
    PixelSize s{-1, -1};
    if (std::sscanf(text.c_str(), "{%d,%d}", &s.width, &s.height) != 2) return PixelSize{-1, -1};
    return s;
}

class GeneratedAssets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string error;
        manifest_ =
            Manifest::readFile(boutique::test::sourceDir() / "content" / "assets.manifest", &error);
        ASSERT_TRUE(manifest_.has_value()) << error;
        IMG_Init(IMG_INIT_PNG);
    }
    static void TearDownTestSuite() { IMG_Quit(); }

    static std::optional<Manifest> manifest_;
};

std::optional<Manifest> GeneratedAssets::manifest_;

TEST_F(GeneratedAssets, PicturesLoadAtTheirSizeWithHdTwinsTwiceAsLarge) {
    auto images = entriesOf(*manifest_, AssetKind::Image);
    ASSERT_FALSE(images.empty());
    for (const auto& entry : images) {
        PixelSize size = entry.pixelSize();
        for (const auto& out : entry.outputs()) {
            SCOPED_TRACE(out.file);
            Surface picture = loadPicture(kResources / out.file);
            ASSERT_TRUE(picture) << IMG_GetError();
            EXPECT_EQ(picture->w, size.width * out.scale);
            EXPECT_EQ(picture->h, size.height * out.scale);
            int alpha = maxAlpha(picture.get(), 0, 0, picture->w, picture->h);
            if (entry.option("shape") == "blank") {
                EXPECT_EQ(alpha, 0) << "a blank picture shows nothing";
            } else {
                EXPECT_EQ(alpha, 255) << "nothing opaque was drawn";
            }
        }
    }
}

// The wheel of fortune's slices meet on every 45 degrees from its top, where the wheel's
// prize table changes from one prize to the next: inked edges there, a plain slice between
// them, in both sizes.
TEST_F(GeneratedAssets, TheWheelsSlicesMeetOnEveryFortyFiveDegreesFromTheTop) {
    for (const char* file : {"wheel.png", "wheel-hd.png"}) {
        SCOPED_TRACE(file);
        Surface wheel = loadPicture(kResources / file);
        ASSERT_TRUE(wheel) << IMG_GetError();
        const double middle = wheel->w / 2.0, radius = 0.3 * wheel->w;
        // The darkest pixel (sum of the three channels) within half a degree of an angle
        // measured clockwise from the top.
        auto darkest = [&](double degrees) {
            int best = 3 * 255;
            for (double d = degrees - 0.5; d <= degrees + 0.5; d += 0.1) {
                const double r = d * 3.14159265358979 / 180;
                const int x = static_cast<int>(middle + radius * std::sin(r));
                const int y = static_cast<int>(middle - radius * std::cos(r));
                const auto* row = reinterpret_cast<const std::uint32_t*>(
                    static_cast<const std::uint8_t*>(wheel->pixels) +
                    static_cast<size_t>(y) * wheel->pitch);
                const std::uint32_t p = row[x];
                best = std::min(best,
                                static_cast<int>(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)));
            }
            return best;
        };
        for (int slice = 0; slice < 8; ++slice) {
            EXPECT_LT(darkest(45.0 * slice), 300) << "no edge at " << 45 * slice << " degrees";
            EXPECT_GT(darkest(45.0 * slice + 22.5), 450)
                << "an edge inside the slice from " << 45 * slice << " degrees";
        }
    }
}

TEST_F(GeneratedAssets, FontsHaveEveryPrintableCharacterOnTheirPage) {
    auto fonts = entriesOf(*manifest_, AssetKind::Font);
    ASSERT_FALSE(fonts.empty());
    for (const auto& entry : fonts) {
        SCOPED_TRACE(entry.name);
        auto lines = readFnt(kResources / entry.name);
        ASSERT_GE(lines.size(), 4u);
        ASSERT_EQ(lines[0].tag, "info");
        ASSERT_EQ(lines[1].tag, "common");
        ASSERT_EQ(lines[2].tag, "page");
        ASSERT_EQ(lines[3].tag, "chars");
        EXPECT_EQ(lines[0].number("size"), std::stoi(entry.option("size")));
        const FntLine& common = lines[1];
        EXPECT_GT(common.number("lineHeight"), 0);
        EXPECT_GT(common.number("base"), 0);
        EXPECT_LE(common.number("base"), common.number("lineHeight"));
        EXPECT_EQ(common.number("pages"), 1);

        Surface page = loadPicture(kResources / lines[2].values.at("file"));
        ASSERT_TRUE(page) << IMG_GetError();
        EXPECT_EQ(page->w, common.number("scaleW"));
        EXPECT_EQ(page->h, common.number("scaleH"));

        std::map<int, FntLine> chars;
        for (const auto& line : lines) {
            if (line.tag != "char") continue;
            EXPECT_TRUE(chars.emplace(line.number("id"), line).second)
                << "character " << line.number("id") << " listed twice";
        }
        EXPECT_EQ(static_cast<int>(chars.size()), lines[3].number("count"));
        for (int id = 32; id <= 126; ++id) {
            SCOPED_TRACE("character " + std::to_string(id));
            auto it = chars.find(id);
            ASSERT_NE(it, chars.end());
            const FntLine& c = it->second;
            int x = c.number("x"), y = c.number("y"), w = c.number("width"), h = c.number("height");
            EXPECT_GT(c.number("xadvance"), 0);
            ASSERT_TRUE(x >= 0 && y >= 0 && x + w <= page->w && y + h <= page->h);
            if (id == ' ') continue;
            ASSERT_GT(w, 0);
            ASSERT_GT(h, 0);
            EXPECT_GT(maxAlpha(page.get(), x, y, w, h), 128) << "the glyph's box is empty";
            EXPECT_LE(c.number("yoffset") + h, common.number("lineHeight") + 1);
        }
    }
}

// A label laid out from the .fnt must put each glyph where the face itself would: the boxes
// agree with the face's own metrics to within the pixel that anti-aliasing may leave blank.
TEST_F(GeneratedAssets, FontGlyphsSitWhereTheFacePutsThem) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    for (const auto& entry : entriesOf(*manifest_, AssetKind::Font)) {
        SCOPED_TRACE(entry.name);
        std::string facePath =
            (std::filesystem::path(BOUTIQUE_FONT_DIR) / entry.option("face")).string();
        TTF_Font* face = TTF_OpenFont(facePath.c_str(), std::stoi(entry.option("size")));
        ASSERT_NE(face, nullptr) << TTF_GetError();
        auto lines = readFnt(kResources / entry.name);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1].number("base"), TTF_FontAscent(face));
        for (const auto& c : lines) {
            if (c.tag != "char" || c.number("id") == ' ') continue;
            SCOPED_TRACE("character " + std::to_string(c.number("id")));
            int minx, maxx, miny, maxy, advance;
            ASSERT_EQ(
                TTF_GlyphMetrics32(face, c.number("id"), &minx, &maxx, &miny, &maxy, &advance), 0);
            EXPECT_EQ(c.number("xadvance"), advance);
            EXPECT_NEAR(c.number("xoffset"), minx, 1);
            EXPECT_NEAR(c.number("xoffset") + c.number("width"), maxx, 1);
            EXPECT_NEAR(c.number("yoffset"), TTF_FontAscent(face) - maxy, 1);
            EXPECT_NEAR(c.number("yoffset") + c.number("height"), TTF_FontAscent(face) - miny, 1);
        }
        TTF_CloseFont(face);
    }
    TTF_Quit();
}

TEST_F(GeneratedAssets, SheetsListTheFramesTheyPromiseInsideTheirPicture) {
    auto sheets = entriesOf(*manifest_, AssetKind::Sheet);
    ASSERT_FALSE(sheets.empty());
    for (const auto& entry : sheets) {
        for (const auto& out : entry.outputs()) {
            if (!out.file.ends_with(".plist")) continue;
            SCOPED_TRACE(out.file);
            Plist root = readPlist(kResources / out.file);
            ASSERT_TRUE(root && plist_get_node_type(root.get()) == PLIST_DICT);
            plist_t metadata = plist_dict_get_item(root.get(), "metadata");
            plist_t format = metadata ? plist_dict_get_item(metadata, "format") : nullptr;
            ASSERT_TRUE(format && plist_get_node_type(format) == PLIST_UINT);
            uint64_t formatValue = 0;
            plist_get_uint_val(format, &formatValue);
            EXPECT_EQ(formatValue, 2u);
            PixelSize textureSize = sizeFrom(stringAt(metadata, "size"));
            std::string textureFile = stringAt(metadata, "textureFileName");
            EXPECT_EQ(textureFile, withExtension(out.file, "png"));
            Surface texture = loadPicture(kResources / textureFile);
            ASSERT_TRUE(texture) << IMG_GetError();
            EXPECT_EQ(texture->w, textureSize.width);
            EXPECT_EQ(texture->h, textureSize.height);

            plist_t frames = plist_dict_get_item(root.get(), "frames");
            ASSERT_TRUE(frames && plist_get_node_type(frames) == PLIST_DICT);
            EXPECT_EQ(plist_dict_get_size(frames), entry.frames().size());
            PixelSize frameSize{entry.pixelSize().width * out.scale,
                                entry.pixelSize().height * out.scale};
            std::vector<Rect> placed;
            for (const auto& name : entry.frames()) {
                SCOPED_TRACE(name);
                plist_t frame = plist_dict_get_item(frames, name.c_str());
                ASSERT_NE(frame, nullptr);
                Rect r = rectFrom(stringAt(frame, "frame"));
                EXPECT_EQ(r.w, frameSize.width);
                EXPECT_EQ(r.h, frameSize.height);
                ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= texture->w &&
                            r.y + r.h <= texture->h);
                EXPECT_GT(maxAlpha(texture.get(), r.x, r.y, r.w, r.h), 0);
                for (const Rect& o : placed) {
                    EXPECT_TRUE(r.x + r.w <= o.x || o.x + o.w <= r.x || r.y + r.h <= o.y ||
                                o.y + o.h <= r.y)
                        << "frames overlap";
                }
                placed.push_back(r);
                Rect source = rectFrom(stringAt(frame, "sourceColorRect"));
                EXPECT_TRUE(source.w == frameSize.width && source.h == frameSize.height);
                if (!entry.hasOption("source")) {
                    EXPECT_EQ(stringAt(frame, "offset"), "{0,0}");
                    EXPECT_EQ(sizeFrom(stringAt(frame, "sourceSize")), frameSize);
                    EXPECT_TRUE(source.x == 0 && source.y == 0);
                } else {
                    // A part of a larger picture: where the manifest puts it, and the offset
                    // of its centre from the picture's centre (y up) that says the same.
                    const auto names = entry.frames();
                    const auto index = std::find(names.begin(), names.end(), name) - names.begin();
                    const PixelPoint at = entry.framePlaces().value().at(std::size_t(index));
                    const PixelSize whole = sizeFrom(stringAt(frame, "sourceSize"));
                    EXPECT_EQ(whole,
                              (PixelSize{parseSize(entry.option("source"))->width * out.scale,
                                         parseSize(entry.option("source"))->height * out.scale}));
                    EXPECT_EQ(source.x, at.x * out.scale);
                    EXPECT_EQ(source.y, at.y * out.scale);
                    EXPECT_TRUE(source.x + source.w <= whole.width &&
                                source.y + source.h <= whole.height);
                    EXPECT_EQ(stringAt(frame, "offset"),
                              "{" + std::to_string(source.x + source.w / 2 - whole.width / 2) +
                                  "," + std::to_string(whole.height / 2 - source.y - source.h / 2) +
                                  "}");
                }
                plist_t rotated = plist_dict_get_item(frame, "rotated");
                ASSERT_TRUE(rotated && plist_get_node_type(rotated) == PLIST_BOOLEAN);
                uint8_t isRotated = 1;
                plist_get_bool_val(rotated, &isRotated);
                EXPECT_EQ(isRotated, 0);
            }
        }
    }
}

// Of every piece of merchandise in the shop: a colour its name says ("White Tee") is the colour
// it is recorded in, the colour the fashion show's judges count; and the picture a player sees
// on the rack, in the shop and on the show's model is mostly that colour. A player dressing a
// show by colour goes by the name and the picture.
const std::map<std::string, std::string> kColourWords = {
    {"white", "white"},   {"black", "black"},   {"red", "red"},       {"blue", "blue"},
    {"green", "green"},   {"yellow", "yellow"}, {"golden", "yellow"}, {"gold", "yellow"},
    {"orange", "orange"}, {"purple", "purple"}, {"pink", "pink"},     {"rose", "pink"},
    {"brown", "brown"},   {"gray", "gray"},     {"grey", "gray"},     {"silver", "gray"}};

// The colours as a player names them on screen, each by the shade the game's art fills with.
// The art draws a colour in four shades (the fill, a shadow, the outline and a highlight), all
// of which a player reads as that colour.
struct SeenColour {
    const char* name;
    int r, g, b;
};
constexpr SeenColour kSeenColours[] = {
    {"white", 248, 246, 242}, {"black", 58, 52, 64},    {"gray", 168, 164, 172},
    {"red", 224, 90, 90},     {"orange", 240, 160, 80}, {"yellow", 242, 208, 96},
    {"green", 108, 192, 138}, {"blue", 90, 138, 216},   {"purple", 154, 106, 208},
    {"pink", 244, 166, 193},  {"brown", 160, 112, 80}};

std::string nearestColour(std::uint32_t argb) {
    const int r = argb >> 16 & 0xff, g = argb >> 8 & 0xff, b = argb & 0xff;
    const SeenColour* best = nullptr;
    double bestDistance = 0;
    // Towards the art's plum-black for the shadow and the outline, towards white for a sheen.
    const struct {
        float t;
        int r, g, b;
    } shades[] = {{0, 0, 0, 0}, {0.18f, 40, 20, 35}, {0.45f, 40, 20, 35}, {0.35f, 255, 255, 255}};
    for (const SeenColour& c : kSeenColours) {
        for (const auto& shade : shades) {
            const double sr = c.r + (shade.r - c.r) * shade.t, sg = c.g + (shade.g - c.g) * shade.t,
                         sb = c.b + (shade.b - c.b) * shade.t;
            const double d = (r - sr) * (r - sr) + (g - sg) * (g - sg) + (b - sb) * (b - sb);
            if (!best || d < bestDistance) best = &c, bestDistance = d;
        }
    }
    return best->name;
}

// The share of a rectangle's opaque pixels nearest to each colour.
std::map<std::string, double> colourShares(SDL_Surface* s, Rect r) {
    std::map<std::string, double> shares;
    int opaque = 0;
    for (int y = r.y; y < r.y + r.h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = r.x; x < r.x + r.w; ++x) {
            if ((row[x] >> 24) < 200) continue;
            ++opaque;
            shares[nearestColour(row[x])] += 1;
        }
    }
    for (auto& [colour, share] : shares) share /= opaque;
    return shares;
}

// The colour word of a name, or "" when it says none.
std::string colourWordOf(const std::string& name) {
    std::istringstream words(name);
    std::string word;
    while (words >> word) {
        std::transform(word.begin(), word.end(), word.begin(),
                       [](unsigned char ch) { return std::tolower(ch); });
        if (auto it = kColourWords.find(word); it != kColourWords.end()) return it->second;
    }
    return "";
}

// The pictures of a piece, drawn into the resources: its frame on racks and tables (which the
// shop shows too), the model's worn piece, the thumbnail of a perfume. Each as a picture and
// the rectangle of its first frame.
std::vector<std::pair<std::string, Rect>> piecePictures(int id) {
    std::vector<std::pair<std::string, Rect>> found;
    const std::string name = "item" + std::to_string(id);
    for (const std::string& sheet : {name + "_stand.plist", name + ".plist"}) {
        if (!std::filesystem::exists(kResources / sheet)) continue;
        Plist root = readPlist(kResources / sheet);
        plist_t frames = root ? plist_dict_get_item(root.get(), "frames") : nullptr;
        plist_t metadata = root ? plist_dict_get_item(root.get(), "metadata") : nullptr;
        if (!frames || plist_dict_get_size(frames) == 0) continue;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(frames, &it);
        char* key = nullptr;
        plist_t first = nullptr;
        std::string firstName;
        // The first frame by name: "item<id>_0.png" on a rack, "item<id>.png" on the model.
        while (true) {
            plist_t value = nullptr;
            plist_dict_next_item(frames, it, &key, &value);
            if (!key) break;
            if (!first || std::string(key) < firstName) first = value, firstName = key;
            std::free(key);
            key = nullptr;
        }
        std::free(it);
        found.emplace_back(stringAt(metadata, "textureFileName"),
                           rectFrom(stringAt(first, "frame")));
    }
    if (std::filesystem::exists(kResources / ("thumb" + std::to_string(id) + ".png"))) {
        found.emplace_back("thumb" + std::to_string(id) + ".png", Rect{0, 0, -1, -1});
    }
    return found;
}

TEST_F(GeneratedAssets, PiecesAreTheColourTheirNameAndRecordSay) {
    Plist catalogue = readPlist(boutique::test::sourceDir() / "content" / "list-of-merch.plist");
    plist_t pieces = catalogue ? plist_dict_get_item(catalogue.get(), "merchandise") : nullptr;
    ASSERT_TRUE(pieces && plist_get_node_type(pieces) == PLIST_ARRAY);
    int named = 0, drawn = 0;
    for (uint32_t i = 0; i < plist_array_get_size(pieces); ++i) {
        plist_t piece = plist_array_get_item(pieces, i);
        plist_t usage = plist_dict_get_item(piece, "merchUsage");
        bool inStore = false;
        for (uint32_t u = 0; usage && u < plist_array_get_size(usage); ++u) {
            char* word = nullptr;
            plist_get_string_val(plist_array_get_item(usage, u), &word);
            inStore = inStore || std::string(word ? word : "") == "store";
            std::free(word);
        }
        if (!inStore) continue;  // the avatar's pieces have no colour of their own to show
        uint64_t id = 0;
        plist_get_uint_val(plist_dict_get_item(piece, "id"), &id);
        const std::string name = stringAt(piece, "name");
        const std::string recorded = stringAt(piece, "color");
        SCOPED_TRACE(name + " (" + std::to_string(id) + ", recorded " + recorded + ")");
        if (const std::string said = colourWordOf(name); !said.empty()) {
            ++named;
            EXPECT_EQ(recorded, said) << "the name says one colour and the record another";
        }
        const auto pictures = piecePictures(int(id));
        EXPECT_FALSE(pictures.empty()) << "no picture of the piece";
        for (const auto& [file, frame] : pictures) {
            SCOPED_TRACE(file);
            Surface picture = loadPicture(kResources / file);
            ASSERT_TRUE(picture) << IMG_GetError();
            Rect r = frame.w < 0 ? Rect{0, 0, picture->w, picture->h} : frame;
            ASSERT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= picture->w && r.y + r.h <= picture->h);
            const auto shares = colourShares(picture.get(), r);
            ASSERT_FALSE(shares.empty()) << "nothing drawn";
            const auto [seen, share] = *std::max_element(
                shares.begin(), shares.end(), [](auto& a, auto& b) { return a.second < b.second; });
            ++drawn;
            EXPECT_EQ(seen, recorded)
                << "the picture is mostly " << seen << " (" << int(share * 100) << "% of it)";
            // A flowered piece shows its flowers: a colour of its own beside its ground, not
            // the hanger's metal or the ink.
            if (name.find("Flower") != std::string::npos) {
                double pattern = 0;
                for (const auto& [colour, part] : shares) {
                    if (colour != recorded && colour != "gray" && colour != "black") {
                        pattern = std::max(pattern, part);
                    }
                }
                EXPECT_GE(pattern, 0.05) << "a flowered piece drawn plain";
            }
        }
    }
    // The names that say a colour are there to be checked: the tutorial's Red Pants at least.
    EXPECT_GE(named, 1);
    EXPECT_GT(drawn, 60);
}

// How far apart two pictures' colours are: half the sum of the differences of their shares,
// 0 for the same colours, 1 for none in common.
double coloursApart(std::map<std::string, double> a, std::map<std::string, double> b) {
    double apart = 0;
    for (const SeenColour& c : kSeenColours) apart += std::abs(a[c.name] - b[c.name]);
    return apart / 2;
}

// An object's picture in the shop is the object as the floor shows it: a card that shows
// something else (a round button's icon, an empty counter) sends the player looking for what
// they do not see. A machine shows as it stands, and where it has a thumbnail of its own (the
// clothing machine's is also the picture of a neighbour's call for help) that thumbnail has the
// colours of its floor picture. A perfume counter shows stocked with its bottles: the frame it
// stands in is the empty counter, which says nothing of perfume, so it has a thumbnail of its
// own, nearer the stocked counter's colours than the empty one's.
TEST_F(GeneratedAssets, ShopPicturesShowTheObjectAsTheFloorDoes) {
    struct Shown {
        const char* className;
        int frame;  // of the floor's sheet
        bool ownPicture;
    };
    const Shown kShown[] = {{"Machine", 0, false}, {"PerfumeStand", 4, true}};
    Plist catalogue = readPlist(boutique::test::sourceDir() / "content" / "list-of-items.plist");
    plist_t items = catalogue ? plist_dict_get_item(catalogue.get(), "items") : nullptr;
    ASSERT_TRUE(items && plist_get_node_type(items) == PLIST_ARRAY);
    std::map<std::string, int> compared;
    for (uint32_t i = 0; i < plist_array_get_size(items); ++i) {
        plist_t item = plist_array_get_item(items, i);
        const std::string className = stringAt(item, "className");
        const Shown* shown = nullptr;
        for (const Shown& s : kShown) {
            if (className == s.className) shown = &s;
        }
        if (!shown) continue;
        uint64_t id = 0;
        plist_get_uint_val(plist_dict_get_item(item, "id"), &id);
        SCOPED_TRACE(stringAt(item, "name"));
        const std::string thumb = "thumb" + std::to_string(id) + ".png";
        if (!std::filesystem::exists(kResources / thumb)) {
            EXPECT_FALSE(shown->ownPicture) << "the shop draws it from the frame it stands in";
            continue;
        }
        const std::string sheet = "item" + std::to_string(id);
        Plist floor = readPlist(kResources / (sheet + ".plist"));
        plist_t frames = floor ? plist_dict_get_item(floor.get(), "frames") : nullptr;
        auto frameRect = [&](int n) {
            plist_t frame = frames ? plist_dict_get_item(
                                         frames, (sheet + "_" + std::to_string(n) + ".png").c_str())
                                   : nullptr;
            return frame ? rectFrom(stringAt(frame, "frame")) : Rect{};
        };
        Surface floorPicture = loadPicture(kResources / (sheet + ".png"));
        // The pad's twin, drawn at the density of the floor's sheets.
        Surface card = loadPicture(kResources / ("thumb" + std::to_string(id) + "-hd.png"));
        ASSERT_TRUE(floorPicture && card) << IMG_GetError();
        ASSERT_GE(frameRect(shown->frame).w, 1);
        const auto inShop = colourShares(card.get(), Rect{0, 0, card->w, card->h});
        const double apart =
            coloursApart(colourShares(floorPicture.get(), frameRect(shown->frame)), inShop);
        EXPECT_LT(apart, 0.2) << "the shop's picture is not the object on the floor";
        if (shown->frame != 0) {
            EXPECT_LT(apart, coloursApart(colourShares(floorPicture.get(), frameRect(0)), inShop))
                << "the shop shows it as it stands empty";
        }
        ++compared[className];
    }
    for (const Shown& s : kShown) {
        if (s.ownPicture) {
            EXPECT_GE(compared[s.className], 1) << s.className;
        }
    }
    EXPECT_GE(compared["Machine"], 1) << "the clothing machine's own thumbnail";
}

// Effects open as chunks and music through an SDL_RWops, as the engine opens them: the files
// are WAV data whatever their extension, which SDL_mixer recognises only from the bytes.
TEST_F(GeneratedAssets, SoundsOpenWithTheMixerAndLastAsLong) {
    auto sounds = entriesOf(*manifest_, AssetKind::Sound);
    ASSERT_FALSE(sounds.empty());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
    ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    for (const auto& entry : sounds) {
        SCOPED_TRACE(entry.name);
        std::string path = (kResources / entry.name).string();
        if (entry.option("type", "effect") == "music") {
            Mix_Music* music = Mix_LoadMUS_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
            ASSERT_NE(music, nullptr) << Mix_GetError();
            EXPECT_EQ(Mix_GetMusicType(music), MUS_WAV);
            Mix_FreeMusic(music);
        } else {
            Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
            ASSERT_NE(chunk, nullptr) << Mix_GetError();
            Mix_FreeChunk(chunk);
        }

        // The header's own account of the length matches the manifest's.
        std::ifstream in(path, std::ios::binary);
        unsigned char header[44] = {};
        in.read(reinterpret_cast<char*>(header), sizeof header);
        ASSERT_EQ(std::string(reinterpret_cast<char*>(header), 4), "RIFF");
        auto le32 = [&](int at) {
            return header[at] | header[at + 1] << 8 | header[at + 2] << 16 | header[at + 3] << 24;
        };
        double seconds = static_cast<double>(le32(40)) / le32(28);
        EXPECT_NEAR(seconds, std::stod(entry.option("length")), 0.01);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
