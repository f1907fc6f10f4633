#include "game/store/MachineCloud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <utility>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TransparentMenuItem.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/ItemObject.h"
#include "game/kit/ui/TextColors.h"
#include "game/store/Machine.h"

namespace boutique {

namespace {

std::string resourceImage(const char* name) {
    std::string normal(name);
    std::string hd = normal.substr(0, normal.size() - 4) + "-hd.png";
    return ScreenProfile::chooseResourceHdImage(normal, hd);
}

std::string font(const char* normal, const char* hd) {
    return ScreenProfile::chooseFontResourceHdImage(normal, hd);
}

// A broken machine's sign and its price, as parts of the cloud picture's height above and
// below its middle: both within the cloud's body, which stands a little above the picture's
// middle (its tail hangs below).
constexpr float kSignHeight = 0.2f;
constexpr float kPriceHeight = -0.07f;
// The price and its coin at the cloud's own size: larger, the price's last figure reaches the
// cloud's outline under its right bump.
constexpr float kPriceScale = 1.3f;
constexpr float kSignWidth = 0.56f;
// The middle of the cloud's body, a little right of the picture's middle (its tail hangs at
// the left), as a part of the picture's width.
constexpr float kBodyMiddle = 0.03f;
// READY's room across the done cloud's upper body, above its small tick, clear of the cloud's
// outline and of the clouds of the machines beside it: its middle and its largest width and
// height, as parts of the picture's. The word fits it at its font's own size: a READY shrunk
// to fit a smaller room was a smudge of a few pixels on the phone.
constexpr float kReadyHeight = 0.1f;
constexpr float kReadyWidth = 0.74f;
constexpr float kReadyTall = 0.27f;
constexpr int kWordZ = 10;
// A repair under way: FIXING and the repair's bar across the cloud's body, as parts of the
// picture's height above (below) its middle. The word's letters lie in the body's widest band
// (about rows 32 to 45 of the picture's 84, below where the bumps at its top left dent it: on
// the dent, its F ran into the outline), the bar under it where the body narrows to its foot;
// each no wider than the body there, across its middle.
constexpr float kFixingHeight = 3.5f / 84;
constexpr float kFixingWidth = 0.66f;
constexpr float kFixingMiddle = 0.01f;
constexpr float kRepairBarHeight = -11.0f / 84;
constexpr float kRepairBarWidth = 0.5f;

// What every cloud's picture draws, in bands from its top: each band's top and bottom as parts
// of the picture's height from its top, and the left and right of what it draws in that band
// as parts of its width. Its body is round; its tail hangs at the lower left.
struct Band {
    float top, bottom, left, right;
};
constexpr std::array<Band, 5> kCloudBands{{{0.0f, 0.17f, 0.19f, 0.9f},
                                           {0.17f, 0.34f, 0.11f, 0.96f},
                                           {0.34f, 0.67f, 0.02f, 0.97f},
                                           {0.67f, 0.79f, 0.04f, 0.89f},
                                           {0.79f, 1.0f, 0.04f, 0.66f}}};
// A pulsing cloud grows to this.
constexpr float kPulseLargest = 1.1f;
// What a cloud draws stands this far (points of the screen) from the cloud in front
// and from the HUD.
constexpr float kClearance = 1.0f;

// The idle cloud shows what the machine makes.
const char* idleCloudImage(int merchClass) {
    switch (merchClass) {
        case kMerchClassShoes:
            return "pop-up-cloud-shoes.png";
        case kMerchClassAccessories:
            return "pop-up-cloud-accesorries.png";
        case kMerchClassPerfume:
            return "pop-up-cloud-perfumes.png";
        default:
            return "pop-up-cloud-clothes.png";
    }
}

}  // namespace

std::shared_ptr<MachineCloud> MachineCloud::create(Machine& machine, int state, bool neighbour,
                                                   bool helpAllowed) {
    auto cloud = std::make_shared<MachineCloud>();
    static std::uint64_t made = 0;
    cloud->serial_ = ++made;
    cloud->build(machine, state, neighbour, helpAllowed);
    return cloud;
}

void MachineCloud::build(Machine& machine, int state, bool neighbour, bool helpAllowed) {
    machine_ = machine.shared_from_this();
    setAnchorPoint(Point());
    // Over every object on the floor, the clouds among themselves in the floor's order (the
    // machines in front over those behind them).
    setDrawnLast(true);
    if (const auto& picture = machine.sprite()) {
        setPosition(Point(picture->getContentSize().width / 2, picture->getContentSize().height));
    }
    const float f = ScreenProfile::getFontScaleFactor();

    std::shared_ptr<Node> pulsing;
    switch (state) {
        case Machine::kIdle: {
            auto record = machine.machineItemObject();
            const char* image = idleCloudImage(record ? record->merchClass() : kMerchClassTops);
            pulsing = addButton(image, &Machine::openMachineMenu);
            break;
        }
        case Machine::kProducing:
            if (neighbour) {
                if (helpAllowed) pulsing = addButton("pop-up-cloud-help.png", &Machine::helpFriend);
            } else {
                addBar(Point(), 0);
            }
            break;
        case Machine::kReady:
            pulsing = addButton("pop-up-cloud-finished.png", &Machine::merchReady);
            text_ = "READY";
            // On the cloud itself, in ink on the cloud's gold, in the room above its tick: the
            // clouds of the machines in front of this one are drawn over its lower corners,
            // never over its top.
            if (auto ready = MultilineBitmapFontLabel::addToNode(
                    *this, "READY",
                    font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"),
                    Point(), 0, MultilineBitmapFontLabel::kCenter, kWordZ)) {
                ready->setColor(kInkText);
                // Within the cloud's body between its bumps at the top, the tick under it.
                if (pulsing) {
                    const Size cloud = pulsing->getContentSize();
                    ready->setPosition(
                        Point(kBodyMiddle * cloud.width, kReadyHeight * cloud.height));
                    const Size drawn = ready->getContentSize();
                    if (drawn.width > 0 && drawn.height > 0)
                        ready->setScale(std::min({1.0f, kReadyWidth * cloud.width / drawn.width,
                                                  kReadyTall * cloud.height / drawn.height}));
                }
            }
            break;
        case Machine::kBroken: {
            pulsing = addButton("pop-up-cloud.png", &Machine::startRepairing);
            text_ = "FIX";
            // All of it in the cloud's body, above its tail and clear of its bumps: the red sign
            // bearing its word over the middle, the price in coins under it. The clouds of the
            // machines beside this one reach only the cloud's lower corners.
            const Size cloud = pulsing ? pulsing->getContentSize() : Size();
            if (auto sign = Sprite::createWithFile(resourceImage("fix_button.png"))) {
                sign->setPosition(Point(kBodyMiddle * cloud.width, kSignHeight * cloud.height));
                // Over half the cloud's width: its word reads where the floor is seen whole
                // and the cloud is drawn small.
                if (sign->getContentSize().width > 0)
                    sign->setScale(kSignWidth * cloud.width / sign->getContentSize().width);
                addChild(sign, kWordZ);
                const Size plate = sign->getContentSize();
                // The word fills the sign, so that it reads at the cloud's size on the floor:
                // drawn from the large font on every screen, whose strokes stay whole when the
                // cloud is shrunk for a floor seen whole.
                if (auto word = MultilineBitmapFontLabel::addToNode(
                        *sign, "FIX", "Myriad_Pro_White_Bold_24.fnt",
                        Point(plate.width / 2, plate.height / 2), 0,
                        MultilineBitmapFontLabel::kCenter, kWordZ)) {
                    const Size drawn = word->getContentSize();
                    if (drawn.width > 0 && drawn.height > 0)
                        word->setScale(std::min(0.8f * plate.width / drawn.width,
                                                0.9f * plate.height / drawn.height));
                }
            }
            // The coin and the price side by side, the pair centred under the sign.
            auto price = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
                std::to_string(machine.repairPrice()),
                font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"), 0,
                MultilineBitmapFontLabel::kLeft);
            auto coin = Sprite::createWithFile(resourceImage("coin_progress.png"));
            if (price && coin) {
                const float y = kPriceHeight * cloud.height;
                const float gap = 2 * f;
                coin->setScale(kPriceScale);
                price->setScale(kPriceScale);
                const float coinWide = coin->getContentSize().width * kPriceScale;
                const float wide = coinWide + gap + price->getContentSize().width * kPriceScale;
                const float left = kBodyMiddle * cloud.width - wide / 2;
                coin->setPosition(Point(left + coinWide / 2, y));
                addChild(coin, kWordZ);
                // In ink on the white cloud, large enough to read at the cloud's size.
                price->setColor(kInkText);
                price->setAnchorPoint(Point(0, 0.5f));
                price->setPosition(Point(left + coinWide + gap, y));
                addChild(price, kWordZ);
            }
            break;
        }
        case Machine::kRepairing: {
            // The plain cloud, still: a repair under way asks nothing of the player. Its word
            // over its bar, both on the cloud's white body, clear of its outline.
            auto cloud = addButton("pop-up-cloud.png", &Machine::startRepairing);
            text_ = "FIXING";
            const Size size = cloud ? cloud->getContentSize() : Size();
            if (auto word = MultilineBitmapFontLabel::addToNode(
                    *this, "FIXING",
                    font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
                    Point(kFixingMiddle * size.width, kFixingHeight * size.height), 0,
                    MultilineBitmapFontLabel::kCenter, kWordZ)) {
                // In ink on the white cloud: the font's white is lost on it and on the wall.
                word->setColor(kInkText);
                word_ = word;
            }
            addBar(Point(0, kRepairBarHeight * size.height), Machine::kCloudZ,
                   kRepairBarWidth * size.width);
            break;
        }
        default:
            break;
    }
    if (pulsing && (state != Machine::kProducing || neighbour)) pulse(*pulsing);
    place_ = getPosition();
    shownButton_ = pulsing;
    noteWhatShows(pulsing);
}

void MachineCloud::followZoom(float zoom) {
    setScale(scaleAtZoom(zoom));
    if (!word_) return;
    fitWord();
    // The word's box has changed: what the cloud keeps in view with it.
    noteWhatShows(shownButton_);
}

void MachineCloud::fitWord() {
    const AffineTransform toWorld = nodeToWorldTransform();
    const float onScreen = std::hypot(toWorld.a, toWorld.b);
    const float wide = word_->getContentSize().width;
    if (onScreen <= 0 || wide <= 0) return;
    float room = 0;
    for (const auto& child : getChildren()) {
        if (dynamic_cast<Menu*>(child.get()) && !child->getChildren().empty())
            room = kFixingWidth * child->getChildren().front()->getContentSize().width;
    }
    float scale = 1 / onScreen;
    if (room > 0) scale = std::min(scale, room / wide);
    word_->setScale(scale);
}

bool MachineCloud::drawsAt(Point worldPoint) const {
    if (!isVisible()) return false;
    std::function<bool(const Node&)> draws = [&](const Node& node) {
        if (!node.isVisible()) return false;
        if (auto sprite = dynamic_cast<const Sprite*>(&node)) {
            if (!TransparentMenuItem::isTransparentAt(*sprite, sprite,
                                                      sprite->convertToNodeSpace(worldPoint)))
                return true;
        }
        if (auto label = dynamic_cast<const BitmapFontLabel*>(&node)) {
            const Point at = label->convertToNodeSpace(worldPoint);
            for (const auto& glyph : label->glyphs()) {
                if (glyph.rect.containsPoint(at)) return true;
            }
        }
        for (const auto& child : node.getChildren()) {
            if (draws(*child)) return true;
        }
        return false;
    };
    return draws(*this);
}

void MachineCloud::noteWhatShows(const std::shared_ptr<Node>& button) {
    covers_.clear();
    // The button's picture, in the cloud's space at the pulse's largest (the button pulses
    // about its middle, at the cloud's origin), as bands of what it draws: the clouds of
    // machines side by side meet where their rounded sides leave room, and a trail passes
    // between them.
    if (button) {
        const Size size = button->getContentSize();
        const float w = size.width * kPulseLargest, h = size.height * kPulseLargest;
        for (const Band& band : kCloudBands) {
            covers_.emplace_back(-w / 2 + band.left * w, h / 2 - band.bottom * h,
                                 (band.right - band.left) * w, (band.bottom - band.top) * h);
        }
    }
    // The words, the sign, the coin and the bar, each where it stands in the cloud.
    for (const auto& child : getChildren()) {
        if (dynamic_cast<Menu*>(child.get())) continue;  // the button, noted above
        const Rect box = child->boundingBox();
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        covers_.push_back(box);
    }
}

namespace {

// The moves a cloud may make from its place on its machine, in parts of the tallest cloud's
// height (x to the right, y up), the nearest first. A cloud keeps to the column over its own
// machine: clouds too close side by side stand in tiers, one over another, rather than
// edging sideways onto their neighbours' machines. A step sideways counts four times as much
// as one up; a step down, over its own machine and what stands in front of it, half as much
// again as one up.
const std::vector<Point>& cloudMoves() {
    static const std::vector<Point> moves = [] {
        constexpr int kSteps = 12;
        std::vector<Point> all;
        for (int i = -3 * kSteps; i <= 3 * kSteps; ++i) {
            for (int j = -2 * kSteps; j <= 3 * kSteps; ++j)
                all.emplace_back(float(i) / kSteps, float(j) / kSteps);
        }
        auto cost = [](Point p) { return std::hypot(4 * p.x, p.y < 0 ? 1.5f * p.y : p.y); };
        std::stable_sort(all.begin(), all.end(),
                         [&](Point a, Point b) { return cost(a) < cost(b); });
        return all;
    }();
    return moves;
}

const std::vector<Point> kNoMoves;

bool boxesOverlap(const Rect& a, const Rect& b) {
    return std::min(a.maxX(), b.maxX()) > std::max(a.minX(), b.minX()) &&
           std::min(a.maxY(), b.maxY()) > std::max(a.minY(), b.minY());
}

Rect boxAround(const std::vector<Rect>& boxes) {
    if (boxes.empty()) return Rect();
    float left = boxes[0].minX(), right = boxes[0].maxX();
    float bottom = boxes[0].minY(), top = boxes[0].maxY();
    for (const Rect& r : boxes) {
        left = std::min(left, r.minX());
        right = std::max(right, r.maxX());
        bottom = std::min(bottom, r.minY());
        top = std::max(top, r.maxY());
    }
    return Rect(left, bottom, right - left, top - bottom);
}

Point middleOf(const Rect& r) {
    return Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
}

float apart(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The puffs of a trail, from the cloud to its machine: where each stands on the way (a part
// of it) and its width (a part of the cloud's). Each white puff lies on a dark one a little
// larger, its rim: the trail reads on the cream wall and on a dark floor alike.
constexpr std::array<std::pair<float, float>, 3> kPuffs{
    {{0.22f, 0.26f}, {0.55f, 0.19f}, {0.85f, 0.13f}}};
constexpr float kPuffRim = 1.3f;
constexpr Color3B kPuffRimColor{96, 70, 88};
constexpr int kTrailZ = -1;

// The height of a puff's picture for its width.
float puffAspect() {
    static float aspect = 0;
    if (aspect <= 0) {
        if (auto puff = Sprite::createWithFile(resourceImage("pop-up-cloud.png"));
            puff && puff->getContentSize().width > 0)
            aspect = puff->getContentSize().height / puff->getContentSize().width;
    }
    return aspect > 0 ? aspect : 0.75f;
}

// Where a trail of puffs starts: on the edge of the cloud's box `whole` (at its pulse's
// largest) nearest its machine's top. None while the box at the pulse's smallest holds the
// top: the cloud's tail reaches its machine.
std::optional<Point> trailStart(const Rect& whole, Point top) {
    if (whole.size.width <= 0) return std::nullopt;
    const float inX = whole.size.width * (1 - 1 / kPulseLargest) / 2;
    const float inY = whole.size.height * (1 - 1 / kPulseLargest) / 2;
    if (top.x >= whole.minX() + inX && top.x <= whole.maxX() - inX && top.y >= whole.minY() + inY &&
        top.y <= whole.maxY() - inY)
        return std::nullopt;
    return Point(std::clamp(top.x, whole.minX(), whole.maxX()),
                 std::clamp(top.y, whole.minY(), whole.maxY()));
}

// The screen boxes of the puffs (their rims) of a cloud whose box is `whole`, on their way
// to the machine's top, each at its share `sizes` of its full size, as
// MachineCloud::leadToMachine puts them.
std::vector<Rect> trailBoxes(const Rect& whole, Point top, const std::array<float, 3>& sizes) {
    std::vector<Rect> boxes;
    const std::optional<Point> from = trailStart(whole, top);
    if (!from) return boxes;
    const float aspect = puffAspect();
    for (std::size_t i = 0; i < kPuffs.size(); ++i) {
        const auto& [along, width] = kPuffs[i];
        const Point at(from->x + along * (top.x - from->x), from->y + along * (top.y - from->y));
        const float w = sizes[i] * width * whole.size.width * kPuffRim, h = w * aspect;
        boxes.emplace_back(at.x - w / 2, at.y - h / 2, w, h);
    }
    return boxes;
}

// The smallest a puff is drawn, as a part of the cloud's width: a thin stem of puffs that
// passes between the clouds of the machines beside its own, down to its machine.
constexpr float kStem = 0.08f;

// A puff narrower than this (points of the screen, its rim included) is not drawn: it would
// not read.
constexpr float kLeastPuff = 4.0f;
// The shortest trail, as a part of its cloud's height.
constexpr float kShortestTrail = 0.3f;

std::array<float, 3> stemSizes() {
    std::array<float, 3> sizes{};
    for (std::size_t i = 0; i < kPuffs.size(); ++i)
        sizes[i] = std::min(1.0f, kStem / kPuffs[i].second);
    return sizes;
}

// The largest share (up to the whole) of the box `puff`, kept about its middle, that lies
// off `box`.
float shareOff(const Rect& puff, const Rect& box) {
    if (!(std::min(puff.maxX(), box.maxX()) > std::max(puff.minX(), box.minX()) &&
          std::min(puff.maxY(), box.maxY()) > std::max(puff.minY(), box.minY())))
        return 1.0f;
    const Point mid(puff.origin.x + puff.size.width / 2, puff.origin.y + puff.size.height / 2);
    const float dx = mid.x < box.minX()   ? box.minX() - mid.x
                     : mid.x > box.maxX() ? mid.x - box.maxX()
                                          : 0.0f;
    const float dy = mid.y < box.minY()   ? box.minY() - mid.y
                     : mid.y > box.maxY() ? mid.y - box.maxY()
                                          : 0.0f;
    const float sx = puff.size.width > 0 ? 2 * dx / puff.size.width : 0.0f;
    const float sy = puff.size.height > 0 ? 2 * dy / puff.size.height : 0.0f;
    return std::min(1.0f, std::max(sx, sy));
}

std::uint64_t layOutsSoFar = 0;

}  // namespace

std::uint64_t MachineCloud::layOuts() {
    return layOutsSoFar;
}

void MachineCloud::layOut(const std::vector<MachineCloud*>& clouds, const Room& room) {
    ++layOutsSoFar;
    // What the clouds placed so far (those drawn later) draw, on the screen, and the stems of
    // their trails: the thinnest their puffs are drawn, which the clouds behind leave free.
    std::vector<Rect> taken, stems;
    // Every cloud's machine top: a cloud's middle stays nearer its own machine's top than any
    // other's, so that it reads as its own machine's.
    std::vector<Point> tops;
    for (const MachineCloud* cloud : clouds) tops.push_back(cloud->machineTop());
    const std::array<float, 3> stem = stemSizes();
    // The HUD's pieces and the clouds placed so far within the reach of the cloud being placed:
    // a cloud with no place clear tries every move, so each try looks only at what it can meet.
    std::vector<Rect> nearHud, nearTaken, nearStems;
    auto inflated = [](const Rect& box) {
        return Rect(box.origin - Point(kClearance, kClearance),
                    Size(box.size.width + 2 * kClearance, box.size.height + 2 * kClearance));
    };
    // Whether the cloud, its boxes `covers` moved by `move`, stands clear: in the room and off
    // the HUD (`inRoom`), its trail's stem too; off every cloud placed before it and their
    // stems, its stem off those clouds (`apartFromClouds`); its trail's end nearer its own
    // machine's top (`own` of `tops`) than any other, its middle too (`middleByItsOwn`); its
    // stem in the room and off the HUD too (`trailInRoom`).
    auto fits = [&](const std::vector<Rect>& covers, std::size_t own, Point move, bool inRoom,
                    bool apartFromClouds, bool middleByItsOwn, bool trailInRoom) {
        std::vector<Rect> moved = covers;
        for (Rect& box : moved) box.origin = box.origin + move;
        const Rect whole = boxAround(moved);
        const Point top = tops[own];
        const auto nearestOwn = [&](Point p) {
            const float mine = apart(p, top);
            for (std::size_t j = 0; j < tops.size(); ++j) {
                if (j != own && apart(p, tops[j]) <= mine && !(tops[j] == top)) return false;
            }
            return true;
        };
        if (middleByItsOwn && !nearestOwn(middleOf(whole))) return false;
        const std::vector<Rect> trail = trailBoxes(whole, top, stem);
        // The trail ends by its own machine, on no other, and is long enough to be seen: a
        // cloud just off its machine's top neither touches it nor leads to it.
        if (!trail.empty()) {
            if (!nearestOwn(middleOf(trail.back()))) return false;
            const std::optional<Point> from = trailStart(whole, top);
            if (from && apart(*from, top) < kShortestTrail * whole.size.height) return false;
        }
        const std::size_t cloudBoxes = moved.size();
        moved.insert(moved.end(), trail.begin(), trail.end());
        for (std::size_t k = 0; k < moved.size(); ++k) {
            const Rect& box = moved[k];
            const Rect clear = inflated(box);
            const bool keepsInRoom = inRoom && (k < cloudBoxes || trailInRoom);
            if (keepsInRoom &&
                (box.minX() < room.screen.minX() || box.maxX() > room.screen.maxX() ||
                 box.minY() < room.screen.minY() || box.maxY() > room.screen.maxY()))
                return false;
            if (keepsInRoom) {
                for (const Rect& hud : nearHud) {
                    if (boxesOverlap(clear, hud)) return false;
                }
            }
            if (!apartFromClouds) continue;
            for (const Rect& cover : nearTaken) {
                if (boxesOverlap(clear, cover)) return false;
            }
            if (k >= cloudBoxes) continue;
            for (const Rect& other : nearStems) {
                if (boxesOverlap(clear, other)) return false;
            }
        }
        return true;
    };
    // How far a cloud may go, in the height of the tallest cloud: a working machine's bar is
    // far lower than the cloud in front that it has to clear.
    float reach = 0;
    for (const MachineCloud* cloud : clouds) {
        std::vector<Rect> covers;
        const AffineTransform toWorld = cloud->nodeToWorldTransform();
        for (const Rect& r : cloud->covers_) covers.push_back(toWorld.apply(r));
        reach = std::max(reach, boxAround(covers).size.height);
    }
    const float pixels = std::max(1.0f, Director::get().getContentScaleFactor());
    // Each cloud's boxes where it was placed, and whether the screen shows its machine.
    std::vector<std::vector<Rect>> placed(clouds.size());
    std::vector<bool> onScreen(clouds.size(), false);
    // How well a try placed the clouds: how many found no place clear of the others, how many
    // found no place with their middle by their own machine's top, and the first of the worst
    // placed.
    struct Try {
        int overlapping = 0, strayed = 0;
        std::optional<std::size_t> crowded;
        bool betterThan(const Try& other) const {
            return overlapping != other.overlapping ? overlapping < other.overlapping
                                                    : strayed < other.strayed;
        }
    };
    // Places the clouds in `order`, each clear of those placed before it where it can be, its
    // middle by its own machine where it can be.
    auto placeInOrder = [&](const std::vector<std::size_t>& order) {
        taken.clear();
        stems.clear();
        Try result;
        std::size_t worst = 0;
        for (const std::size_t i : order) {
            MachineCloud& cloud = *clouds[i];
            cloud.setPosition(cloud.place_);
            const AffineTransform toWorld = cloud.nodeToWorldTransform();
            std::vector<Rect> covers;
            for (const Rect& r : cloud.covers_) covers.push_back(toWorld.apply(r));
            // A machine scrolled off the screen keeps its cloud with it; the room holds the clouds
            // of the machines the screen shows.
            const Node* picture = cloud.getParent();
            const bool shown = !picture || boxesOverlap(picture->nodeToWorldTransform().apply(Rect(
                                                            Point(), picture->getContentSize())),
                                                        room.screen);
            onScreen[i] = shown;
            // Every move lies within this of the cloud's place (the moves reach three heights
            // across and three up or two down, each rounded to a pixel), its trail too.
            const Rect home = boxAround(covers);
            const float across = 3 * reach + kClearance + 1, upOrDown = 3 * reach + kClearance + 1;
            const Rect reachable(home.minX() - across, home.minY() - upOrDown,
                                 home.size.width + 2 * across, home.size.height + 2 * upOrDown);
            nearHud.clear();
            nearTaken.clear();
            nearStems.clear();
            for (const Rect& hud : room.hud) {
                // A button and its picture are one box: met once.
                if (!boxesOverlap(reachable, hud) || (!nearHud.empty() && nearHud.back() == hud))
                    continue;
                nearHud.push_back(hud);
            }
            for (const Rect& cover : taken) {
                if (boxesOverlap(reachable, cover)) nearTaken.push_back(cover);
            }
            for (const Rect& other : stems) {
                if (boxesOverlap(reachable, other)) nearStems.push_back(other);
            }
            // Every place tried lies within the reach and, shown, on the screen: a HUD piece over
            // all of that (a menu's backdrop) leaves the cloud no place, and none is tried.
            const float left = std::max(reachable.minX(), room.screen.minX());
            const float right = std::min(reachable.maxX(), room.screen.maxX());
            const float bottom = std::max(reachable.minY(), room.screen.minY());
            const float top = std::min(reachable.maxY(), room.screen.maxY());
            const bool noPlace = shown && !covers.empty() &&
                                 std::any_of(nearHud.begin(), nearHud.end(), [&](const Rect& hud) {
                                     return hud.minX() <= left && hud.maxX() >= right &&
                                            hud.minY() <= bottom && hud.maxY() >= top;
                                 });
            std::optional<Point> move;
            // Clear of the clouds in front where it can be; else clear of the HUD at least.
            // Clear of the clouds in front, its middle by its own machine, where it can be; a
            // machine under the HUD may leave no such place: clear of the clouds, led to its
            // machine by its trail, the trail's end under the HUD if the machine's top is; else
            // clear of the HUD at least.
            struct Want {
                bool apartFromClouds, middleByItsOwn, trailInRoom;
            };
            constexpr std::array<Want, 4> kWants{{{true, true, true},
                                                  {true, false, true},
                                                  {true, false, false},
                                                  {false, false, false}}};
            for (std::size_t want = 0; want < kWants.size(); ++want) {
                const auto& [apartFromClouds, byItsOwn, trailInRoom] = kWants[want];
                if (want > 0 && shown && !noPlace) {
                    if (want == 1) ++result.strayed;
                    if (!apartFromClouds) ++result.overlapping;
                    if (want > worst) {
                        worst = want;
                        result.crowded = i;
                    }
                }
                for (const Point& step : noPlace ? kNoMoves : cloudMoves()) {
                    // In whole pixels: words drawn a part of a pixel off lose their thin strokes.
                    const Point m(std::round(step.x * reach * pixels) / pixels,
                                  std::round(step.y * reach * pixels) / pixels);
                    if (fits(covers, i, m, shown, apartFromClouds, byItsOwn, trailInRoom)) {
                        move = m;
                        break;
                    }
                }
                if (move || !shown) break;
            }
            if (!move && !shown) move = Point();
            if (!move) {
                // Nowhere clear: on its machine, but never off the screen.
                const Rect all = boxAround(covers);
                float up = 0;
                if (all.minY() < room.screen.minY()) up = room.screen.minY() - all.minY();
                if (all.maxY() > room.screen.maxY()) up = room.screen.maxY() - all.maxY();
                float sideways = 0;
                if (all.minX() < room.screen.minX()) sideways = room.screen.minX() - all.minX();
                if (all.maxX() > room.screen.maxX()) sideways = room.screen.maxX() - all.maxX();
                move =
                    Point(std::ceil(std::abs(sideways) * pixels) / pixels * (sideways < 0 ? -1 : 1),
                          std::ceil(std::abs(up) * pixels) / pixels * (up < 0 ? -1 : 1));
            }
            // A cloud moved off its place has its origin on a whole pixel: its small words (FIX on
            // the phone) lose strokes drawn a part of a pixel off.
            if (move->x != 0 || move->y != 0) {
                const Point origin = toWorld.apply(Point());
                const Point at = origin + *move;
                move =
                    Point(std::round(at.x * pixels) / pixels, std::round(at.y * pixels) / pixels) -
                    origin;
            }
            // The move in the points of the picture the cloud rides on.
            const Node* parent = cloud.getParent();
            const AffineTransform up = parent ? parent->nodeToWorldTransform() : AffineTransform();
            const float wide = std::hypot(up.a, up.b), tall = std::hypot(up.c, up.d);
            if (wide > 0 && tall > 0)
                cloud.setPosition(cloud.place_ + Point(move->x / wide, move->y / tall));
            for (Rect& cover : covers) {
                cover.origin = cover.origin + *move;
                taken.push_back(cover);
            }
            for (const Rect& puff : trailBoxes(boxAround(covers), tops[i], stem))
                stems.push_back(puff);
            placed[i] = std::move(covers);
        }
        return result;
    };
    // From the cloud drawn last, which nothing covers, back. The worst placed cloud of a try (one
    // with no place clear of the others, else one standing nearer another machine's top) is
    // placed first in a new try (a few at most): those in front of it then make room for it and
    // its trail where they can. The best try stands; the same floor always gives the same one.
    std::vector<std::size_t> order;
    for (std::size_t i = clouds.size(); i-- > 0;) order.push_back(i);
    constexpr int kTries = 5;
    std::vector<std::size_t> bestOrder = order;
    std::optional<Try> best;
    for (int t = 0; t < kTries; ++t) {
        const Try tried = placeInOrder(order);
        const bool better = !best || tried.betterThan(*best);
        if (better) {
            best = tried;
            bestOrder = order;
        }
        if (!tried.crowded) break;
        // The last try, or one that would place the clouds as this one did.
        if (t + 1 == kTries || order.front() == *tried.crowded) {
            if (!better) placeInOrder(bestOrder);
            break;
        }
        order.erase(std::find(order.begin(), order.end(), *tried.crowded));
        order.insert(order.begin(), *tried.crowded);
    }
    // Every cloud placed: each trail's puffs as large as they can be up to their full size,
    // off every cloud (its own too) and the HUD and on the screen. A puff with no room to
    // show is left out.
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        MachineCloud& cloud = *clouds[i];
        cloud.puffSizes_ = {1.0f, 1.0f, 1.0f};
        const std::vector<Rect> full = trailBoxes(boxAround(placed[i]), tops[i], cloud.puffSizes_);
        float drawnWider = 0;
        for (std::size_t k = 0; k < full.size() && k < stem.size(); ++k) {
            float share = 1.0f;
            for (const auto& covers : placed) {
                for (const Rect& cover : covers)
                    share = std::min(share, shareOff(full[k], inflated(cover)));
            }
            if (onScreen[i]) {
                for (const Rect& hud : room.hud)
                    share = std::min(share, shareOff(full[k], inflated(hud)));
                const Point mid = middleOf(full[k]);
                const float roomAcross =
                    std::min(mid.x - room.screen.minX(), room.screen.maxX() - mid.x);
                const float roomUp =
                    std::min(mid.y - room.screen.minY(), room.screen.maxY() - mid.y);
                if (full[k].size.width > 0 && full[k].size.height > 0)
                    share = std::min({share, 2 * roomAcross / full[k].size.width,
                                      2 * roomUp / full[k].size.height});
            }
            // Each puff drawn smaller than the one before it: the trail narrows to the machine.
            if (drawnWider > 0) share = std::min(share, 0.95f * drawnWider / full[k].size.width);
            cloud.puffSizes_[k] = share * full[k].size.width >= kLeastPuff ? share : 0.0f;
            if (cloud.puffSizes_[k] > 0) drawnWider = share * full[k].size.width;
        }
        cloud.leadToMachine();
    }
}

Point MachineCloud::machineTop() const {
    const Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(place_) : place_;
}

void MachineCloud::leadToMachine() {
    for (const auto& puff : trail_) puff->removeFromParent();
    trail_.clear();
    const AffineTransform toWorld = nodeToWorldTransform();
    std::vector<Rect> covers;
    for (const Rect& r : covers_) covers.push_back(toWorld.apply(r));
    const Rect whole = boxAround(covers);
    const Point top = machineTop();
    const std::vector<Rect> boxes = trailBoxes(whole, top, puffSizes_);
    const float scale = std::hypot(toWorld.a, toWorld.b);
    if (boxes.empty() || scale <= 0) return;
    for (std::size_t i = 0; i < boxes.size() && i < kPuffs.size(); ++i) {
        // White puffs on dark rims, whatever the cloud shows: a small copy of an idle cloud
        // would carry its picture too.
        const float width = puffSizes_[i] * kPuffs[i].second * whole.size.width;
        if (width <= 0) continue;
        const Point at = convertToNodeSpace(middleOf(boxes[i]));
        for (const bool rim : {true, false}) {
            auto puff = Sprite::createWithFile(resourceImage("pop-up-cloud.png"));
            if (!puff || puff->getContentSize().width <= 0) continue;
            puff->setScale((rim ? kPuffRim : 1.0f) * width /
                           (puff->getContentSize().width * scale));
            puff->setPosition(at);
            if (rim) puff->setColor(kPuffRimColor);
            addChild(puff, rim ? kTrailZ - 1 : kTrailZ);
            trail_.push_back(std::move(puff));
        }
    }
}

std::shared_ptr<Node> MachineCloud::addButton(const char* image, void (Machine::*call)()) {
    button_ = image;
    std::weak_ptr<Node> machine = machine_;
    auto button = ImageMenuItem::itemFromNormalImage(resourceImage(image), {}, {},
                                                     [machine, call](MenuItem*) {
                                                         if (auto node = machine.lock())
                                                             (static_cast<Machine&>(*node).*call)();
                                                     });
    if (!button) return nullptr;
    button->setAnchorPoint(Point(0.5f, 0.5f));
    button->setPosition(Point());
    auto menu = Menu::menuWithItems({std::static_pointer_cast<MenuItem>(button)});
    menu->setPosition(Point());
    // A touch on the cloud is a touch on the machine: the store view takes it (the machine
    // answers for its cloud, Machine::cloudHolds) and does what a tap on the machine does,
    // the tutorial's steps and guides included. The button only draws the cloud.
    menu->setIsTouchEnabled(false);
    addChild(menu);
    return button;
}

std::shared_ptr<MultilineBitmapFontLabel> MachineCloud::addLabel(const std::string& text,
                                                                 const std::string& fnt, Point at,
                                                                 float width, int alignment) {
    const float f = ScreenProfile::getFontScaleFactor();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    return MultilineBitmapFontLabel::addToNode(*this, text, fnt, Point(at.x * f, at.y * f),
                                               width * e, alignment, 10);
}

void MachineCloud::addBar(Point at, int z, float width) {
    auto background = Sprite::createWithFile(resourceImage("repair_progress_background.png"));
    // Narrowed to `width` (none: the bar's own), the bar and its frame alike.
    float scale = 1;
    if (background && width > 0 && background->getContentSize().width > 0)
        scale = width / background->getContentSize().width;
    if (background) {
        background->setPosition(at);
        background->setScale(scale);
        addChild(background);
    }
    timer_ = ProgressTimer::progressWithFile(resourceImage("repair_progress.png"));
    if (timer_) {
        timer_->setType(ProgressTimer::Type::HorizontalBarLR);
        timer_->setPercentage(0);
        timer_->setPosition(at);
        timer_->setScale(scale);
        addChild(timer_, z);
    }
}

void MachineCloud::pulse(Node& node) {
    auto grow = EaseInOut::create(ScaleTo::create(1.0f, 1.1f), 2.0f);
    auto shrink = EaseInOut::create(ScaleTo::create(1.0f, 0.9f), 2.0f);
    node.runAction(RepeatForever::create(Sequence::create({grow, shrink})));
}

void MachineCloud::showProgress(float percentage) {
    if (timer_) timer_->setPercentage(percentage);
}

float MachineCloud::scaleAtZoom(float zoom) {
    const float scale = zoom > 0 ? 1.0f / zoom : 1.0f;
    return std::min(scale, ScreenProfile::isHD() ? 0.6f : 1.2f);
}

Rect MachineCloud::drawnBox() const {
    std::vector<Rect> boxes;
    std::function<void(const Node&)> gather = [&](const Node& node) {
        if (!node.isVisible()) return;
        if (auto sprite = dynamic_cast<const Sprite*>(&node)) {
            const Rect box = sprite->drawnBox();
            if (box.size.width > 0 && box.size.height > 0)
                boxes.push_back(sprite->nodeToWorldTransform().apply(box));
            return;
        }
        for (const auto& child : node.getChildren()) {
            if (std::find(trail_.begin(), trail_.end(), child) == trail_.end()) gather(*child);
        }
    };
    gather(*this);
    return boxAround(boxes);
}

}  // namespace boutique
