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
#include "engine/SpriteFrame.h"
#include "engine/TransparentMenuItem.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/ItemObject.h"
#include "game/data/ItemProfile.h"
#include "game/kit/services/GameServices.h"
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

// The machine's drawn top on its picture: the middle of the highest row its standing
// picture draws, moved down onto its pixels and a little in, so that a stem ending there
// ends on the machine and not in the empty top of its frame. The standing picture, not the
// one shown: a machine at work changes pictures, and its cloud must not bob with them.
constexpr float kAnchorIn = 2.0f;
// What a kind of machine's standing picture draws, read once for the whole run for each kind
// and screen: every machine of a kind stands on one picture, and reading its pixels costs more
// than many of the floor's steps (a new cloud comes at every change of state).
struct StandingTop {
    std::int32_t kind = 0;
    float scale = 0;
    bool hd = false;
    Size size;      // the standing picture's
    Rect box;       // what it draws, in its own points
    float top = 0;  // the highest drawn point down its middle
};

std::optional<StandingTop> standingTopOf(Machine& machine) {
    static std::vector<StandingTop> read;
    const float scale = Director::get().getContentScaleFactor();
    const bool hd = ScreenProfile::isHD();
    for (const StandingTop& r : read) {
        if (r.kind == machine.objectId() && r.scale == scale && r.hd == hd) return r;
    }
    const auto frame = machine.standingFrame();
    const auto standing = frame ? Sprite::createWithSpriteFrame(frame) : nullptr;
    if (!standing) return std::nullopt;
    // Only the rows down to the highest that draws and up to the lowest: the rest of the
    // picture's pixels are never read, and its sheet is decoded only down to its last row (the
    // standing picture is the first on its sheet, at the top).
    StandingTop r{machine.objectId(), scale, hd, standing->getContentSize(), Rect(), 0};
    const Size size = r.size;
    auto draws = [&](float x, float y) {
        return !TransparentMenuItem::isTransparentAt(*standing, standing.get(), Point(x, y));
    };
    auto rowDraws = [&](float y) {
        for (float x = 0.5f; x < size.width; x += 1) {
            if (draws(x, y)) return true;
        }
        return false;
    };
    float high = size.height - 0.5f, low = 0.5f;
    while (high >= 0 && !rowDraws(high)) high -= 1;
    while (low < high && !rowDraws(low)) low += 1;
    if (high >= 0) {
        r.box = Rect(0, low - 0.5f, size.width, high - low + 1);
        const float x = size.width / 2;
        float y = high;
        const float lowest = high - (high - low) / 3;
        while (y > lowest && !draws(x, y)) y -= 1;
        r.top = y <= lowest ? high : y;
    }
    read.push_back(r);
    return r;
}

// The machine's drawn top on its picture, and the bottom of what the picture draws there.
std::pair<Point, float> drawnTopOf(Machine& machine) {
    const auto& picture = machine.sprite();
    if (!picture) return {Point(), 0.0f};
    const Size size = picture->getContentSize();
    const std::optional<StandingTop> read = standingTopOf(machine);
    if (!read || read->box.size.width <= 0 || read->box.size.height <= 0)
        return {Point(size.width / 2, size.height), 0.0f};  // nothing to read: the frame's
    const Point shift((size.width - read->size.width) / 2, (size.height - read->size.height) / 2);
    const Rect& box = read->box;
    return {Point(box.origin.x + box.size.width / 2, read->top - kAnchorIn) + shift,
            box.origin.y + shift.y};
}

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
    // The machine's drawn top is read when the cloud is first laid out or asked where its
    // machine's top is: a run that draws nothing never reads a picture's pixels.
    if (const auto& picture = machine.sprite())
        setPosition(Point(picture->getContentSize().width / 2, picture->getContentSize().height));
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
}

void MachineCloud::followZoom(float zoom) {
    setScale(scaleAtZoom(zoom));
    if (!word_) return;
    fitWord();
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

namespace {

bool boxesOverlap(const Rect& a, const Rect& b) {
    return std::min(a.maxX(), b.maxX()) > std::max(a.minX(), b.minX()) &&
           std::min(a.maxY(), b.maxY()) > std::max(a.minY(), b.minY());
}

float overlapArea(const Rect& a, const Rect& b) {
    const float wide = std::min(a.maxX(), b.maxX()) - std::max(a.minX(), b.minX());
    const float tall = std::min(a.maxY(), b.maxY()) - std::max(a.minY(), b.minY());
    return wide > 0 && tall > 0 ? wide * tall : 0.0f;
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

Rect movedBy(Rect r, Point by) {
    r.origin = r.origin + by;
    return r;
}

Rect grownBy(const Rect& r, float by) {
    return Rect(r.origin - Point(by, by), Size(r.size.width + 2 * by, r.size.height + 2 * by));
}

std::uint64_t layOutsSoFar = 0;

// The cloud's home stands this part of its picture's height above its machine's drawn top:
// the tip of the picture's tail just reaches the top, and the cloud hides little of the machines.
constexpr float kHomeLift = 0.48f;
// The highest a cloud's middle stands: two clouds above its machine's top.
constexpr float kHighestInClouds = 2.0f;
// The heights a cloud may take in its column, this many to a cloud's height.
constexpr int kStepsPerCloud = 8;

// The largest cloud's picture (every cloud's picture is as large), in the cloud's own points.
Size cloudPictureSize() {
    // The screen's own picture (the pads take the large one): read once for each.
    static std::string read;
    static Size size;
    const std::string file = resourceImage("pop-up-cloud.png");
    if (file != read || size.width <= 0) {
        read = file;
        size = Size();
        if (auto picture = Sprite::createWithFile(file)) size = picture->getContentSize();
        if (size.width <= 0) size = Size(100, 84);
    }
    return size;
}

// Every cloud's footprint: the bands its picture draws at its pulse's largest, in the cloud's
// own points about its origin. All of a cloud's words, signs and bars lie within them.
std::vector<Rect> footprintBands() {
    const Size size = cloudPictureSize();
    const float w = size.width * kPulseLargest, h = size.height * kPulseLargest;
    std::vector<Rect> bands;
    for (const Band& band : kCloudBands) {
        bands.emplace_back(-w / 2 + band.left * w, h / 2 - band.bottom * h,
                           (band.right - band.left) * w, (band.bottom - band.top) * h);
    }
    return bands;
}

// A raised cloud's stem: white puffs on dark rims straight down its machine's column from the
// cloud's foot to the machine's top, so that the cloud reads as that machine's on the cream
// wall and on a dark floor alike. Each puff is this part of the cloud's width, and never
// narrower than a puff that reads.
constexpr float kStemShare = 0.13f;
constexpr float kLeastStemPuff = 6.0f;
constexpr float kPuffRim = 1.6f;
constexpr Color3B kPuffRimColor{44, 30, 42};
constexpr int kStemZ = -1;
// Each puff's middle this part of a rim's height above the one under it: they touch.
constexpr float kPuffStep = 0.8f;
constexpr int kMostPuffs = 24;

// A cloud whose picture's foot (its tail's tip) stands no more than this above its machine's
// top (screen points) touches it: no stem.
constexpr float kTouches = 1.0f;

// The height of a puff's picture for its width.
float puffAspect() {
    const Size size = cloudPictureSize();
    return size.width > 0 ? size.height / size.width : 0.84f;
}

// The width of a stem's puff (its rim left out), on the screen, for a cloud `cloudWidth` wide.
float stemPuffWidth(float cloudWidth) {
    return std::max(kLeastStemPuff, kStemShare * cloudWidth);
}

// The box a stem takes on the screen, from a cloud whose home is `home` and which stands
// `lift` above it, down to its machine's top `top`; none while the cloud is not raised.
std::optional<Rect> stemBox(Point top, Point home, float lift, float pictureHeight,
                            float puffWidth) {
    const float foot = home.y + lift - pictureHeight / 2;
    if (foot <= top.y + kTouches) return std::nullopt;
    const float wide = puffWidth * kPuffRim;
    return Rect(top.x - wide / 2, top.y - wide * puffAspect() / 2, wide, foot - top.y);
}

// How a floor's clouds stand in their columns, from the floor alone (where its machines stand
// and the zoom it opens at), never from the view: one after another, each cloud takes the
// nearest height (home, then up, then down in front of its machine) at which it and its stem
// meet no cloud or stem placed before it; where none is clear, the height where they meet
// least.
struct Column {
    Point top;    // the machine's drawn top
    Point home;   // the cloud's home
    float sink;   // how far below its home the cloud may go
    float climb;  // how far above it
};

// One pass of the tiers, the clouds taken in `order`: each at the first height clear of those
// placed before it, else where it meets them least. `met` is what they meet in all.
std::vector<float> tiersInOrder(const std::vector<Column>& columns, const std::vector<Rect>& bands,
                                float unit, float pictureHeight, float puffWidth,
                                const std::vector<std::size_t>& order, float& met) {
    std::vector<float> lifts(columns.size(), 0.0f);
    std::vector<Rect> placed;
    auto footprint = [&](const Column& c, float lift) {
        std::vector<Rect> boxes;
        for (const Rect& band : bands) boxes.push_back(movedBy(band, c.home + Point(0, lift)));
        if (auto stem = stemBox(c.top, c.home, lift, pictureHeight, puffWidth))
            boxes.push_back(*stem);
        return boxes;
    };
    const float step = unit / kStepsPerCloud;
    met = 0;
    for (const std::size_t n : order) {
        const Column& c = columns[n];
        std::vector<float> heights{0.0f};
        for (float up = step; up <= c.climb; up += step) heights.push_back(std::round(up));
        for (float down = step; down <= c.sink; down += step) heights.push_back(-std::round(down));
        float best = 0, least = -1;
        for (const float lift : heights) {
            float meets = 0;
            for (const Rect& mine : footprint(c, lift)) {
                const Rect apart = grownBy(mine, kClearance);
                for (const Rect& other : placed) meets += overlapArea(apart, other);
            }
            if (least < 0 || meets < least) {
                least = meets;
                best = lift;
            }
            if (meets <= 0) break;
        }
        lifts[n] = best;
        met += least;
        for (const Rect& r : footprint(c, best)) placed.push_back(r);
    }
    return lifts;
}

// The front machine's cloud first, which nothing is drawn over, and the others rise behind it;
// where that leaves clouds or stems meeting (a block of machines, whose front cloud hides the
// tops behind it), the back machine's first, the front ones going down in front of their
// machines, if they meet less so.
std::vector<float> findTiers(const std::vector<Column>& columns, const std::vector<Rect>& bands,
                             float unit, float pictureHeight, float puffWidth) {
    std::vector<std::size_t> order(columns.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = order.size() - 1 - i;
    float frontFirst = 0, backFirst = 0;
    std::vector<float> lifts =
        tiersInOrder(columns, bands, unit, pictureHeight, puffWidth, order, frontFirst);
    if (frontFirst <= 0) return lifts;
    std::reverse(order.begin(), order.end());
    std::vector<float> other =
        tiersInOrder(columns, bands, unit, pictureHeight, puffWidth, order, backFirst);
    return backFirst < frontFirst ? other : lifts;
}

// The top bar's (or the screen's) lowest edge: a cloud whose footprint reaches above it is
// pushed down its column. Only the pieces at the screen's top count: nothing on a side or at
// the bottom moves a cloud.
constexpr float kAtTheTop = 8.0f;

float ceilingOf(const MachineCloud::Room& room) {
    const Rect& screen = room.screen;
    float ceiling = screen.maxY();
    for (const Rect& piece : room.hud) {
        if (boxesOverlap(piece, screen) && screen.maxY() - piece.maxY() <= kAtTheTop)
            ceiling = std::min(ceiling, piece.minY());
    }
    return ceiling - kClearance;
}

// How far the top bar pushes each cloud (its footprint `boxes` at its tier on the screen) down
// its column, no further than `most`, and no further than a cloud under it has gone: one
// that cannot go down further holds back those above it, which stay under the bar rather than
// on another cloud: ownership first, then the other clouds, then the HUD. Each push follows
// the view without a jump.
std::vector<float> pushesDown(const std::vector<Rect>& boxes, const std::vector<float>& most,
                              float ceiling) {
    std::vector<std::size_t> lowFirst(boxes.size());
    for (std::size_t i = 0; i < lowFirst.size(); ++i) lowFirst[i] = i;
    std::stable_sort(lowFirst.begin(), lowFirst.end(), [&](std::size_t a, std::size_t b) {
        return boxes[a].minY() < boxes[b].minY();
    });
    std::vector<float> down(boxes.size(), 0.0f);
    for (std::size_t n = 0; n < lowFirst.size(); ++n) {
        const std::size_t i = lowFirst[n];
        float cap = most[i];
        for (std::size_t m = 0; m < n; ++m) {
            const std::size_t k = lowFirst[m];
            const bool sideBySide = std::min(boxes[i].maxX(), boxes[k].maxX()) >
                                    std::max(boxes[i].minX(), boxes[k].minX());
            const float gap = boxes[i].minY() - boxes[k].maxY() - kClearance;
            if (sideBySide && gap >= 0) cap = std::min(cap, gap + down[k]);
        }
        down[i] = std::clamp(boxes[i].maxY() - ceiling, 0.0f, std::max(0.0f, cap));
    }
    return down;
}

}  // namespace

std::uint64_t MachineCloud::layOuts() {
    return layOutsSoFar;
}

void MachineCloud::layOut(const std::vector<MachineCloud*>& clouds, const Room& room,
                          Tiers& tiers) {
    ++layOutsSoFar;
    if (clouds.empty()) return;
    const float pixels = Director::get().getContentScaleFactor();
    // Every cloud's column on the screen, at the clouds' size there.
    const std::vector<Rect> ownBands = footprintBands();
    const Size picture = cloudPictureSize();
    // The tiers are found for the zoom the floor opens at, from where the machines stand
    // against one another and the clouds' size there: the same whatever the view, and kept
    // through a pinch, each cloud as many of its own heights above its home at every zoom.
    StoreViewService& view = GameServices::get().storeView();
    const float zoom = view.zoom(), opening = view.openingZoom();
    const float apart = zoom > 0 && opening > 0 ? opening / zoom : 1.0f;
    std::vector<Column> columns;
    // Each machine's top and the foot of its picture on the floor (the view left out), and how
    // many points of the screen a point of the floor takes at the zoom the floor opens at.
    std::vector<Point> onFloor;
    std::vector<float> machineTall;
    float scale = 0, openingScale = 0, floorToScreen = 0;
    for (MachineCloud* cloud : clouds) {
        // At the zoom's size now, though the floor has not stepped since the zoom changed.
        if (zoom > 0 && cloud->getScale() != scaleAtZoom(zoom)) cloud->followZoom(zoom);
        const Node* parent = cloud->getParent();
        const AffineTransform up = parent ? parent->nodeToWorldTransform() : AffineTransform();
        const Point onPicture = cloud->anchorOnPicture();
        const Point top = up.apply(onPicture);
        // Up from the picture to the floor the machine stands on.
        AffineTransform toFloor;
        const auto machine = cloud->machine_.lock();
        const Node* floor = parent;
        for (const Node* n = parent; n && machine && n != machine->getParent();
             n = n->getParent()) {
            toFloor = toFloor.concat(n->nodeToParentTransform());
            floor = n->getParent();
        }
        const Point floorTop = toFloor.apply(onPicture);
        const Point floorBottom = toFloor.apply(Point(onPicture.x, cloud->pictureBottom_));
        if (columns.empty()) {
            scale = std::hypot(up.a, up.b) * cloud->getScale();
            openingScale =
                std::round(std::hypot(up.a, up.b) * apart *
                           (opening > 0 ? scaleAtZoom(opening) : cloud->getScale()) * 4096) /
                4096;
            const AffineTransform seen = floor ? floor->nodeToWorldTransform() : AffineTransform();
            floorToScreen = std::hypot(seen.a, seen.b) * apart;
        }
        columns.push_back({top, top + Point(0, kHomeLift * picture.height * scale), 0, 0});
        onFloor.push_back(floorTop);
        machineTall.push_back(std::max(0.0f, floorTop.y - floorBottom.y));
    }
    auto columnOf = [&](Point top, float tall, float cloudScale) {
        const float height = picture.height * cloudScale, unit = height * kPulseLargest;
        const Point home = top + Point(0, kHomeLift * height);
        return Column{top, home, std::max(0.0f, kHomeLift * height + tall),
                      std::max(0.0f, kHighestInClouds * unit - kHomeLift * height)};
    };
    std::vector<Point> relative;
    for (const Point& top : onFloor) {
        const Point d = top - onFloor.front();
        relative.emplace_back(std::round(d.x * floorToScreen * 8) / 8,
                              std::round(d.y * floorToScreen * 8) / 8);
    }
    if (relative != tiers.anchors || openingScale != tiers.scale ||
        tiers.lifts.size() != clouds.size()) {
        std::vector<Column> fromTheFloor;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            Column c = columnOf(relative[i], machineTall[i] * floorToScreen, openingScale);
            c.sink = std::round(c.sink * 8) / 8;
            c.climb = std::round(c.climb * 8) / 8;
            fromTheFloor.push_back(c);
        }
        std::vector<Rect> bands;
        for (const Rect& band : ownBands) {
            bands.emplace_back(band.origin.x * openingScale, band.origin.y * openingScale,
                               band.size.width * openingScale, band.size.height * openingScale);
        }
        const float height = picture.height * openingScale;
        tiers.lifts = findTiers(fromTheFloor, bands, height * kPulseLargest, height,
                                stemPuffWidth(picture.width * openingScale));
        tiers.anchors = std::move(relative);
        tiers.scale = openingScale;
    }
    // At the zoom shown: each tier as many cloud heights up, within its column; the top bar
    // pushes clouds down their columns.
    std::vector<Rect> boxes;
    std::vector<float> lifts, most;
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        columns[i] = columnOf(columns[i].top, machineTall[i] * floorToScreen / apart, scale);
        const float lift = std::clamp(tiers.scale > 0 ? tiers.lifts[i] * scale / tiers.scale : 0.0f,
                                      -columns[i].sink, columns[i].climb);
        lifts.push_back(lift);
        std::vector<Rect> at;
        for (const Rect& band : ownBands) {
            at.emplace_back(columns[i].home.x + band.origin.x * scale,
                            columns[i].home.y + lift + band.origin.y * scale,
                            band.size.width * scale, band.size.height * scale);
        }
        boxes.push_back(boxAround(at));
        most.push_back(std::max(0.0f, lift + columns[i].sink));
    }
    const std::vector<float> down = pushesDown(boxes, most, ceilingOf(room));
    // Every cloud to its place, on a whole pixel of the screen: small words drawn a part of a
    // pixel off lose their thin strokes.
    const float height = picture.height * scale;
    const float puffWidth = stemPuffWidth(picture.width * scale);
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        MachineCloud& cloud = *clouds[i];
        const Point want = columns[i].home + Point(0, lifts[i] - down[i]);
        const Point at(std::round(want.x * pixels) / pixels, std::round(want.y * pixels) / pixels);
        if (const Node* parent = cloud.getParent()) {
            const Point there = parent->convertToNodeSpace(at);
            if (std::hypot(there.x - cloud.getPosition().x, there.y - cloud.getPosition().y) >
                1e-4f)
                cloud.setPosition(there);
        }
        cloud.offHome_ = at - columns[i].home;
        cloud.growStem(columns[i].top, at, height, puffWidth);
    }
}

void MachineCloud::growStem(Point top, Point at, float pictureHeight, float puffWidth) {
    // The puffs from the machine's top up to the cloud's foot, on the screen.
    std::vector<Point> puffs;
    const float foot = at.y - pictureHeight / 2;
    const float rimHeight = puffWidth * kPuffRim * puffAspect();
    if (foot > top.y + kTouches) {
        const float reach = foot - top.y;
        const int count = std::min(kMostPuffs, int(std::ceil(reach / (kPuffStep * rimHeight))) + 1);
        for (int k = 0; k < count; ++k)
            puffs.emplace_back(top.x, top.y + reach * float(k) / float(std::max(1, count - 1)));
    }
    if (puffs.empty() && stem_.empty()) return;
    const float key = puffs.empty() ? 0.0f : std::round((foot - top.y) * 8) / 8 + puffWidth;
    if (key == stemFor_ && puffs.size() * 2 == stem_.size()) return;
    stemFor_ = key;
    for (const auto& puff : stem_) puff->removeFromParent();
    stem_.clear();
    const AffineTransform toWorld = nodeToWorldTransform();
    const float scale = std::hypot(toWorld.a, toWorld.b);
    if (scale <= 0) return;
    for (const Point& p : puffs) {
        const Point here = convertToNodeSpace(p);
        for (const bool rim : {true, false}) {
            auto puff = Sprite::createWithFile(resourceImage("pop-up-cloud.png"));
            if (!puff || puff->getContentSize().width <= 0) continue;
            puff->setScale((rim ? kPuffRim : 1.0f) * puffWidth /
                           (puff->getContentSize().width * scale));
            puff->setPosition(here);
            if (rim) puff->setColor(kPuffRimColor);
            addChild(puff, rim ? kStemZ - 1 : kStemZ);
            stem_.push_back(std::move(puff));
        }
    }
}

Point MachineCloud::machineTop() const {
    const Node* parent = getParent();
    const Point anchor = anchorOnPicture();
    return parent ? parent->convertToWorldSpace(anchor) : anchor;
}

Rect MachineCloud::pictureBox() const {
    // At its pulse's smallest: the tail reaches what lies in it whatever the pulse.
    const Size size = cloudPictureSize();
    const float w = size.width / kPulseLargest, h = size.height / kPulseLargest;
    return nodeToWorldTransform().apply(Rect(-w / 2, -h / 2, w, h));
}

Point MachineCloud::anchorOnPicture() const {
    if (!anchorRead_) {
        anchorRead_ = true;
        if (auto machine = machine_.lock()) {
            const auto [top, bottom] = drawnTopOf(static_cast<Machine&>(*machine));
            anchor_ = top;
            pictureBottom_ = bottom;
        }
    }
    return anchor_;
}

Point MachineCloud::offHome() const {
    return offHome_;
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
            if (std::find(stem_.begin(), stem_.end(), child) == stem_.end()) gather(*child);
        }
    };
    gather(*this);
    return boxAround(boxes);
}

}  // namespace boutique
