#include "game/runner/LabelContrast.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <stdexcept>

#include "engine/BMFontConfiguration.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/PngWriter.h"
#include "engine/Scene.h"
#include "engine/ScreenProfile.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "foundation/Log.h"
#include "game/runner/SceneDump.h"

namespace boutique {

namespace {

// A text pixel counts once the font picture covers it at least this much. Text drawn smaller
// than its picture covers a pixel only in part where a stroke is thinner than the pixel: there
// a pixel counts once the frame shows this much of the cover the picture's texels under the
// pixel give it, where they give it kFaintestStroke or more. Whether such letters still read
// whole is for a reader of text to tell, off their letters sheet.
constexpr float kFullCover = 0.75f;
constexpr float kFaintestStroke = 0.25f;
// Words stand apart by a space: a run of columns without a text pixel this wide (a share of
// the text's size) parts two words; letters stand closer.
constexpr float kWordGap = 0.2f;
// Small text leaves a column or two between its letters: a gap of more is a space.
constexpr float kNarrowestGap = 2;
// A letter of a label drawn glyph by glyph with this many text pixels or more is large text,
// read on its own too.
constexpr int kLetterPixels = 96;
// Samples a pixel's side is taken at, to find the cover the texels under it give.
constexpr int kCoverSamples = 4;
// How far (per channel) the frame may stray from the text drawn over the picture under it
// before the pixel is taken for covered by something else.
constexpr int kShowsTolerance = 24;
// The label is drawn once more in a probe colour far from its own: where that frame does not
// change, something else is drawn over the label. A change smaller than this is not told
// apart from the frame's rounding.
constexpr int kProbeChange = 24;

// How many pictures under a label's middle are tried for its plate, nearest first, before
// the label is taken to have none (a picture wholly covered by later ones shows nowhere).
constexpr int kPlatesTried = 8;
// The letters are read over their text's box and this many pixels round it.
constexpr int kLettersMargin = 2;

Color3B probeFor(Color3B tint) {
    const bool dark = LabelContrast::luminance(tint) < 0.2;
    return dark ? Color3B{255, 255, 255} : Color3B{0, 0, 0};
}

// A piece of a label's text: a quad in the label's space and the part of its picture, and
// the line it is on; a quad of several lines (a text label's one picture) splits its height
// evenly among them.
struct InkQuad {
    Rect rect;               // points, label space, origin bottom left
    Rect page;               // pixels of the picture, origin top left
    const Texture* picture;  // straight-alpha RGBA
    int line = 0;
    int lines = 1;
};

std::vector<InkQuad> inkQuadsOf(const Node& node) {
    std::vector<InkQuad> quads;
    if (auto label = dynamic_cast<const BitmapFontLabel*>(&node)) {
        if (!label->getTexture()) return quads;
        for (const auto& glyph : label->glyphs()) {
            quads.push_back({glyph.rect, glyph.pageRect, label->getTexture().get(), glyph.line});
        }
    } else if (auto text = dynamic_cast<const TextLabel*>(&node)) {
        const auto& picture = text->getTexture();
        if (!picture) return quads;
        const Size size = picture->getContentSize();
        const float top = text->getContentSize().height;
        quads.push_back(
            {Rect(0, top - size.height, size.width, size.height),
             Rect(0, 0, float(picture->getPixelsWide()), float(picture->getPixelsHigh())),
             picture.get(), 0, std::max(1, text->lineCount())});
    }
    return quads;
}

// DejaVu's line is this many times its nominal size.
constexpr float kLineToSize = 1.164f;

// The text's size in points of the screen at `scale` (the label's scale on the screen).
float pointsAt(const Node& node, float scale) {
    if (auto text = dynamic_cast<const TextLabel*>(&node)) return text->getFontSize() * scale;
    if (auto label = dynamic_cast<const BitmapFontLabel*>(&node)) {
        auto font = BMFontConfiguration::configurationWithFntFile(label->getFntFile());
        if (!font) return 0;
        return float(font->lineHeight()) / kLineToSize / Director::get().getContentScaleFactor() *
               scale;
    }
    return 0;
}

float pointsOf(const Node& node) {
    const AffineTransform t = node.nodeToWorldTransform();
    return pointsAt(node, std::hypot(t.c, t.d));
}

// The size a label asks for: its font's own. The game's fonts come in pairs, "NAME_N.fnt" and
// its twin "NAME_2N.fnt" for the larger screens; a label of the plain phone drawn from the
// twin (for strokes that stay whole when it is drawn small) asks for the plain font's size.
float askedOf(const Node& node) {
    const float points = pointsAt(node, 1);
    auto label = dynamic_cast<const BitmapFontLabel*>(&node);
    if (!label || ScreenProfile::isHD()) return points;
    const std::string file = label->getFntFile();
    const auto mark = file.rfind('_');
    const auto dot = file.rfind(".fnt");
    if (mark == std::string::npos || dot == std::string::npos || dot <= mark + 1) return points;
    const std::string digits = file.substr(mark + 1, dot - mark - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return points;
    const int size = std::stoi(digits);
    if (size % 2 != 0) return points;
    const std::string plain = file.substr(0, mark + 1) + std::to_string(size / 2) + ".fnt";
    return BMFontConfiguration::configurationWithFntFile(plain) ? points / 2 : points;
}

bool isLabel(const Node& node) {
    return dynamic_cast<const BitmapFontLabel*>(&node) || dynamic_cast<const TextLabel*>(&node);
}

// Nodes that draw nothing of their own: hiding one hides only its children.
bool drawsNothing(const Node& node) {
    const std::string kind = SceneDump::kindOf(node);
    return kind == "Node" || kind == "Scene" || kind == "Layer" || kind == "Menu" ||
           kind == "TransparentMenu";
}

// Plain pictures, whose colour tints their pixels and reads back as it was set.
bool tintable(const Node& node) {
    const std::string kind = SceneDump::kindOf(node);
    return kind == "Sprite" || kind == "LayerColor";
}

// The colours of a node and everything inside it, outermost first: setting them back in this
// order undoes a colour that reached the children.
void keepColours(Node& node, std::vector<std::pair<Node*, Color3B>>& out) {
    out.emplace_back(&node, node.getColor());
    for (const auto& child : node.getChildren()) keepColours(*child, out);
}

// Every visible node in the order the frame draws it: a node drawn last after the rest of the
// node that gathers it (`later`: the nodes put off there), those drawn over the rest last of
// all, and everything inside it where it stands (`inPlace`).
void drawingOrder(Node& node, std::vector<Node*>& out, std::vector<Node*>* later = nullptr,
                  bool inPlace = false) {
    if (!node.isVisible()) return;
    if (node.isDrawnLast() && later) {
        later->push_back(&node);
        return;
    }
    std::vector<Node*> gathered;
    std::vector<Node*>* putOff = node.gathersDrawnLast() && !inPlace ? &gathered : later;
    const auto& children = node.getChildren();
    std::size_t i = 0;
    for (; i < children.size() && children[i]->getZOrder() < 0; ++i) {
        drawingOrder(*children[i], out, putOff, inPlace);
    }
    out.push_back(&node);
    for (; i < children.size(); ++i) drawingOrder(*children[i], out, putOff, inPlace);
    // As the frame draws them: those drawn over the rest after the others.
    for (const bool over : {false, true}) {
        for (Node* last : gathered) {
            if (last->isDrawnLastOver() == over) drawingOrder(*last, out, nullptr, true);
        }
    }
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
    Frame() = default;
    explicit Frame(std::shared_ptr<Texture> taken) : picture(std::move(taken)) {
        if (!picture) return;
        bytes = picture->pixels().data();
        width = picture->getPixelsWide();
        height = picture->getPixelsHigh();
    }
    std::shared_ptr<Texture> picture;
    const std::uint8_t* bytes = nullptr;
    int width = 0;
    int height = 0;
    // The pixel at a column and a row from the top; black off the frame.
    Color3B at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return Color3B{0, 0, 0};
        const std::uint8_t* p = bytes + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
        return Color3B{p[0], p[1], p[2]};
    }
};

// Whether two frames show the same colour at a pixel (its place in the frame, rows from the
// top). A picture's footprint is the pixels that change at all when it is hidden (the
// renderer draws the same frame twice alike), translucent parts of it too.
bool alike(const Frame& a, const Frame& b, std::size_t pixel) {
    const std::uint8_t* p = a.bytes + pixel * 4;
    const std::uint8_t* q = b.bytes + pixel * 4;
    return p[0] == q[0] && p[1] == q[1] && p[2] == q[2];
}

Color3B tinted(Color3B colour, Color3B tint) {
    return Color3B{std::uint8_t(colour.r * tint.r / 255), std::uint8_t(colour.g * tint.g / 255),
                   std::uint8_t(colour.b * tint.b / 255)};
}

// A colour drawn at a share of its opacity over another, as the renderer blends it.
Color3B over(Color3B top, Color3B bottom, float share) {
    auto blend = [share](int t, int b) {
        return std::uint8_t(std::lround(float(t) * share + float(b) * (1 - share)));
    };
    return Color3B{blend(top.r, bottom.r), blend(top.g, bottom.g), blend(top.b, bottom.b)};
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

// A picture a label may lie on: which pixels of the frame it covers (rows from the top), as
// hiding it shows, and what it is.
struct Plate {
    std::vector<bool> covered;
    std::string name;
};

// The label's letters as the frame shows them, over its text's box on the screen (points,
// origin bottom left) and a margin: how far each pixel moved from the frame without the
// label towards the text's colour. A pixel the text's colour lies too near to move readably
// counts as untouched.
void readLetters(LabelContrastMeasure& m, const Frame& with, const Frame& without,
                 const Rect& box) {
    constexpr int kMargin = kLettersMargin;
    const float scale = Director::get().getContentScaleFactor();
    const int width = with.picture->getPixelsWide();
    const int height = with.picture->getPixelsHigh();
    const int x0 = std::max(0, int(std::floor(box.minX() * scale)) - kMargin);
    const int x1 = std::min(width, int(std::ceil(box.maxX() * scale)) + kMargin);
    const int r0 = std::max(0, height - int(std::ceil(box.maxY() * scale)) - kMargin);
    const int r1 = std::min(height, height - int(std::floor(box.minY() * scale)) + kMargin);
    if (x0 >= x1 || r0 >= r1) return;
    m.lettersWidth = x1 - x0;
    m.lettersHeight = r1 - r0;
    m.letters.assign(std::size_t(m.lettersWidth) * std::size_t(m.lettersHeight), 255);
    for (int row = r0; row < r1; ++row) {
        for (int x = x0; x < x1; ++x) {
            const Color3B under = without.at(x, row);
            const Color3B shown = with.at(x, row);
            const int toInk[3] = {m.ink.r - under.r, m.ink.g - under.g, m.ink.b - under.b};
            const int moved[3] = {shown.r - under.r, shown.g - under.g, shown.b - under.b};
            const int reach = toInk[0] * toInk[0] + toInk[1] * toInk[1] + toInk[2] * toInk[2];
            if (reach < kProbeChange * kProbeChange) continue;
            const int along = toInk[0] * moved[0] + toInk[1] * moved[1] + toInk[2] * moved[2];
            const double cover = std::clamp(double(along) / double(reach), 0.0, 1.0);
            m.letters[std::size_t(row - r0) * std::size_t(m.lettersWidth) + std::size_t(x - x0)] =
                std::uint8_t(std::lround(255 * (1 - cover)));
        }
    }
}

// A pixel of the frame that shows the label's text: where (pixels, rows from the top), the
// line of text it is on, and its ratio against what lies under it.
struct TextPixel {
    int x;
    int row;
    int line;
    double ratio;
    int glyph = 0;
};

// What the cover pass finds: the text pixels that show, and how many the text's picture
// covers off the screen.
struct Cover {
    std::vector<TextPixel> text;
    int offScreen = 0;
};

// The box on the screen (points, origin bottom left) of the text's pictures; empty when it
// has none.
Rect textPicturesBox(const std::vector<InkQuad>& quads, const AffineTransform& toWorld) {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool anyInk = false;
    for (const InkQuad& quad : quads) {
        if (quad.rect.size.width <= 0 || quad.rect.size.height <= 0) continue;
        const Rect r = toWorld.apply(quad.rect);
        left = anyInk ? std::min(left, r.minX()) : r.minX();
        right = anyInk ? std::max(right, r.maxX()) : r.maxX();
        bottom = anyInk ? std::min(bottom, r.minY()) : r.minY();
        top = anyInk ? std::max(top, r.maxY()) : r.maxY();
        anyInk = true;
    }
    return anyInk ? Rect(left, bottom, right - left, top - bottom) : Rect();
}

// The pixels (origin bottom left) of a rectangle of the screen in points (origin top left),
// with a margin round it, within the screen.
PixelRect pixelsOf(const Rect& onScreen, int width, int height, int margin) {
    const float scale = Director::get().getContentScaleFactor();
    auto pixel = [](float at, int limit) { return at > 0 ? int(std::min(at, float(limit))) : 0; };
    const int x0 = pixel(std::floor(onScreen.minX() * scale) - float(margin), width);
    const int x1 = pixel(std::ceil(onScreen.maxX() * scale) + float(margin), width);
    const int top = pixel(std::floor(onScreen.minY() * scale) - float(margin), height);
    const int bottom = pixel(std::ceil(onScreen.maxY() * scale) + float(margin), height);
    return PixelRect{x0, height - bottom, std::max(0, x1 - x0), std::max(0, bottom - top)};
}

// The part of the screen (pixels, origin bottom left) where the label's text is read: its
// text's pictures and the margin the reading of its letters takes; the whole screen for a
// label without pictures.
std::optional<PixelRect> textRegionOf(const Node& label, const std::vector<InkQuad>& quads,
                                      int width, int height) {
    const Rect box = textPicturesBox(quads, label.nodeToWorldTransform());
    if (box.size.width <= 0 || box.size.height <= 0) return std::nullopt;
    const float screenHeight = Director::get().getWinSize().height;
    const Rect onScreen(box.minX(), screenHeight - box.maxY(), box.size.width, box.size.height);
    return pixelsOf(onScreen, width, height, kLettersMargin + 2);
}

// A frame the measure needs that the renderer did not draw: measures taken without it would
// leave the labels after it out unseen, so the whole measure fails.
struct FrameNotDrawn : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// How a frame is drawn for the measure: these nodes hidden (those of them that show), this
// one drawn in a probe colour far from its own, and only this part of the screen.
struct Shot {
    std::vector<Node*> hide;
    Node* probe = nullptr;
    std::optional<PixelRect> region;
};

// Draws the frame `shot` asks for and puts the screen back as it was: the nodes it hid shown
// again, the colours of the probed node and everything inside it set back outermost first
// (its colour reaches its children). A frame not drawn fails the measure, named by `what`.
Frame drawShot(const Shot& shot, const std::string& what) {
    std::vector<Node*> hidden;
    for (Node* node : shot.hide) {
        if (!node->isVisible()) continue;
        node->setVisible(false);
        hidden.push_back(node);
    }
    std::vector<std::pair<Node*, Color3B>> colours;
    if (shot.probe) {
        keepColours(*shot.probe, colours);
        shot.probe->setColor(probeFor(shot.probe->getColor()));
    }
    Frame frame{Director::get().screenshotUIImage(shot.region)};
    for (const auto& kept : colours) kept.first->setColor(kept.second);
    for (Node* node : hidden) node->setVisible(true);
    if (!frame.picture) {
        throw FrameNotDrawn("LabelContrast: the frame " + what +
                            " was not drawn; the screen's labels are not measured");
    }
    return frame;
}

// A picture as the measures name it: its kind and the picture it shows.
std::string nameOf(const Node& node) {
    std::string name = SceneDump::kindOf(node);
    if (auto picture = SceneDump::pictureOf(node); !picture.empty()) name += " " + picture;
    return name;
}

// A label as a failure names it: the start of its text.
std::string quoted(const Node& label) {
    return "\"" + SceneDump::textOf(label).substr(0, 40) + "\"";
}

// One label's frames, over its text's part of the screen: drawn without it and with it in the
// probe colour; the pictures drawn after it (positions in the drawing order), only under which
// can it be covered; whether one of them veils the screen; and (drawn when first asked) its
// frames with those pictures hidden, in its colour and in the probe colour.
struct LabelFrames {
    explicit LabelFrames(Node& measured) : label(measured) {}
    Node& label;
    std::size_t at = 0;
    std::optional<PixelRect> region;
    Frame without;
    Frame probed;
    std::vector<std::size_t> after;
    bool veiled = false;
    std::optional<std::pair<Frame, Frame>> open;
};

// The screen the labels are measured on: every node that shows in drawing order with its
// rectangle on the screen (points, origin top left; taken once), the labels among them, the
// frame as it is and the frame without any label; and what is found of each picture (its
// footprint, whether it veils the screen), found once however many labels ask. The plates and
// veils are found on frames without any label, so that text on a plate is not taken for it.
class MeasuredScreen {
public:
    explicit MeasuredScreen(std::vector<Node*> order) : order_(std::move(order)) {
        for (Node* node : order_) {
            rects_.push_back(SceneDump::screenRect(*node));
            if (isLabel(*node)) labels_.push_back(node);
        }
        with_ = drawShot({}, "of the screen");
        width_ = with_.width;
        height_ = with_.height;
        bare_ = drawShot({labels_, nullptr, std::nullopt}, "without its labels");
    }

    int width() const { return width_; }
    int height() const { return height_; }
    const Frame& with() const { return with_; }

    LabelFrames framesOf(Node& label, const std::vector<InkQuad>& quads) {
        LabelFrames frames{label};
        frames.at = std::size_t(std::find(order_.begin(), order_.end(), &label) - order_.begin());
        // The label's own frames are read only over its text's pictures: only that part of
        // the screen is drawn for them.
        frames.region = textRegionOf(label, quads, width_, height_);
        frames.without = drawShot({{&label}, nullptr, frames.region}, "without " + quoted(label));
        frames.probed =
            drawShot({{}, &label, frames.region}, "with " + quoted(label) + " in a probe colour");
        for (std::size_t i = frames.at + 1; i < order_.size(); ++i) {
            if (!drawsNothing(*order_[i])) frames.after.push_back(i);
        }
        frames.veiled = std::any_of(frames.after.begin(), frames.after.end(),
                                    [this](std::size_t i) { return veils(i); });
        return frames;
    }

    // The label's frames with the pictures drawn after it hidden: where the label shows then
    // and not on the screen, something drawn after it lies over it.
    const std::pair<Frame, Frame>& openFrames(LabelFrames& frames) {
        if (!frames.open) {
            std::vector<Node*> later;
            for (std::size_t i : frames.after) later.push_back(order_[i]);
            const std::string what = "with what is drawn over " + quoted(frames.label) + " hidden";
            Frame shown = drawShot({later, nullptr, frames.region}, what);
            Frame probed =
                drawShot({later, &frames.label, frames.region}, what + ", in a probe colour");
            frames.open.emplace(std::move(shown), std::move(probed));
        }
        return *frames.open;
    }

    // Whether a point of the screen (pixels, rows from the top) lies within a picture drawn
    // after the label.
    bool underLater(const LabelFrames& frames, int x, int row) const {
        const Point p = middleOf(x, row);
        return std::any_of(frames.after.begin(), frames.after.end(),
                           [&](std::size_t i) { return rects_[i].containsPoint(p); });
    }

    // The topmost picture drawn after the label that shows at a pixel (rows from the top),
    // null when none does.
    const Node* coverAt(const LabelFrames& frames, int x, int row) {
        const Point p = middleOf(x, row);
        for (auto it = frames.after.rbegin(); it != frames.after.rend(); ++it) {
            Node* node = order_[*it];
            if (isLabel(*node) || !rects_[*it].containsPoint(p)) continue;
            if (footprintOf(*it, Reach::Held).covered[at(x, row)]) return node;
        }
        return nullptr;
    }

    // The footprint of the plate under a pixel (rows from the top): the nearest picture drawn
    // before the label that shows there; null off the screen or when none of the nearest
    // kPlatesTried under the point does.
    const Plate* plateUnder(const LabelFrames& frames, int x, int row) {
        if (x < 0 || row < 0 || x >= width_ || row >= height_) return nullptr;
        const Point p = middleOf(x, row);
        int tried = 0;
        for (std::size_t i = std::min(frames.at, order_.size()); i-- > 0;) {
            Node* node = order_[i];
            if (isLabel(*node) || drawsNothing(*node) || !rects_[i].containsPoint(p)) continue;
            const Plate& plate = footprintOf(i, Reach::Own);
            if (plate.covered[at(x, row)]) return &plate;
            if (++tried >= kPlatesTried) break;
        }
        return nullptr;
    }

    // The share of the pixels a picture draws (it and what it holds, with what is drawn after
    // it hidden) that the frame shows as it draws them, labels aside: a picture under a
    // pop-up's panel or behind a veil shows little or none of itself. None drawn, none shown.
    double shownShareOf(Node& picture) {
        const auto it = std::find(order_.begin(), order_.end(), &picture);
        if (it == order_.end()) return 0;
        auto within = [](const Node* inner, const Node* outer) {
            for (; inner; inner = inner->getParent()) {
                if (inner == outer) return true;
            }
            return false;
        };
        // What is drawn over it: not what holds it nor what it holds.
        std::vector<Node*> over;
        for (auto later = std::next(it); later != order_.end(); ++later) {
            if (!drawsNothing(**later) && !within(*later, &picture) && !within(&picture, *later))
                over.push_back(*later);
        }
        const std::optional<PixelRect> region =
            heldRegion({&picture}, PixelRect{0, 0, width_, height_});
        if (!region) return 0;
        const std::string name = nameOf(picture);
        std::vector<Node*> hide = withLabels(over);
        const Frame open = drawShot({hide, nullptr, region}, "of " + name + " uncovered");
        hide.push_back(&picture);
        const Frame none = drawShot({hide, nullptr, region}, "without " + name);
        int drawn = 0, shown = 0;
        const int top = height_ - (region->y + region->height);
        for (int row = top; row < top + region->height; ++row) {
            for (int x = region->x; x < region->x + region->width; ++x) {
                const std::size_t p = at(x, row);
                if (alike(open, none, p)) continue;
                ++drawn;
                if (farthest(open.at(x, row), bare_.at(x, row)) <= kShowsTolerance) ++shown;
            }
        }
        return drawn ? double(shown) / drawn : 0;
    }

private:
    std::size_t at(int x, int row) const {
        return std::size_t(row) * std::size_t(width_) + std::size_t(x);
    }
    Point middleOf(int x, int row) const {
        const float scale = Director::get().getContentScaleFactor();
        return Point((float(x) + 0.5f) / scale, (float(row) + 0.5f) / scale);
    }
    // The labels and these nodes, to be hidden together.
    std::vector<Node*> withLabels(const std::vector<Node*>& nodes) const {
        std::vector<Node*> hide = labels_;
        hide.insert(hide.end(), nodes.begin(), nodes.end());
        return hide;
    }
    // The part of `region` (pixels, origin bottom left) the pictures inside `held` and
    // everything they hold lie on; none when they lie off it.
    std::optional<PixelRect> heldRegion(const std::vector<Node*>& held, const PixelRect& region) {
        std::optional<Rect> reach;
        std::vector<Node*> open = held;
        while (!open.empty()) {
            Node* node = open.back();
            open.pop_back();
            const Rect r = SceneDump::screenRect(*node);
            if (r.size.width > 0 && r.size.height > 0) {
                if (!reach) reach = r;
                const float left = std::min(reach->minX(), r.minX());
                const float top = std::min(reach->minY(), r.minY());
                const float right = std::max(reach->maxX(), r.maxX());
                const float bottom = std::max(reach->maxY(), r.maxY());
                reach = Rect(left, top, right - left, bottom - top);
            }
            for (Node* child : shownPictures(*node)) open.push_back(child);
        }
        if (!reach) return std::nullopt;
        const PixelRect all = pixelsOf(*reach, width_, height_, 2);
        const int x0 = std::max(all.x, region.x), y0 = std::max(all.y, region.y);
        const int x1 = std::min(all.x + all.width, region.x + region.width);
        const int y1 = std::min(all.y + all.height, region.y + region.height);
        if (x0 >= x1 || y0 >= y1) return std::nullopt;
        return PixelRect{x0, y0, x1 - x0, y1 - y0};
    }

    // What a node holds that shows, but labels (hidden for every frame a picture is read on).
    static std::vector<Node*> shownPictures(const Node& node) {
        std::vector<Node*> children;
        for (const auto& child : node.getChildren()) {
            if (child->isVisible() && !isLabel(*child)) children.push_back(child.get());
        }
        return children;
    }

    // A picture's footprint: the pixels it draws that show, read only within its rectangle
    // on the screen (only that part is drawn and compared). A plate's are those it draws
    // itself (`Reach::Own`): they change when it is hidden with what it holds hidden already
    // (a picture inside a panel, a gift on a strip, is not the panel), and do not change when
    // only what it holds is hidden (what it holds lies over them). A cover's are those it
    // and what it holds draw (`Reach::Held`): the topmost of them is named.
    enum class Reach { Own, Held };
    const Plate& footprintOf(std::size_t i, Reach reach) {
        Node* node = order_[i];
        const std::vector<Node*> held =
            reach == Reach::Own ? shownPictures(*node) : std::vector<Node*>{};
        // A picture that holds none draws alike either way.
        auto& known = held.empty() ? covers_ : plates_;
        if (auto found = known.find(node); found != known.end()) return found->second;
        const std::string name = nameOf(*node);
        const PixelRect region = pixelsOf(rects_[i], width_, height_, 2);
        const Frame hidden = drawShot({withLabels({node}), nullptr, region}, "without " + name);
        // The frame without what it holds is drawn only where that may draw: elsewhere it is
        // the frame without labels.
        const std::optional<PixelRect> holds = heldRegion(held, region);
        std::optional<Frame> alone;
        if (holds) alone = drawShot({withLabels(held), nullptr, holds}, "of " + name + " alone");
        const int holdsTop = holds ? height_ - (holds->y + holds->height) : 0;
        auto ownAt = [&](int x, int row) -> const Frame& {
            const bool inHolds = holds && x >= holds->x && x < holds->x + holds->width &&
                                 row >= holdsTop && row < holdsTop + holds->height;
            return inHolds ? *alone : bare_;
        };
        // A picture the colour of what lies under it (a cell on a panel of the same cream)
        // changes nothing when hidden: drawn once more in a probe colour, it shows where it
        // lies.
        std::optional<Frame> probed;
        if (tintable(*node)) {
            probed =
                drawShot({withLabels(held), node, region}, "of " + name + " in a probe colour");
        }
        std::vector<bool> covered(std::size_t(width_) * std::size_t(height_), false);
        const int top = height_ - (region.y + region.height);
        for (int row = top; row < top + region.height; ++row) {
            for (int x = region.x; x < region.x + region.width; ++x) {
                const std::size_t p = at(x, row);
                const Frame& own = ownAt(x, row);
                const bool drawn = !alike(own, hidden, p) || (probed && !alike(own, *probed, p));
                covered[p] = drawn && alike(bare_, own, p);
            }
        }
        return known.emplace(node, Plate{std::move(covered), name}).first->second;
    }

    // A picture spanning the whole screen that draws pixels of its own (what it holds left
    // out): a pop-up's veil, a screen's backdrop.
    bool veils(std::size_t i) {
        Node* node = order_[i];
        if (auto found = veiling_.find(node); found != veiling_.end()) return found->second;
        const Rect& r = rects_[i];
        const Size screen = Director::get().getWinSize();
        bool own = false;
        if (!isLabel(*node) && r.minX() <= 0 && r.minY() <= 0 && r.maxX() >= screen.width &&
            r.maxY() >= screen.height) {
            const std::string name = nameOf(*node);
            const std::vector<Node*> children = shownPictures(*node);
            const Frame alone = children.empty()
                                    ? bare_
                                    : drawShot({withLabels(children), nullptr, std::nullopt},
                                               "of " + name + " alone");
            const Frame none =
                drawShot({withLabels({node}), nullptr, std::nullopt}, "without " + name);
            for (std::size_t p = 0; p < std::size_t(width_) * std::size_t(height_) && !own; ++p) {
                own = !alike(alone, none, p);
            }
        }
        veiling_.emplace(node, own);
        return own;
    }

    std::vector<Node*> order_;
    std::vector<Rect> rects_;
    std::vector<Node*> labels_;
    Frame with_;
    Frame bare_;
    int width_ = 0;
    int height_ = 0;
    std::map<const Node*, Plate> plates_;
    std::map<const Node*, Plate> covers_;
    std::map<const Node*, bool> veiling_;
};

// The plate pass: the plate under the middle of the text's pictures, none when the text has
// no picture or nothing is drawn there.
const Plate* plateUnder(const Rect& box, MeasuredScreen& screen, const LabelFrames& frames) {
    if (box.size.width <= 0 || box.size.height <= 0) return nullptr;
    const float scale = Director::get().getContentScaleFactor();
    return screen.plateUnder(frames, int((box.minX() + box.maxX()) / 2 * scale),
                             screen.height() - 1 - int((box.minY() + box.maxY()) / 2 * scale));
}

// The cover pass: each pixel the text's pictures reach, told as text that shows, text under
// another picture (counted, with what covers it) or neither.
class CoverPass {
public:
    CoverPass(MeasuredScreen& screen, LabelFrames& frames, LabelContrastMeasure& m,
              const std::vector<InkQuad>& quads, Color3B colour)
        : screen_(screen),
          frames_(frames),
          m_(m),
          quads_(quads),
          scale_(Director::get().getContentScaleFactor()),
          opacity_(float(frames.label.getOpacity()) / 255),
          tint_(frames.label.getColor()),
          probe_(probeFor(tint_)),
          toWorld_(frames.label.nodeToWorldTransform()),
          toLabel_(toWorld_.inverted()),
          seen_(std::size_t(screen.width()) * std::size_t(screen.height()), false) {
        // How far the probe moves a pixel the text covers whole. Where it can move it enough,
        // the share of the pixel the text covers is read off the frames themselves, whatever
        // the renderer's filtering; else it is the text picture's alpha there.
        probeTells_ = opacity_ * float(farthest(m.ink, tinted(colour, probe_))) >= kProbeChange;
        // Whether the text is drawn smaller than its picture: fewer pixels than texels.
        for (const InkQuad& quad : quads) {
            const Rect r = toWorld_.apply(quad.rect);
            reduced_ = reduced_ || r.size.width * scale_ < quad.page.size.width * 0.999f ||
                       r.size.height * scale_ < quad.page.size.height * 0.999f;
        }
    }

    Cover run() {
        for (const InkQuad& quad : quads_) {
            if (quad.rect.size.width <= 0 || quad.rect.size.height <= 0) continue;
            const Rect onScreen = toWorld_.apply(quad.rect);
            const int x0 = int(std::floor(onScreen.minX() * scale_));
            const int x1 = int(std::ceil(onScreen.maxX() * scale_));
            const int y0 = int(std::floor(onScreen.minY() * scale_));
            const int y1 = int(std::ceil(onScreen.maxY() * scale_));
            for (int py = y0; py < y1; ++py) {
                for (int px = x0; px < x1; ++px) readPixel(quad, px, py);
            }
        }
        nameWhatCovers();
        return std::move(found_);
    }

private:
    // The text picture's texel under a point of the screen (pixels, rows from the bottom),
    // none off the quad.
    std::optional<Color4B> texelAt(const InkQuad& quad, float x, float y) const {
        const Point p = toLabel_.apply(Point(x / scale_, y / scale_));
        const float u = (p.x - quad.rect.minX()) / quad.rect.size.width;
        const float v = (quad.rect.maxY() - p.y) / quad.rect.size.height;
        if (u < 0 || u >= 1 || v < 0 || v >= 1) return std::nullopt;
        return quad.picture->pixelAt(int(quad.page.minX() + u * quad.page.size.width),
                                     int(quad.page.minY() + v * quad.page.size.height));
    }

    // The line of text a pixel (rows from the bottom) is on: a quad of several lines splits
    // its height evenly among them.
    int lineAt(const InkQuad& quad, int px, int py) const {
        const Point p =
            toLabel_.apply(Point((float(px) + 0.5f) / scale_, (float(py) + 0.5f) / scale_));
        const float v = (quad.rect.maxY() - p.y) / quad.rect.size.height;
        return quad.line + std::min(quad.lines - 1, int(v * float(quad.lines)));
    }

    // The share of the pixel the texels under it cover, as the text is drawn.
    float givenCover(const InkQuad& quad, int px, int py) const {
        float alpha = 0;
        for (int sy = 0; sy < kCoverSamples; ++sy) {
            for (int sx = 0; sx < kCoverSamples; ++sx) {
                const auto t = texelAt(quad, float(px) + (float(sx) + 0.5f) / kCoverSamples,
                                       float(py) + (float(sy) + 0.5f) / kCoverSamples);
                if (t) alpha += float(t->a) / 255;
            }
        }
        return opacity_ * alpha / (kCoverSamples * kCoverSamples);
    }

    // Whether a picture drawn after the label lies over the pixel (rows from the top): one of
    // them lies there, and with them hidden the label shows there (the probe moves the pixel
    // as far as the text moves it, or the pixel is no longer the one shown).
    bool revealedUnder(int px, int row, float change) {
        if (!screen_.underLater(frames_, px, row)) return false;
        const auto& [shown, probed] = screen_.openFrames(frames_);
        if (change > 0) {
            return float(farthest(shown.at(px, row), probed.at(px, row))) >= kFullCover * change;
        }
        return farthest(shown.at(px, row), screen_.with().at(px, row)) > kShowsTolerance;
    }

    void countCovered(int px, int row) {
        ++m_.coveredPixels;
        ++coverers_[screen_.coverAt(frames_, px, row)];
    }

    // A text pixel, judged by the colour it shows (`shown`) against what lies under it.
    void addText(const InkQuad& quad, int px, int py, int row, Color3B shown, Color3B under) {
        found_.text.push_back({px, row, lineAt(quad, px, py), LabelContrast::contrast(shown, under),
                               int(&quad - quads_.data())});
    }

    void readPixel(const InkQuad& quad, int px, int py) {
        const auto centre = texelAt(quad, float(px) + 0.5f, float(py) + 0.5f);
        if (!centre) return;
        const float drawn = float(centre->a) / 255 * opacity_;
        if (px < 0 || px >= screen_.width() || py < 0 || py >= screen_.height()) {
            // Text off the screen is off any plate.
            if (drawn >= kFullCover) ++found_.offScreen;
            return;
        }
        const std::size_t at = std::size_t(py) * std::size_t(screen_.width()) + std::size_t(px);
        if (seen_[at]) return;
        seen_[at] = true;
        const int row = screen_.height() - 1 - py;
        if (probeTells_) {
            readProbedPixel(quad, *centre, drawn, px, py, row);
        } else if (drawn >= kFullCover) {
            readBlendedPixel(quad, drawn, px, py, row);
        }
    }

    // A pixel of a label the probe can tell: the share of the text the frame shows there is
    // how far the probe moves it.
    void readProbedPixel(const InkQuad& quad, Color4B texel, float drawn, int px, int py, int row) {
        // A part of the text's picture the tint cannot colour (a dark outline around light
        // letters) cannot be told from a picture over it: it is left out, and the letters it
        // outlines are measured.
        const Color3B own{texel.r, texel.g, texel.b};
        const float change = opacity_ * float(farthest(tinted(own, tint_), tinted(own, probe_)));
        if (change < kProbeChange) return;
        const Color3B shown = screen_.with().at(px, row);
        const Color3B under = frames_.without.at(px, row);
        const float cover = float(farthest(shown, frames_.probed.at(px, row))) / change;
        float full = kFullCover;
        // Where a picture drawn after the label lies, a see-through one (a pop-up's dimming)
        // may lighten it as much: the share is not relaxed.
        if (reduced_ && !screen_.underLater(frames_, px, row)) {
            const float given = givenCover(quad, px, py);
            full = given >= kFaintestStroke ? kFullCover * std::min(1.0f, given) : kFullCover;
        }
        if (cover >= full) {
            addText(quad, px, py, row, over(m_.ink, under, opacity_), under);
            return;
        }
        // Drawn whole by the text's picture but not reaching the frame: under a picture drawn
        // after the label. Through a see-through one the text still shows, and reads as the
        // frame shows it, against what lies under it there; behind a pop-up's veil it is
        // covered, as is text a picture hides all but wholly.
        if (drawn < kFullCover || !revealedUnder(px, row, change)) return;
        if (cover < 1 - kFullCover || frames_.veiled) {
            countCovered(px, row);
        } else {
            addText(quad, px, py, row, shown, under);
        }
    }

    // A pixel of a label whose colour the probe lies too near to move far: text where the
    // frame shows the text's colour blended over what lies under it.
    void readBlendedPixel(const InkQuad& quad, float drawn, int px, int py, int row) {
        const Color3B under = frames_.without.at(px, row);
        if (farthest(screen_.with().at(px, row), over(m_.ink, under, drawn)) <= kShowsTolerance) {
            addText(quad, px, py, row, over(m_.ink, under, opacity_), under);
        } else if (revealedUnder(px, row, -1)) {
            countCovered(px, row);
        }
    }

    // What covers most of the covered text pixels.
    void nameWhatCovers() {
        coverers_.erase(nullptr);
        if (coverers_.empty()) return;
        const Node* most =
            std::max_element(coverers_.begin(), coverers_.end(), [](const auto& a, const auto& b) {
                return a.second < b.second;
            })->first;
        m_.coveredBy = nameOf(*most);
    }

    MeasuredScreen& screen_;
    LabelFrames& frames_;
    LabelContrastMeasure& m_;
    const std::vector<InkQuad>& quads_;
    const float scale_;
    // The opacity the label is drawn at, which the frame blends its text by: a node's opacity
    // reaches what it holds by being set on it (a pop-up fading in fades its words with it), so
    // the label's own is the one drawn. Its text is judged in the colour so blended.
    const float opacity_;
    const Color3B tint_;
    const Color3B probe_;
    const AffineTransform toWorld_;
    const AffineTransform toLabel_;
    bool probeTells_ = false;
    bool reduced_ = false;
    std::vector<bool> seen_;
    std::map<const Node*, int> coverers_;
    Cover found_;
};

// The off-plate pass: the text pixels where the plate does not show, and those off the
// screen; none without a plate but those off the screen.
int offPlate(const Cover& cover, const Plate* plate, int width) {
    int off = cover.offScreen;
    if (!plate) return off;
    for (const TextPixel& p : cover.text) {
        if (!plate->covered[std::size_t(p.row) * std::size_t(width) + std::size_t(p.x)]) ++off;
    }
    return off;
}

// The touch pass: the text pixels that show with a picture drawn after the label showing on a
// pixel next to them (the eight around it), and the picture that meets most of them.
void touching(LabelContrastMeasure& m, const Cover& cover, MeasuredScreen& screen,
              const LabelFrames& frames) {
    std::set<std::pair<int, int>> text;
    for (const TextPixel& p : cover.text) text.insert({p.x, p.row});
    std::map<const Node*, int> by;
    for (const TextPixel& p : cover.text) {
        const Node* against = nullptr;
        for (int dy = -1; dy <= 1 && !against; ++dy) {
            for (int dx = -1; dx <= 1 && !against; ++dx) {
                const int x = p.x + dx, row = p.row + dy;
                if ((dx == 0 && dy == 0) || x < 0 || row < 0 || x >= screen.width() ||
                    row >= screen.height() || text.contains({x, row}))
                    continue;
                against = screen.coverAt(frames, x, row);
            }
        }
        if (!against) continue;
        ++m.touchingPixels;
        ++by[against];
    }
    if (by.empty()) return;
    m.touchedBy = nameOf(*std::max_element(by.begin(), by.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                          })->first);
}

// Text pixels of one word, one letter, one line or the whole text.
using TextPixels = std::vector<const TextPixel*>;

// The ratio nine in ten of the pixels reach or pass.
double tenthOf(const TextPixels& pixels) {
    std::vector<double> ratios;
    for (const TextPixel* p : pixels) ratios.push_back(p->ratio);
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 10];
}

// The box the pixels take on the screen (points, origin top left).
Rect boxOf(const TextPixels& pixels, float scale) {
    int left = pixels.front()->x, right = left + 1;
    int top = pixels.front()->row, bottom = top + 1;
    for (const TextPixel* p : pixels) {
        left = std::min(left, p->x);
        right = std::max(right, p->x + 1);
        top = std::min(top, p->row);
        bottom = std::max(bottom, p->row + 1);
    }
    return Rect(float(left) / scale, float(top) / scale, float(right - left) / scale,
                float(bottom - top) / scale);
}

// The words of a line: its text pixels parted where no text pixel stands in a run of
// columns wider than `gap` (pixels), left to right.
std::vector<TextPixels> wordsOf(TextPixels line, float gap) {
    std::sort(line.begin(), line.end(),
              [](const TextPixel* a, const TextPixel* b) { return a->x < b->x; });
    std::vector<TextPixels> words;
    int last = 0;
    for (const TextPixel* p : line) {
        if (words.empty() || float(p->x - last - 1) > gap) words.emplace_back();
        words.back().push_back(p);
        last = p->x;
    }
    return words;
}

// How a piece of the text reads: its ratio and where it lies (points, origin top left).
struct PieceReading {
    double ratio;
    Rect box;
};

// Keeps the worse of two readings, the first of two alike.
void keepWorse(std::optional<PieceReading>& worst, const std::optional<PieceReading>& piece) {
    if (piece && (!worst || piece->ratio < worst->ratio)) worst = piece;
}

// A line's worst word, by the ratio nine in ten of its own pixels reach; none when no word
// has pixels enough to tell.
std::optional<PieceReading> worstWordOf(const TextPixels& line, float gap, float scale) {
    std::optional<PieceReading> worst;
    for (const TextPixels& word : wordsOf(line, gap)) {
        if (int(word.size()) < LabelContrast::kFewestPixels) continue;
        keepWorse(worst, PieceReading{tenthOf(word), boxOf(word, scale)});
    }
    return worst;
}

// A line's worst letter of those large enough to lose a stroke on their own (a descender's
// tail on a picture's dark edge), by the ratio nineteen in twenty of its pixels reach; none
// when the line has no such letter or only one letter.
std::optional<PieceReading> worstLetterOf(const TextPixels& line, float scale) {
    std::map<int, TextPixels> letters;
    for (const TextPixel* p : line) letters[p->glyph].push_back(p);
    std::optional<PieceReading> worst;
    if (letters.size() < 2) return worst;
    for (const auto& [glyph, own] : letters) {
        if (int(own.size()) < kLetterPixels) continue;
        std::vector<double> ratios;
        for (const TextPixel* p : own) ratios.push_back(p->ratio);
        std::sort(ratios.begin(), ratios.end());
        keepWorse(worst, PieceReading{ratios[ratios.size() / 20], boxOf(own, scale)});
    }
    return worst;
}

// The reading of the text pixels that show: the box they take, and the ratio of each word
// (the one nine in ten of its pixels reach or pass), each line's worst word's and the
// label's. A word is judged by its own pixels, so that a word drawn over a picture does not
// pass for the rest of its line reading well. A word with too few pixels to tell is judged
// with its line, and a line with too few with the label. A large letter is read on its own
// too (`worstLetter`).
void judge(LabelContrastMeasure& m, const std::vector<TextPixel>& text) {
    m.inkPixels = int(text.size());
    if (text.empty()) return;
    const float scale = Director::get().getContentScaleFactor();
    TextPixels all;
    std::map<int, TextPixels> byLine;
    for (const TextPixel& p : text) {
        all.push_back(&p);
        byLine[p.line].push_back(&p);
    }
    m.textBox = boxOf(all, scale);
    m.worst = std::min_element(text.begin(), text.end(), [](const auto& a, const auto& b) {
                  return a.ratio < b.ratio;
              })->ratio;
    m.lines.assign(std::size_t(byLine.rbegin()->first + 1), 0);
    const float gap = std::max(kWordGap * m.points * scale, kNarrowestGap);
    std::optional<double> reading;
    std::optional<PieceReading> worstWord, worstLetter;
    for (const auto& [line, pixels] : byLine) {
        if (int(pixels.size()) < LabelContrast::kFewestPixels) continue;
        const auto word = worstWordOf(pixels, gap, scale);
        keepWorse(worstWord, word);
        keepWorse(worstLetter, worstLetterOf(pixels, scale));
        const double lineReading = word ? word->ratio : tenthOf(pixels);
        m.lines[std::size_t(line)] = lineReading;
        reading = std::min(reading.value_or(lineReading), lineReading);
    }
    if (worstWord) m.worstWord = worstWord->box;
    if (worstLetter) {
        m.worstLetter = worstLetter->ratio;
        m.worstLetterBox = worstLetter->box;
    }
    // Too few pixels on every line to tell one apart: the label reads as a whole.
    m.contrast = reading ? *reading : tenthOf(all);
}

// The measure of one label on its frames: the plate under it, the text pixels that show and
// those covered, those off the plate, and how the text reads.
LabelContrastMeasure measure(MeasuredScreen& screen, Node& label) {
    const std::vector<InkQuad> quads = inkQuadsOf(label);
    LabelFrames frames = screen.framesOf(label, quads);
    LabelContrastMeasure m;
    m.text = SceneDump::textOf(label);
    m.rect = SceneDump::screenRect(label);
    m.points = pointsOf(label);
    m.asked = askedOf(label);
    for (const Node* n = label.getParent(); n; n = n->getParent()) {
        m.within = SceneDump::kindOf(*n) + (m.within.empty() ? "" : "/" + m.within);
    }
    const Color3B colour = colourOfText(quads);
    m.ink = tinted(colour, label.getColor());
    const AffineTransform toWorld = label.nodeToWorldTransform();
    // Turned: the text's rows map off the screen's rows (a mirrored label is not turned).
    constexpr float kSlant = 1e-3f;
    m.turned = std::abs(toWorld.b) > kSlant * std::abs(toWorld.a) ||
               std::abs(toWorld.c) > kSlant * std::abs(toWorld.d);
    m.veiled = frames.veiled;
    const Rect box = textPicturesBox(quads, toWorld);
    const Plate* plate = plateUnder(box, screen, frames);
    if (plate) m.plate = plate->name;
    if (box.size.width > 0 && box.size.height > 0) {
        readLetters(m, screen.with(), frames.without, box);
    }
    const Cover cover = CoverPass(screen, frames, m, quads, colour).run();
    m.offPlatePixels = offPlate(cover, plate, screen.width());
    if (!frames.veiled) touching(m, cover, screen, frames);
    judge(m, cover.text);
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
    std::vector<Node*> order;
    drawingOrder(*scene, order);
    for (const auto& overlay : director.getOverlays()) drawingOrder(*overlay, order);
    MeasuredScreen screen(std::move(order));
    for (Node* label : labels) measures.push_back(measure(screen, *label));
    return measures;
}

double LabelContrast::shownShare(Node& picture) {
    Director& director = Director::get();
    auto scene = director.getRunningScene();
    if (!scene || !director.getRenderer()) return 0;
    std::vector<Node*> order;
    drawingOrder(*scene, order);
    for (const auto& overlay : director.getOverlays()) drawingOrder(*overlay, order);
    return MeasuredScreen(std::move(order)).shownShareOf(picture);
}

bool LabelContrast::shows(const std::string& query, std::string& why) {
    if (!Director::get().getRenderer()) {
        why = "no frame is drawn to see \"" + query + "\" on";
        return false;
    }
    Node* picture = SceneDump::findShown(query);
    if (!picture) {
        why = "no visible node is \"" + query + "\"";
        return false;
    }
    double share = 0;
    try {
        share = shownShare(*picture);
    } catch (const FrameNotDrawn& failure) {
        why = failure.what();
        return false;
    }
    if (share >= kShownShare) return true;
    why = "\"" + query + "\" is covered: " + std::to_string(int(std::lround(share * 100))) +
          "% of the pixels it draws show";
    return false;
}

std::string LabelContrast::json(const std::vector<LabelContrastMeasure>& measures) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& m : measures) {
        out.push_back(
            {{"text", m.text},
             {"rect", SceneDump::rectJson(m.rect)},
             {"textBox", SceneDump::rectJson(m.textBox)},
             {"ink", {m.ink.r, m.ink.g, m.ink.b}},
             {"inkPixels", m.inkPixels},
             {"coveredPixels", m.coveredPixels},
             {"contrast", m.contrast},
             {"lines", m.lines},
             {"worstWord", SceneDump::rectJson(m.worstWord)},
             {"worstLetter",
              {{"ratio", m.worstLetter},
               {"x", m.worstLetterBox.origin.x},
               {"y", m.worstLetterBox.origin.y}}},
             {"worst", m.worst},
             {"points", m.points},
             {"asked", m.asked},
             {"offPlatePixels", m.offPlatePixels},
             {"plate", m.plate},
             {"coveredBy", m.coveredBy},
             {"touchingPixels", m.touchingPixels},
             {"touchedBy", m.touchedBy},
             {"veiled", m.veiled},
             {"turned", m.turned},
             {"within", m.within},
             {"letters",
              {{"top", m.sheetTop}, {"height", m.sheetHeight}, {"lines", m.sheetLines}}}});
    }
    return out.dump(1);
}

std::vector<std::uint8_t> LabelContrast::lettersSheet(std::vector<LabelContrastMeasure>& measures,
                                                      int& width, int& height) {
    // White around and between the labels, so that a reader takes each for lines of its own.
    constexpr int kGap = 24;
    struct Placed {
        LabelContrastMeasure* measure;
        float by;
        int width, height;
    };
    std::vector<Placed> placed;
    width = 2 * kGap;
    height = kGap;
    for (auto& m : measures) {
        m.sheetTop = -1;
        m.sheetHeight = 0;
        m.sheetLines = 0;
        if (m.letters.empty() || m.veiled || m.inkPixels < kFewestPixels) continue;
        // The lines: those measured, or as many as the text's size fits in its height (the
        // lines of a text a system font draws are not told apart).
        const float pitch = m.points * kLineToSize * Director::get().getContentScaleFactor();
        int lines = std::max<int>(1, int(m.lines.size()));
        if (pitch > 0) lines = std::max(lines, int(std::lround(float(m.lettersHeight) / pitch)));
        m.sheetLines = lines;
        const float line = float(m.lettersHeight) / float(lines);
        const float by = std::clamp(float(kReadLine) / line, 1.0f, 8.0f);
        const int w = int(std::lround(float(m.lettersWidth) * by));
        const int h = int(std::lround(float(m.lettersHeight) * by));
        m.sheetTop = height;
        m.sheetHeight = h;
        placed.push_back({&m, by, w, h});
        width = std::max(width, w + 2 * kGap);
        height += h + kGap;
    }
    std::vector<std::uint8_t> sheet(std::size_t(width) * std::size_t(height), 255);
    for (const Placed& p : placed) {
        const LabelContrastMeasure& m = *p.measure;
        // Enlarged bilinearly, each sheet pixel's centre taken back to the letters.
        auto grey = [&](int x, int y) {
            x = std::clamp(x, 0, m.lettersWidth - 1);
            y = std::clamp(y, 0, m.lettersHeight - 1);
            return float(m.letters[std::size_t(y) * std::size_t(m.lettersWidth) + std::size_t(x)]);
        };
        for (int y = 0; y < p.height; ++y) {
            const float sy = (float(y) + 0.5f) / p.by - 0.5f;
            const int iy = int(std::floor(sy));
            const float fy = sy - float(iy);
            std::uint8_t* row = sheet.data() + std::size_t(m.sheetTop + y) * std::size_t(width);
            for (int x = 0; x < p.width; ++x) {
                const float sx = (float(x) + 0.5f) / p.by - 0.5f;
                const int ix = int(std::floor(sx));
                const float fx = sx - float(ix);
                const float top = grey(ix, iy) * (1 - fx) + grey(ix + 1, iy) * fx;
                const float bottom = grey(ix, iy + 1) * (1 - fx) + grey(ix + 1, iy + 1) * fx;
                row[kGap + x] = std::uint8_t(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    return sheet;
}

bool LabelContrast::write(const std::string& path) {
    std::vector<LabelContrastMeasure> measures;
    try {
        measures = measureScreen();
    } catch (const FrameNotDrawn& failure) {
        log(failure.what());
        return false;
    }
    int width = 0, height = 0;
    const std::vector<std::uint8_t> sheet = lettersSheet(measures, width, height);
    std::vector<std::uint8_t> rgba(sheet.size() * 4, 255);
    for (std::size_t i = 0; i < sheet.size(); ++i) {
        rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = sheet[i];
    }
    if (!SceneDump::writeFile(path, json(measures), "the label contrasts")) return false;
    return PngWriter::save(rgba.data(), width, height,
                           std::filesystem::path(path).replace_extension(".letters.png"));
}

}  // namespace boutique
