#include "engine/Animate.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace boutique {

namespace {
// The margin ActionInterval::step allows a sum of frame times short of the duration.
constexpr double kAnimateTimeEpsilon = 1e-6;
}  // namespace

Animate::Animate(std::shared_ptr<Animation> animation, bool restoreOriginalFrame)
    : ActionInterval(animation ? animation->duration() : 0),
      animation_(std::move(animation)),
      restoreOriginalFrame_(restoreOriginalFrame) {}

std::shared_ptr<Action> Animate::clone() const {
    return create(animation_, restoreOriginalFrame_);
}

std::shared_ptr<FiniteTimeAction> Animate::reverse() const {
    if (!animation_) return create(nullptr, restoreOriginalFrame_);
    std::vector<std::shared_ptr<SpriteFrame>> frames(animation_->frames().rbegin(),
                                                     animation_->frames().rend());
    return create(std::make_shared<Animation>(std::move(frames), animation_->delay()),
                  restoreOriginalFrame_);
}

Sprite* Animate::targetSprite() const {
    Node* target = getTarget();
    if (target != castTarget_) {
        castTarget_ = target;
        castSprite_ = dynamic_cast<Sprite*>(target);
    }
    return castSprite_;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    castTarget_ = nullptr;  // a new node may stand where an old one was
    shownOn_ = nullptr;
    sameFrameUntil_ = -1;
    Sprite* sprite = targetSprite();
    originalFrame_.reset();
    if (sprite && restoreOriginalFrame_) originalFrame_ = sprite->displayedFrame();
}

void Animate::stop() {
    Sprite* sprite = targetSprite();
    if (sprite && restoreOriginalFrame_ && originalFrame_) sprite->setDisplayFrame(originalFrame_);
    ActionInterval::stop();
}

float Animate::progressAt(double elapsed) const {
    // As ActionInterval::step reckons it.
    if (duration_ > 0 && elapsed + kAnimateTimeEpsilon < duration_) {
        return static_cast<float>(std::clamp(elapsed / duration_, 0.0, 1.0));
    }
    return 1.0f;
}

std::size_t Animate::frameIndexAt(float t) const {
    std::size_t count = animation_->frames().size();
    return std::min(count - 1, std::size_t(std::max(0.0f, t) * float(count)));
}

void Animate::step(float dt) {
    if (stepWithinFrame(dt)) return;  // update() would find the same frame on the same sprite
    elapsed_ += dt;
    sameFrameUntil_ = -1;
    update(progressAt(elapsed_));
    holdShownFrame(dt);
}

void Animate::holdShownFrame(float dt) {
    if (dt < 0 || !shownOn_ || shownOn_ != castSprite_ || duration_ <= 0) return;
    // The frame index only grows with the time run, so a bound that still gives the index
    // shown holds it for every time between now and the bound.
    const std::size_t count = animation_->frames().size();
    double bound = duration_ * (double(shownIndex_ + 1) / double(count)) * (1 - 1e-6);
    bound = std::min(bound, static_cast<double>(duration_) - 2 * kAnimateTimeEpsilon);
    if (bound >= elapsed_ && bound + kAnimateTimeEpsilon < duration_ &&
        frameIndexAt(progressAt(bound)) == shownIndex_) {
        sameFrameUntil_ = bound;
    }
}

bool Animate::runAgain(Node* target, float dt) {
    // Started on this very sprite and still on it: a new start would find the same target.
    Sprite* sprite = castSprite_;
    if (!sprite || target != castTarget_ || target != getTarget() ||
        target != getOriginalTarget() || !animation_ || animation_->frames().empty() || !(dt > 0)) {
        return false;
    }
    if (restoreOriginalFrame_) {
        // stop() would show the original frame, and the step the frame its time falls in
        // unless the original already counts as showing it; a sprite's picture is wholly
        // set by the last frame it was given, so only the last one matters. A start right
        // after would take the original back from the sprite as it was (the same values).
        // A frame on another texture would change the sprite's texture twice, not once:
        // that is left to the long way.
        if (!originalFrame_) return false;
        const auto& frame = animation_->frames()[frameIndexAt(progressAt(0.0 + dt))];
        if (frame->getTexture() != originalFrame_->getTexture()) return false;
        if (frame->getRect() == originalFrame_->getRect() &&
            frame->isRotated() == originalFrame_->isRotated()) {
            sprite->setDisplayFrame(originalFrame_);
        } else if (sprite->isFrameDisplayed(frame.get())) {
            // The step below would leave it as it is: give the frame in full here.
            sprite->setDisplayFrame(frame);
        }
    }
    // What startWithTarget() resets, the target and the sprite being the same.
    elapsed_ = 0;
    shownOn_ = nullptr;
    sameFrameUntil_ = -1;
    step(dt);
    return true;
}

void Animate::update(float t) {
    Sprite* sprite = targetSprite();
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    const auto& frames = animation_->frames();
    std::size_t index = frameIndexAt(t);
    if (sprite == shownOn_ && index == shownIndex_ && sprite->getFrameStamp() == shownStamp_) {
        return;
    }
    const auto& frame = frames[index];
    if (!sprite->isFrameDisplayed(frame.get())) sprite->setDisplayFrame(frame);
    shownOn_ = sprite;
    shownIndex_ = index;
    shownStamp_ = sprite->getFrameStamp();
}

}  // namespace boutique
