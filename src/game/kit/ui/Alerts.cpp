/*
 * Shows modal alerts through whichever Alerts is installed. By default that is DrawnAlerts, which
 * puts an AlertView overlay over the screen and answers with the tapped button's index.
 * ScriptedAlerts instead records each alert and answers from a queue of indexes. Both give a
 * request with no buttons a single "OK", and each answer runs at most once.
 */
#include "game/kit/ui/Alerts.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"

namespace boutique {

namespace {

constexpr float kPadding = 14;
constexpr float kButtonHeight = 36;
// Before every other layer, the waiting overlay included.
constexpr int kAlertTouchPriority = -1000002;

std::shared_ptr<Alerts>& installed() {
    static std::shared_ptr<Alerts> alerts;
    return alerts;
}

}  // namespace

// Made on first use and again after set(nullptr), so there is always an Alerts to show through.
Alerts& Alerts::get() {
    auto& alerts = installed();
    if (!alerts) alerts = std::make_shared<DrawnAlerts>();
    return *alerts;
}

void Alerts::set(std::shared_ptr<Alerts> alerts) {
    installed() = std::move(alerts);
}

// --- The drawn alert -----------------------------------------------------------------------

AlertView::AlertView(AlertRequest request, Alerts::Answer answer)
    : request_(std::move(request)), answer_(std::move(answer)) {
    // Keeps the button count above zero, which the button width below divides by.
    if (request_.buttons.empty()) request_.buttons.push_back("OK");
    setIsTouchEnabled(true);
    const Size view = Director::get().getWinSize();
    setContentSize(view);
    const Size text(kWidth - 2 * kPadding, 0);
    auto title = TextLabel::labelWithString(request_.title, text, TextLabel::HAlignment::Center,
                                            TextLabel::LineBreak::WordWrap, "Helvetica-Bold", 17);
    auto message = TextLabel::labelWithString(request_.message, text, TextLabel::HAlignment::Center,
                                              TextLabel::LineBreak::WordWrap, "Helvetica", 14);
    const float titleHeight = title ? title->getContentSize().height : 0;
    const float messageHeight = message ? message->getContentSize().height : 0;
    // There are four paddings: above the title, below it, below the message, and below the
    // buttons. For example, a 20-point title and a 40-point message give 56 + 20 + 40 + 36 = 152
    // points, centred on screen.
    const float height = kPadding * 4 + titleHeight + messageHeight + kButtonHeight;
    panel_ = Rect((view.width - kWidth) / 2, (view.height - height) / 2, kWidth, height);
    const float middle = panel_.minX() + kWidth / 2;
    if (title) {
        title->setPosition(Point(middle, panel_.maxY() - kPadding - titleHeight / 2));
        addChild(title);
    }
    if (message) {
        message->setPosition(
            Point(middle, panel_.maxY() - 2 * kPadding - titleHeight - messageHeight / 2));
        addChild(message);
    }
    const auto count = static_cast<float>(request_.buttons.size());
    // Buttons split the panel width, with a padding at each end and between them; two buttons are
    // each (kWidth − 42) / 2 wide.
    const float width = (kWidth - kPadding * (count + 1)) / count;
    for (std::size_t i = 0; i < request_.buttons.size(); ++i) {
        const Rect r(panel_.minX() + kPadding + static_cast<float>(i) * (width + kPadding),
                     panel_.minY() + kPadding, width, kButtonHeight);
        buttonRects_.push_back(r);
        if (auto label = TextLabel::labelWithString(request_.buttons[i], "Helvetica-Bold", 17)) {
            label->setPosition(
                Point(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
            addChild(label);
        }
    }
}

// answered_ makes later taps or calls do nothing. The overlay is removed before the handler runs,
// and answer_ is emptied so the handler is released once used.
void AlertView::answer(int buttonIndex) {
    if (answered_) return;
    answered_ = true;
    auto keep = shared_from_this();  // the answer may drop the last other reference
    if (Director* director = Director::current()) director->removeOverlay(this);
    if (auto answer = std::exchange(answer_, nullptr)) answer(buttonIndex);
}

void AlertView::registerWithTouchDispatcher() {
    if (auto delegate = asTargetedDelegate())
        TouchDispatcher::get().addTargetedDelegate(delegate, kAlertTouchPriority, true);
}

bool AlertView::ccTouchBeganWithEvent(Touch*, TouchEvent*) {
    return !answered_;  // every touch, while it shows
}

// Buttons are checked in order and the first hit wins; a touch ending outside every button leaves
// the alert up.
void AlertView::ccTouchEndedWithEvent(Touch* touch, TouchEvent*) {
    const Point at = convertTouchToNodeSpace(*touch);
    for (std::size_t i = 0; i < buttonRects_.size(); ++i) {
        if (buttonRects_[i].containsPoint(at)) {
            answer(static_cast<int>(i));
            return;
        }
    }
}

// Dims the whole screen at half alpha, then fills the panel and the button backgrounds behind the
// label children.
void AlertView::draw(DrawContext& context) {
    context.fillRect(Rect(Point(), getContentSize()), Color4B{0, 0, 0, 128});
    context.fillRect(panel_, Color4B{20, 24, 40, 235});
    for (const Rect& r : buttonRects_) context.fillRect(r, Color4B{70, 90, 150, 255});
}

void DrawnAlerts::show(AlertRequest request, Answer answer) {
    Director::get().addOverlay(std::make_shared<AlertView>(std::move(request), std::move(answer)));
}

// --- The scripted alerts -------------------------------------------------------------------

void ScriptedAlerts::show(AlertRequest request, Answer answer) {
    // If an index was queued beforehand, it answers the oldest waiting alert at once, which is
    // this one when no earlier alert was still waiting.
    if (request.buttons.empty()) request.buttons.push_back("OK");
    shown_.push_back(Shown{std::move(request)});
    waiting_.emplace_back(shown_.size() - 1, std::move(answer));
    if (!queue_.empty()) {
        const int index = queue_.front();
        queue_.pop_front();
        this->answer(index);
    }
}

// Returns false when nothing is waiting. The handler, which may be empty, runs after its alert has
// left the queue, so an alert the handler shows waits behind the others.
bool ScriptedAlerts::answer(int buttonIndex) {
    if (waiting_.empty()) return false;
    auto [at, handler] = std::move(waiting_.front());
    waiting_.pop_front();
    shown_[at].answered = true;
    shown_[at].buttonIndex = buttonIndex;
    if (handler) handler(buttonIndex);
    return true;
}

bool ScriptedAlerts::hasWaiting() const {
    return !waiting_.empty();
}

// In the order shown, answered or not.
std::vector<std::string> ScriptedAlerts::titles() const {
    std::vector<std::string> titles;
    for (const auto& s : shown_) titles.push_back(s.request.title);
    return titles;
}

}  // namespace boutique
