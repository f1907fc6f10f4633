/*
 * Builds the kit's one-button alert and its spinning indicator as overlays added through the
 * Director, so they sit above whatever scene runs. The alert makes its pictures and labels in the
 * constructor. layout then places them around a plate rectangle taken from the view's middle. The
 * alert claims touches at a very high priority, and only a release inside the laid-out button
 * rectangle dismisses it, which removes the overlay and calls the delegate with 0. The indicator
 * moves its turn on every frame and draws twelve ticks faded by age, while a file-local slot keeps
 * the one indicator shown.
 */
#include "game/commerce/QuorKit.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/PopUpArt.h"

namespace boutique {

namespace {

// Margin on each side of the wrapped message, and, halved, the gap between the button's top and
// the message area.
constexpr float kPadding = 14;
// The plate of "general_pop_up_bg.png" (340 x 180 of its 480 x 320, 25 below its middle), the
// room the ribbon takes at its top and where the button stands, in the phone's points.
constexpr float kPlateWidth = 340;
constexpr float kPlateHeight = 180;
constexpr float kPlateBelow = 25;
constexpr float kRibbonBelow = 26;
constexpr float kButtonFromBottom = 30;
constexpr float kButtonScale = 1.2f;
// White on the dark plate.
constexpr Color3B kMessageColor{255, 255, 255};
// Twelve ticks going round once a second.
constexpr int kTicks = 12;
constexpr float kTurnsPerSecond = 1;
// Before every other layer, the waiting overlay included.
constexpr int kAlertTouchPriority = -1000001;

// Holds the indicator now shown. showActivityIndicator fills it and hideActivityIndicator empties
// it.
std::shared_ptr<QuorActivityIndicator>& indicatorSlot() {
    static std::shared_ptr<QuorActivityIndicator> shown;
    return shown;
}

// One tick of the indicator: a thin quad from `inner` to `outer` at `turn` (in turns from
// twelve o'clock, clockwise).
void fillTick(DrawContext& context, Point centre, float inner, float outer, float turn,
              Color4B color) {
    // Turns are mapped so 0 points straight up (a = pi/2) and 0.25 points right (a = 0), which is
    // clockwise. side is the perpendicular of length 1.5, so each tick is 3 points wide.
    const float a = std::numbers::pi_v<float> / 2 - turn * 2 * std::numbers::pi_v<float>;
    const Point dir(std::cos(a), std::sin(a));
    const Point side(-dir.y * 1.5f, dir.x * 1.5f);
    const Point in = centre + dir * inner;
    const Point out = centre + dir * outer;
    const Vertex v[4] = {{in.x - side.x, in.y - side.y, color, 0, 0},
                         {in.x + side.x, in.y + side.y, color, 0, 0},
                         {out.x - side.x, out.y - side.y, color, 0, 0},
                         {out.x + side.x, out.y + side.y, color, 0, 0}};
    // Two triangles, (0,1,2) and (2,1,3), cover the quad.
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
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float f = ScreenProfile::getFontScaleFactor();
    panelPicture_ = art::picture("general_pop_up_bg.png");
    header_ = art::picture("header_quest.png");
    buttonPicture_ = art::picture("button1.png");
    addChild(panelPicture_, 0);
    addChild(header_, 1);
    addChild(buttonPicture_, 1);
    // The message wraps at the plate width minus padding on both sides: (340 - 28) * e = 312 * e.
    const Size text((kPlateWidth - 2 * kPadding) * e, 0);
    titleLabel_ = TextLabel::labelWithString(title_, "Helvetica-Bold", 15 * f);
    messageLabel_ =
        TextLabel::labelWithString(message_, text, TextLabel::HAlignment::Center,
                                   TextLabel::LineBreak::WordWrap, "Helvetica-Bold", 13 * f);
    buttonLabel_ = TextLabel::labelWithString(buttonText_, "Helvetica-Bold", 14 * f);
    titleLabel_->setColor(kInkText);
    messageLabel_->setColor(kMessageColor);
    buttonLabel_->setColor(kInkText);
    addChild(titleLabel_, 2);
    addChild(messageLabel_, 2);
    addChild(buttonLabel_, 2);
    layout();
}

void QuorAlertView::layout() {
    const Size view = Director::get().getWinSize();
    setContentSize(view);
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    // The notice picture holds its plate below its middle (design points of the phone).
    const Point middle(view.width / 2, view.height / 2);
    panelPicture_->setAnchorPoint(Point(0.5f, 0.5f));
    panelPicture_->setPosition(middle);
    panelPicture_->setScale(i);
    // Worked with e = 1 on a 480 x 320 view, the middle is (240,160) and the plate is x 70, y 160
    // - (25 + 90) = 45, 340 x 180, so its top is at 225.
    panel_ = Rect(middle.x - kPlateWidth / 2 * e, middle.y - (kPlateBelow + kPlateHeight / 2) * e,
                  kPlateWidth * e, kPlateHeight * e);
    header_->setAnchorPoint(Point(0.5f, 0.5f));
    header_->setPosition(Point(middle.x, panel_.maxY()));
    header_->setScale(0.75f * i);
    titleLabel_->setPosition(Point(middle.x, panel_.maxY() + 2 * e));
    // The title may fill 70% of the scaled ribbon. For example, a ribbon of 105 and a title 140
    // wide gives a title scale of 0.75. The titleWidth > 0 check keeps the division defined.
    const float ribbon = header_->getContentSize().width * header_->getScale() * 0.7f;
    const float titleWidth = titleLabel_->getContentSize().width;
    if (titleWidth > ribbon && titleWidth > 0) titleLabel_->setScale(ribbon / titleWidth);

    buttonPicture_->setAnchorPoint(Point(0.5f, 0.5f));
    buttonPicture_->setPosition(Point(middle.x, panel_.minY() + kButtonFromBottom * e));
    buttonPicture_->setScale(i * kButtonScale);
    // button_ is the hit rectangle: the picture's size at its scale, centred on its position. With
    // the plate above, the centre is at y = 45 + 30 = 75.
    const Size button = buttonPicture_->getContentSize() * (i * kButtonScale);
    button_ = Rect(middle.x - button.width / 2, buttonPicture_->getPosition().y - button.height / 2,
                   button.width, button.height);
    buttonLabel_->setPosition(Point(middle.x, buttonPicture_->getPosition().y));

    // The message between the ribbon and the button, drawn smaller if it is long.
    const float top = panel_.maxY() - kRibbonBelow * e;
    const float bottom = button_.maxY() + kPadding / 2 * e;
    const float room = std::max(top - bottom, 1.0f);
    const float height = messageLabel_->getContentSize().height;
    if (height > room) messageLabel_->setScale(room / height);
    messageLabel_->setPosition(Point(middle.x, (top + bottom) / 2));
}

// The delegate swallows (true) at priority -1000001. If no targeted delegate is available, nothing
// registers.
void QuorAlertView::registerWithTouchDispatcher() {
    if (auto delegate = asTargetedDelegate())
        TouchDispatcher::get().addTargetedDelegate(delegate, kAlertTouchPriority, true);
}

// While shown, every touch is claimed, even outside the button. After dismissal, touches are
// refused.
bool QuorAlertView::ccTouchBeganWithEvent(Touch*, TouchEvent*) {
    return !dismissed_;  // every touch, while it shows
}

void QuorAlertView::ccTouchEndedWithEvent(Touch* touch, TouchEvent*) {
    if (button_.containsPoint(convertTouchToNodeSpace(*touch))) dismiss();
}

// The guard calls the delegate at most once, even if a tap and a direct call both happen. keep
// holds this alert alive through the delegate call. The overlay is removed before the delegate
// runs. With no current Director, only the delegate runs.
void QuorAlertView::dismiss() {
    if (dismissed_) return;
    dismissed_ = true;
    auto keep = shared_from_this();  // the delegate may drop the last other reference
    if (Director* director = Director::current()) director->removeOverlay(this);
    if (delegate_) delegate_(0);
}

// Covers the whole content size, which layout set to the view, with half-transparent black.
void QuorAlertView::draw(DrawContext& context) {
    // The game under the notice is dimmed; the notice is its pictures.
    context.fillRect(Rect(Point(), getContentSize()), Color4B{0, 0, 0, 128});
}

// --- Activity indicator --------------------------------------------------------------------

QuorActivityIndicator::QuorActivityIndicator() {
    setContentSize(Size(kSize, kSize));
    setAnchorPoint(Point(0.5f, 0.5f));
    // Makes update run on each frame.
    scheduleUpdate();
}

void QuorActivityIndicator::update(float dt) {
    // fmod keeps turn_ in [0,1). From 0.8, a dt of 0.5 gives 0.3.
    turn_ = std::fmod(turn_ + dt * kTurnsPerSecond, 1.0f);
}

void QuorActivityIndicator::draw(DrawContext& context) {
    const Point centre(kSize / 2, kSize / 2);
    // head is the tick at the current turn. age counts backwards from it: head gets alpha 255, the
    // tick before it 234, and the tick after head is the oldest at 1/12, which is 21.
    const int head = static_cast<int>(turn_ * kTicks);
    for (int i = 0; i < kTicks; ++i) {
        const int age = (head - i + kTicks) % kTicks;
        const float bright = 1.0f - static_cast<float>(age) / kTicks;
        const Color4B tick{color_.r, color_.g, color_.b,
                           static_cast<std::uint8_t>(std::lround(255 * bright))};
        // Ticks run from about 8.1 (0.22 * 37) out to 18.5 from the centre.
        fillTick(context, centre, kSize * 0.22f, kSize / 2, static_cast<float>(i) / kTicks, tick);
    }
}

// --- Kit -----------------------------------------------------------------------------------

std::shared_ptr<QuorAlertView> QuorKit::showAlertViewWithTitle(const std::string& title,
                                                               const std::string& message,
                                                               const std::string& buttonText,
                                                               QuorAlertView::Delegate delegate) {
    // The alert is returned so callers can dismiss it; the Director's overlay shares it too.
    auto alert = std::make_shared<QuorAlertView>(title, message, buttonText, std::move(delegate));
    Director::get().addOverlay(alert);
    return alert;
}

void QuorKit::showActivityIndicator() {
    // Hiding first means at most one indicator is in the slot and in the overlays.
    hideActivityIndicator();
    auto indicator = std::make_shared<QuorActivityIndicator>();
    const Size view = Director::get().getWinSize();
    indicator->setPosition(Point(view.width / 2, view.height / 2));
    Director::get().addOverlay(indicator);
    indicatorSlot() = indicator;
}

void QuorKit::showActivityIndicatorWithColor(Color3B color) {
    showActivityIndicator();
    // showActivityIndicator has just filled the slot, so this colours the new indicator.
    indicatorSlot()->setColor(color);
}

void QuorKit::hideActivityIndicator() {
    // The slot is cleared before removal. With no current Director, the indicator is only dropped
    // from the slot.
    auto shown = std::exchange(indicatorSlot(), nullptr);
    if (!shown) return;
    if (Director* director = Director::current()) director->removeOverlay(shown.get());
}

std::shared_ptr<QuorActivityIndicator> QuorKit::activityIndicator() {
    return indicatorSlot();
}

}  // namespace boutique
