#include "assetgen/Painter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include "assetgen/SvgArt.h"

namespace boutique::assetgen {
namespace {

const std::string kLabelFace = "DejaVuSans-Bold.ttf";

struct Box {
    float x, y, w, h;
};

// The source part an entry without art= is drawn from: its shape names the part of the
// family that draws that kind of picture, so every picture comes from a source.
std::string sourceForShape(const ManifestEntry& e) {
    const std::string shape = e.option("shape", "plate");
    if (shape == "panel") {
        return e.option("interior") == "dark" ? "ui/panel-dark" : "ui/panel";
    }
    if (shape == "plate" || shape == "ribbon" || shape == "button" || shape == "coins" ||
        shape == "gems") {
        return "ui/" + shape;
    }
    if (shape == "round") return "ui/disc";
    if (shape == "bar") return "ui/hudbar";
    if (shape == "box") return "promo/mystery";
    if (shape == "splash") return "splash/shopfront";
    return {};
}

bool isPill(const ManifestEntry& e) {
    const std::string part = e.option("art");
    return part.ends_with("/button") || part.ends_with("/button-down");
}

std::string iconOf(const ManifestEntry& e) {
    std::string icon = e.option("icon");
    if (icon.starts_with("art:")) icon = icon.substr(4);
    return icon;
}

// The icon an entry lays over its picture (icon=art:NAME, or a bare NAME): a symbol of the
// icon family, in the middle of a round button, on the seat at the left end of a HUD bar, on
// the seat at the right end of a pill button (a gem beside the price a button asks).
void layIcon(Canvas& c, const ManifestEntry& e, SvgArt& svg, int s) {
    const std::string icon = iconOf(e);
    if (icon.empty()) return;
    const float w = static_cast<float>(c.width()), h = static_cast<float>(c.height());
    float cx = w / 2, cy = h / 2, r = std::min(w, h) / 2 * (22.0f / 24.0f) * 0.62f;
    if (e.option("art").ends_with("/hudbar")) {
        cx = h * 0.4f;
        r = h * 0.36f;
    } else if (isPill(e)) {
        // On the face, above its lip, clear of the rounded end's outline.
        r = h * 0.34f;
        cx = w - h * 0.5f - 0.06f * h;
        cy = h * 0.47f;
    }
    const int side = std::max(1, static_cast<int>(std::lround(2 * r)));
    // The icon keeps the icon family's own colours: the picture's parameters are not its.
    ManifestEntry sign;
    sign.kind = AssetKind::Image;
    sign.name = e.name;
    std::string error;
    auto drawn = svg.symbol("icons", icon, side, side, sign, &error);
    if (!drawn) throw std::runtime_error(error);
    c.draw(*drawn, static_cast<int>(std::lround(cx - r)), static_cast<int>(std::lround(cy - r)));
    (void)s;
}

// Where the words an entry asks for (a button's caption, a ribbon's title) are written over its
// drawn picture, and how large they may be: a ribbon carries them on its band, above the tails;
// a pill button with an icon left of the icon's seat. textsize=N names the size (pixels of the
// 1x picture) that every caption of one bar shares; a caption that does not fit it is smaller.
struct CaptionBox {
    float cx, cy, maxWidth, maxHeight;
};

CaptionBox captionBox(const ManifestEntry& e, float width, float height, int s) {
    Box b{0, 0, width, height};
    if (e.hasOption("inset")) {
        std::istringstream in(e.option("inset"));
        char comma;
        in >> b.x >> comma >> b.y >> comma >> b.w >> comma >> b.h;
        b = {b.x * s, b.y * s, b.w * s, b.h * s};
    }
    const std::string part = e.option("art");
    CaptionBox box{b.x + b.w / 2, b.y + b.h * 0.47f, b.w - b.h * 0.8f, b.h * 0.5f};
    if (part.find("ribbon") != std::string::npos) {
        const float tail = std::min(b.w * 0.12f, b.h);
        box = {b.x + b.w / 2, b.y + b.h * 0.42f, b.w - 2.5f * tail,
               std::max(b.h * 0.45f, std::min(b.h * 0.7f, 9.0f * s))};
    } else if (part.find("panel") != std::string::npos) {
        box = {b.x + b.w / 2, b.y + b.h / 2, b.w - 16.0f * s, std::min(b.h * 0.4f, 16.0f * s)};
    } else if (part.find("tab") != std::string::npos) {
        box = {b.x + b.w / 2, b.y + b.h / 2, b.w - 8.0f * s, std::min(b.h * 0.4f, 12.0f * s)};
    } else if (isPill(e) && !iconOf(e).empty()) {
        const float left = b.x + b.h * 0.4f, right = b.x + b.w - b.h;
        box = {(left + right) / 2, b.y + b.h * 0.47f, right - left, b.h * 0.5f};
    }
    if (e.hasOption("textsize")) {
        box.maxHeight = static_cast<float>(std::atof(e.option("textsize").c_str())) * s;
        // The captions of a bar use their pill's face up to its rounded ends.
        if (isPill(e) && iconOf(e).empty()) box.maxWidth = b.w - b.h * 0.4f;
        // A tag's words keep clear of its outline on both sides.
        if (part.find("tab") != std::string::npos) box.maxWidth = b.w - 14.0f * s;
    }
    return box;
}

// A dark part (its name says so) in white, any other in the ink that reads on the entry's
// colour.
void writeOnDrawn(Canvas& c, const ManifestEntry& e, TextRenderer& text, int s) {
    const std::string part = e.option("art");
    const Rgba color = e.hasOption("color") ? parseColor(e.option("color")).value_or(Rgba{})
                                            : colorForName(e.name);
    const Rgba ink =
        part.find("dark") != std::string::npos ? Rgba{255, 255, 255, 255} : inkOn(color);
    const CaptionBox box =
        captionBox(e, static_cast<float>(c.width()), static_cast<float>(c.height()), s);
    c.drawText(text, kLabelFace, e.option("text"), box.cx, box.cy, box.maxWidth, box.maxHeight,
               ink);
}

}  // namespace

int Painter::captionSize(const ManifestEntry& entry, int scale) {
    const std::string line = entry.option("text");
    if (line.empty()) return 0;
    const PixelSize size = entry.pixelSize();
    const CaptionBox box = captionBox(entry, static_cast<float>(size.width * scale),
                                      static_cast<float>(size.height * scale), scale);
    return Canvas::fittingTextSize(text_, kLabelFace, line, box.maxWidth, box.maxHeight);
}

std::string labelFor(const std::string& fileName) {
    std::string label = fileName;
    size_t slash = label.rfind('/');
    if (slash != std::string::npos) label = label.substr(slash + 1);
    size_t dot = label.rfind('.');
    if (dot != std::string::npos && dot > 0) label = label.substr(0, dot);
    return label;
}

Canvas Painter::paint(const ManifestEntry& given, int scale, float phase, int frame) {
    (void)phase;
    if (given.option("shape") == "blank" && !SvgArt::wants(given)) {
        const PixelSize size = given.pixelSize();
        return Canvas(size.width * scale, size.height * scale);
    }
    ManifestEntry sourced;
    const ManifestEntry* entry = &given;
    if (!SvgArt::wants(given)) {
        sourced = given;
        sourced.options["art"] = sourceForShape(given);
        if (sourced.options["art"].empty()) {
            throw std::runtime_error(given.name + ": shape=" + given.option("shape") +
                                     " has no source; name one with art=");
        }
        entry = &sourced;
    }
    if (!svg_) throw std::runtime_error("no SVG renderer");
    std::string error = "no SVG renderer";
    const std::string art = entry->option("art");
    if (entry->option("shape") == "splash") {
        // Drawn in landscape, stored upright as a launch picture is.
        const PixelSize upright = entry->pixelSize();
        auto drawn = svg_->symbol(art.substr(0, art.find('/')), art.substr(art.find('/') + 1),
                                  upright.height * scale, upright.width * scale, *entry, &error);
        if (!drawn) throw std::runtime_error(error);
        return drawn->rotatedClockwise();
    }
    auto drawn = svg_->render(*entry, frame, scale, &error);
    if (!drawn) throw std::runtime_error(error);
    layIcon(*drawn, *entry, *svg_, scale);
    if (!entry->option("text").empty()) writeOnDrawn(*drawn, *entry, text_, scale);
    return std::move(*drawn);
}

}  // namespace boutique::assetgen
