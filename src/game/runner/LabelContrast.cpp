#include "game/runner/LabelContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "game/runner/SceneDump.h"

namespace boutique {

namespace {

// A text pixel counts once the font picture covers it at least this much.
constexpr float kFullCover = 0.75f;
// How far (per channel) the frame may stray from the text drawn over the picture under it
// before the pixel is taken for covered by something else.
constexpr int kShowsTolerance = 24;
// The label is drawn once more in a probe colour far from its own: where that frame does not
// change, something else is drawn over the label. A change smaller than this is not told
// apart from the frame's rounding.
constexpr int kProbeChange = 24;

Color3B probeFor(Color3B tint) {
    const bool dark = LabelContrast::luminance(tint) < 0.2;
    return dark ? Color3B{255, 255, 255} : Color3B{0, 0, 0};
}

// A piece of a label's text: a quad in the label's space and the part of its picture.
struct InkQuad {
    Rect rect;               // points, label space, origin bottom left
    Rect page;               // pixels of the picture, origin top left
    const Texture* picture;  // straight-alpha RGBA
};

std::vector<InkQuad> inkQuadsOf(const Node& node) {
    std::vector<InkQuad> quads;
    if (auto label = dynamic_cast<const BitmapFontLabel*>(&node)) {
        if (!label->getTexture()) return quads;
        for (const auto& glyph : label->glyphs()) {
            quads.push_back({glyph.rect, glyph.pageRect, label->getTexture().get()});
        }
    } else if (auto text = dynamic_cast<const TextLabel*>(&node)) {
        const auto& picture = text->getTexture();
        if (!picture) return quads;
        const Size size = picture->getContentSize();
        const float top = text->getContentSize().height;
        quads.push_back(
            {Rect(0, top - size.height, size.width, size.height),
             Rect(0, 0, float(picture->getPixelsWide()), float(picture->getPixelsHigh())),
             picture.get()});
    }
    return quads;
}

bool shows(const Node& node) {
    for (const Node* n = &node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return node.getOpacity() > 0;
}

bool hasText(const std::string& text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return !std::isspace(static_cast<unsigned char>(c)); });
}

void collectLabels(Node& node, std::vector<Node*>& out) {
    if (!node.isVisible()) return;
    if (hasText(SceneDump::textOf(node)) && shows(node) && !inkQuadsOf(node).empty()) {
        out.push_back(&node);
    }
    for (const auto& child : node.getChildren()) collectLabels(*child, out);
}

struct Frame {
    std::shared_ptr<Texture> picture;
    Color3B at(int x, int y) const {
        const Color4B p = picture->pixelAt(x, y);
        return Color3B{p.r, p.g, p.b};
    }
};

Color3B tinted(Color3B colour, Color3B tint) {
    return Color3B{std::uint8_t(colour.r * tint.r / 255), std::uint8_t(colour.g * tint.g / 255),
                   std::uint8_t(colour.b * tint.b / 255)};
}

int farthest(Color3B a, Color3B b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// The colour of the text's picture: that of most of its opaque pixels.
Color3B colourOfText(const std::vector<InkQuad>& quads) {
    std::map<std::uint32_t, int> colours;
    for (const InkQuad& quad : quads) {
        for (int y = int(quad.page.minY()); y < int(quad.page.maxY()); ++y) {
            for (int x = int(quad.page.minX()); x < int(quad.page.maxX()); ++x) {
                const Color4B t = quad.picture->pixelAt(x, y);
                if (t.a == 255) ++colours[std::uint32_t(t.r) << 16 | std::uint32_t(t.g) << 8 | t.b];
            }
        }
    }
    if (colours.empty()) return Color3B::white();
    const auto common =
        std::max_element(colours.begin(), colours.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return Color3B{std::uint8_t(common->first >> 16), std::uint8_t(common->first >> 8),
                   std::uint8_t(common->first)};
}

LabelContrastMeasure measure(Node& label, const Frame& with, const Frame& without,
                             const Frame& probed) {
    LabelContrastMeasure m;
    m.text = SceneDump::textOf(label);
    m.rect = SceneDump::screenRect(label);
    const float scale = Director::get().getContentScaleFactor();
    const int width = with.picture->getPixelsWide();
    const int height = with.picture->getPixelsHigh();
    const float opacity = float(label.getOpacity()) / 255;
    const auto quads = inkQuadsOf(label);
    const Color3B colour = colourOfText(quads);
    const Color3B ink = tinted(colour, label.getColor());
    m.ink = ink;
    // How far the probe moves a pixel the text covers whole. Where it can move it enough, the
    // share of the pixel the text covers is read off the frames themselves, whatever the
    // renderer's filtering; else it is the text picture's alpha there.
    const float fullChange =
        opacity * float(farthest(ink, tinted(colour, probeFor(label.getColor()))));
    const bool probeTells = fullChange >= kProbeChange;
    const AffineTransform toWorld = label.nodeToWorldTransform();
    const AffineTransform toLabel = toWorld.inverted();
    std::vector<bool> seen(std::size_t(width) * std::size_t(height), false);
    std::vector<double> ratios;
    for (const InkQuad& quad : quads) {
        if (quad.rect.size.width <= 0 || quad.rect.size.height <= 0) continue;
        const Rect onScreen = toWorld.apply(quad.rect);
        const int x0 = std::max(0, int(std::floor(onScreen.minX() * scale)));
        const int x1 = std::min(width, int(std::ceil(onScreen.maxX() * scale)));
        const int y0 = std::max(0, int(std::floor(onScreen.minY() * scale)));
        const int y1 = std::min(height, int(std::ceil(onScreen.maxY() * scale)));
        for (int py = y0; py < y1; ++py) {
            for (int px = x0; px < x1; ++px) {
                // The pixel's centre in the label's space, then on the text's picture.
                const Point p =
                    toLabel.apply(Point((float(px) + 0.5f) / scale, (float(py) + 0.5f) / scale));
                const float u = (p.x - quad.rect.minX()) / quad.rect.size.width;
                const float v = (quad.rect.maxY() - p.y) / quad.rect.size.height;
                if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                const std::size_t at = std::size_t(py) * std::size_t(width) + std::size_t(px);
                if (seen[at]) continue;
                seen[at] = true;
                const Color4B texel =
                    quad.picture->pixelAt(int(quad.page.minX() + u * quad.page.size.width),
                                          int(quad.page.minY() + v * quad.page.size.height));
                const float drawn = float(texel.a) / 255 * opacity;
                const int row = height - 1 - py;
                const Color3B under = without.at(px, row);
                const Color3B shown = with.at(px, row);
                bool text = false;
                if (probeTells) {
                    const float cover = float(farthest(shown, probed.at(px, row))) / fullChange;
                    text = cover >= kFullCover;
                    // Drawn by the text's picture but not reaching the frame: under another.
                    if (!text && drawn >= kFullCover && cover < 1 - kFullCover) ++m.coveredPixels;
                } else if (drawn >= kFullCover) {
                    auto blend = [drawn](int top, int bottom) {
                        return int(std::lround(top * drawn + bottom * (1 - drawn)));
                    };
                    const Color3B expected{std::uint8_t(blend(ink.r, under.r)),
                                           std::uint8_t(blend(ink.g, under.g)),
                                           std::uint8_t(blend(ink.b, under.b))};
                    text = farthest(shown, expected) <= kShowsTolerance;
                    if (!text) ++m.coveredPixels;
                }
                if (text) ratios.push_back(LabelContrast::contrast(ink, under));
            }
        }
    }
    m.inkPixels = int(ratios.size());
    if (!ratios.empty()) {
        std::sort(ratios.begin(), ratios.end());
        m.worst = ratios.front();
        m.contrast = ratios[ratios.size() / 10];
    }
    return m;
}

}  // namespace

double LabelContrast::luminance(Color3B c) {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double LabelContrast::contrast(Color3B a, Color3B b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<LabelContrastMeasure> LabelContrast::measureScreen() {
    Director& director = Director::get();
    std::vector<LabelContrastMeasure> measures;
    auto scene = director.getRunningScene();
    if (!scene || !director.getRenderer()) return measures;
    std::vector<Node*> labels;
    collectLabels(*scene, labels);
    for (const auto& overlay : director.getOverlays()) collectLabels(*overlay, labels);
    const Frame with{director.screenshotUIImage()};
    if (!with.picture) return measures;
    for (Node* label : labels) {
        label->setVisible(false);
        const Frame without{director.screenshotUIImage()};
        label->setVisible(true);
        const Color3B tint = label->getColor();
        label->setColor(probeFor(tint));
        const Frame probed{director.screenshotUIImage()};
        label->setColor(tint);
        if (!without.picture || !probed.picture) break;
        measures.push_back(measure(*label, with, without, probed));
    }
    return measures;
}

std::string LabelContrast::json(const std::vector<LabelContrastMeasure>& measures) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : measures) {
        out.push_back({{"text", m.text},
                       {"rect",
                        {{"x", m.rect.origin.x},
                         {"y", m.rect.origin.y},
                         {"width", m.rect.size.width},
                         {"height", m.rect.size.height}}},
                       {"ink", {m.ink.r, m.ink.g, m.ink.b}},
                       {"inkPixels", m.inkPixels},
                       {"coveredPixels", m.coveredPixels},
                       {"contrast", m.contrast},
                       {"worst", m.worst}});
    }
    return out.dump(1);
}

bool LabelContrast::write(const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << json(measureScreen()) << '\n';
    if (!out) {
        log("Runner: could not write the label contrasts " + path);
        return false;
    }
    return true;
}

}  // namespace boutique
