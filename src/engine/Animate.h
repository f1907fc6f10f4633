#pragma once
// Shows the frames of an animation on a sprite over the animation's duration; with
// `restoreOriginalFrame` the frame shown before comes back when the action ends or stops.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class Animation;
class Sprite;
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
    // Between frame changes a step only counts the time: the frame shown cannot change yet.
    void step(float dt) override;
    void update(float t) override;

private:
    // The target as a sprite, cast once a target rather than every frame.
    Sprite* targetSprite() const;
    // The progress a step hands to update() once `elapsed` seconds have run.
    float progressAt(double elapsed) const;
    // The frame shown at progress `t` (the animation has frames).
    std::size_t frameIndexAt(float t) const;

    std::shared_ptr<Animation> animation_;
    mutable const Node* castTarget_ = nullptr;
    mutable Sprite* castSprite_ = nullptr;
    bool restoreOriginalFrame_;
    std::shared_ptr<SpriteFrame> originalFrame_;
    // The frame last found on or put on the sprite, and the sprite's frame stamp then: while
    // both hold, the sprite still shows that frame and nothing needs comparing.
    const Sprite* shownOn_ = nullptr;
    std::size_t shownIndex_ = 0;
    std::uint64_t shownStamp_ = 0;
    // The time run up to which the frame last shown by a step stays the one to show (below
    // zero: none known). Found once a frame change, so the steps between need no division.
    double sameFrameUntil_ = -1;
};

}  // namespace boutique
