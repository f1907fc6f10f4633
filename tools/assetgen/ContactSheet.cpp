/*
 * Builds one PNG laying out every manifest picture drawn from source art, so the art can be looked
 * over at once. Entries are painted at scale 1 by the Painter, repeats are dropped, and the cells
 * are packed into rows on a fixed-width page, each over a slightly darker rounded backing with its
 * name below.
 */
#include "assetgen/ContactSheet.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "assetgen/Canvas.h"
#include "assetgen/Painter.h"
#include "assetgen/SvgArt.h"

namespace boutique::assetgen {
namespace {

struct Cell {
    Canvas picture;
    std::string name;
};

bool drawnFromSource(const ManifestEntry& e) {
    return SvgArt::wants(e) || e.option("icon").starts_with("art:");
}

}  // namespace

bool writeContactSheet(const Manifest& manifest, Painter& painter, SvgArt& svg, TextRenderer& text,
                       const std::filesystem::path& file) {
    std::vector<Cell> cells;
    std::set<std::string> seen;
    for (const ManifestEntry& e : manifest.entries()) {
        if (!drawnFromSource(e)) continue;
        if (e.kind == AssetKind::Sheet) {
            const auto frames = e.frames();
            for (size_t i = 0; i < frames.size(); ++i) {
                auto doc = svg.document(e, static_cast<int>(i), 1);
                // Sheet frames are told apart by their SVG document text, so identical frames
                // appear once; a frame without a document is skipped.
                if (!doc || !seen.insert(*doc).second) continue;
                cells.push_back({painter.paint(e, 1, 0, static_cast<int>(i)), frames[i]});
            }
        } else if (e.kind == AssetKind::Image) {
            // One picture of each part at each size: the shop's seventeen tabs and the
            // colours of one garment are the same drawing.
            const PixelSize size = e.pixelSize();
            // Key is the art option, falling back to icon, plus the pixel size, such as
            // "...@64x48".
            const std::string key = e.option("art", e.option("icon")) + "@" +
                                    std::to_string(size.width) + "x" + std::to_string(size.height);
            if (!seen.insert(key).second) continue;
            cells.push_back({painter.paint(e, 1, 0), e.name});
        }
    }
    // Rows packed left to right on a page 1600 pixels wide; the name under each picture.
    const int pageWidth = 1600, pad = 6, label = 11;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = pad, y = pad, rowHeight = 0;
    for (const Cell& c : cells) {
        // Cells narrower than 60 pixels still take 60, so the name has room; the height adds the
        // label strip.
        const int w = std::max(c.picture.width(), 60), h = c.picture.height() + label;
        // Wraps when the cell would pass the right margin, but never at a row's first cell, so a
        // picture wider than the page sits alone on its row. Example: x = 1500 and w = 120 give
        // 1626 > 1600, a new row.
        if (x + w + pad > pageWidth && x > pad) {
            x = pad;
            y += rowHeight + pad;
            rowHeight = 0;
        }
        places.push_back({x, y});
        x += w + pad;
        rowHeight = std::max(rowHeight, h);
    }
    // With no cells the page is just 12 pixels high.
    Canvas page(pageWidth, y + rowHeight + pad);
    // value() throws if either name is missing from the palette.
    const Rgba paper = parseColor("cream").value(), ink = parseColor("ink").value();
    page.fillPolygon({{0, 0},
                      {float(page.width()), 0},
                      {float(page.width()), float(page.height())},
                      {0, float(page.height())}},
                     paper);
    for (size_t i = 0; i < cells.size(); ++i) {
        const Cell& c = cells[i];
        const float w = float(std::max(c.picture.width(), 60));
        page.fillRoundedRect(float(places[i].x) - 2, float(places[i].y) - 2, w + 4,
                             float(c.picture.height()) + 4, 3, darker(paper, 0.06f));
        page.draw(c.picture, places[i].x, places[i].y);
        // Drops the extension from the last dot; a name without a dot is kept whole.
        std::string name = c.name.substr(0, c.name.rfind('.'));
        // The name is centred under the picture, at most 9 pixels high and as wide as the cell.
        page.drawText(text, "DejaVuSans.ttf", name, float(places[i].x) + w / 2,
                      float(places[i].y + c.picture.height()) + float(label) / 2 + 1, w, 9, ink);
    }
    std::filesystem::create_directories(file.parent_path());
    return page.savePng(file);
}

}  // namespace boutique::assetgen
