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
// picture draws, moved down onto its pixels and a little in, so that a trail ending there
// ends on the machine and not in the empty top of its frame. The standing picture, not the
// one shown: a machine at work changes pictures, and its cloud must not bob with them.
constexpr float kAnchorIn = 2.0f;
// What a standing picture draws, read once for each picture: every machine of a kind stands on
// one, found by its profile, and reading its pixels costs more than a floor's step.
struct StandingTop {
    std::weak_ptr<ItemProfile> profile;
    float scale = 0;
    Rect box;       // what it draws, in its own points
    float top = 0;  // the highest drawn point down its middle
};

const StandingTop& standingTopOf(const std::shared_ptr<ItemProfile>& profile,
                                 const Sprite& standing) {
    static std::vector<StandingTop> read;
    const float scale = Director::get().getContentScaleFactor();
    read.erase(std::remove_if(read.begin(), read.end(),
                              [](const StandingTop& r) { return r.profile.expired(); }),
               read.end());
    for (const StandingTop& r : read) {
        if (r.profile.lock() == profile && r.scale == scale) return r;
    }
    // Only the rows down to the highest that draws and up to the lowest: the rest of the
    // picture's pixels are never read.
    StandingTop r{profile, scale, Rect(), 0};
    const Size size = standing.getContentSize();
    auto draws = [&](float x, float y) {
        return !TransparentMenuItem::isTransparentAt(standing, &standing, Point(x, y));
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
    read.push_back(std::move(r));
    return read.back();
}

Point drawnTopOf(Machine& machine, float& lowestEnd) {
    const auto& picture = machine.sprite();
    lowestEnd = 0;
    if (!picture) return Point();
    const Size size = picture->getContentSize();
    std::shared_ptr<Sprite> standing;
    const auto frame = machine.standingFrame();
    if (frame) standing = Sprite::createWithSpriteFrame(frame);
    const auto& profile = machine.profile();
    const StandingTop* read = standing && profile ? &standingTopOf(profile, *standing) : nullptr;
    if (!read || read->box.size.width <= 0 || read->box.size.height <= 0)
        return Point(size.width / 2, lowestEnd = size.height);  // nothing to read: the frame's top
    const Size readSize = standing->getContentSize();
    const Point shift((size.width - readSize.width) / 2, (size.height - readSize.height) / 2);
    const Rect& box = read->box;
    // A trail whose machine's top lies under another cloud ends further down the machine, at
    // most halfway down what it draws.
    lowestEnd = box.origin.y + box.size.height / 2 + shift.y;
    return Point(box.origin.x + box.size.width / 2, read->top - kAnchorIn) + shift;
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
    // The picture a repair shows without a pulse: what it draws all the same.
    std::shared_ptr<Node> still;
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
            still = cloud;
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
    shownButton_ = pulsing ? pulsing : still;
    noteWhatShows(shownButton_);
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
        if (std::find(trail_.begin(), trail_.end(), child) != trail_.end()) continue;
        const Rect box = child->boundingBox();
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        covers_.push_back(box);
    }
}

namespace {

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

Rect movedBy(Rect r, Point by) {
    r.origin = r.origin + by;
    return r;
}

Rect grownBy(const Rect& r, float by) {
    return Rect(r.origin - Point(by, by), Size(r.size.width + 2 * by, r.size.height + 2 * by));
}

// The puffs of a trail, from the cloud to its machine: where each stands on the way (a part
// of it) and its width (a part of the cloud's). Each white puff lies on a dark one a little
// larger, its rim: the trail reads on the cream wall and on a dark floor alike.
constexpr std::array<std::pair<float, float>, 3> kPuffs{
    {{0.22f, 0.26f}, {0.6f, 0.19f}, {1.0f, 0.13f}}};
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

// A cloud this far (screen points) or less from its home is home: no trail.
constexpr float kHome = 3.0f;

// Where a trail of puffs starts: on the edge of the cloud's box `whole` nearest its machine's
// top. None while the cloud is home or its box holds the top.
std::optional<Point> trailStart(const Rect& whole, Point top, Point offHome, const Rect& picture,
                                Point machineTop) {
    if (whole.size.width <= 0 || std::hypot(offHome.x, offHome.y) <= kHome) return std::nullopt;
    if (picture.containsPoint(machineTop)) return std::nullopt;
    return Point(std::clamp(top.x, whole.minX(), whole.maxX()),
                 std::clamp(top.y, whole.minY(), whole.maxY()));
}

// The screen boxes of the puffs (their rims) of a cloud whose box is `whole`, on their way
// to the machine's top, each at its share `sizes` of its full size, as
// MachineCloud::leadToMachine puts them.
std::vector<Rect> trailBoxes(const Rect& whole, Point top, Point offHome, const Rect& picture,
                             Point machineTop, const std::array<float, 3>& sizes) {
    std::vector<Rect> boxes;
    const std::optional<Point> from = trailStart(whole, top, offHome, picture, machineTop);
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

// A puff narrower than this (points of the screen, its rim included) is not drawn: it would
// not read. The last puff is drawn at least this wide wherever it lands, so the trail always
// reaches its machine.
constexpr float kLeastPuff = 4.0f;
constexpr float kLastPuff = 6.0f;

// The largest share (up to the whole) of the box `puff`, kept about its middle, that lies
// off `box`.
float shareOff(const Rect& puff, const Rect& box) {
    if (!boxesOverlap(puff, box)) return 1.0f;
    const Point mid = middleOf(puff);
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

// The cloud's home stands this part of its picture's height above its machine's drawn top:
// the tip of the picture's tail just reaches the top, and the cloud hides little of the machines.
constexpr float kHomeLift = 0.48f;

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

// The places a cloud may take against its home, in cloud heights (x to the right, y up), the
// nearest first: up before down, and a step sideways counts three times as much as one up.
const std::vector<Point>& tierSteps() {
    static const std::vector<Point> steps = [] {
        constexpr int kPerHeight = 8;
        std::vector<Point> all;
        for (int i = -2 * kPerHeight; i <= 2 * kPerHeight; ++i) {
            for (int j = -kPerHeight; j <= 3 * kPerHeight; ++j)
                all.emplace_back(float(i) / kPerHeight, float(j) / kPerHeight);
        }
        auto cost = [](Point p) { return std::hypot(3 * p.x, p.y < 0 ? 1.5f * p.y : p.y); };
        std::stable_sort(all.begin(), all.end(),
                         [&](Point a, Point b) { return cost(a) < cost(b); });
        return all;
    }();
    return steps;
}

// Whose cloud is whose: a cloud's middle stands nearer its own machine's top than any other
// machine's by at least this (screen points).
constexpr float kNearerBy = 2.0f;

// The tiers of a floor's clouds: each cloud's offset from its home (screen points), from the
// machines' tops alone (`anchors`, in any frame that moves with the floor), front to back in
// `frontFirst`, every cloud of footprint `bands` (screen points about its home).
std::vector<Point> findTiers(const std::vector<Point>& anchors, const std::vector<Point>& homes,
                             const std::vector<std::size_t>& frontFirst,
                             const std::vector<Rect>& bands, float unit) {
    std::vector<Point> offsets(anchors.size());
    std::vector<Rect> placed;
    auto clearOfPlaced = [&](Point at) {
        for (const Rect& band : bands) {
            const Rect mine = grownBy(movedBy(band, at), kClearance);
            for (const Rect& other : placed) {
                if (boxesOverlap(mine, other)) return false;
            }
        }
        return true;
    };
    const Point bandsMiddle = middleOf(boxAround(bands));
    auto nearestOwn = [&](Point middle, std::size_t own) {
        const float mine = apart(middle, anchors[own]);
        for (std::size_t j = 0; j < anchors.size(); ++j) {
            if (j != own && apart(middle, anchors[j]) < mine + kNearerBy) return false;
        }
        return true;
    };
    // Whether the cloud leaves every other machine's top in view, so that a trail can end there.
    auto leavesTops = [&](Point at, std::size_t own) {
        for (const Rect& band : bands) {
            const Rect mine = grownBy(movedBy(band, at), kLastPuff);
            for (std::size_t j = 0; j < anchors.size(); ++j) {
                if (j != own && mine.containsPoint(anchors[j])) return false;
            }
        }
        return true;
    };
    for (const std::size_t i : frontFirst) {
        std::optional<Point> found, whose, clearOnly;
        for (const Point& step : tierSteps()) {
            // In whole points: the same floor gives the same tiers to the last bit.
            const Point move(std::round(step.x * unit), std::round(step.y * unit));
            const Point at = homes[i] + move;
            if (!clearOfPlaced(at)) continue;
            if (!clearOnly) clearOnly = move;
            if (!nearestOwn(at + bandsMiddle, i)) continue;
            if (!whose) whose = move;
            if (leavesTops(at, i)) {
                found = move;
                break;
            }
        }
        offsets[i] = found ? *found : whose ? *whose : clearOnly ? *clearOnly : Point();
        for (const Rect& band : bands) placed.push_back(movedBy(band, homes[i] + offsets[i]));
    }
    return offsets;
}

// The HUD's pieces by the edge of the screen each keeps to: the top bar pushes a cloud down,
// a side's buttons push it in from that side, the bottom's up.
struct Sides {
    float ceiling;  // the lowest the top bar reaches, or the screen's top
    std::vector<Rect> left, right, bottom;
};

constexpr float kAtAnEdge = 8.0f;

Sides sidesOf(const MachineCloud::Room& room) {
    const Rect& screen = room.screen;
    Sides sides{screen.maxY(), {}, {}, {}};
    for (const Rect& piece : room.hud) {
        if (!boxesOverlap(piece, screen)) continue;
        // A piece at the top or the bottom edge is the top bar's or the bottom's; any other the
        // side's it stands nearest.
        const float top = screen.maxY() - piece.maxY(), bottom = piece.minY() - screen.minY();
        const float left = piece.minX() - screen.minX(), right = screen.maxX() - piece.maxX();
        const float nearest =
            std::min(top, bottom) <= kAtAnEdge ? std::min(top, bottom) : std::min(left, right);
        if (top <= nearest) {
            sides.ceiling = std::min(sides.ceiling, piece.minY());
        } else if (bottom <= nearest) {
            sides.bottom.push_back(piece);
        } else if (left <= nearest) {
            sides.left.push_back(piece);
        } else {
            sides.right.push_back(piece);
        }
    }
    return sides;
}

// A piece at a side or at the bottom reaches out along a slope of this (points in for each
// point of the gap beside it): a cloud passing by it leans away before it meets it rather
// than jumping aside as it comes level.
constexpr float kLean = 0.5f;

float gapBetween(float aLow, float aHigh, float bLow, float bHigh) {
    return std::max({0.0f, bLow - aHigh, aLow - bHigh});
}

// How far the view slides each cloud (of boxes `boxes` on the screen, its machine's top at
// `anchors`, the order of their tops `topFirst`, those above pushing those under them) to keep
// them in the room. A cloud is brought in from an edge only as far as its machine's top is
// within `reach` of that edge's inside: the cloud of a machine off the screen stays with it,
// and one coming into view comes in with it.
std::vector<Point> slides(const std::vector<Rect>& boxes, const std::vector<Point>& anchors,
                          const std::vector<std::size_t>& topFirst, const MachineCloud::Room& room,
                          float reach) {
    std::vector<Point> out(boxes.size());
    const Rect& screen = room.screen;
    if (screen.size.width <= 0 || screen.size.height <= 0) return out;
    const Sides sides = sidesOf(room);
    const float ceiling = sides.ceiling - kClearance;
    std::vector<float> down(boxes.size(), 0.0f);
    for (std::size_t n = 0; n < topFirst.size(); ++n) {
        const std::size_t i = topFirst[n];
        const Rect& box = boxes[i];
        const float within = std::max(0.0f, screen.maxY() - anchors[i].y + reach);
        float push = std::min(std::max(0.0f, box.maxY() - ceiling), within);
        for (std::size_t m = 0; m < n; ++m) {
            const std::size_t k = topFirst[m];
            const Rect& above = boxes[k];
            if (std::min(above.maxX(), box.maxX()) <= std::max(above.minX(), box.minX())) continue;
            push = std::max(push, down[k] - (above.minY() - box.maxY() - kClearance));
        }
        down[i] = push;
    }
    // In from a side: each cloud as far as its own box asks, and those beside it (that it could
    // meet) along with it, so that one pushed in from the side buttons lies on no other.
    std::vector<float> left(boxes.size(), 0.0f), right(boxes.size(), 0.0f);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const Rect box = movedBy(boxes[i], Point(0, -down[i]));
        float rightmost = screen.maxX(), leftmost = screen.minX();
        for (const Rect& piece : sides.right) {
            rightmost = std::min(rightmost, piece.minX() - kClearance +
                                                kLean * gapBetween(box.minY(), box.maxY(),
                                                                   piece.minY(), piece.maxY()));
        }
        for (const Rect& piece : sides.left) {
            leftmost = std::max(leftmost, piece.maxX() + kClearance -
                                              kLean * gapBetween(box.minY(), box.maxY(),
                                                                 piece.minY(), piece.maxY()));
        }
        left[i] = std::min(std::max(0.0f, box.maxX() - rightmost),
                           std::max(0.0f, screen.maxX() - anchors[i].x + reach));
        right[i] = std::min(std::max(0.0f, leftmost - box.minX()),
                            std::max(0.0f, anchors[i].x - screen.minX() + reach));
    }
    // Side by side: the pairs that do not share a column (those that do stand one over the
    // other, kept apart above), in the floor's order.
    std::vector<std::size_t> rightFirst(boxes.size());
    for (std::size_t i = 0; i < rightFirst.size(); ++i) rightFirst[i] = i;
    std::stable_sort(rightFirst.begin(), rightFirst.end(), [&](std::size_t a, std::size_t b) {
        return boxes[a].maxX() > boxes[b].maxX();
    });
    for (std::size_t n = 0; n < rightFirst.size(); ++n) {
        const std::size_t i = rightFirst[n];
        for (std::size_t m = 0; m < n; ++m) {
            const std::size_t k = rightFirst[m];
            if (boxes[k].minX() < boxes[i].maxX()) continue;  // one column
            left[i] = std::max(left[i], left[k] - (boxes[k].minX() - boxes[i].maxX() - kClearance));
        }
    }
    for (std::size_t n = rightFirst.size(); n-- > 0;) {
        const std::size_t i = rightFirst[n];
        for (std::size_t m = rightFirst.size(); m-- > n + 1;) {
            const std::size_t k = rightFirst[m];
            if (boxes[i].minX() < boxes[k].maxX()) continue;
            right[i] =
                std::max(right[i], right[k] - (boxes[i].minX() - boxes[k].maxX() - kClearance));
        }
    }
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const float dx = right[i] - left[i];
        const Rect box = movedBy(boxes[i], Point(dx, -down[i]));
        float lowest = screen.minY();
        for (const Rect& piece : sides.bottom) {
            lowest = std::max(
                lowest, piece.maxY() + kClearance -
                            kLean * gapBetween(box.minX(), box.maxX(), piece.minX(), piece.maxX()));
        }
        // Up off the bottom, but never back under the top bar: that one wins.
        const float up =
            std::min({std::max(0.0f, lowest - box.minY()), std::max(0.0f, ceiling - box.maxY()),
                      std::max(0.0f, anchors[i].y - screen.minY() + reach)});
        out[i] = Point(dx, up - down[i]);
    }
    return out;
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
    // Every cloud on the screen, its size there, its machine's top and its home.
    const std::vector<Rect> ownBands = footprintBands();
    const Size picture = cloudPictureSize();
    std::vector<Point> anchors, homes;
    std::vector<Rect> bands;
    float unit = 0;
    for (const MachineCloud* cloud : clouds) {
        const Node* parent = cloud->getParent();
        const AffineTransform up = parent ? parent->nodeToWorldTransform() : AffineTransform();
        const Point anchor = up.apply(cloud->anchorOnPicture());
        const float scale = std::hypot(up.a, up.b) * cloud->getScale();
        anchors.push_back(anchor);
        homes.push_back(anchor + Point(0, kHomeLift * picture.height * scale));
        if (bands.empty()) {
            unit = picture.height * kPulseLargest * scale;
            for (const Rect& band : ownBands) {
                bands.emplace_back(band.origin.x * scale, band.origin.y * scale,
                                   band.size.width * scale, band.size.height * scale);
            }
        }
    }
    // The tiers hang on where the machines stand against one another and on the clouds' size:
    // found again only when those change, and from the tops taken against the first one's
    // (in eighths of a point), so that the view's place never comes into them.
    std::vector<Point> relative;
    for (const Point& anchor : anchors) {
        const Point d = anchor - anchors.front();
        relative.emplace_back(std::round(d.x * 8) / 8, std::round(d.y * 8) / 8);
    }
    const float roundedUnit = std::round(unit * 64) / 64;
    if (relative != tiers.anchors || roundedUnit != tiers.unit ||
        tiers.offsets.size() != clouds.size()) {
        std::vector<Point> relativeHomes;
        for (std::size_t i = 0; i < clouds.size(); ++i)
            relativeHomes.push_back(relative[i] + (homes[i] - anchors[i]));
        // The front machine first: the clouds drawn last, which nothing covers.
        std::vector<std::size_t> frontFirst;
        for (std::size_t i = clouds.size(); i-- > 0;) frontFirst.push_back(i);
        tiers.offsets = findTiers(relative, relativeHomes, frontFirst, bands, roundedUnit);
        tiers.anchors = std::move(relative);
        tiers.unit = roundedUnit;
    }
    // Each cloud's place in its tier, on the screen, as one box; the view slides it into the
    // room. The order of their tops is the floor's too.
    std::vector<Rect> boxes;
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        std::vector<Rect> at;
        for (const Rect& band : bands) at.push_back(movedBy(band, homes[i] + tiers.offsets[i]));
        boxes.push_back(boxAround(at));
    }
    std::vector<std::size_t> topFirst(clouds.size());
    for (std::size_t i = 0; i < topFirst.size(); ++i) topFirst[i] = i;
    std::stable_sort(topFirst.begin(), topFirst.end(), [&](std::size_t a, std::size_t b) {
        return tiers.anchors[a].y + tiers.offsets[a].y > tiers.anchors[b].y + tiers.offsets[b].y;
    });
    const std::vector<Point> slid = slides(boxes, anchors, topFirst, room, 4 * unit);
    // Every cloud to its place, on a whole pixel of the screen: small words drawn a part of a
    // pixel off lose their thin strokes.
    std::vector<std::vector<Rect>> drawn(clouds.size());
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        MachineCloud& cloud = *clouds[i];
        const Point want = homes[i] + tiers.offsets[i] + slid[i];
        const Point at(std::round(want.x * pixels) / pixels, std::round(want.y * pixels) / pixels);
        if (const Node* parent = cloud.getParent()) {
            const Point there = parent->convertToNodeSpace(at);
            if (apart(there, cloud.getPosition()) > 1e-4f) cloud.setPosition(there);
        }
        cloud.offHome_ = at - homes[i];
        const AffineTransform toWorld = cloud.nodeToWorldTransform();
        if (cloud.isVisible())
            for (const Rect& r : cloud.covers_) drawn[i].push_back(toWorld.apply(r));
    }
    // Each trail's puffs as large as they can be up to their full size, off every cloud (its
    // own too) and the HUD and on the screen; the last one always drawn, on the machine: on its
    // top, or where a cloud hides the top, as far down the machine as shows.
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        MachineCloud& cloud = *clouds[i];
        std::array<float, 3> sizes{1.0f, 1.0f, 1.0f};
        const Rect whole = boxAround(drawn[i]);
        Point end = anchors[i];
        if (const Node* parent = cloud.getParent()) {
            cloud.anchorOnPicture();
            const float lowest = parent->convertToWorldSpace(Point(0, cloud.lowestEnd_)).y;
            auto hidden = [&](Point p) {
                for (std::size_t j = 0; j < clouds.size(); ++j) {
                    for (const Rect& cover : drawn[j]) {
                        if (grownBy(cover, kLastPuff).containsPoint(p)) return true;
                    }
                }
                return false;
            };
            // Down the machine's middle, then a little to either side of it, on what the
            // machine draws.
            const auto* picture = dynamic_cast<const Sprite*>(parent);
            auto onMachine = [&](Point p) {
                return !picture || !TransparentMenuItem::isTransparentAt(
                                       *picture, picture, picture->convertToNodeSpace(p));
            };
            // And nearer its own machine's top than any other's: it reads as this machine's.
            auto nearestTo = [&](Point p) {
                std::size_t best = i;
                for (std::size_t j = 0; j < anchors.size(); ++j) {
                    if (apart(p, anchors[j]) < apart(p, anchors[best])) best = j;
                }
                return best;
            };
            const float across = std::max(1.0f, 0.5f * (anchors[i].y - lowest));
            std::optional<Point> shown;
            for (float down = 0; !shown && anchors[i].y - down >= lowest; down += 1) {
                for (const float side : {0.0f, -across / 2, across / 2, -across, across}) {
                    const Point p = anchors[i] + Point(side, -down);
                    if (!hidden(p) && onMachine(p) && nearestTo(p) == i) {
                        shown = p;
                        break;
                    }
                }
            }
            if (shown) end = *shown;
        }
        cloud.trailEnd_ = end;
        const std::vector<Rect> full =
            trailBoxes(whole, end, cloud.offHome_, cloud.pictureBox(), anchors[i], sizes);
        float drawnWider = 0;
        for (std::size_t k = 0; k < full.size() && k < sizes.size(); ++k) {
            float share = 1.0f;
            for (const auto& covers : drawn) {
                for (const Rect& cover : covers)
                    share = std::min(share, shareOff(full[k], grownBy(cover, kClearance)));
            }
            for (const Rect& hud : room.hud)
                share = std::min(share, shareOff(full[k], grownBy(hud, kClearance)));
            // Each puff drawn smaller than the one before it: the trail narrows to the machine.
            if (drawnWider > 0) share = std::min(share, 0.95f * drawnWider / full[k].size.width);
            const bool last = k + 1 == full.size();
            float width = share * full[k].size.width;
            if (last && width < kLastPuff) width = std::min(kLastPuff, full[k].size.width);
            sizes[k] = width >= kLeastPuff ? width / full[k].size.width : 0.0f;
            if (sizes[k] > 0) drawnWider = width;
        }
        if (sizes != cloud.puffSizes_ || cloud.trailFor_ != cloud.offHome_ + (end - anchors[i]) ||
            (cloud.trail_.empty() != full.empty())) {
            cloud.puffSizes_ = sizes;
            cloud.trailFor_ = cloud.offHome_ + (end - anchors[i]);
            cloud.leadToMachine();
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
        if (auto machine = machine_.lock())
            anchor_ = drawnTopOf(static_cast<Machine&>(*machine), lowestEnd_);
    }
    return anchor_;
}

Point MachineCloud::offHome() const {
    return offHome_;
}

void MachineCloud::leadToMachine() {
    for (const auto& puff : trail_) puff->removeFromParent();
    trail_.clear();
    const AffineTransform toWorld = nodeToWorldTransform();
    std::vector<Rect> covers;
    for (const Rect& r : covers_) covers.push_back(toWorld.apply(r));
    const Rect whole = boxAround(covers);
    const std::vector<Rect> boxes =
        trailBoxes(whole, trailEnd_, offHome_, pictureBox(), machineTop(), puffSizes_);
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
