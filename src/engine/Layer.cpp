/*
 * Gives layers touch and wheel registration tied to being on the stage. While the layer is off the
 * stage, setting a flag only records it; onEnter registers whatever is on and onExit unregisters
 * it. Registration hands the dispatcher shared pointers that share the layer's ownership but point
 * at a delegate base, so the layer must be owned by a shared_ptr. Two label helpers differ in
 * whether the position is scaled.
 */
#include "engine/Layer.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"
#include "foundation/Log.h"

namespace boutique {

Layer::Layer() {
    setIsRelativeAnchorPoint(false);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(Director::get().getWinSize());
}

Layer::~Layer() {
    // Director::current may be null here. Both delegate kinds are removed because a kind may have
    // registered as a targeted handler, and the wheel handler is removed too.
    if (Director* director = Director::current()) {
        director->getTouchDispatcher().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
        director->getTouchDispatcher().removeDelegate(static_cast<StandardTouchDelegate*>(this));
        director->getTouchDispatcher().removeWheelDelegate(this);
    }
}

void Layer::setIsTouchEnabled(bool enabled) {
    if (isTouchEnabled_ == enabled) return;
    isTouchEnabled_ = enabled;
    // Off the stage only the flag changes; onEnter registers later.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setIsWheelEnabled(bool enabled) {
    if (isWheelEnabled_ == enabled) return;
    isWheelEnabled_ = enabled;
    if (!isRunning()) return;
    if (enabled) {
        registerWheel();
    } else {
        unregisterWheel();
    }
}

void Layer::registerWheel() {
    // weak_from_this is empty for a layer that is not owned by a shared_ptr, for example one made
    // on the stack or still inside its constructor; such a layer takes no wheel, and only the log
    // line shows it.
    auto self = weak_from_this().lock();
    if (!self) {
        log("Layer: a layer must be held by a shared_ptr to take the wheel");
        return;
    }
    TouchDispatcher::get().addWheelDelegate(
        std::shared_ptr<WheelDelegate>(self, static_cast<WheelDelegate*>(this)),
        touchDepthPriority());
}

void Layer::unregisterWheel() {
    TouchDispatcher::get().removeWheelDelegate(this);
}

int Layer::touchDepthPriority() const {
    // Example: a getAbsoluteZ of 3.7 gives -3.7, truncated to -3; -2.5 gives 2.
    return static_cast<int>(std::trunc(-getAbsoluteZ()));
}

std::shared_ptr<TargetedTouchDelegate> Layer::asTargetedDelegate() {
    auto self = weak_from_this().lock();
    if (!self) return nullptr;
    return std::shared_ptr<TargetedTouchDelegate>(self, static_cast<TargetedTouchDelegate*>(this));
}

std::shared_ptr<StandardTouchDelegate> Layer::asStandardDelegate() {
    auto self = weak_from_this().lock();
    if (!self) return nullptr;
    return std::shared_ptr<StandardTouchDelegate>(self, static_cast<StandardTouchDelegate*>(this));
}

void Layer::registerWithTouchDispatcher() {
    auto delegate = asStandardDelegate();
    if (!delegate) {
        log("Layer: a layer must be held by a shared_ptr to take touches");
        return;
    }
    TouchDispatcher::get().addStandardDelegate(delegate, touchDepthPriority());
}

void Layer::unregisterWithTouchDispatcher() {
    // Both kinds are removed, so a kind that registered as targeted needs no override to
    // unregister.
    TouchDispatcher::get().removeDelegate(static_cast<TargetedTouchDelegate*>(this));
    TouchDispatcher::get().removeDelegate(static_cast<StandardTouchDelegate*>(this));
}

void Layer::onEnter() {
    if (isTouchEnabled_) registerWithTouchDispatcher();
    if (isWheelEnabled_) registerWheel();
    Node::onEnter();
}

void Layer::onExit() {
    if (isTouchEnabled_) unregisterWithTouchDispatcher();
    if (isWheelEnabled_) unregisterWheel();
    Node::onExit();
}

std::shared_ptr<MultilineBitmapFontLabel> Layer::addLabelWithBMFontPositionWidthAlignmentZ(
    const std::string& text, const std::string& fontFile, Point position, float width,
    int alignment, int z) {
    return MultilineBitmapFontLabel::addToNode(
        *this, text, fontFile,
        Point(position.x * ScreenProfile::getHorizontalScaleFactor(),
              position.y * ScreenProfile::getVerticalScaleFactor()),
        width, alignment, z);
}

std::shared_ptr<TextLabel> Layer::addWhiteLabelPositionFontSizeAlignLeftZ(const std::string& text,
                                                                          Point position,
                                                                          float fontSize,
                                                                          bool alignLeft, int z) {
    auto label = TextLabel::labelWithString(text, "Helvetica-Bold", fontSize);
    label->setColor(Color3B::white());
    label->setAnchorPoint(alignLeft ? Point(0, 0.5f) : Point(0.5f, 0.5f));
    label->setPosition(position);
    addChild(label, z);
    return label;
}

bool Layer::ccTouchBeganWithEvent(Touch*, TouchEvent*) {
    // Returning false leaves the touch to other handlers.
    return false;
}

bool Layer::wheelScrolledAt(Point, float) {
    return false;
}

}  // namespace boutique
