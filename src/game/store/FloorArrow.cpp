#include "game/store/FloorArrow.h"

#include <cmath>
#include <functional>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TransparentMenuItem.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "game/store/Item.h"
#include "game/store/Level.h"

namespace boutique {

namespace {

constexpr int kArrowZOrder = 10000;

// Points of the retina floor an arrow's aim may move before it is aimed again.
constexpr float kStillWithin = 1.0f;

std::shared_ptr<ActionInterval> arrowBounce(Point rest) {
    const float half = FloorArrow::bounceHeight() / 2;
    return Sequence::create(
        {MoveTo::create(0.5f, rest + Point(0, half)), MoveTo::create(0.5f, rest - Point(0, half))});
}

// Hides the floor's arrow at the end of its bounces; does nothing once the floor is gone.
std::function<void()> hideLater(Level& level) {
    return [weak = level.weak_from_this()] {
        if (auto node = weak.lock()) static_cast<Level&>(*node).arrow().hide();
    };
}

}  // namespace

bool FloorArrow::makeSprite() {
    if (sprite_) return true;
    sprite_ = Sprite::createWithFile("arrow.png");
    if (!sprite_) return false;
    sprite_->setScale(Level::loosePictureScale());
    sprite_->setDrawnLast(true);
    level_.addChild(sprite_, kArrowZOrder);
    return true;
}

void FloorArrow::showAtTile(Point tile, float lift) {
    float s = ScreenProfile::getRetinaScaleFactor();
    Point rest = level_.geometry().transformTileToTileSpace(tile) + Point(-2 / s, (80 + lift) / s);
    target_.reset();
    if (!makeSprite()) return;
    sprite_->stopAllActions();
    sprite_->setPosition(rest);
    sprite_->runAction(RepeatForever::create(arrowBounce(rest)));
}

void FloorArrow::showAtTileRepeat(Point tile, unsigned count) {
    hide();
    float s = ScreenProfile::getRetinaScaleFactor();
    Point rest = level_.geometry().transformTileToTileSpace(tile) + Point(-2 / s, 80 / s);
    if (!makeSprite()) return;
    sprite_->setPosition(rest);
    sprite_->runAction(Sequence::create(
        {Repeat::create(arrowBounce(rest), count), CallFunc::create(hideLater(level_))}));
}

float FloorArrow::bounceHeight() {
    return 20 / ScreenProfile::getRetinaScaleFactor();
}

void FloorArrow::pointAt(Point tip, const std::shared_ptr<Item>& target) {
    float s = ScreenProfile::getRetinaScaleFactor();
    if (!makeSprite()) return;
    // The picture's tip is the middle of its foot; at the foot of the bounce it is at `tip`.
    const float below =
        sprite_->getAnchorPoint().y * sprite_->getContentSize().height * sprite_->getScale();
    const Point rest = tip + Point(0, below + 10 / s);
    // Aimed again at its target within a few points of where it points (the clouds laid out
    // again for a frame, a machine that sways): the bounce goes on as it was, rather than
    // starting afresh at every frame and never reaching its foot.
    if (target_.lock() == target && aimed_ && sprite_->isVisible() &&
        std::hypot(rest.x - rest_.x, rest.y - rest_.y) < kStillWithin / s)
        return;
    target_ = target;
    rest_ = rest;
    aimed_ = true;
    sprite_->stopAllActions();
    sprite_->setPosition(rest);
    sprite_->runAction(RepeatForever::create(arrowBounce(rest)));
}

std::shared_ptr<Item> FloorArrow::targetAt(Point floorPoint) const {
    auto target = target_.lock();
    if (!target || !sprite_ || !sprite_->isVisible()) return nullptr;
    const Point screen = level_.convertToWorldSpace(floorPoint);
    if (TransparentMenuItem::isTransparentAt(*sprite_, sprite_.get(),
                                             sprite_->convertToNodeSpace(screen)))
        return nullptr;
    return target;
}

void FloorArrow::hide() {
    target_.reset();
    if (!sprite_) return;
    sprite_->stopAllActions();
    auto arrow = std::move(sprite_);
    sprite_.reset();
    arrow->removeFromParent(true);
}

}  // namespace boutique
