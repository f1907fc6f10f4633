#pragma once
// Shows the frames of an animation on a sprite over the animation's duration; with
// `restoreOriginalFrame` the frame shown before comes back when the action ends or stops.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class Animation;
class SpriteFrame;

class Animate : public ActionInterval {
public:
    Animate(std::shared_ptr<Animation> animation, bool restoreOriginalFrame);
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation,
                                           bool restoreOriginalFrame = true) {
        return std::make_shared<Animate>(std::move(animation), restoreOriginalFrame);
    }

    const std::shared_ptr<Animation>& getAnimation() const { return animation_; }

    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    // The target must be a sprite; on any other node the action shows nothing.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

private:
    std::shared_ptr<Animation> animation_;
    bool restoreOriginalFrame_;
    std::shared_ptr<SpriteFrame> originalFrame_;
};

}  // namespace boutique
