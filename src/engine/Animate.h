#pragma once
// Shows the frames of an animation on a sprite over the animation's duration; with
// `restoreOriginalFrame` the frame shown before comes back when the action ends or stops.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/ActionInterval.h"
#include "engine/Sprite.h"

namespace boutique {

class Animation;
class SpriteFrame;

class Animate final : public ActionInterval {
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

    // The step between two frame changes, the most common one: when the picture shown stays
    // as it is (same sprite, same frame, not changed by anyone else since) and the run goes
    // on, counts the time and answers true; otherwise changes nothing and answers false,
    // and step() does the rest.
    bool stepWithinFrame(float dt) {
        const double elapsed = elapsed_ + dt;
        if (!(dt >= 0 && elapsed <= sameFrameUntil_ && shownOn_ && getTarget() == shownOn_ &&
              shownOn_->getFrameStamp() == shownStamp_)) {
            return false;
        }
        elapsed_ = elapsed;
        return true;
    }
    // Begins the next run on the node it runs on and steps it `dt` seconds (above zero),
    // leaving the sprite and itself as stop(), startWithTarget(target) and step(dt) would,
    // without putting the original frame back just to show another over it. Answers false,
    // having changed nothing, where that cannot be shown to come to the same: then the caller
    // goes the long way.
    bool runAgain(Node* target, float dt);

private:
    // The target as a sprite, cast once a target rather than every frame.
    Sprite* targetSprite() const;
    // The progress a step hands to update() once `elapsed` seconds have run.
    float progressAt(double elapsed) const;
    // The frame shown at progress `t` (the animation has frames).
    std::size_t frameIndexAt(float t) const;
    // After a step that showed its frame: the time up to which that frame stays.
    void holdShownFrame(float dt);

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
