#include "assetgen/FontBaker.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <vector>

#include "assetgen/Canvas.h"
#include "assetgen/FontCalls.h"
#include "assetgen/TextRenderer.h"

namespace boutique::assetgen {
namespace {

struct Glyph {
    char32_t id = 0;
    SDL_Surface* surface = nullptr;  // the rendered cell, straight-alpha ARGB
    int cropX = 0, cropY = 0, width = 0, height = 0;
    int x = 0, y = 0;  // place on the page
    int advance = 0;
    int penX = 0;  // where the pen stands in the rendered cell
};

// The smallest rectangle holding every pixel the glyph touches.
void cropToInk(Glyph& g) {
    SDL_Surface* s = g.surface;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    for (int y = 0; y < s->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            if ((row[x] >> 24) == 0) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return;  // a blank such as the space
    g.cropX = x0;
    g.cropY = y0;
    g.width = x1 - x0 + 1;
    g.height = y1 - y0 + 1;
}

int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}

// Every printable character's metrics and its cell, rendered in `color`; false (with a logged
// reason) when the face lacks one. The caller holds the font lock.
bool readGlyphs(TTF_Font* font, const ManifestEntry& entry, Rgba color,
                std::vector<Glyph>& glyphs) {
    for (char32_t ch = FontBaker::kFirstChar; ch <= FontBaker::kLastChar; ++ch) {
        Glyph g;
        g.id = ch;
        int minx, maxx, miny, maxy;
        if (!ttf::glyphMetrics(font, ch, &minx, &maxx, &miny, &maxy, &g.advance)) {
            std::fprintf(stderr, "assetgen: %s has no glyph %u\n", entry.name.c_str(),
                         static_cast<unsigned>(ch));
            return false;
        }
        // SDL_ttf starts the cell at the glyph's left edge when it reaches left of the pen.
        g.penX = std::max(0, -minx);
        if (ch != U' ') {
            SDL_Surface* cell =
                ttf::renderGlyphBlended(font, ch, SDL_Color{color.r, color.g, color.b, color.a});
            if (cell) {
                g.surface = SDL_ConvertSurfaceFormat(cell, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(cell);
            }
            if (g.surface) cropToInk(g);
        }
        glyphs.push_back(g);
    }
    return true;
}

}  // namespace

bool FontBaker::bake(const ManifestEntry& entry, const std::filesystem::path& dir) {
    int size = std::stoi(entry.option("size"));
    Rgba color = parseColor(entry.option("color", "#ffffff")).value_or(Rgba{255, 255, 255, 255});
    // What the face says of itself and its glyphs is read under the font lock; packing and
    // writing the page need no font.
    std::vector<Glyph> glyphs;
    std::string family;
    int lineSkip = 0, ascent = 0;
    {
        FontLock lock;
        TTF_Font* font = text_.font(entry.option("face"), size);
        if (!font) return false;
        if (!readGlyphs(font, entry, color, glyphs)) return false;
        family = ttf::familyName(font);
        if (family.empty()) family = "DejaVu";
        const std::string style = ttf::styleName(font);
        if (!style.empty() && style != "Book") family += " " + style;
        lineSkip = ttf::lineSkip(font);
        ascent = ttf::ascent(font);
    }

    // Shelf packing, tallest first, with room between glyphs so filtering never bleeds.
    const int pad = 2;
    int pageWidth = size <= 20 ? 256 : 512;
    std::vector<Glyph*> order;
    for (Glyph& g : glyphs) order.push_back(&g);
    std::stable_sort(order.begin(), order.end(),
                     [](const Glyph* a, const Glyph* b) { return a->height > b->height; });
    int x = pad, y = pad, shelf = 0;
    for (Glyph* g : order) {
        if (g->width == 0) continue;
        if (x + g->width + pad > pageWidth) {
            x = pad;
            y += shelf + pad;
            shelf = 0;
        }
        g->x = x;
        g->y = y;
        x += g->width + pad;
        shelf = std::max(shelf, g->height);
    }
    int pageHeight = nextPowerOfTwo(y + shelf + pad);

    Canvas page(pageWidth, pageHeight);
    for (const Glyph& g : glyphs) {
        if (g.surface && g.width > 0) page.drawSurface(g.surface, g.x - g.cropX, g.y - g.cropY);
    }
    std::string pageName = withExtension(entry.name, "png");
    bool ok = page.savePng(dir / pageName);

    std::string pageFile = std::filesystem::path(pageName).filename().string();

    std::ofstream out(dir / entry.name, std::ios::binary);
    out << "info face=\"" << family << "\" size=" << size
        << " bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1"
        << " padding=0,0,0,0 spacing=" << pad << "," << pad << " outline=0\n";
    out << "common lineHeight=" << lineSkip << " base=" << ascent << " scaleW=" << pageWidth
        << " scaleH=" << pageHeight
        << " pages=1 packed=0 alphaChnl=0 redChnl=4 greenChnl=4 blueChnl=4\n";
    out << "page id=0 file=\"" << pageFile << "\"\n";
    out << "chars count=" << glyphs.size() << "\n";
    for (const Glyph& g : glyphs) {
        out << "char id=" << static_cast<unsigned>(g.id) << " x=" << g.x << " y=" << g.y
            << " width=" << g.width << " height=" << g.height << " xoffset=" << g.cropX - g.penX
            << " yoffset=" << g.cropY << " xadvance=" << g.advance << " page=0 chnl=15\n";
    }
    out.close();
    for (Glyph& g : glyphs) SDL_FreeSurface(g.surface);
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", entry.name.c_str());
        return false;
    }
    return ok;
}

}  // namespace boutique::assetgen
