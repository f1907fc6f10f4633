#include "game/commerce/QuorKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"

namespace boutique {

namespace {

constexpr float kPadding = 14;
constexpr float kButtonHeight = 36;
constexpr int kTicks = 12;
constexpr float kTurnsPerSecond = 1;
// Before every other layer, the waiting overlay included.
constexpr int kAlertTouchPriority = -1000001;

std::shared_ptr<QuorActivityIndicator>& indicatorSlot() {
    static std::shared_ptr<QuorActivityIndicator> shown;
    return shown;
}

// One tick of the indicator: a thin quad from `inner` to `outer` at `turn` (in turns from
// twelve o'clock, clockwise).
void fillTick(DrawContext& context, Point centre, float inner, float outer, float turn,
              Color4B color) {
    const float a = std::numbers::pi_v<float> / 2 - turn * 2 * std::numbers::pi_v<float>;
    const Point dir(std::cos(a), std::sin(a));
    const Point side(-dir.y * 1.5f, dir.x * 1.5f);
    const Point in = centre + dir * inner;
    const Point out = centre + dir * outer;
    const Vertex v[4] = {{in.x - side.x, in.y - side.y, color, 0, 0},
                         {in.x + side.x, in.y + side.y, color, 0, 0},
                         {out.x - side.x, out.y - side.y, color, 0, 0},
                         {out.x + side.x, out.y + side.y, color, 0, 0}};
    const int indices[6] = {0, 1, 2, 2, 1, 3};
    context.drawTriangles(nullptr, v, indices, BlendMode::Normal);
}

}  // namespace

// --- Alert ---------------------------------------------------------------------------------

QuorAlertView::QuorAlertView(std::string title, std::string message, std::string buttonText,
                             Delegate delegate)
    : title_(std::move(title)),
      message_(std::move(message)),
      buttonText_(std::move(buttonText)),
      delegate_(std::move(delegate)) {
    setIsTouchEnabled(true);
    const Size text(kWidth - 2 * kPadding, 0);
    titleLabel_ = TextLabel::labelWithString(title_, text, TextLabel::HAlignment::Center,
                                             TextLabel::LineBreak::WordWrap, "Helvetica-Bold", 17);
    messageLabel_ = TextLabel::labelWithString(message_, text, TextLabel::HAlignment::Center,
                                               TextLabel::LineBreak::WordWrap, "Helvetica", 15);
    buttonLabel_ = TextLabel::labelWithString(buttonText_, "Helvetica-Bold", 17);
    addChild(titleLabel_);
    addChild(messageLabel_);
    addChild(buttonLabel_);
    layout();
}

void QuorAlertView::layout() {
    const Size view = Director::get().getWinSize();
    setContentSize(view);
    const float titleHeight = titleLabel_->getContentSize().height;
    const float messageHeight = messageLabel_->getContentSize().height;
    const float height = kPadding * 4 + titleHeight + messageHeight + kButtonHeight;
    panel_ = Rect((view.width - kWidth) / 2, (view.height - height) / 2, kWidth, height);
    button_ = Rect(panel_.minX() + kPadding, panel_.minY() + kPadding, kWidth - 2 * kPadding,
                   kButtonHeight);
    const float middle = panel_.minX() + kWidth / 2;
    titleLabel_->setPosition(Point(middle, panel_.maxY() - kPadding - titleHeight / 2));
    messageLabel_->setPosition(
        Point(middle, panel_.maxY() - 2 * kPadding - titleHeight - messageHeight / 2));
    buttonLabel_->setPosition(Point(middle, button_.minY() + kButtonHeight / 2));
}

void QuorAlertView::registerWithTouchDispatcher() {
    if (auto delegate = asTargetedDelegate())
        TouchDispatcher::get().addTargetedDelegate(delegate, kAlertTouchPriority, true);
}

bool QuorAlertView::ccTouchBeganWithEvent(Touch*, TouchEvent*) {
    return !dismissed_;  // every touch, while it shows
}

void QuorAlertView::ccTouchEndedWithEvent(Touch* touch, TouchEvent*) {
    if (button_.containsPoint(convertTouchToNodeSpace(*touch))) dismiss();
}

void QuorAlertView::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    auto keep = shared_from_this();  // the delegate may drop the last other reference
    if (Director* director = Director::current()) director->removeOverlay(this);
    if (delegate_) delegate_(0);
}

void QuorAlertView::draw(DrawContext& context) {
    context.fillRect(Rect(Point(), getContentSize()), Color4B{0, 0, 0, 128});
    context.fillRect(panel_, Color4B{20, 24, 40, 235});
    context.fillRect(button_, Color4B{70, 90, 150, 255});
}

// --- Activity indicator --------------------------------------------------------------------

QuorActivityIndicator::QuorActivityIndicator() {
    setContentSize(Size(kSize, kSize));
    setAnchorPoint(Point(0.5f, 0.5f));
    scheduleUpdate();
}

void QuorActivityIndicator::update(float dt) {
    turn_ = std::fmod(turn_ + dt * kTurnsPerSecond, 1.0f);
}

void QuorActivityIndicator::draw(DrawContext& context) {
    const Point centre(kSize / 2, kSize / 2);
    const int head = static_cast<int>(turn_ * kTicks);
    for (int i = 0; i < kTicks; ++i) {
        const int age = (head - i + kTicks) % kTicks;
        const float bright = 1.0f - static_cast<float>(age) / kTicks;
        const Color4B tick{color_.r, color_.g, color_.b,
                           static_cast<std::uint8_t>(std::lround(255 * bright))};
        fillTick(context, centre, kSize * 0.22f, kSize / 2, static_cast<float>(i) / kTicks, tick);
    }
}

// --- Kit -----------------------------------------------------------------------------------

std::shared_ptr<QuorAlertView> QuorKit::showAlertViewWithTitle(const std::string& title,
                                                               const std::string& message,
                                                               const std::string& buttonText,
                                                               QuorAlertView::Delegate delegate) {
    auto alert = std::make_shared<QuorAlertView>(title, message, buttonText, std::move(delegate));
    Director::get().addOverlay(alert);
    return alert;
}

void QuorKit::showActivityIndicator() {
    hideActivityIndicator();
    auto indicator = std::make_shared<QuorActivityIndicator>();
    const Size view = Director::get().getWinSize();
    indicator->setPosition(Point(view.width / 2, view.height / 2));
    Director::get().addOverlay(indicator);
    indicatorSlot() = indicator;
}

void QuorKit::showActivityIndicatorWithColor(Color3B color) {
    showActivityIndicator();
    indicatorSlot()->setColor(color);
}

void QuorKit::hideActivityIndicator() {
    auto shown = std::exchange(indicatorSlot(), nullptr);
    if (!shown) return;
    if (Director* director = Director::current()) director->removeOverlay(shown.get());
}

std::shared_ptr<QuorActivityIndicator> QuorKit::activityIndicator() {
    return indicatorSlot();
}

}  // namespace boutique
