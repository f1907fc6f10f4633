// The generator's font calls: pictures with words are drawn on several threads while the fonts
// are baked on another, and SDL_ttf shares one FreeType library between them all without a
// lock of its own. Every font call goes through the one door that checks the font lock, and
// the drawing threads follow the cores the generator may run on.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "assetgen/DrawingThreads.h"
#include "assetgen/FontBaker.h"
#include "assetgen/FontCalls.h"
#include "assetgen/Manifest.h"
#include "assetgen/Painter.h"
#include "assetgen/SvgArt.h"
#include "assetgen/TextRenderer.h"
#include "support/CheckoutPaths.h"

using namespace boutique::assetgen;

namespace {

const std::filesystem::path kFontFace = std::filesystem::path(BOUTIQUE_FONT_DIR) / "DejaVuSans.ttf";

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool samePixels(const Canvas& a, const Canvas& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const Rgba p = a.pixel(x, y), q = b.pixel(x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b || p.a != q.a) return false;
        }
    }
    return true;
}

// SDL_ttf set up and shut down under the font lock, as the generator does it.
class FontCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FontLock lock;
        ASSERT_TRUE(ttf::init()) << ttf::error();
    }
    void TearDown() override {
        FontLock lock;
        ttf::quit();
    }
};

struct UnlockedCall {
    const char* name;  // the SDL_ttf call the door names
    std::function<void(TTF_Font*)> make;
};

// Each call made without the lock stops the process and names itself; the same call made with
// the lock held goes through (the face opens, measures, renders and closes).
TEST_F(FontCallsTest, EachStopsTheGeneratorWhenMadeWithoutTheFontLock) {
    TTF_Font* font = nullptr;
    {
        FontLock lock;
        font = ttf::openFont(kFontFace.string(), 14);
        ASSERT_NE(font, nullptr) << ttf::error();
        int w = 0, h = 0;
        EXPECT_TRUE(ttf::sizeUtf8(font, "Boutique", &w, &h));
        EXPECT_GT(w, 0);
        SDL_Surface* words = ttf::renderUtf8Blended(font, "Boutique", SDL_Color{0, 0, 0, 255});
        EXPECT_NE(words, nullptr);
        SDL_FreeSurface(words);
        EXPECT_EQ(ttf::familyName(font), "DejaVu Sans");
    }
    EXPECT_FALSE(FontLock::heldHere());
    const UnlockedCall calls[] = {
        {"TTF_Init", [](TTF_Font*) { ttf::init(); }},
        {"TTF_Quit", [](TTF_Font*) { ttf::quit(); }},
        {"TTF_GetError", [](TTF_Font*) { ttf::error(); }},
        {"TTF_OpenFont", [](TTF_Font*) { ttf::openFont(kFontFace.string(), 12); }},
        {"TTF_CloseFont", [](TTF_Font* f) { ttf::closeFont(f); }},
        {"TTF_SizeUTF8",
         [](TTF_Font* f) {
             int w, h;
             ttf::sizeUtf8(f, "Sale", &w, &h);
         }},
        {"TTF_RenderUTF8_Blended",
         [](TTF_Font* f) {
             ttf::renderUtf8Blended(f, "Sale", SDL_Color{0, 0, 0, 255});
         }},
        {"TTF_RenderGlyph32_Blended",
         [](TTF_Font* f) {
             ttf::renderGlyphBlended(f, U'S', SDL_Color{0, 0, 0, 255});
         }},
        {"TTF_GlyphMetrics32",
         [](TTF_Font* f) {
             int a, b, c, d, e;
             ttf::glyphMetrics(f, U'S', &a, &b, &c, &d, &e);
         }},
        {"TTF_FontFaceFamilyName", [](TTF_Font* f) { ttf::familyName(f); }},
        {"TTF_FontFaceStyleName", [](TTF_Font* f) { ttf::styleName(f); }},
        {"TTF_FontLineSkip", [](TTF_Font* f) { ttf::lineSkip(f); }},
        {"TTF_FontAscent", [](TTF_Font* f) { ttf::ascent(f); }},
    };
    for (const UnlockedCall& call : calls) {
        SCOPED_TRACE(call.name);
        EXPECT_DEATH(call.make(font), std::string(call.name) + " called without the font lock");
    }
    // A lock taken and let go leaves the thread without it.
    { FontLock lock; }
    EXPECT_DEATH(ttf::lineSkip(font), "TTF_FontLineSkip called without the font lock");
    FontLock lock;
    ttf::closeFont(font);
}

// The pictures with words, drawn on three threads at once (each with its own renderer and
// faces, as the generator gives them) while this thread bakes fonts, are the same pixels and
// the same font files as when one thread makes them all. A font call made anywhere on that
// way without the lock stops the test instead.
TEST_F(FontCallsTest, WordsAreWrittenOnSeveralThreadsWhileFontsAreBaked) {
    const std::filesystem::path source = boutique::test::sourceDir();
    std::string error;
    auto manifest = Manifest::readFile(source / "content/assets.manifest", &error);
    ASSERT_TRUE(manifest) << error;
    std::vector<const ManifestEntry*> worded, fonts;
    for (const ManifestEntry& e : manifest->entries()) {
        if (e.kind == AssetKind::Image && !e.option("text").empty() && worded.size() < 24) {
            worded.push_back(&e);
        }
        if (e.kind == AssetKind::Font && fonts.size() < 6) fonts.push_back(&e);
    }
    ASSERT_EQ(worded.size(), 24u);
    ASSERT_EQ(fonts.size(), 6u);

    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("font-lock-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    auto bakeAll = [&](const std::filesystem::path& into) {
        TextRenderer text(BOUTIQUE_FONT_DIR);
        FontBaker baker(text);
        for (const ManifestEntry* e : fonts) {
            std::filesystem::create_directories((into / e->name).parent_path());
            EXPECT_TRUE(baker.bake(*e, into)) << e->name;
        }
    };
    auto paintAll = [&] {
        TextRenderer text(BOUTIQUE_FONT_DIR);
        SvgArt svg(source / "content/art");
        Painter painter(text, &svg);
        std::vector<Canvas> drawn;
        for (const ManifestEntry* e : worded) {
            for (int scale : {1, 2}) drawn.push_back(painter.paint(*e, scale, 0));
        }
        EXPECT_EQ(text.wordsRendered(), int(2 * worded.size()));
        return drawn;
    };

    const std::vector<Canvas> alone = paintAll();
    bakeAll(dir / "alone");

    std::vector<std::vector<Canvas>> together(3);
    std::vector<std::thread> painters;
    for (auto& drawn : together) painters.emplace_back([&] { drawn = paintAll(); });
    bakeAll(dir / "together");
    for (std::thread& t : painters) t.join();

    for (const auto& drawn : together) {
        ASSERT_EQ(drawn.size(), alone.size());
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_TRUE(samePixels(drawn[i], alone[i])) << worded[i / 2]->name;
        }
    }
    for (const ManifestEntry* e : fonts) {
        for (const std::string& file : {e->name, withExtension(e->name, "png")}) {
            const std::string baked = fileBytes(dir / "alone" / file);
            EXPECT_FALSE(baked.empty()) << file;
            EXPECT_EQ(fileBytes(dir / "together" / file), baked) << file;
        }
    }
    std::filesystem::remove_all(dir);
}

// No file of the generator calls SDL_ttf but the door that checks the lock: a call made
// around it would race the other threads' with no check to notice.
TEST(FontCallsDoor, IsTheGeneratorsOnlyWayToSdlTtf) {
    const std::filesystem::path tools = boutique::test::sourceDir() / "tools/assetgen";
    const std::regex call(R"(\bTTF_[A-Za-z0-9_]+\s*\()");
    int files = 0;
    for (const auto& file : std::filesystem::directory_iterator(tools)) {
        const std::string name = file.path().filename().string();
        if (name.starts_with("FontCalls.")) continue;
        ++files;
        std::istringstream lines(fileBytes(file.path()));
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number) {
            EXPECT_FALSE(std::regex_search(line, call))
                << name << ":" << number << " calls SDL_ttf around the font lock: " << line;
        }
    }
    EXPECT_GT(files, 10);
}

// The count of drawing threads follows the cores the process may run on (a taskset of one or
// two cores), up to the cap, whatever the machine has.
TEST(DrawingThreadCount, FollowsTheCoresTheProcessMayUse) {
    cpu_set_t given;
    ASSERT_EQ(sched_getaffinity(0, sizeof given, &given), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &given)) allowed.push_back(cpu);
    }
    ASSERT_FALSE(allowed.empty());
    for (size_t cores : {size_t{1}, size_t{2}, size_t{3}, allowed.size()}) {
        if (cores > allowed.size()) continue;  // the machine lets this process run on fewer
        SCOPED_TRACE(std::to_string(cores) + " cores allowed");
        cpu_set_t some;
        CPU_ZERO(&some);
        for (size_t i = 0; i < cores; ++i) CPU_SET(allowed[i], &some);
        ASSERT_EQ(sched_setaffinity(0, sizeof some, &some), 0);
        EXPECT_EQ(drawingThreadCount(), std::min<unsigned>(unsigned(cores), kMostDrawingThreads));
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof given, &given), 0);
}

}  // namespace
