#include "game/store/MachineCloud.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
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
// READY's room above the tick, clear of the cloud's outline and of the clouds of the machines
// beside it: its middle and its largest width and height, as parts of the picture's.
constexpr float kReadyHeight = 0.17f;
constexpr float kReadyWidth = 0.48f;
constexpr float kReadyTall = 0.2f;
constexpr int kWordZ = 10;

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
        case Machine::kRepairing:
            addButton("pop-up-cloud.png", &Machine::startRepairing);
            text_ = "FIXING";
            addLabel("FIXING", font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
                     Point(50, 50), 120, MultilineBitmapFontLabel::kCenter);
            addBar(Point(50, 30), Machine::kCloudZ);
            break;
        default:
            break;
    }
    if (pulsing && (state != Machine::kProducing || neighbour)) pulse(*pulsing);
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

void MachineCloud::addBar(Point at, int z) {
    const float f = ScreenProfile::getFontScaleFactor();
    if (auto background = Sprite::createWithFile(resourceImage("repair_progress_background.png"))) {
        background->setPosition(Point(at.x * f, at.y * f));
        addChild(background);
    }
    timer_ = ProgressTimer::progressWithFile(resourceImage("repair_progress.png"));
    if (timer_) {
        timer_->setType(ProgressTimer::Type::HorizontalBarLR);
        timer_->setPercentage(0);
        timer_->setPosition(Point(at.x * f, at.y * f));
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

}  // namespace boutique
