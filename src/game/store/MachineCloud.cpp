#include "game/store/MachineCloud.h"

#include <algorithm>
#include <array>
#include <cmath>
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

// The parts of a cloud's picture, as parts of its width and height from its top left: the
// body within its bumps, the tail of two bubbles under its left side, the tick of a done
// cloud and the picture of an idle or help cloud in the body's middle.
constexpr Rect kBodyShare(0.05f, 0.04f, 0.93f, 0.8f);
constexpr Rect kTailShare(0.05f, 0.76f, 0.2f, 0.23f);
constexpr Rect kTickShare(0.42f, 0.56f, 0.19f, 0.18f);
constexpr Rect kMarkShare(0.27f, 0.15f, 0.48f, 0.52f);
// A pulsing cloud grows to this.
constexpr float kPulseLargest = 1.1f;
// What a cloud keeps in view stands this far (points of the screen) from the cloud in front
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
    state_ = state;
    noteWhatShows(pulsing, state);
}

void MachineCloud::followZoom(float zoom) {
    setScale(scaleAtZoom(zoom));
    if (!word_) return;
    fitWord();
    // The word's box has changed: what the cloud keeps in view with it.
    noteWhatShows(shownButton_, state_);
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

void MachineCloud::noteWhatShows(const std::shared_ptr<Node>& button, int state) {
    keeps_.clear();
    covers_.clear();
    // A share of the button's picture, in the cloud's space at the pulse's largest (the
    // button pulses about its middle, at the cloud's origin).
    auto share = [&](const Rect& part) {
        const Size size = button->getContentSize();
        const float w = size.width * kPulseLargest, h = size.height * kPulseLargest;
        return Rect(-w / 2 + part.origin.x * w, h / 2 - (part.origin.y + part.size.height) * h,
                    part.size.width * w, part.size.height * h);
    };
    if (button) {
        covers_.push_back(share(kBodyShare));
        covers_.push_back(share(kTailShare));
        if (state == Machine::kReady) keeps_.push_back(share(kTickShare));
        if (state == Machine::kIdle || state == Machine::kProducing)
            keeps_.push_back(share(kMarkShare));
    }
    // The words, the sign, the coin and the bar, each where it stands in the cloud.
    for (const auto& child : getChildren()) {
        if (dynamic_cast<Menu*>(child.get())) continue;  // the button, noted above
        const Rect box = child->boundingBox();
        if (box.size.width <= 0 || box.size.height <= 0) continue;
        keeps_.push_back(box);
        covers_.push_back(box);
    }
}

namespace {

// The moves a cloud may make from its place on its machine, in parts of the tallest cloud's
// height (x to the right, y up), the nearest first. A move down, over its own machine and
// what stands in front of it, counts half as much again as one up or sideways.
const std::vector<Point>& cloudMoves() {
    static const std::vector<Point> moves = [] {
        constexpr int kSteps = 12;
        std::vector<Point> all;
        for (int i = -3 * kSteps; i <= 3 * kSteps; ++i) {
            for (int j = -2 * kSteps; j <= 2 * kSteps; ++j)
                all.emplace_back(float(i) / kSteps, float(j) / kSteps);
        }
        auto cost = [](Point p) { return std::hypot(p.x, p.y < 0 ? 1.5f * p.y : p.y); };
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

// The puffs of a trail, from the cloud to its machine: where each stands on the way (a part
// of it) and its width (a part of the cloud's).
constexpr std::array<std::pair<float, float>, 3> kPuffs{
    {{0.22f, 0.26f}, {0.55f, 0.19f}, {0.85f, 0.13f}}};
constexpr int kTrailZ = -1;

}  // namespace

void MachineCloud::layOut(const std::vector<MachineCloud*>& clouds, const Room& room) {
    // What the clouds placed so far (those drawn later) draw, on the screen.
    std::vector<Rect> taken;
    // The HUD's pieces and the clouds placed so far within the reach of the cloud being placed:
    // a cloud with no place clear tries every move, so each try looks only at what it can meet.
    std::vector<Rect> nearHud, nearTaken;
    auto fits = [&](const std::vector<Rect>& keeps, Point move, bool inRoom) {
        for (Rect keep : keeps) {
            keep.origin = keep.origin + move;
            const Rect clear(
                keep.origin - Point(kClearance, kClearance),
                Size(keep.size.width + 2 * kClearance, keep.size.height + 2 * kClearance));
            if (inRoom && (keep.minX() < room.screen.minX() || keep.maxX() > room.screen.maxX() ||
                           keep.minY() < room.screen.minY() || keep.maxY() > room.screen.maxY()))
                return false;
            for (const Rect& hud : nearHud) {
                if (inRoom && boxesOverlap(clear, hud)) return false;
            }
            for (const Rect& cover : nearTaken) {
                if (boxesOverlap(clear, cover)) return false;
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
    // From the cloud drawn last, which nothing covers, back.
    for (std::size_t i = clouds.size(); i-- > 0;) {
        MachineCloud& cloud = *clouds[i];
        cloud.setPosition(cloud.place_);
        const AffineTransform toWorld = cloud.nodeToWorldTransform();
        std::vector<Rect> keeps, covers;
        for (const Rect& r : cloud.keeps_) keeps.push_back(toWorld.apply(r));
        for (const Rect& r : cloud.covers_) covers.push_back(toWorld.apply(r));
        // A machine scrolled off the screen keeps its cloud with it; the room holds the clouds
        // of the machines the screen shows.
        const Node* picture = cloud.getParent();
        const bool shown = !picture || boxesOverlap(picture->nodeToWorldTransform().apply(
                                                        Rect(Point(), picture->getContentSize())),
                                                    room.screen);
        // Every move lies within this of the cloud's place (the moves reach three heights
        // across and two up or down, each rounded to a pixel).
        const Rect home = boxAround(keeps);
        const float across = 3 * reach + kClearance + 1, upOrDown = 2 * reach + kClearance + 1;
        const Rect reachable(home.minX() - across, home.minY() - upOrDown,
                             home.size.width + 2 * across, home.size.height + 2 * upOrDown);
        nearHud.clear();
        nearTaken.clear();
        for (const Rect& hud : room.hud) {
            // A button and its picture are one box: met once.
            if (!boxesOverlap(reachable, hud) || (!nearHud.empty() && nearHud.back() == hud))
                continue;
            nearHud.push_back(hud);
        }
        for (const Rect& cover : taken) {
            if (boxesOverlap(reachable, cover)) nearTaken.push_back(cover);
        }
        // Every place tried lies within the reach and, shown, on the screen: a HUD piece over
        // all of that (a menu's backdrop) leaves the cloud no place, and none is tried.
        const float left = std::max(reachable.minX(), room.screen.minX());
        const float right = std::min(reachable.maxX(), room.screen.maxX());
        const float bottom = std::max(reachable.minY(), room.screen.minY());
        const float top = std::min(reachable.maxY(), room.screen.maxY());
        const bool noPlace = shown && !keeps.empty() &&
                             std::any_of(nearHud.begin(), nearHud.end(), [&](const Rect& hud) {
                                 return hud.minX() <= left && hud.maxX() >= right &&
                                        hud.minY() <= bottom && hud.maxY() >= top;
                             });
        std::optional<Point> move;
        for (const Point& step : noPlace ? kNoMoves : cloudMoves()) {
            // In whole pixels: words drawn a part of a pixel off lose their thin strokes.
            const Point m(std::round(step.x * reach * pixels) / pixels,
                          std::round(step.y * reach * pixels) / pixels);
            if (fits(keeps, m, shown)) {
                move = m;
                break;
            }
        }
        if (!move && !shown) move = Point();
        if (!move) {
            // Nowhere clear: on its machine, but never off the screen.
            const Rect all = boxAround(keeps);
            float up = 0;
            if (all.minY() < room.screen.minY()) up = room.screen.minY() - all.minY();
            if (all.maxY() > room.screen.maxY()) up = room.screen.maxY() - all.maxY();
            float across = 0;
            if (all.minX() < room.screen.minX()) across = room.screen.minX() - all.minX();
            if (all.maxX() > room.screen.maxX()) across = room.screen.maxX() - all.maxX();
            move = Point(std::ceil(std::abs(across) * pixels) / pixels * (across < 0 ? -1 : 1),
                         std::ceil(std::abs(up) * pixels) / pixels * (up < 0 ? -1 : 1));
        }
        // A cloud moved off its place has its origin on a whole pixel: its small words (FIX on
        // the phone) lose strokes drawn a part of a pixel off.
        if (move->x != 0 || move->y != 0) {
            const Point origin = toWorld.apply(Point());
            const Point at = origin + *move;
            move = Point(std::round(at.x * pixels) / pixels, std::round(at.y * pixels) / pixels) -
                   origin;
        }
        // The move in the points of the picture the cloud rides on.
        const Node* parent = cloud.getParent();
        const AffineTransform up = parent ? parent->nodeToWorldTransform() : AffineTransform();
        const float wide = std::hypot(up.a, up.b), tall = std::hypot(up.c, up.d);
        if (wide > 0 && tall > 0)
            cloud.setPosition(cloud.place_ + Point(move->x / wide, move->y / tall));
        for (Rect cover : covers) {
            cover.origin = cover.origin + *move;
            taken.push_back(cover);
        }
        for (const Rect& puff : cloud.leadToMachine()) taken.push_back(puff);
    }
}

Point MachineCloud::machineTop() const {
    const Node* parent = getParent();
    return parent ? parent->convertToWorldSpace(place_) : place_;
}

std::vector<Rect> MachineCloud::leadToMachine() {
    for (const auto& puff : trail_) puff->removeFromParent();
    trail_.clear();
    std::vector<Rect> boxes;
    const AffineTransform toWorld = nodeToWorldTransform();
    std::vector<Rect> covers;
    for (const Rect& r : covers_) covers.push_back(toWorld.apply(r));
    const Rect whole = boxAround(covers);
    const Point top = machineTop();
    // The tail still reaches the machine: the cloud stands on it.
    if (whole.size.width <= 0 || whole.containsPoint(top)) return boxes;
    // From the cloud's edge nearest the machine's top, to that top.
    const Point from(std::clamp(top.x, whole.minX(), whole.maxX()),
                     std::clamp(top.y, whole.minY(), whole.maxY()));
    const float scale = std::hypot(toWorld.a, toWorld.b);
    for (const auto& [along, width] : kPuffs) {
        // White puffs, whatever the cloud shows: a small copy of an idle cloud would carry
        // its picture too.
        auto puff = Sprite::createWithFile(resourceImage("pop-up-cloud.png"));
        if (!puff || puff->getContentSize().width <= 0 || scale <= 0) continue;
        const Point at(from.x + along * (top.x - from.x), from.y + along * (top.y - from.y));
        puff->setScale(width * whole.size.width / (puff->getContentSize().width * scale));
        puff->setPosition(convertToNodeSpace(at));
        addChild(puff, kTrailZ);
        boxes.push_back(puff->nodeToWorldTransform().apply(Rect(Point(), puff->getContentSize())));
        trail_.push_back(std::move(puff));
    }
    return boxes;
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
