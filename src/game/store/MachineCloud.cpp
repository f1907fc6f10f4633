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
// Down to the foot of a done cloud's tick, which is what it says as much as its word.
constexpr float kSaysBottom = -0.27f;
constexpr float kSaysHeight = 0.64f;
// What a cloud says keeps this part of its width clear of the clouds before it: their bands
// only nearly follow their outlines.
constexpr float kSaysMargin = 0.04f;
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

// Read from the corners here rather than through `Rect`'s edges, which are calls of their own:
// the search for the clouds' places asks this tens of thousands of times.
float overlapArea(const Rect& a, const Rect& b) {
    const float ax = a.origin.x + a.size.width, ay = a.origin.y + a.size.height;
    const float bx = b.origin.x + b.size.width, by = b.origin.y + b.size.height;
    const float wide = std::min(std::max(a.origin.x, ax), std::max(b.origin.x, bx)) -
                       std::max(std::min(a.origin.x, ax), std::min(b.origin.x, bx));
    const float tall = std::min(std::max(a.origin.y, ay), std::max(b.origin.y, by)) -
                       std::max(std::min(a.origin.y, ay), std::min(b.origin.y, by));
    return wide > 0 && tall > 0 ? wide * tall : 0.0f;
}

Rect boxAround(std::span<const Rect> boxes) {
    if (boxes.empty()) return Rect();
    float x0 = boxes[0].minX(), x1 = boxes[0].maxX();
    float y0 = boxes[0].minY(), y1 = boxes[0].maxY();
    for (const Rect& r : boxes) {
        x0 = std::min(x0, r.minX());
        x1 = std::max(x1, r.maxX());
        y0 = std::min(y0, r.minY());
        y1 = std::max(y1, r.maxY());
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
// The places a cloud may take in its column, this many to a cloud's height up it, and this many
// times more finely down it (a cloud goes down no further than it must).
constexpr int kStepsPerCloud = 16;
constexpr float kFinerDown = 4;
// A point down its column counts for this many points up: a cloud lower than home hides
// its machine.
constexpr float kDownCost = 2.0f;
// The search's rounds over the whole floor, each cloud moved to its best place given the
// others: it stops sooner once a round moves none.
constexpr int kSearchRounds = 8;
// How many floors' places a layout remembers.
constexpr std::size_t kFloorsRemembered = 8;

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
    const float w = size.width * MachineCloud::kPulseGreatest,
                h = size.height * MachineCloud::kPulseGreatest;
    Shape shape;
    for (const Band& band : kCloudBands) {
        shape.takes.emplace_back(-w / 2 + band.left * w, h / 2 - band.bottom * h,
                                 (band.right - band.left) * w, (band.bottom - band.top) * h);
    }
    shape.says = Rect(kSaysLeft * w, kSaysBottom * h, kSaysWidth * w, kSaysHeight * h);
    shape.foot = kHomeLift * size.height;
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

// How far the HUD pushes a cloud down its column: each piece over what it says (`says`, on the
// screen where it stands unpushed) by as far as the piece has come in over it from the side it
// is least far in from: from below, the least that takes what it says under the piece; from the
// left or the right, a point for each point it has come in; from above (what it says coming
// down onto the piece), as far as it has come in, which its way back down out of the piece
// undoes point by point. So the cloud moves with every piece point for point and never jumps.
// No further than `most`.
float pushDown(const Rect& says, std::span<const Rect> pieces, float most) {
    const Rect clear = grownBy(says, kClearance);
    float down = 0;
    for (const Rect& piece : pieces) {
        if (overlapArea(clear, piece) <= 0) continue;
        down = std::max(down, std::min({clear.maxY() - piece.minY(), piece.maxY() - clear.minY(),
                                        piece.maxX() - clear.minX(), clear.maxX() - piece.minX()}));
    }
    return std::clamp(down, 0.0f, std::max(0.0f, most));
}

// Pieces of the HUD side by side as tall as each other, each within this of the next (points),
// push as one: what a cloud says under two of them is under them as it is under one.
constexpr float kSideBySide = 2.0f;

// Joins the pieces of the HUD that stand side by side as tall as each other into one.
void joinSideBySide(std::vector<Rect>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        for (std::size_t j = i + 1; j < pieces.size(); ++j) {
            const Rect& a = pieces[i];
            const Rect& b = pieces[j];
            if (std::abs(a.minY() - b.minY()) > kClearance ||
                std::abs(a.maxY() - b.maxY()) > kClearance ||
                std::max(a.minX(), b.minX()) - std::min(a.maxX(), b.maxX()) > kSideBySide)
                continue;
            const std::array<Rect, 2> both{a, b};
            pieces[i] = boxAround(both);
            pieces.erase(pieces.begin() + std::ptrdiff_t(j));
            j = i;
        }
    }
}

// A piece of the HUD within this of the screen's top lies along it: the top bar, with nothing
// of the screen above it. It counts as reaching on above the screen, which shows nothing.
constexpr float kAlongTheTop = 8.0f;

// What covers what a cloud says on `screen` with the HUD's pieces `hud`: each piece, those
// along the screen's top reaching on above it, pieces side by side as tall as each other as
// one, and the room above the screen.
void coversOfTheHud(const std::vector<Rect>& hud, const Rect& screen, std::vector<Rect>& out) {
    const float above = screen.maxY() + 2 * screen.size.height;
    out.clear();
    for (const Rect& piece : hud) {
        if (piece.maxY() >= screen.maxY() - kAlongTheTop)
            out.emplace_back(piece.origin, Size(piece.size.width, above - piece.minY()));
        else
            out.push_back(piece);
    }
    joinSideBySide(out);
    if (screen.size.height > 0)
        out.emplace_back(screen.minX() - screen.size.width, screen.maxY(), 3 * screen.size.width,
                         above - screen.maxY());
}

// How good the clouds' places are (all of them, or one cloud's part), lexically: first how many
// times a cloud or a piece of the HUD meets what a cloud says, then how much of it they cover,
// then how far the clouds moved from home.
struct Score {
    int meets = 0;
    float covered = 0;
    float moved = 0;
    void add(float area) {
        if (area <= 0) return;
        ++meets;
        covered += area;
    }
    // Nothing met, nothing covered, nothing moved: the best there is.
    bool none() const { return meets == 0 && covered <= 0 && moved <= 0; }
    bool operator<(const Score& o) const {
        if (meets != o.meets) return meets < o.meets;
        if (std::abs(covered - o.covered) > 0.01f) return covered < o.covered;
        return moved < o.moved - 0.001f;
    }
};

}  // namespace

// What a layout reads of the floor and keeps from frame to frame.
struct MachineCloud::Layout::Work {
    // The cloud's picture (the pads take the large one) and its shape, read once for each.
    std::string pictureFile;
    Size picture;
    Shape shape;

    // Read at each layout, cloud by cloud: its machine's drawn top and the bottom of its picture
    // on the screen now, its way from its parent to the screen, its bar alone's size (a cloud:
    // none); a cloud's scale on the screen now.
    std::vector<Point> tops;
    std::vector<float> bottoms;
    std::vector<AffineTransform> ups;
    float scale = 0;

    // The floor the places are found for: each machine's drawn top and the bottom of its picture
    // on the floor, each bar alone's size, the way from the floor to the screen at the opening
    // view, a cloud's scale on the screen there, the HUD there and the screen.
    struct Floor {
        std::vector<Point> tops;
        std::vector<float> bottoms;
        std::vector<Size> bars;
        AffineTransform toScreen;
        float scale = 0;
        std::vector<Rect> hud;
        Rect screen;
        bool operator==(const Floor&) const = default;
    };
    Floor floor, found;
    // The places found: each cloud's lift above its home on the screen at the opening view
    // (below it: negative), and half its machine's drawn height there.
    std::vector<float> lifts;
    std::vector<float> halves;
    // The last floors whose places were found, the latest first: a floor comes back as it was
    // (a machine at work goes back to its cloud, a pushed screen closes), and its places with it.
    struct Remembered {
        Floor floor;
        std::vector<float> lifts, halves;
    };
    std::vector<Remembered> remembered;

    // The search's own lists.
    struct Spot {
        Point home;
        float low = 0, climb = 0, foot = 0;
        float stemFoot = 0;    // its foot at its pulse's largest, where its stem ends
        int fewestPieces = 0;  // the fewest pieces of the HUD its words meet in its column
        Rect says, saysClear, saysOfHud;  // about its middle
        std::span<const Rect> takes;      // about its middle
        // The clouds (in the order drawn) and the pieces of the HUD its column crosses: it meets
        // no other, whatever the heights.
        std::vector<std::size_t> near;
        std::vector<Rect> hudNear;
    };
    std::vector<Spot> spots;
    std::vector<Shape> barShapes;
    std::vector<std::vector<Rect>> covers;  // what each cloud covers where it stands now
    std::vector<float> tried;
    std::vector<Rect> searchHud;
    // The layout's own lists.
    std::vector<Rect> pieces;
};

MachineCloud::Layout::Layout() : work_(std::make_unique<Work>()) {}
MachineCloud::Layout::~Layout() = default;
MachineCloud::Layout::Layout(Layout&&) noexcept = default;
MachineCloud::Layout& MachineCloud::Layout::operator=(Layout&&) noexcept = default;

namespace {

// The cloud's picture for the screen, its size and shape, read once for each picture.
void readPicture(MachineCloud::Layout::Work& w) {
    const std::string file = resourceImage("pop-up-cloud.png");
    if (file == w.pictureFile && w.picture.width > 0) return;
    w.pictureFile = file;
    w.picture = Size();
    if (auto picture = Sprite::createWithFile(file)) w.picture = picture->getContentSize();
    if (w.picture.width <= 0) w.picture = Size(100, 84);
    w.shape = shapeOfCloud(w.picture);
}

// The height of a puff's picture for its width.
float puffAspect(Size picture) {
    return picture.width > 0 ? picture.height / picture.width : 0.84f;
}

using Work = MachineCloud::Layout::Work;

// Every rectangle cloud `n` covers standing `lift` above its home: its bands and its stem.
void coversAt(const Work& w, std::size_t n, float lift, float puffWidth, std::vector<Rect>& out) {
    const Work::Spot& s = w.spots[n];
    const Point at = s.home + Point(0, lift);
    out.clear();
    for (const Rect& r : s.takes) out.push_back(movedBy(r, at));
    const Stem stem(Point(s.home.x, s.home.y - s.foot), at.y - s.stemFoot, puffWidth,
                    puffAspect(w.picture));
    if (stem.puffs > 0) out.push_back(stem.box());
}

// What the HUD does to a cloud whose words (at the HUD's clearance) lie at `ofHud`: it meets the
// pieces beyond the fewest it meets anywhere in its column (`fewest`), and the pieces cover some
// of its words. A cloud that meets the HUD wherever it stands in its column is pushed clear of it
// while the view moves: those pieces weigh on no place, its own or another cloud's, and what
// they cover counts for nothing.
void addHud(std::span<const Rect> hud, const Rect& ofHud, int fewest, Score& score);

// How much `says` is covered by `covers`.
float coveredBy(const Rect& says, const std::vector<Rect>& covers) {
    float area = 0;
    for (const Rect& r : covers) area += overlapArea(says, r);
    return area;
}

// The score cloud `n` brings to the floor standing `lift` above its home, the others where
// `lifts` puts them; only the clouds from `from` up to `to` count.
Score scoreAt(const Work& w, std::size_t n, float lift, float puffWidth, std::vector<Rect>& mine,
              std::size_t from, std::size_t to) {
    const Work::Spot& s = w.spots[n];
    Score score;
    score.moved = lift >= 0 ? lift : -kDownCost * lift;
    const Point at = s.home + Point(0, lift);
    const Rect clear = movedBy(s.saysClear, at);
    // What it says, under the clouds drawn after it.
    for (const std::size_t j : s.near) {
        if (j > n && j >= from && j < to) score.add(coveredBy(clear, w.covers[j]));
    }
    addHud(s.hudNear, movedBy(s.saysOfHud, at), s.fewestPieces, score);
    // What the clouds drawn before it say, under it.
    coversAt(w, n, lift, puffWidth, mine);
    for (const std::size_t j : s.near) {
        if (j < n && j >= from && j < to)
            score.add(coveredBy(
                movedBy(w.spots[j].saysClear, w.spots[j].home + Point(0, w.lifts[j])), mine));
    }
    return score;
}

// The places cloud `n` may take: home, up its column and down it by whole steps, the lowest.
void placesFor(const Work::Spot& s, float step, std::vector<float>& out) {
    out.assign(1, 0.0f);
    if (step <= 0) return;
    for (float k = 1; k * step <= s.climb; k += 1) out.push_back(std::round(k * step * 8) / 8);
    const float down = step / kFinerDown;
    for (float k = 1; - k * down > s.low; k += 1) out.push_back(std::round(-k * down * 8) / 8);
    if (s.low < 0) out.push_back(s.low);
}

// The floor's score with the clouds where `lifts` puts them.
Score floorScore(const Work& w) {
    Score total;
    for (std::size_t n = 0; n < w.spots.size(); ++n) {
        const Work::Spot& s = w.spots[n];
        const float lift = w.lifts[n];
        total.moved += lift >= 0 ? lift : -kDownCost * lift;
        const Rect clear = movedBy(s.saysClear, s.home + Point(0, lift));
        for (const std::size_t j : s.near) {
            if (j > n) total.add(coveredBy(clear, w.covers[j]));
        }
        addHud(s.hudNear, movedBy(s.saysOfHud, s.home + Point(0, lift)), s.fewestPieces, total);
    }
    return total;
}

void addHud(std::span<const Rect> hud, const Rect& ofHud, int fewest, Score& score) {
    int meets = 0;
    float covered = 0;
    for (const Rect& piece : hud) {
        const float area = overlapArea(ofHud, piece);
        if (area <= 0) continue;
        ++meets;
        covered += area;
    }
    score.meets += std::max(0, meets - fewest);
    if (fewest == 0) score.covered += covered;
}

// Each cloud moved to its best place given the others, front to back, round after round, until
// a round moves none.
void improve(Work& w, float step, float puffWidth, std::vector<Rect>& mine) {
    for (int round = 0; round < kSearchRounds; ++round) {
        bool moved = false;
        for (std::size_t n = w.spots.size(); n-- > 0;) {
            placesFor(w.spots[n], step, w.tried);
            float best = w.lifts[n];
            const std::size_t all = w.spots.size();
            Score least = scoreAt(w, n, best, puffWidth, mine, 0, all);
            for (const float lift : w.tried) {
                if (lift == best) continue;
                const Score score = scoreAt(w, n, lift, puffWidth, mine, 0, all);
                if (score < least) least = score, best = lift;
            }
            if (best == w.lifts[n]) continue;
            w.lifts[n] = best;
            coversAt(w, n, best, puffWidth, w.covers[n]);
            moved = true;
        }
        if (!moved) break;
    }
}

}  // namespace

std::uint64_t MachineCloud::layOuts() {
    return layOutsSoFar;
}

void MachineCloud::sight(const std::vector<MachineCloud*>& clouds, const Room& room, Work& w) {
    w.tops.clear();
    w.bottoms.clear();
    w.ups.clear();
    Work::Floor& floor = w.floor;
    floor.tops.clear();
    floor.bottoms.clear();
    floor.bars.clear();
    floor.hud = room.hudAtMost;
    floor.screen = room.screen;
    // The floor's own way to the screen, found once for each floor (the machines of a layout
    // stand on one).
    const Node* lastFloor = nullptr;
    AffineTransform floorShown;
    for (MachineCloud* c : clouds) {
        const Node* parent = c->getParent();
        const Point onPicture = c->anchorOnPicture();
        // Up from the picture to the floor the machine stands on.
        AffineTransform toFloor;
        const auto machine = c->machine_.lock();
        const Node* floorNode = parent;
        for (const Node* n = parent; n && machine && n != machine->getParent();
             n = n->getParent()) {
            toFloor = toFloor.concat(n->nodeToParentTransform());
            floorNode = n->getParent();
        }
        if (floorNode && floorNode != lastFloor) {
            lastFloor = floorNode;
            floorShown = floorNode->nodeToWorldTransform();
        }
        const AffineTransform up = floorNode ? toFloor.concat(floorShown) : AffineTransform();
        w.ups.push_back(up);
        const Point floorTop = toFloor.apply(onPicture);
        const float floorBottom = toFloor.apply(Point(onPicture.x, c->pictureBottom_)).y;
        if (w.tops.empty()) {
            w.scale = std::hypot(up.a, up.b) * c->getScale();
            // The floor at the view it opens on (none given: the view now).
            floor.toScreen = room.opening ? *room.opening : floorShown;
            const AffineTransform opened = toFloor.concat(floor.toScreen);
            floor.scale = room.opening && room.openingZoom > 0
                              ? std::hypot(opened.a, opened.b) * scaleAtZoom(room.openingZoom)
                              : w.scale;
        }
        w.tops.push_back(up.apply(onPicture));
        w.bottoms.push_back(up.apply(Point(onPicture.x, c->pictureBottom_)).y);
        floor.tops.push_back(floorTop);
        floor.bottoms.push_back(floorBottom);
        floor.bars.push_back(c->barOnly_ ? c->barSize_ : Size());
    }
}

void MachineCloud::findPlaces(Work& w) {
    const Work::Floor& floor = w.floor;
    if (floor == w.found && w.lifts.size() == floor.tops.size()) return;
    w.found = floor;
    const auto known = std::find_if(w.remembered.begin(), w.remembered.end(),
                                    [&](const Work::Remembered& r) { return r.floor == floor; });
    if (known != w.remembered.end()) {
        w.lifts = known->lifts;
        w.halves = known->halves;
        std::rotate(w.remembered.begin(), known, known + 1);
        return;
    }
    const std::size_t count = floor.tops.size();
    const float scale = floor.scale;
    const float tall = w.picture.height * scale;
    const float puffWidth = stemPuffWidth(w.picture.width * scale);
    // Each cloud's column at the opening view.
    w.spots.clear();
    w.barShapes.clear();
    w.barShapes.reserve(count);
    w.halves.clear();
    for (std::size_t i = 0; i < count; ++i) {
        const bool bar = floor.bars[i].width > 0 && floor.bars[i].height > 0;
        if (bar) w.barShapes.push_back(shapeOf(floor.bars[i], w.shape));
        const Shape& its = bar ? w.barShapes.back() : w.shape;
        Work::Spot s;
        const Point top = floor.toScreen.apply(floor.tops[i]);
        const float bottom = floor.toScreen.apply(Point(floor.tops[i].x, floor.bottoms[i])).y;
        s.foot = its.foot * scale;
        s.stemFoot = s.foot * (bar ? 1 : MachineCloud::kPulseGreatest);
        s.home = top + Point(0, s.foot);
        const float half = std::max(0.0f, (top.y - bottom) / 2);
        w.halves.push_back(half);
        s.low = -half;
        s.climb = kHighestInClouds * tall;
        s.says = scaledBy(its.says, scale);
        s.saysClear = grownBy(s.says, kClearance + kSaysMargin * s.says.size.width);
        s.saysOfHud = grownBy(s.says, kClearance);
        w.spots.push_back(s);
    }
    // The takes after the list stopped growing: each points into its shape.
    std::size_t bars = 0;
    std::vector<std::vector<Rect>> scaled(count);
    for (std::size_t i = 0; i < count; ++i) {
        const bool bar = floor.bars[i].width > 0 && floor.bars[i].height > 0;
        const Shape& its = bar ? w.barShapes[bars++] : w.shape;
        for (const Rect& r : its.takes) scaled[i].push_back(scaledBy(r, scale));
    }
    // What covers the words at the opening view: the HUD that can show there, and the space
    // above the screen.
    coversOfTheHud(floor.hud, floor.screen, w.searchHud);
    // Across the screen, what each cloud's column takes (its bands, its stem and what it says):
    // clouds whose columns do not cross never meet.
    std::vector<std::pair<float, float>> across(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Work::Spot& spot = w.spots[i];
        float x0 = spot.home.x - puffWidth * kPuffRim / 2,
              x1 = spot.home.x + puffWidth * kPuffRim / 2;
        for (const Rect& r : scaled[i]) {
            x0 = std::min(x0, spot.home.x + r.minX());
            x1 = std::max(x1, spot.home.x + r.maxX());
        }
        x0 = std::min(x0, spot.home.x + spot.saysClear.minX());
        x1 = std::max(x1, spot.home.x + spot.saysClear.maxX());
        across[i] = {x0, x1};
    }
    for (std::size_t i = 0; i < count; ++i) {
        Work::Spot& spot = w.spots[i];
        spot.near.clear();
        for (std::size_t j = 0; j < count; ++j) {
            if (j != i && std::min(across[i].second, across[j].second) >
                              std::max(across[i].first, across[j].first))
                spot.near.push_back(j);
        }
        spot.hudNear.clear();
        const float x0 = spot.home.x + spot.saysOfHud.minX();
        const float x1 = spot.home.x + spot.saysOfHud.maxX();
        for (const Rect& piece : w.searchHud) {
            if (std::min(x1, piece.maxX()) > std::max(x0, piece.minX()))
                spot.hudNear.push_back(piece);
        }
    }
    const float step = tall * MachineCloud::kPulseGreatest / kStepsPerCloud;
    for (Work::Spot& spot : w.spots) {
        placesFor(spot, step, w.tried);
        spot.fewestPieces = int(spot.hudNear.size());
        for (const float lift : w.tried) {
            Score alone;
            addHud(spot.hudNear, movedBy(spot.saysOfHud, spot.home + Point(0, lift)), 0, alone);
            spot.fewestPieces = std::min(spot.fewestPieces, alone.meets);
        }
    }
    w.covers.assign(count, {});
    std::vector<Rect> mine;
    // A first pass, then the search from it: every cloud at home; or each cloud in turn where it
    // meets least of those placed before it, front to back or back to front.
    enum class Pass { Home, FrontFirst, BackFirst };
    auto start = [&](Pass pass) {
        for (std::size_t i = 0; i < count; ++i) w.spots[i].takes = scaled[i];
        w.lifts.assign(count, 0.0f);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t n = pass == Pass::BackFirst ? k : count - 1 - k;
            if (pass != Pass::Home) {
                const std::size_t from = pass == Pass::FrontFirst ? n + 1 : 0;
                const std::size_t to = pass == Pass::FrontFirst ? count : n;
                placesFor(w.spots[n], step, w.tried);
                Score least;
                bool any = false;
                for (const float lift : w.tried) {
                    const Score score = scoreAt(w, n, lift, puffWidth, mine, from, to);
                    if (!any || score < least) least = score, w.lifts[n] = lift, any = true;
                }
            }
            coversAt(w, n, w.lifts[n], puffWidth, w.covers[n]);
        }
        // Every cloud at home with nothing met: no place can do better.
        if (pass == Pass::Home && floorScore(w).none()) return Score();
        improve(w, step, puffWidth, mine);
        return floorScore(w);
    };
    // The best of the three, the first on a tie; none looked for after one that cannot be
    // bettered.
    Score best;
    std::vector<float> lifts;
    for (const Pass pass : {Pass::Home, Pass::FrontFirst, Pass::BackFirst}) {
        const Score score = start(pass);
        if (lifts.empty() || score < best) best = score, lifts = w.lifts;
        if (best.none()) break;
    }
    w.lifts = lifts;
    for (std::size_t i = 0; i < count; ++i) w.spots[i].takes = {};
    if (w.remembered.size() == kFloorsRemembered) w.remembered.pop_back();
    w.remembered.insert(w.remembered.begin(), {floor, w.lifts, w.halves});
}

void MachineCloud::layOut(const std::vector<MachineCloud*>& clouds, const Room& room,
                          Layout& layout) {
    ++layOutsSoFar;
    if (clouds.empty()) return;
    Work& w = *layout.work_;
    readPicture(w);
    // At the zoom's size now, though the floor has not stepped since the zoom changed.
    for (MachineCloud* c : clouds) {
        if (room.zoom > 0 && c->getScale() != scaleAtZoom(room.zoom)) c->followZoom(room.zoom);
    }
    sight(clouds, room, w);
    findPlaces(w);
    const float scale = w.scale;
    const float tall = w.picture.height * scale;
    const float pixels = Director::get().getContentScaleFactor();
    const float puffWidth = stemPuffWidth(w.picture.width * scale);
    const float aspect = puffAspect(w.picture);
    // The pieces of the HUD shown now, those along the screen's top reaching on above it, and
    // the room above the screen.
    coversOfTheHud(room.hud, room.screen, w.pieces);
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        MachineCloud& cloud = *clouds[i];
        const Size bar = w.floor.bars[i];
        const bool alone = bar.width > 0 && bar.height > 0;
        const float foot = (alone ? bar.height / 2 : w.shape.foot) * scale;
        const Rect said = alone ? Rect(-bar.width / 2 * scale, -bar.height / 2 * scale,
                                       bar.width * scale, bar.height * scale)
                                : scaledBy(w.shape.says, scale);
        const Point top = w.tops[i];
        const Point home = top + Point(0, foot);
        // Its place found for the floor, scaled with the zoom: up with the cloud's size, down
        // with its machine's.
        const float found = w.lifts[i];
        const float half = std::max(0.0f, (top.y - w.bottoms[i]) / 2);
        float lift = 0;
        if (found > 0 && w.found.scale > 0) {
            lift = std::min(found * scale / w.found.scale, kHighestInClouds * tall);
        } else if (found < 0 && w.halves[i] > 0) {
            lift = std::max(found * half / w.halves[i], -half);
        }
        const Point at0 = home + Point(0, lift);
        const float down = pushDown(movedBy(said, at0), w.pieces, at0.y - w.bottoms[i]);
        const Point want = at0 - Point(0, down);
        // On a whole pixel of the screen: small words drawn a part of a pixel off lose their
        // thin strokes.
        const Point at(std::round(want.x * pixels) / pixels, std::round(want.y * pixels) / pixels);
        if (cloud.getParent()) {
            const Point there = w.ups[i].inverted().apply(at);
            if (std::hypot(there.x - cloud.getPosition().x, there.y - cloud.getPosition().y) >
                1e-4f)
                cloud.setPosition(there);
        }
        cloud.offHome_ = at - home;
        // Pushed by the HUD: over the other clouds.
        cloud.setDrawnLastOver(down > 0);
        // Up to the foot of the cloud at its pulse's largest: its tail hides no puff.
        cloud.growStem(top, at.y - foot * (alone ? 1 : MachineCloud::kPulseGreatest), puffWidth,
                       aspect, at, scale);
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
    // At its pulse's smallest: the tail reaches what lies in it whatever the pulse. Every
    // cloud's picture is as large: its button's, else the plain cloud's.
    Size size(100, 84);
    for (const auto& child : getChildren()) {
        if (dynamic_cast<Menu*>(child.get()) && !child->getChildren().empty())
            size = child->getChildren().front()->getContentSize();
    }
    const float w = size.width / MachineCloud::kPulseGreatest,
                h = size.height / MachineCloud::kPulseGreatest;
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
    auto grow = EaseInOut::create(ScaleTo::create(1.0f, MachineCloud::kPulseGreatest), 2.0f);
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
