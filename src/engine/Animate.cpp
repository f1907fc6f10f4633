#include "engine/Animate.h"

#include <algorithm>

#include "engine/Animation.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"

namespace boutique {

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
    Sprite* sprite = targetSprite();
    originalFrame_.reset();
    if (sprite && restoreOriginalFrame_) originalFrame_ = sprite->displayedFrame();
}

void Animate::stop() {
    Sprite* sprite = targetSprite();
    if (sprite && restoreOriginalFrame_ && originalFrame_) sprite->setDisplayFrame(originalFrame_);
    ActionInterval::stop();
}

void Animate::update(float t) {
    Sprite* sprite = targetSprite();
    if (!sprite || !animation_ || animation_->frames().empty()) return;
    const auto& frames = animation_->frames();
    std::size_t count = frames.size();
    std::size_t index = std::min(count - 1, std::size_t(std::max(0.0f, t) * float(count)));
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
