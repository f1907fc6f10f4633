#include "assetgen/Painter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "assetgen/SvgArt.h"

namespace boutique::assetgen {
namespace {

const std::string kLabelFace = "DejaVuSans-Bold.ttf";
const std::string kTitleFace = "DejaVuSerif-Bold.ttf";

struct Box {
    float x, y, w, h;
};

// The shape of a flat polygon drawn twice: a darker copy dropped by `depth`, then the face.
void raisedPolygon(Canvas& c, std::vector<Point> face, Rgba color, float depth) {
    std::vector<Point> shadow = face;
    for (Point& p : shadow) p.y += depth;
    c.fillPolygon(shadow, darker(color, 0.45f));
    c.fillPolygon(face, Paint(lighter(color, 0.25f), color));
}

// A rounded plate with a darker rim and a soft top-to-bottom shine.
void plate(Canvas& c, Box b, float radius, Rgba color, float rim) {
    c.fillRoundedRect(b.x, b.y, b.w, b.h, radius, darker(color, 0.4f));
    c.fillRoundedRect(b.x + rim, b.y + rim, b.w - 2 * rim, b.h - 2 * rim,
                      std::max(radius - rim, 0.0f), Paint(lighter(color, 0.3f), color));
}

void paintPanel(Canvas& c, const ManifestEntry& e, TextRenderer& text, const std::string& label,
                Rgba color, int s) {
    Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
    if (e.hasOption("inset")) {
        std::istringstream in(e.option("inset"));
        char comma;
        in >> b.x >> comma >> b.y >> comma >> b.w >> comma >> b.h;
        b = {b.x * s, b.y * s, b.w * s, b.h * s};
    }
    float rim = 4.0f * s;
    c.fillRoundedRect(b.x, b.y + 3 * s, b.w, b.h, 16.0f * s, withAlpha(darker(color, 0.6f), 90));
    c.fillRoundedRect(b.x, b.y, b.w, b.h, 16.0f * s, darker(color, 0.3f));
    Rgba cream = parseColor("cream").value();
    // interior=dark for panels the game writes light text on.
    const bool dark = e.option("interior", "light") == "dark";
    Paint inside = dark ? Paint(mix(color, cream, 0.15f), darker(color, 0.3f))
                        : Paint(lighter(cream, 0.4f), mix(cream, color, 0.25f));
    c.fillRoundedRect(b.x + rim, b.y + rim, b.w - 2 * rim, b.h - 2 * rim, 12.0f * s, inside);
    c.fillRoundedRect(b.x + 3 * rim, b.y + b.h - 3 * rim - 2.0f * s, b.w - 6 * rim, 2.0f * s,
                      1.0f * s, withAlpha(dark ? lighter(color, 0.4f) : color, 160));
    // Words the entry asks for (a small pop-up's caption) fill its middle; most panels carry
    // none, the game writing its own title and message on them.
    c.drawText(text, kLabelFace, label, b.x + b.w / 2, b.y + b.h / 2, b.w - 4 * rim,
               std::min(b.h * 0.4f, 16.0f * s),
               dark ? Rgba{255, 255, 255, 255} : parseColor("ink").value());
}

void paintRibbon(Canvas& c, TextRenderer& text, const std::string& label, Rgba color, int s) {
    float w = static_cast<float>(c.width());
    float h = static_cast<float>(c.height()) - 3.0f * s;
    float tail = std::min(w * 0.12f, h);
    float notch = tail * 0.45f;
    std::vector<Point> band = {{0, h * 0.25f},
                               {tail, h * 0.25f},
                               {tail, 0},
                               {w - tail, 0},
                               {w - tail, h * 0.25f},
                               {w, h * 0.25f},
                               {w - notch, h * 0.625f},
                               {w, h},
                               {w - tail, h},
                               {w - tail, h * 0.85f},
                               {tail, h * 0.85f},
                               {tail, h},
                               {0, h},
                               {notch, h * 0.625f}};
    raisedPolygon(c, band, color, 3.0f * s);
    c.drawText(text, kLabelFace, label, w / 2, h * 0.42f, w - 2.5f * tail,
               std::max(h * 0.45f, std::min(h * 0.75f, 9.0f * s)), inkOn(color));
}

// A pill-shaped button; with inset=x,y,w,h it fills only that part of a transparent picture
// (buttons that share one rectangle and are hit on their own pixels).
void paintButton(Canvas& c, const ManifestEntry& e, TextRenderer& text, const std::string& label,
                 Rgba color, int s) {
    Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
    if (e.hasOption("inset")) {
        std::istringstream in(e.option("inset"));
        char comma;
        in >> b.x >> comma >> b.y >> comma >> b.w >> comma >> b.h;
        b = {b.x * s, b.y * s, b.w * s, b.h * s};
    }
    const float w = b.w, h = b.h;
    plate(c, b, h / 2, color, 2.0f * s);
    c.fillRoundedRect(b.x + h / 3, b.y + 3.0f * s, w - 2 * h / 3, h * 0.3f, h * 0.15f,
                      withAlpha(lighter(color, 0.8f), 110));
    c.drawText(text, kLabelFace, label, b.x + w / 2, b.y + h / 2, w - h, h * 0.55f, inkOn(color));
}

void coin(Canvas& c, float cx, float cy, float r, Rgba gold) {
    c.fillEllipse(cx, cy + r * 0.18f, r, r * 0.55f, darker(gold, 0.45f));
    c.fillEllipse(cx, cy, r, r * 0.55f, Paint(lighter(gold, 0.35f), gold));
    c.fillEllipse(cx, cy, r * 0.62f, r * 0.32f, darker(gold, 0.15f));
}

void paintCoins(Canvas& c, TextRenderer& text, const std::string& label, Rgba color, int s) {
    float w = static_cast<float>(c.width());
    float h = static_cast<float>(c.height());
    float labelBand = std::min(h * 0.22f, 14.0f * s);
    float r = std::min(w / 7, (h - labelBand) / 3);
    const int stacks[] = {3, 5, 2};
    for (int i = 0; i < 3; ++i) {
        float cx = w * (0.25f + 0.25f * i);
        float base = h - labelBand - r * 0.7f;
        for (int k = 0; k < stacks[i]; ++k) coin(c, cx, base - k * r * 0.3f, r, color);
    }
    c.drawText(text, kLabelFace, label, w / 2, h - labelBand / 2, w, labelBand * 0.8f,
               darker(color, 0.7f));
}

void gem(Canvas& c, float cx, float cy, float r, Rgba color) {
    std::vector<Point> outline = {{cx - r, cy - r * 0.3f},
                                  {cx - r * 0.55f, cy - r * 0.75f},
                                  {cx + r * 0.55f, cy - r * 0.75f},
                                  {cx + r, cy - r * 0.3f},
                                  {cx, cy + r}};
    c.fillPolygon(outline, darker(color, 0.35f));
    std::vector<Point> table = {{cx - r * 0.8f, cy - r * 0.28f},
                                {cx - r * 0.45f, cy - r * 0.6f},
                                {cx + r * 0.45f, cy - r * 0.6f},
                                {cx + r * 0.8f, cy - r * 0.28f},
                                {cx, cy + r * 0.75f}};
    c.fillPolygon(table, Paint(lighter(color, 0.55f), color));
    c.fillPolygon(
        {{cx - r * 0.45f, cy - r * 0.6f}, {cx, cy - r * 0.28f}, {cx - r * 0.8f, cy - r * 0.28f}},
        withAlpha(lighter(color, 0.8f), 180));
}

void paintGems(Canvas& c, TextRenderer& text, const std::string& label, Rgba color, int s) {
    float w = static_cast<float>(c.width());
    float h = static_cast<float>(c.height());
    float labelBand = std::min(h * 0.26f, 14.0f * s);
    float r = std::min(w / 4.2f, (h - labelBand) / 2.4f);
    float cy = (h - labelBand) / 2 + r * 0.1f;
    gem(c, w / 2 - r * 0.9f, cy + r * 0.25f, r * 0.7f, color);
    gem(c, w / 2 + r * 0.9f, cy + r * 0.25f, r * 0.7f, color);
    gem(c, w / 2, cy, r, color);
    c.drawText(text, kLabelFace, label, w / 2, h - labelBand / 2, w, labelBand * 0.85f,
               darker(color, 0.6f));
}

// A ribboned gift box with a question mark that hops and squashes as `phase` goes round.
void paintBox(Canvas& c, TextRenderer& text, const std::string& label, Rgba color, int s,
              float phase) {
    float w = static_cast<float>(c.width());
    float h = static_cast<float>(c.height());
    float labelBand = std::min(h * 0.18f, 12.0f * s);
    float hop = std::sin(phase * 2 * std::numbers::pi_v<float>);
    float lift = std::max(hop, 0.0f) * h * 0.12f;
    float squash = 1 - std::max(-hop, 0.0f) * 0.12f;
    float bw = w * 0.78f;
    float bh = (h - labelBand) * 0.55f * squash;
    float bx = (w - bw) / 2;
    float floor = h - labelBand - 2.0f * s;
    c.fillEllipse(w / 2, floor, bw * 0.45f * (1 - lift / h), 3.0f * s,
                  withAlpha(darker(color), 90));
    float by = floor - bh - lift;
    plate(c, {bx, by, bw, bh}, 4.0f * s, color, 2.0f * s);
    float lidH = bh * 0.28f;
    plate(c, {bx - bw * 0.06f, by - lidH * 0.6f, bw * 1.12f, lidH}, 4.0f * s, lighter(color, 0.1f),
          2.0f * s);
    Rgba ribbon = parseColor("gold").value();
    c.fillRoundedRect(w / 2 - bw * 0.08f, by - lidH * 0.6f, bw * 0.16f, bh + lidH * 0.6f, 2.0f * s,
                      Paint(lighter(ribbon, 0.3f), ribbon));
    c.fillEllipse(w / 2 - bw * 0.16f, by - lidH * 0.9f, bw * 0.16f, lidH * 0.45f, ribbon);
    c.fillEllipse(w / 2 + bw * 0.16f, by - lidH * 0.9f, bw * 0.16f, lidH * 0.45f, ribbon);
    // A white sparkle on the front: the box holds a surprise.
    {
        const float cx = w / 2, cy = by + bh * 0.55f, rr = std::min(bw, bh) * 0.28f;
        std::vector<Point> sparkle;
        for (int k = 0; k < 8; ++k) {
            const float a = float(k) * std::numbers::pi_v<float> / 4;
            const float d = k % 2 == 0 ? rr : rr * 0.3f;
            sparkle.push_back({cx + d * std::sin(a), cy - d * std::cos(a)});
        }
        c.fillPolygon(sparkle, Rgba{255, 255, 255, 255});
    }
    c.drawText(text, kLabelFace, label, w / 2, h - labelBand / 2, w, labelBand * 0.85f,
               darker(color, 0.6f));
}

// An object standing on its footprint: the floor diamond, then a box of the entry's height.
void paintIsometric(Canvas& c, const ManifestEntry& e, TextRenderer& text, const std::string& label,
                    Rgba color, int s) {
    PixelSize foot = parseSize(e.option("foot")).value_or(PixelSize{1, 1});
    float tw = 32.0f * s;  // half a tile's width
    float th = 16.0f * s;  // half a tile's height
    float height = std::max(0.0f, std::stof(e.option("height", "0"))) * s;
    float top = height;
    // Corners of the footprint diamond: back, right, front, left.
    Point back{foot.height * tw, top};
    Point right{(foot.width + foot.height) * tw, top + foot.width * th};
    Point front{foot.width * tw, top + (foot.width + foot.height) * th};
    Point left{0, top + foot.height * th};
    if (height <= 0) {
        // A flat piece of floor: the diamond itself, with a lighter rim.
        c.fillPolygon({back, right, front, left}, darker(color, 0.15f));
        Point mid{front.x, (back.y + front.y) / 2};
        auto in = [&](Point p) {
            return Point{mid.x + (p.x - mid.x) * 0.9f, mid.y + (p.y - mid.y) * 0.9f};
        };
        c.fillPolygon({in(back), in(right), in(front), in(left)},
                      Paint(lighter(color, 0.3f), color));
        c.drawText(text, kLabelFace, label, mid.x, mid.y, right.x * 0.5f, std::min(th, 14.0f * s),
                   inkOn(color));
        return;
    }
    auto up = [&](Point p) { return Point{p.x, p.y - height}; };
    c.fillPolygon({left, front, up(front), up(left)}, Paint(color, darker(color, 0.25f)));
    c.fillPolygon({front, right, up(right), up(front)},
                  Paint(darker(color, 0.2f), darker(color, 0.4f)));
    c.fillPolygon({up(back), up(right), up(front), up(left)}, lighter(color, 0.35f));
    // Centred on the front edge, where both faces meet, so it reads from either side.
    c.drawText(text, kLabelFace, label, front.x, front.y - height / 2, right.x * 0.9f,
               std::min(height * 0.3f, 14.0f * s), inkOn(color));
}

// The symbol a HUD picture carries: a coin, a gem, a heart, a star, or a written glyph.
void paintIcon(Canvas& c, TextRenderer& text, const std::string& icon, float cx, float cy, float r,
               Rgba color, SvgArt* svg, const ManifestEntry& e) {
    if (icon.starts_with("art:")) {
        // A drawn silhouette from the icon family, filling the icon's square.
        const int side = std::max(1, static_cast<int>(std::lround(2 * r)));
        std::string error = "no SVG renderer for icon " + icon;
        std::optional<Canvas> drawn;
        if (svg) drawn = svg->symbol("icons", icon.substr(4), side, side, e, &error);
        if (!drawn) throw std::runtime_error(error);
        c.draw(*drawn, static_cast<int>(std::lround(cx - r)),
               static_cast<int>(std::lround(cy - r)));
    } else if (icon == "coin") {
        Rgba gold = parseColor("gold").value();
        c.fillEllipse(cx, cy, r, r, darker(gold, 0.4f));
        c.fillEllipse(cx, cy, r * 0.85f, r * 0.85f, Paint(lighter(gold, 0.4f), gold));
        c.fillEllipse(cx, cy, r * 0.55f, r * 0.55f, Paint(gold, lighter(gold, 0.3f)));
    } else if (icon == "gem") {
        gem(c, cx, cy, r, parseColor("sky").value());
    } else if (icon == "heart") {
        Rgba red = parseColor("coral").value();
        c.fillEllipse(cx - r * 0.45f, cy - r * 0.25f, r * 0.52f, r * 0.52f, red);
        c.fillEllipse(cx + r * 0.45f, cy - r * 0.25f, r * 0.52f, r * 0.52f, red);
        c.fillPolygon(
            {{cx - r * 0.95f, cy - r * 0.1f}, {cx + r * 0.95f, cy - r * 0.1f}, {cx, cy + r}}, red);
    } else if (icon == "star") {
        Rgba gold = parseColor("gold").value();
        std::vector<Point> star;
        for (int k = 0; k < 10; ++k) {
            float a = -std::numbers::pi_v<float> / 2 + float(k) * std::numbers::pi_v<float> / 5;
            float rr = k % 2 == 0 ? r : r * 0.45f;
            star.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
        }
        c.fillPolygon(star, Paint(lighter(gold, 0.3f), darker(gold, 0.1f)));
    } else if (!icon.empty()) {
        c.drawText(text, kTitleFace, icon, cx, cy, r * 1.8f, r * 1.6f, inkOn(color));
    }
    (void)color;
}

// A bar of the HUD: a rounded band of the colour with a light field for the number the game
// writes, and its icon at the left end.
void paintBar(Canvas& c, const ManifestEntry& e, TextRenderer& text, Rgba color, int s,
              SvgArt* svg) {
    float w = static_cast<float>(c.width());
    float h = static_cast<float>(c.height());
    float r = h * 0.36f;
    plate(c, {r * 0.6f, h * 0.22f, w - r * 0.6f, h * 0.56f}, h * 0.28f, color, 1.5f * s);
    Rgba cream = parseColor("cream").value();
    c.fillRoundedRect(r * 2.2f, h * 0.3f, w - r * 2.2f - 3.0f * s, h * 0.4f, h * 0.18f,
                      Paint(lighter(cream, 0.5f), cream));
    paintIcon(c, text, e.option("icon"), r + 1.0f * s, h / 2, r, color, svg, e);
}

// A round HUD button: a disc of the colour with its symbol in the lower half, where the game's
// caption (written over the upper half) leaves room.
void paintRound(Canvas& c, const ManifestEntry& e, TextRenderer& text, Rgba color, int s,
                SvgArt* svg) {
    float w = static_cast<float>(c.width());
    float h = static_cast<float>(c.height());
    float r = std::min(w, h) / 2 - 1.0f * s;
    c.fillEllipse(w / 2, h / 2 + 1.5f * s, r, r, withAlpha(darker(color, 0.6f), 120));
    c.fillEllipse(w / 2, h / 2, r, r, darker(color, 0.35f));
    c.fillEllipse(w / 2, h / 2, r - 2.0f * s, r - 2.0f * s, Paint(lighter(color, 0.35f), color));
    c.fillEllipse(w / 2, h * 0.3f, r * 0.6f, r * 0.22f, withAlpha(lighter(color, 0.8f), 90));
    std::string icon = e.option("icon");
    float cy = e.hasOption("text") && !e.option("text").empty() ? h * 0.62f : h / 2;
    const bool drawn = icon.starts_with("art:");
    paintIcon(c, text, icon, w / 2, cy, r * (drawn ? 0.62f : 0.42f), color, svg, e);
    if (e.hasOption("text") && !e.option("text").empty()) {
        c.drawText(text, kLabelFace, e.option("text"), w / 2, h * 0.3f, r * 1.5f, r * 0.4f,
                   inkOn(color));
    }
}

// Launch pictures stand upright; the loading scene turns them a quarter turn, so the landscape
// picture is drawn first and then turned the other way.
Canvas paintSplash(const ManifestEntry& e, TextRenderer& text, const std::string& label, Rgba color,
                   int s) {
    PixelSize upright = e.pixelSize();
    Canvas landscape(upright.height * s, upright.width * s);
    float w = static_cast<float>(landscape.width());
    float h = static_cast<float>(landscape.height());
    Rgba cream = parseColor("cream").value();
    landscape.fillRoundedRect(0, 0, w, h, 0, Paint(cream, lighter(color, 0.2f)));
    landscape.fillRoundedRect(0, h * 0.72f, w, h * 0.28f, 0, Paint(color, darker(color, 0.3f)));
    for (int i = 0; i < 5; ++i) {
        float cx = w * (0.1f + 0.2f * i);
        landscape.fillEllipse(cx, h * 0.72f, w * 0.1f, h * 0.05f, lighter(color, 0.15f));
    }
    if (!label.empty()) {
        landscape.drawText(text, kLabelFace, label, w / 2, h * 0.86f, w * 0.7f, h * 0.07f,
                           inkOn(color));
    }
    return landscape.rotatedClockwise();
}

// A grid of flat cells, each its own shade of the colour with a slightly darker edge: atlases
// of floor tiles and wallpapers, and repeating ground textures.
void paintCells(Canvas& c, const ManifestEntry& e, Rgba color, int s) {
    PixelSize cell = parseSize(e.option("cell")).value_or(PixelSize{c.width(), c.height()});
    float cw = float(cell.width * s), ch = float(cell.height * s);
    int columns = std::max(1, int(float(c.width()) / cw));
    int rows = std::max(1, int(float(c.height()) / ch));
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            int index = row * columns + column;
            float shade = float(index % 5) / 5.0f;
            Rgba face = index % 2 == 0 ? lighter(color, shade * 0.5f) : darker(color, shade * 0.4f);
            float x = float(column) * cw, y = float(row) * ch;
            c.fillPolygon({{x, y}, {x + cw, y}, {x + cw, y + ch}, {x, y + ch}},
                          darker(face, 0.15f));
            float edge = std::max(1.0f, float(s));
            c.fillPolygon({{x + edge, y + edge},
                           {x + cw - edge, y + edge},
                           {x + cw - edge, y + ch - edge},
                           {x + edge, y + ch - edge}},
                          face);
        }
    }
}

// blocks=X:Y:W:H:NAME,...: named plates over a picture (from the top left), as the town
// picture shows its stores.
void paintBlocks(Canvas& c, const ManifestEntry& e, TextRenderer& text, int s) {
    std::istringstream list(e.option("blocks"));
    std::string block;
    while (std::getline(list, block, ',')) {
        std::istringstream in(block);
        float x = 0, y = 0, w = 0, h = 0;
        char colon = 0;
        std::string name;
        if (!(in >> x >> colon >> y >> colon >> w >> colon >> h >> colon) ||
            !std::getline(in, name)) {
            continue;
        }
        const Rgba color = colorForName(name);
        plate(c, {x * s, y * s, w * s, h * s}, 10.0f * s, color, 3.0f * s);
        c.drawText(text, kLabelFace, name, (x + w / 2) * s, (y + 16) * s, (w - 12) * s, 12.0f * s,
                   inkOn(color));
    }
}

// The words an entry asks for (a button's caption, a ribbon's title), written over its drawn
// picture: the sources hold shapes only. A ribbon carries them on its band, above the tails; a
// dark part (its name says so) in white, any other in the ink that reads on the entry's colour.
void writeOnDrawn(Canvas& c, const ManifestEntry& e, TextRenderer& text, int s) {
    Box b{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
    if (e.hasOption("inset")) {
        std::istringstream in(e.option("inset"));
        char comma;
        in >> b.x >> comma >> b.y >> comma >> b.w >> comma >> b.h;
        b = {b.x * s, b.y * s, b.w * s, b.h * s};
    }
    const std::string part = e.option("art");
    const Rgba color = e.hasOption("color") ? parseColor(e.option("color")).value_or(Rgba{})
                                            : colorForName(e.name);
    const Rgba ink =
        part.find("dark") != std::string::npos ? Rgba{255, 255, 255, 255} : inkOn(color);
    if (part.find("ribbon") != std::string::npos) {
        const float tail = std::min(b.w * 0.12f, b.h);
        c.drawText(text, kLabelFace, e.option("text"), b.x + b.w / 2, b.y + b.h * 0.42f,
                   b.w - 2.5f * tail, std::max(b.h * 0.45f, std::min(b.h * 0.7f, 9.0f * s)), ink);
    } else if (part.find("panel") != std::string::npos) {
        c.drawText(text, kLabelFace, e.option("text"), b.x + b.w / 2, b.y + b.h / 2,
                   b.w - 16.0f * s, std::min(b.h * 0.4f, 16.0f * s), ink);
    } else if (part.find("tab") != std::string::npos) {
        c.drawText(text, kLabelFace, e.option("text"), b.x + b.w / 2, b.y + b.h / 2, b.w - 8.0f * s,
                   std::min(b.h * 0.4f, 12.0f * s), ink);
    } else {
        c.drawText(text, kLabelFace, e.option("text"), b.x + b.w / 2, b.y + b.h * 0.47f,
                   b.w - b.h * 0.8f, b.h * 0.5f, ink);
    }
}

}  // namespace

std::string labelFor(const std::string& fileName) {
    std::string label = fileName;
    size_t slash = label.rfind('/');
    if (slash != std::string::npos) label = label.substr(slash + 1);
    size_t dot = label.rfind('.');
    if (dot != std::string::npos && dot > 0) label = label.substr(0, dot);
    return label;
}

Canvas Painter::paint(const ManifestEntry& entry, int scale, float phase, int frame) {
    if (SvgArt::wants(entry) && entry.option("shape") == "splash") {
        // Drawn in landscape, stored upright as a launch picture is.
        const PixelSize upright = entry.pixelSize();
        const std::string art = entry.option("art");
        std::string error = "no SVG renderer";
        std::optional<Canvas> drawn;
        if (svg_) {
            drawn = svg_->symbol(art.substr(0, art.find('/')), art.substr(art.find('/') + 1),
                                 upright.height * scale, upright.width * scale, entry, &error);
        }
        if (!drawn) throw std::runtime_error(error);
        return drawn->rotatedClockwise();
    }
    if (SvgArt::wants(entry)) {
        std::string error = "no SVG renderer";
        std::optional<Canvas> drawn;
        if (svg_) drawn = svg_->render(entry, frame, scale, &error);
        if (!drawn) throw std::runtime_error(error);
        if (!entry.option("text").empty()) writeOnDrawn(*drawn, entry, text_, scale);
        return std::move(*drawn);
    }
    std::string shape = entry.option("shape", "plate");
    Rgba color = entry.hasOption("color") ? parseColor(entry.option("color")).value()
                                          : colorForName(entry.name);
    std::string text = entry.option("text");
    if (shape == "splash") return paintSplash(entry, text_, text, color, scale);

    PixelSize size = entry.pixelSize();
    Canvas c(size.width * scale, size.height * scale);
    float w = static_cast<float>(c.width());
    float h = static_cast<float>(c.height());
    if (shape == "panel") {
        paintPanel(c, entry, text_, text, color, scale);
    } else if (shape == "ribbon") {
        paintRibbon(c, text_, text, color, scale);
    } else if (shape == "button") {
        paintButton(c, entry, text_, text, color, scale);
    } else if (shape == "coins") {
        paintCoins(c, text_, text, color, scale);
    } else if (shape == "gems") {
        paintGems(c, text_, text, color, scale);
    } else if (shape == "box") {
        paintBox(c, text_, text, color, scale, phase);
    } else if (shape == "iso") {
        paintIsometric(c, entry, text_, text, color, scale);
    } else if (shape == "bar") {
        paintBar(c, entry, text_, color, scale, svg_);
    } else if (shape == "round") {
        paintRound(c, entry, text_, color, scale, svg_);
    } else if (shape == "cells") {
        paintCells(c, entry, color, scale);
        paintBlocks(c, entry, text_, scale);
    } else if (shape == "plate") {
        float rim = std::max(1.0f, std::min(w, h) / 24);
        plate(c, {0, 0, w, h}, std::min(w, h) / 6, color, rim);
        c.drawText(text_, kLabelFace, text, w / 2, h / 2, w - 4 * rim,
                   std::min(h * 0.4f, 28.0f * scale), inkOn(color));
    }
    // "blank" stays fully transparent.
    return c;
}

}  // namespace boutique::assetgen
