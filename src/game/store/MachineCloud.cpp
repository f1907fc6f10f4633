#include "game/store/MachineCloud.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <span>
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
// The middle of the words on the cloud's body, a little right of the picture's middle (clear of
// the bumps at its upper left), as a part of the picture's width.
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
// as parts of its width. Its body is round; its tail hangs under its middle.
struct Band {
    float top, bottom, left, right;
};
constexpr std::array<Band, 6> kCloudBands{{{0.0f, 0.17f, 0.19f, 0.9f},
                                           {0.17f, 0.34f, 0.11f, 0.96f},
                                           {0.34f, 0.67f, 0.02f, 0.97f},
                                           {0.67f, 0.79f, 0.04f, 0.89f},
                                           {0.79f, 0.86f, 0.2f, 0.72f},
                                           {0.86f, 1.0f, 0.42f, 0.58f}}};
// Where every cloud says what it says (its word, sign and price, its bar, the picture of what
// its machine makes): a box across the middle of its body, as parts of its picture's width and
// height about its middle.
constexpr float kSaysLeft = -0.46f;
constexpr float kSaysWidth = 0.93f;
constexpr float kSaysBottom = -0.23f;
constexpr float kSaysHeight = 0.6f;
// What a cloud says keeps this part of its width clear of the clouds before it: their bands
// only nearly follow their outlines.
constexpr float kSaysMargin = 0.04f;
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
    std::shared_ptr<Node> pulsing;
    switch (state) {
        case Machine::kIdle:
            pulsing = buildIdle(machine);
            break;
        case Machine::kProducing:
            if (neighbour) {
                if (helpAllowed) pulsing = addButton("pop-up-cloud-help.png", &Machine::helpFriend);
            } else {
                // A bar alone, on its machine's top.
                addBar(Point(), 0);
                barOnly_ = true;
            }
            break;
        case Machine::kReady:
            pulsing = buildReady();
            break;
        case Machine::kBroken:
            pulsing = buildBroken(machine);
            break;
        case Machine::kRepairing:
            buildRepairing();
            break;
        default:
            break;
    }
    if (pulsing) pulse(*pulsing);
}

std::shared_ptr<Node> MachineCloud::buildIdle(Machine& machine) {
    // The idle cloud shows what the machine makes.
    auto record = machine.machineItemObject();
    return addButton(idleCloudImage(record ? record->merchClass() : kMerchClassTops),
                     &Machine::openMachineMenu);
}

std::shared_ptr<Node> MachineCloud::buildReady() {
    auto cloud = addButton("pop-up-cloud-finished.png", &Machine::merchReady);
    text_ = "READY";
    // On the cloud itself, in ink on the cloud's gold, in the room above its tick: the clouds of
    // the machines in front of this one are drawn over its lower corners, never over its top.
    auto ready = MultilineBitmapFontLabel::addToNode(
        *this, "READY", font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"),
        Point(), 0, MultilineBitmapFontLabel::kCenter, kWordZ);
    if (!ready || !cloud) return cloud;
    ready->setColor(kInkText);
    // Within the cloud's body between its bumps at the top, the tick under it.
    const Size size = cloud->getContentSize();
    ready->setPosition(Point(kBodyMiddle * size.width, kReadyHeight * size.height));
    const Size drawn = ready->getContentSize();
    if (drawn.width > 0 && drawn.height > 0)
        ready->setScale(std::min({1.0f, kReadyWidth * size.width / drawn.width,
                                  kReadyTall * size.height / drawn.height}));
    return cloud;
}

std::shared_ptr<Node> MachineCloud::buildBroken(Machine& machine) {
    auto pulsing = addButton("pop-up-cloud.png", &Machine::startRepairing);
    text_ = "FIX";
    // All of it in the cloud's body, above its tail and clear of its bumps: the red sign bearing
    // its word over the middle, the price in coins under it. The clouds of the machines beside
    // this one reach only the cloud's lower corners.
    const Size cloud = pulsing ? pulsing->getContentSize() : Size();
    if (auto sign = Sprite::createWithFile(resourceImage("fix_button.png"))) {
        sign->setPosition(Point(kBodyMiddle * cloud.width, kSignHeight * cloud.height));
        // Over half the cloud's width: its word reads where the floor is seen whole and the
        // cloud is drawn small.
        if (sign->getContentSize().width > 0)
            sign->setScale(kSignWidth * cloud.width / sign->getContentSize().width);
        addChild(sign, kWordZ);
        const Size plate = sign->getContentSize();
        // The word fills the sign, so that it reads at the cloud's size on the floor: drawn from
        // the large font on every screen, whose strokes stay whole when the cloud is shrunk for
        // a floor seen whole.
        if (auto word =
                MultilineBitmapFontLabel::addToNode(*sign, "FIX", "Myriad_Pro_White_Bold_24.fnt",
                                                    Point(plate.width / 2, plate.height / 2), 0,
                                                    MultilineBitmapFontLabel::kCenter, kWordZ)) {
            const Size drawn = word->getContentSize();
            if (drawn.width > 0 && drawn.height > 0)
                word->setScale(
                    std::min(0.8f * plate.width / drawn.width, 0.9f * plate.height / drawn.height));
        }
    }
    // The coin and the price side by side, the pair centred under the sign.
    auto price = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
        std::to_string(machine.repairPrice()),
        font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"), 0,
        MultilineBitmapFontLabel::kLeft);
    auto coin = Sprite::createWithFile(resourceImage("coin_progress.png"));
    if (!price || !coin) return pulsing;
    const float y = kPriceHeight * cloud.height;
    const float gap = 2 * ScreenProfile::getFontScaleFactor();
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
    return pulsing;
}

void MachineCloud::buildRepairing() {
    // The plain cloud, still: a repair under way asks nothing of the player. Its word over its
    // bar, both on the cloud's white body, clear of its outline.
    auto cloud = addButton("pop-up-cloud.png", &Machine::startRepairing);
    text_ = "FIXING";
    const Size size = cloud ? cloud->getContentSize() : Size();
    if (auto word = MultilineBitmapFontLabel::addToNode(
            *this, "FIXING", font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
            Point(kFixingMiddle * size.width, kFixingHeight * size.height), 0,
            MultilineBitmapFontLabel::kCenter, kWordZ)) {
        // In ink on the white cloud: the font's white is lost on it and on the wall.
        word->setColor(kInkText);
        word_ = word;
    }
    addBar(Point(0, kRepairBarHeight * size.height), Machine::kCloudZ,
           kRepairBarWidth * size.width);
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
    return TransparentMenuItem::drawsAt(*this, worldPoint);
}

namespace {

// A rectangle's edges, worked out here: the layout reads them many times a frame. The
// rectangles here never have a negative size.
inline float left(const Rect& r) {
    return r.origin.x;
}
inline float right(const Rect& r) {
    return r.origin.x + r.size.width;
}
inline float bottom(const Rect& r) {
    return r.origin.y;
}
inline float top(const Rect& r) {
    return r.origin.y + r.size.height;
}

float overlapArea(const Rect& a, const Rect& b) {
    const float wide = std::min(right(a), right(b)) - std::max(left(a), left(b));
    const float tall = std::min(top(a), top(b)) - std::max(bottom(a), bottom(b));
    return wide > 0 && tall > 0 ? wide * tall : 0.0f;
}

Rect boxAround(std::span<const Rect> boxes) {
    if (boxes.empty()) return Rect();
    float x0 = left(boxes[0]), x1 = right(boxes[0]);
    float y0 = bottom(boxes[0]), y1 = top(boxes[0]);
    for (const Rect& r : boxes) {
        x0 = std::min(x0, left(r));
        x1 = std::max(x1, right(r));
        y0 = std::min(y0, bottom(r));
        y1 = std::max(y1, top(r));
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect movedBy(Rect r, Point by) {
    r.origin = r.origin + by;
    return r;
}

Rect scaledBy(const Rect& r, float by) {
    return Rect(r.origin.x * by, r.origin.y * by, r.size.width * by, r.size.height * by);
}

Rect grownBy(const Rect& r, float by) {
    return Rect(r.origin - Point(by, by), Size(r.size.width + 2 * by, r.size.height + 2 * by));
}

std::uint64_t layOutsSoFar = 0;

// The cloud's home stands this part of its picture's height above its machine's drawn top:
// the tip of the tail under its middle just reaches the top.
constexpr float kHomeLift = 0.48f;
// The highest a cloud stands: two clouds above its home.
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

// What a cloud takes of the screen and what it says there, in its own points about its middle
// at its pulse's largest, and how far its foot (its tail's tip, a bar's lower edge) lies below
// its middle. A cloud takes the bands its picture draws and says what it says (its word, sign,
// price and bar, or the picture of what its machine makes) across the middle of its body; a bar
// alone takes and says only itself. Every cloud is taken at the size of the largest, whatever
// it shows, so that a machine changing between its clouds moves no other.
struct Shape {
    std::vector<Rect> takes;
    Rect says;
    float foot = 0;
};

Shape shapeOfCloud(Size size) {
    const float w = size.width * kPulseLargest, h = size.height * kPulseLargest;
    Shape shape;
    for (const Band& band : kCloudBands) {
        shape.takes.emplace_back(-w / 2 + band.left * w, h / 2 - band.bottom * h,
                                 (band.right - band.left) * w, (band.bottom - band.top) * h);
    }
    shape.says = Rect(kSaysLeft * w, kSaysBottom * h, kSaysWidth * w, kSaysHeight * h);
    shape.foot = kHomeLift * size.height;
    return shape;
}

// The cloud's shape for its picture's size, made once for each size.
const Shape& cloudShape(Size size) {
    static Size made;
    static Shape shape;
    if (!(size == made) || shape.takes.empty()) {
        made = size;
        shape = shapeOfCloud(size);
    }
    return shape;
}

// A bar alone is `bar` large (a cloud: none), any other cloud `cloud`.
Shape shapeOf(Size bar, const Shape& cloud) {
    if (bar.width <= 0 || bar.height <= 0) return cloud;
    const Rect box(-bar.width / 2, -bar.height / 2, bar.width, bar.height);
    return Shape{{box}, box, bar.height / 2};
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

// A cloud whose foot stands no more than this above its machine's top (screen points) touches
// it: no stem.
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

// A stem on the screen, from its machine's top up to its cloud's foot: as many puffs as touch
// over that height (none when the cloud reaches its machine), each `wide` with its rim, the
// highest just under the foot (the tail would hide one on it), `reach` above the lowest.
struct Stem {
    Point top;
    float reach = 0;
    float wide = 0;
    int puffs = 0;
    float aspect = 0;

    Stem(Point machineTop, float foot, float puffWidth, float puffAspect)
        : top(machineTop), wide(puffWidth * kPuffRim), aspect(puffAspect) {
        const float height = foot - machineTop.y, tall = wide * aspect;
        if (height <= kTouches) return;
        reach = height - std::min(tall / 2, height / 2);
        puffs = std::min(kMostPuffs, int(std::ceil(reach / (kPuffStep * tall))) + 1);
    }
    Point puff(int k) const {
        return top + Point(0, reach * float(k) / float(std::max(1, puffs - 1)));
    }
    Rect box() const {
        const float tall = wide * aspect;
        return Rect(top.x - wide / 2, top.y - tall / 2, wide, reach + tall);
    }
};

// A cloud's column on the screen at one scale: where it may stand and what it says there.
struct Column {
    Point top;     // the machine's drawn top
    Point home;    // the cloud's middle at home
    float foot;    // its foot below its middle
    float lowest;  // the lowest its middle goes: the bottom of its machine's picture
    float climb;   // how far above home it goes: two clouds
    Rect says;     // what it says, about its middle

    // For a cloud `tall` high on the screen (its picture's height at its scale).
    Column(Point machineTop, float bottom, const Shape& shape, float scale, float tall)
        : top(machineTop),
          home(machineTop + Point(0, shape.foot * scale)),
          foot(shape.foot * scale),
          lowest(bottom),
          climb(kHighestInClouds * tall),
          says(scaledBy(shape.says, scale)) {}
};

// Each cloud's lift above its home, from the floor alone: the front machine's cloud first (the
// last drawn), each at the lowest whole step up its column at which what it says meets nothing
// placed before it (a cloud, a stem), else where it meets least. Those behind are drawn under
// those in front, so what a cloud takes may lie over the clouds placed after it.
std::vector<float> liftsFor(const std::vector<Column>& columns,
                            const std::vector<std::vector<Rect>>& takes, float step,
                            float puffWidth) {
    const float aspect = puffAspect();
    std::vector<float> lifts(columns.size(), 0.0f);
    std::vector<Rect> placed;
    for (std::size_t n = columns.size(); n-- > 0;) {
        const Column& c = columns[n];
        // A step of nothing (a floor not drawn yet) leaves every cloud home.
        const int steps = step > 0 ? int(c.climb / step) : 0;
        float best = 0, least = -1;
        for (int k = 0; k <= steps; ++k) {
            const float lift = std::round(float(k) * step * 8) / 8;
            const Rect says = grownBy(movedBy(c.says, c.home + Point(0, lift)),
                                      kClearance + kSaysMargin * c.says.size.width);
            float meets = 0;
            for (const Rect& other : placed) meets += overlapArea(says, other);
            if (least < 0 || meets < least) {
                least = meets;
                best = lift;
            }
            if (meets <= 0) break;
        }
        lifts[n] = best;
        for (const Rect& r : takes[n]) placed.push_back(movedBy(r, c.home + Point(0, best)));
        if (const Stem stem(c.top, c.home.y + best - c.foot, puffWidth, aspect); stem.puffs > 0)
            placed.push_back(stem.box());
    }
    return lifts;
}

// How far the HUD pushes a cloud down its column: what it says (`says`, on the screen where it
// stands unpushed) goes under every piece of the screen's upper half, no further than `most`,
// and stops on the pieces of its lower half. A piece of the upper half holds all of the screen
// above it: a cloud is never kept between it and the top, to drop past it with a jump when the
// view moves. Beside a piece its lower edge goes on a little, rising a point for each point
// out, as far out as what the cloud says is tall: a cloud coming in under a side piece starts
// down as the piece comes near.
// The first `barPieces` pieces are the top bar's: `byTheBar` is set to how far they alone push
// it.
float pushDown(const Rect& says, const std::vector<Rect>& pieces, float middle, float most,
               std::size_t barPieces, float& byTheBar) {
    const float shoulder = says.size.height;
    float need = 0, bar = 0, room = most;
    for (std::size_t n = 0; n < pieces.size(); ++n) {
        const Rect& piece = pieces[n];
        const float out = std::max(left(piece) - right(says), left(says) - right(piece));
        if (bottom(piece) + piece.size.height / 2 >= middle) {
            if (out < shoulder) {
                need = std::max(need, top(says) + kClearance - bottom(piece) - std::max(0.0f, out));
                if (n < barPieces) bar = need;
            }
        } else if (out < 0) {
            room = std::min(room, std::max(0.0f, bottom(says) - kClearance - top(piece)));
        }
    }
    byTheBar = std::max(0.0f, std::min(bar, room));
    return std::max(0.0f, std::min(need, room));
}

// A piece of the HUD within this of the screen's top lies along it: the top bar.
constexpr float kAlongTheTop = 8.0f;

// A cloud on the screen before the HUD's push: its column, its place, what it says and takes
// there, how far the HUD pushes it down (and the top bar alone), and how far it may go.
struct Placing {
    Column column;
    Point at;
    Rect says;
    std::array<Rect, kCloudBands.size()> takes;
    std::size_t bands = 0;
    Rect body;  // the box around what it takes
    float down = 0;
    float byTheBar = 0;
    float most = 0;
};

// How far `upper`, standing over `lower`, comes down before what it says meets what `lower`
// takes, a point further for each point they stand apart sideways.
float roomBetween(const Placing& upper, const Placing& lower) {
    const Rect says = grownBy(upper.says, kClearance);
    float room = std::numeric_limits<float>::max();
    for (std::size_t n = 0; n < lower.bands; ++n) {
        const Rect& r = lower.takes[n];
        const float out = std::max(left(r) - right(says), left(says) - right(r));
        room = std::min(room, std::max(0.0f, bottom(says) - top(r)) + std::max(0.0f, out));
    }
    return room;
}

// Whether what `upper` takes meets what `lower` says, each where it is pushed to.
bool covers(const Placing& upper, const Placing& lower) {
    const Rect says = movedBy(lower.says, Point(0, -lower.down));
    if (overlapArea(movedBy(upper.body, Point(0, -upper.down)), says) <= 0) return false;
    for (std::size_t n = 0; n < upper.bands; ++n)
        if (overlapArea(movedBy(upper.takes[n], Point(0, -upper.down)), says) > 0) return true;
    return false;
}

// A cloud the top bar pushes down pushes down in their columns the clouds it stands over, as
// far as it comes down onto them, each at most to the bottom of its own machine's picture:
// what it says keeps as clear of them as the floor left it. Sets which clouds are drawn over
// the others (`over`): the pushed ones and those they come down onto, in their order among
// themselves.
void carryPushesDown(std::vector<Placing>& placings, std::vector<bool>& over) {
    over.assign(placings.size(), false);
    // Nothing pushed by the top bar: nothing to carry, and only the pushed ones go over.
    if (std::none_of(placings.begin(), placings.end(),
                     [](const Placing& p) { return p.byTheBar > 0; })) {
        for (std::size_t i = 0; i < placings.size(); ++i) over[i] = placings[i].down > 0;
        return;
    }
    std::vector<std::size_t> order(placings.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return placings[a].at.y > placings[b].at.y;
    });
    std::vector<std::size_t> pushed;
    for (const std::size_t j : order) {
        Placing& lower = placings[j];
        for (const std::size_t k : pushed) {
            const Placing& upper = placings[k];
            if (upper.at.y <= lower.at.y || upper.byTheBar <= lower.down) continue;
            // The room is at least what lies between what it says and the box of what the
            // other takes.
            const Rect says = grownBy(upper.says, kClearance);
            const float apart =
                std::max(0.0f, bottom(says) - top(lower.body)) +
                std::max({0.0f, left(lower.body) - right(says), left(says) - right(lower.body)});
            if (upper.byTheBar - apart <= lower.down) continue;
            lower.down = std::max(lower.down,
                                  std::min(lower.most, upper.byTheBar - roomBetween(upper, lower)));
        }
        bool met = lower.down > 0;
        for (std::size_t n = 0; n < pushed.size() && !met; ++n)
            met = covers(placings[pushed[n]], lower);
        if (met) {
            over[j] = true;
            pushed.push_back(j);
        }
    }
}

}  // namespace

std::uint64_t MachineCloud::layOuts() {
    return layOutsSoFar;
}

struct MachineCloud::Sighting {
    std::vector<Point> tops;     // each machine's drawn top on the screen
    std::vector<float> bottoms;  // the bottom of each machine's picture there
    std::vector<Size> bars;      // each bar alone's size in its cloud's points (a cloud: none)
    std::vector<AffineTransform> ups;  // from each cloud's parent to the screen
    float scale = 0;                   // a cloud's scale on the screen
    Tiers floor;                       // the floor alone, its lifts not found yet
};

MachineCloud::Sighting MachineCloud::sight(const std::vector<MachineCloud*>& clouds,
                                           const Room& room) {
    const float zoom = room.zoom, opening = room.openingZoom > 0 ? room.openingZoom : zoom;
    const float apart = zoom > 0 && opening > 0 ? opening / zoom : 1.0f;
    Sighting seen;
    seen.tops.reserve(clouds.size());
    seen.bottoms.reserve(clouds.size());
    seen.bars.reserve(clouds.size());
    seen.ups.reserve(clouds.size());
    seen.floor.anchors.reserve(clouds.size());
    seen.floor.tall.reserve(clouds.size());
    seen.floor.bars.reserve(clouds.size());
    float floorToScreen = 0;
    Point first;
    // The floor's own way to the screen, found once for each floor (the machines of a layout
    // stand on one).
    const Node* lastFloor = nullptr;
    AffineTransform floorShown;
    for (MachineCloud* c : clouds) {
        // At the zoom's size now, though the floor has not stepped since the zoom changed.
        if (zoom > 0 && c->getScale() != scaleAtZoom(zoom)) c->followZoom(zoom);
        const Node* parent = c->getParent();
        const Point onPicture = c->anchorOnPicture();
        // Up from the picture to the floor the machine stands on.
        AffineTransform toFloor;
        const auto machine = c->machine_.lock();
        const Node* floor = parent;
        for (const Node* n = parent; n && machine && n != machine->getParent();
             n = n->getParent()) {
            toFloor = toFloor.concat(n->nodeToParentTransform());
            floor = n->getParent();
        }
        if (floor && floor != lastFloor) {
            lastFloor = floor;
            floorShown = floor->nodeToWorldTransform();
        }
        const AffineTransform up = floor ? toFloor.concat(floorShown) : AffineTransform();
        seen.ups.push_back(up);
        const Point floorTop = toFloor.apply(onPicture);
        const float floorBottom = toFloor.apply(Point(onPicture.x, c->pictureBottom_)).y;
        if (seen.tops.empty()) {
            seen.scale = std::hypot(up.a, up.b) * c->getScale();
            seen.floor.scale =
                std::round(std::hypot(up.a, up.b) * apart *
                           (opening > 0 ? scaleAtZoom(opening) : c->getScale()) * 4096) /
                4096;
            floorToScreen = floor ? std::hypot(floorShown.a, floorShown.b) * apart : apart;
            first = floorTop;
        }
        seen.tops.push_back(up.apply(onPicture));
        seen.bottoms.push_back(up.apply(Point(onPicture.x, c->pictureBottom_)).y);
        // On the floor, at the opening zoom's screen points, to an eighth of a point: the tiers
        // stay found while the floor does not change.
        const Point d = (floorTop - first) * floorToScreen;
        seen.floor.anchors.emplace_back(std::round(d.x * 8) / 8, std::round(d.y * 8) / 8);
        seen.floor.tall.push_back(std::round((floorTop.y - floorBottom) * floorToScreen * 8) / 8);
        seen.floor.bars.push_back(c->barOnly_);
        seen.bars.push_back(c->barOnly_ ? c->barSize_ : Size());
    }
    return seen;
}

void MachineCloud::findTiers(const Sighting& seen, Tiers& tiers) {
    const Tiers& floor = seen.floor;
    if (floor.anchors == tiers.anchors && floor.tall == tiers.tall && floor.bars == tiers.bars &&
        floor.scale == tiers.scale && tiers.lifts.size() == floor.anchors.size())
        return;
    tiers = floor;
    const float scale = floor.scale;
    const Size picture = cloudPictureSize();
    const Shape& cloud = cloudShape(picture);
    std::vector<Column> columns;
    std::vector<std::vector<Rect>> takes;
    for (std::size_t i = 0; i < floor.anchors.size(); ++i) {
        const Shape shape = shapeOf(seen.bars[i], cloud);
        columns.emplace_back(floor.anchors[i], floor.anchors[i].y - floor.tall[i], shape, scale,
                             picture.height * scale);
        takes.emplace_back();
        for (const Rect& r : shape.takes) takes.back().push_back(scaledBy(r, scale));
    }
    tiers.lifts = liftsFor(columns, takes, picture.height * kPulseLargest * scale / kStepsPerCloud,
                           stemPuffWidth(picture.width * scale));
}

void MachineCloud::layOut(const std::vector<MachineCloud*>& clouds, const Room& room,
                          Tiers& tiers) {
    ++layOutsSoFar;
    if (clouds.empty()) return;
    const Sighting seen = sight(clouds, room);
    findTiers(seen, tiers);
    // Every piece of the HUD, and the screen's top: what a cloud says is pushed down clear. The
    // top bar's pieces (the screen's top with them) come first. Laid out at every frame the
    // view moves: the lists keep their room from frame to frame.
    static thread_local std::vector<Rect> pieces;
    static thread_local std::vector<Placing> placings;
    static thread_local std::vector<bool> over;
    const Rect& screen = room.screen;
    pieces.assign(1, Rect(screen.minX() - screen.size.width, screen.maxY(), 3 * screen.size.width,
                          screen.size.height));
    for (const Rect& piece : room.hud)
        if (piece.maxY() >= screen.maxY() - kAlongTheTop) pieces.push_back(piece);
    const std::size_t barPieces = pieces.size();
    for (const Rect& piece : room.hud)
        if (piece.maxY() < screen.maxY() - kAlongTheTop) pieces.push_back(piece);
    const float middle = screen.minY() + screen.size.height / 2;
    const Size picture = cloudPictureSize();
    const Shape& shape = cloudShape(picture);
    const float tall = picture.height * seen.scale;
    placings.clear();
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        const bool bar = seen.bars[i].width > 0 && seen.bars[i].height > 0;
        const Shape own = bar ? shapeOf(seen.bars[i], shape) : Shape();
        const Shape& its = bar ? own : shape;
        Placing& p = placings.emplace_back(Placing{
            Column(seen.tops[i], seen.bottoms[i], its, seen.scale, tall), {}, {}, {}, 0, {}});
        // Each tier as many of its own heights up at the zoom shown.
        const float lift =
            std::clamp(tiers.scale > 0 ? tiers.lifts[i] * seen.scale / tiers.scale : 0.0f, 0.0f,
                       p.column.climb);
        p.at = p.column.home + Point(0, lift);
        p.says = movedBy(p.column.says, p.at);
        for (const Rect& r : its.takes) {
            if (p.bands == p.takes.size()) break;
            p.takes[p.bands++] = movedBy(scaledBy(r, seen.scale), p.at);
        }
        p.body = boxAround({p.takes.begin(), p.takes.begin() + std::ptrdiff_t(p.bands)});
        p.most = std::max(0.0f, p.at.y - p.column.lowest);
        p.down = pushDown(p.says, pieces, middle, p.most, barPieces, p.byTheBar);
    }
    carryPushesDown(placings, over);
    const float pixels = Director::get().getContentScaleFactor();
    const float puffWidth = stemPuffWidth(picture.width * seen.scale);
    const float aspect = puffAspect();
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        MachineCloud& cloud = *clouds[i];
        const Placing& p = placings[i];
        const Point want = p.at - Point(0, p.down);
        // On a whole pixel of the screen: small words drawn a part of a pixel off lose their
        // thin strokes.
        const Point at(std::round(want.x * pixels) / pixels, std::round(want.y * pixels) / pixels);
        if (cloud.getParent()) {
            const Point there = seen.ups[i].inverted().apply(at);
            if (std::hypot(there.x - cloud.getPosition().x, there.y - cloud.getPosition().y) >
                1e-4f)
                cloud.setPosition(there);
        }
        cloud.offHome_ = at - p.column.home;
        // Pushed by the HUD, or under one that is: over the clouds it meets there, the clouds
        // pushed together keeping their order among themselves.
        cloud.setDrawnLastOver(over[i]);
        // Up to the foot of the cloud at its pulse's largest: its tail hides no puff.
        cloud.growStem(p.column.top, at.y - p.column.foot * (cloud.barOnly_ ? 1 : kPulseLargest),
                       puffWidth, aspect, at, seen.scale);
    }
}

void MachineCloud::growStem(Point top, float foot, float puffWidth, float aspect, Point at,
                            float scale) {
    const Stem stem(top, foot, puffWidth, aspect);
    const std::size_t want = 2 * std::size_t(stem.puffs);
    if (want == 0 && stem_.empty()) return;
    const std::array<float, 3> key{std::round(stem.reach * 8) / 8, puffWidth, scale};
    if (key == stemFor_ && want == stem_.size()) return;
    stemFor_ = key;
    // The puffs there already are moved: a pinch reshapes the stem at every frame.
    while (stem_.size() > want) {
        stem_.back()->removeFromParent();
        stem_.pop_back();
    }
    while (stem_.size() < want) {
        const bool rim = stem_.size() % 2 == 0;
        auto puff = Sprite::createWithFile(resourceImage("pop-up-cloud.png"));
        if (!puff || puff->getContentSize().width <= 0) return;
        if (rim) puff->setColor(kPuffRimColor);
        addChild(puff, rim ? kStemZ - 1 : kStemZ);
        stem_.push_back(std::move(puff));
    }
    if (scale <= 0) return;
    for (std::size_t n = 0; n < stem_.size(); ++n) {
        Node& puff = *stem_[n];
        const bool rim = n % 2 == 0;
        puff.setScale((rim ? kPuffRim : 1.0f) * puffWidth / (puff.getContentSize().width * scale));
        puff.setPosition((stem.puff(int(n / 2)) - at) * (1 / scale));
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
    // What the bar draws, its frame with it, in the cloud's points.
    for (const Node* part :
         {static_cast<const Node*>(background.get()), static_cast<const Node*>(timer_.get())}) {
        if (!part) continue;
        barSize_.width = std::max(barSize_.width, part->getContentSize().width * scale);
        barSize_.height = std::max(barSize_.height, part->getContentSize().height * scale);
    }
    if (timer_) {
        timer_->setType(ProgressTimer::Type::HorizontalBarLR);
        timer_->setPercentage(0);
        timer_->setPosition(at);
        timer_->setScale(scale);
        addChild(timer_, z);
    }
}

void MachineCloud::pulse(Node& node) {
    auto grow = EaseInOut::create(ScaleTo::create(1.0f, kPulseGreatest), 2.0f);
    auto shrink = EaseInOut::create(ScaleTo::create(1.0f, kPulseSmallest), 2.0f);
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
