/*
 * Builds and runs the waiting overlay. The setters only record Settings and mark them dirty;
 * layout(), called from show() and at every update(), copies them into shownSettings_, builds or
 * drops the labels and places the panel, indicator and labels around the middle of the view.
 * show() adds the overlay to the Director once and starts a fade, update() moves alpha_ by fade_
 * per second, and at zero finishHiding() hides it and, when asked, removes it. draw() paints only
 * from shownSettings_ and alpha_, so a setting changed between two updates shows from the next
 * update on.
 */
#include "engine/ProgressOverlay.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/Director.h"
#include "engine/DrawContext.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"

namespace boutique {

namespace {

// A whole fade takes 0.3 s, so fade_ is about 3.33 alpha per second either way.
constexpr float kFadeSeconds = 0.3f;
constexpr float kPadding = 4;
// Both opacities hold at full alpha; scaled() multiplies them by alpha_, so at alpha 0.5 the panel
// is 102.
constexpr std::uint8_t kPanelOpacity = 204;
constexpr std::uint8_t kDimOpacity = 128;
// At twelve ticks and one turn a second, the brightest tick moves on every 1/12 s.
constexpr int kSpinnerTicks = 12;
constexpr float kSpinnerTurnsPerSecond = 1;

// A sector of a ring, clockwise from `start` (in turns from twelve o'clock) over `fraction`
// of the turn.
void fillSector(DrawContext& context, Point centre, float inner, float outer, float start,
                float fraction, Color4B color) {
    // Forty-eight steps to a whole turn, at least one: a tick of 0.5/12 turn takes ceil(2) = 2
    // steps, a pie at progress 0.3 takes ceil(14.4) = 15.
    const int steps = std::max(1, int(std::ceil(fraction * 48)));
    std::vector<Vertex> v;
    std::vector<int> indices;
    for (int i = 0; i <= steps; ++i) {
        float turn = start + fraction * float(i) / float(steps);
        // Turn 0 gives π/2, straight up, and turn 0.25 gives 0, to the right, so growing turns go
        // clockwise with y pointing up.
        float a = std::numbers::pi_v<float> / 2 - turn * 2 * std::numbers::pi_v<float>;
        Point dir(std::cos(a), std::sin(a));
        Point in = centre + dir * inner;
        Point out = centre + dir * outer;
        v.push_back({in.x, in.y, color, 0, 0});
        v.push_back({out.x, out.y, color, 0, 0});
        // Each step after the first joins the previous inner and outer pair (b-2, b-1) to this
        // pair (b, b+1) as two triangles.
        if (i > 0) {
            int b = 2 * i;
            indices.insert(indices.end(), {b - 2, b - 1, b, b, b - 1, b + 1});
        }
    }
    // A null texture draws the sector in flat colour.
    context.drawTriangles(nullptr, v, indices, BlendMode::Normal);
}

std::uint8_t scaled(std::uint8_t value, float alpha) {
    // The clamp keeps the product within a byte even when a fade step overshoots 0 or 1; 204 at
    // alpha 0.5 gives 102.
    return std::uint8_t(std::lround(float(value) * std::clamp(alpha, 0.0f, 1.0f)));
}

}  // namespace

// The update is scheduled at once and runs while hidden too, so layout and fades go on without a
// show(); touches are enabled so registerWithTouchDispatcher() takes them.
ProgressOverlay::ProgressOverlay() {
    setIsTouchEnabled(true);
    setVisible(false);
    scheduleUpdate();
}

ProgressOverlay::~ProgressOverlay() = default;

// The overlay is shown as soon as it exists, with the default Settings until a setter changes
// them.
std::shared_ptr<ProgressOverlay> ProgressOverlay::showHUDAddedToViewAnimated(bool animated) {
    auto overlay = std::make_shared<ProgressOverlay>();
    overlay->show(animated);
    return overlay;
}

std::shared_ptr<ProgressOverlay> ProgressOverlay::HUDForViewWithTag(int tag) {
    Director* director = Director::current();
    if (!director) return nullptr;
    // Null when there is no director or the overlay with that tag is not a ProgressOverlay.
    return std::dynamic_pointer_cast<ProgressOverlay>(director->getOverlayByTag(tag));
}

void ProgressOverlay::show(bool animated) {
    Director& director = Director::get();
    const auto& overlays = director.getOverlays();
    // Calling show() again does not add the overlay a second time.
    if (std::find(overlays.begin(), overlays.end(), shared_from_this()) == overlays.end()) {
        director.addOverlay(shared_from_this());
    }
    shown_ = true;
    hiding_ = false;
    setVisible(true);
    // An animated show starts from the present alpha_, so showing during a fade-out turns it round
    // from where it is.
    if (animated) {
        fade_ = 1.0f / kFadeSeconds;
    } else {
        alpha_ = 1;
        fade_ = 0;
    }
    // A pending hideAfterDelay from an earlier showing is cancelled, so it cannot hide this one.
    unschedule("hideAfterDelay");
    layout();
}

void ProgressOverlay::hide(bool animated) {
    // Hiding when not shown does nothing, which includes a second hide during a fade-out.
    if (!shown_) return;
    shown_ = false;
    hiding_ = true;
    // At alpha 0 there is nothing to fade, so hiding finishes at once.
    if (animated && alpha_ > 0) {
        fade_ = -1.0f / kFadeSeconds;
    } else {
        finishHiding();
    }
}

void ProgressOverlay::hideAfterDelay(bool animated, float delay) {
    // The pending call holds a weak pointer, so it keeps no overlay alive and skips one already
    // destroyed.
    std::weak_ptr<ProgressOverlay> weak =
        std::static_pointer_cast<ProgressOverlay>(shared_from_this());
    scheduleOnce(
        "hideAfterDelay",
        [weak, animated](float) {
            if (auto self = weak.lock()) self->hide(animated);
        },
        delay);
}

void ProgressOverlay::finishHiding() {
    alpha_ = 0;
    fade_ = 0;
    hiding_ = false;
    setVisible(false);
    if (getRemoveFromSuperViewOnHide()) {
        // Without a current director the overlay stays in place, hidden.
        if (Director* director = Director::current()) director->removeOverlay(this);
    }
}

// --- Settings -----------------------------------------------------------------------------

void ProgressOverlay::changed() {
    // The work is put off until the next layout().
    dirty_ = true;
}

template <class T, class V>
void ProgressOverlay::set(T Settings::*field, V value) {
    settings_.*field = std::move(value);
    changed();
}

void ProgressOverlay::setMode(Mode mode) {
    set(&Settings::mode, mode);
}
void ProgressOverlay::setLabelText(const std::string& text) {
    set(&Settings::labelText, text);
}
void ProgressOverlay::setDetailsLabelText(const std::string& text) {
    set(&Settings::detailsText, text);
}
void ProgressOverlay::setProgress(float progress) {
    set(&Settings::progress, std::isfinite(progress) ? std::clamp(progress, 0.0f, 1.0f) : 0.0f);
}
void ProgressOverlay::setMargin(float margin) {
    set(&Settings::margin, std::max(0.0f, margin));
}
void ProgressOverlay::setYOffset(float offset) {
    set(&Settings::yOffset, offset);
}
void ProgressOverlay::setDimBackground(bool dim) {
    set(&Settings::dimBackground, dim);
}
void ProgressOverlay::setSquare(bool square) {
    set(&Settings::square, square);
}
void ProgressOverlay::setRemoveFromSuperViewOnHide(bool remove) {
    set(&Settings::removeFromSuperViewOnHide, remove);
}

void ProgressOverlay::setLabelFont(const std::string& fontName, float size) {
    settings_.labelFont = fontName;
    settings_.labelSize = size;
    changed();
}

void ProgressOverlay::setDetailsLabelFont(const std::string& fontName, float size) {
    settings_.detailsFont = fontName;
    settings_.detailsSize = size;
    changed();
}

ProgressOverlay::Mode ProgressOverlay::getMode() const {
    return settings_.mode;
}

std::string ProgressOverlay::getLabelText() const {
    return settings_.labelText;
}

std::string ProgressOverlay::getDetailsLabelText() const {
    return settings_.detailsText;
}

float ProgressOverlay::getProgress() const {
    return settings_.progress;
}

bool ProgressOverlay::getRemoveFromSuperViewOnHide() const {
    return settings_.removeFromSuperViewOnHide;
}

void ProgressOverlay::setCustomView(std::shared_ptr<Node> view) {
    // The old view leaves the children before the new one is added above the panel, at z 1.
    if (customView_) removeChild(customView_.get(), true);
    customView_ = std::move(view);
    if (customView_) addChild(customView_, 1);
    changed();
}

Rect ProgressOverlay::panelRect() const {
    return panel_;
}

// --- Layout and drawing -------------------------------------------------------------------

void ProgressOverlay::layout() {
    // Nothing is rebuilt unless a setter ran since the last layout.
    if (!dirty_) return;
    shownSettings_ = settings_;
    dirty_ = false;
    const Settings& s = shownSettings_;
    auto makeLabel = [&](std::shared_ptr<TextLabel>& label, const std::string& text,
                         const std::string& font, float size) {
        // An empty text drops its label altogether, so it takes no room in the panel.
        if (text.empty()) {
            if (label) removeChild(label.get(), true);
            label.reset();
            return;
        }
        if (!label) {
            label = TextLabel::labelWithString(text, font, size);
            addChild(label, 1);
        } else {
            label->setString(text);
            // Font name and size are set only when they differ from the label's own.
            if (label->getFontName() != font) label->setFontName(font);
            if (label->getFontSize() != size) label->setFontSize(size);
        }
    };
    makeLabel(label_, s.labelText, s.labelFont, s.labelSize);
    makeLabel(details_, s.detailsText, s.detailsFont, s.detailsSize);
    Size view = Director::get().getWinSize();
    // Long details wrap within the view, short of the panel's margins.
    float widest = view.width - 4 * s.margin;
    if (details_ && widest > 0 && details_->getContentSize().width > widest) {
        details_->setHorizontalAlignment(TextLabel::HAlignment::Center);
        details_->setDimensions(Size(widest, 0));
    }

    Size indicator;
    // The indicator is the custom view's own size, nothing in Text mode, and 37 by 37 for the
    // spinner and the pie.
    if (s.mode == Mode::CustomView) {
        if (customView_) indicator = customView_->getContentSize();
    } else if (s.mode != Mode::Text) {
        indicator = Size(kIndicatorSize, kIndicatorSize);
    }
    if (customView_) customView_->setVisible(s.mode == Mode::CustomView);
    Size labelSize = label_ ? label_->getContentSize() : Size();
    Size detailsSize = details_ ? details_->getContentSize() : Size();
    // With a 37 indicator, a 100 by 20 label, no details and margin 20: width 100 + 40 = 140,
    // height 37 + 4 + 20 + 40 = 101, and square makes it 140 by 140.
    float width = std::max({indicator.width, labelSize.width, detailsSize.width});
    float height = indicator.height;
    if (label_) height += (height > 0 ? kPadding : 0) + labelSize.height;
    if (details_) height += (height > 0 ? kPadding : 0) + detailsSize.height;
    width += 2 * s.margin;
    height += 2 * s.margin;
    if (s.square) width = height = std::max(width, height);

    setContentSize(view);
    // The origin is at the bottom left, so a positive yOffset is subtracted to move the panel
    // down.
    Point centre(view.width / 2, view.height / 2 - s.yOffset);
    panel_ = Rect(centre.x - width / 2, centre.y - height / 2, width, height);
    // Everything stacks down from the top of the content, centred across.
    int parts = int(indicator.height > 0) + int(bool(label_)) + int(bool(details_));
    float contentHeight = indicator.height + labelSize.height + detailsSize.height +
                          kPadding * float(std::max(0, parts - 1));
    float top = centre.y + contentHeight / 2;
    indicator_ = Rect(centre.x - indicator.width / 2, top - indicator.height, indicator.width,
                      indicator.height);
    if (customView_ && s.mode == Mode::CustomView) {
        customView_->setAnchorPoint(Point(0.5f, 0.5f));
        customView_->setPosition(Point(centre.x, top - indicator.height / 2));
    }
    // The first label hangs from just below the indicator, or from the top when there is none.
    float y = top - indicator.height - (indicator.height > 0 ? kPadding : 0);
    if (label_) {
        label_->setAnchorPoint(Point(0.5f, 1));
        label_->setPosition(Point(centre.x, y));
        y -= labelSize.height + kPadding;
    }
    if (details_) {
        details_->setAnchorPoint(Point(0.5f, 1));
        details_->setPosition(Point(centre.x, y));
    }
}

void ProgressOverlay::registerWithTouchDispatcher() {
    auto delegate = asTargetedDelegate();
    // Swallowing at this priority keeps every claimed touch from the game's menus and layers.
    if (delegate) TouchDispatcher::get().addTargetedDelegate(delegate, kTouchPriority, true);
}

bool ProgressOverlay::ccTouchBeganWithEvent(Touch*, TouchEvent*) {
    // Every touch is claimed while visible, inside the panel or not; once hidden they pass
    // through.
    return isVisible();
}

void ProgressOverlay::update(float dt) {
    layout();
    // spin_ stays within 0..1 turn.
    spin_ = std::fmod(spin_ + dt * kSpinnerTurnsPerSecond, 1.0f);
    if (fade_ != 0) {
        alpha_ += fade_ * dt;
        // A fade in stops at 1; a fade out ends in finishHiding() at 0.
        if (alpha_ >= 1) {
            alpha_ = 1;
            fade_ = 0;
        } else if (alpha_ <= 0) {
            finishHiding();
        }
    }
    // The children follow alpha_ so they fade with the panel.
    std::uint8_t opacity = scaled(255, alpha_);
    if (label_) label_->setOpacity(opacity);
    if (details_) details_->setOpacity(opacity);
    if (customView_) customView_->setOpacity(opacity);
}

void ProgressOverlay::draw(DrawContext& context) {
    const Settings& s = shownSettings_;
    // The dimming covers the content size, which layout() set to the whole view.
    if (s.dimBackground) {
        context.fillRect(Rect(Point(), getContentSize()),
                         Color4B{0, 0, 0, scaled(kDimOpacity, alpha_)});
    }
    context.fillRect(panel_, Color4B{0, 0, 0, scaled(kPanelOpacity, alpha_)});
    const Point centre(indicator_.minX() + indicator_.size.width / 2,
                       indicator_.minY() + indicator_.size.height / 2);
    const float radius = kIndicatorSize / 2;
    if (s.mode == Mode::Indeterminate) {
        // Twelve ticks, the one at the head brightest, turning clockwise.
        int head = int(spin_ * kSpinnerTicks);
        for (int i = 0; i < kSpinnerTicks; ++i) {
            // The head tick has age 0 and brightness 1, the tick behind it 11/12, the tick after
            // it 1/12; each fills half its twelfth of the ring from i/12.
            int age = (head - i + kSpinnerTicks) % kSpinnerTicks;
            float bright = 1.0f - float(age) / float(kSpinnerTicks);
            Color4B tick{255, 255, 255, scaled(255, alpha_ * bright)};
            fillSector(context, centre, radius * 0.45f, radius, float(i) / float(kSpinnerTicks),
                       0.5f / float(kSpinnerTicks), tick);
        }
    } else if (s.mode == Mode::Determinate) {
        Color4B white{255, 255, 255, scaled(255, alpha_)};
        // A ring 2 points thick, then a pie of radius less 4 clockwise from twelve o'clock over
        // the progress; progress 0 draws the ring alone.
        fillSector(context, centre, radius - 2, radius, 0, 1.0f, white);
        if (s.progress > 0) fillSector(context, centre, 0, radius - 4, 0, s.progress, white);
    }
}

}  // namespace boutique
