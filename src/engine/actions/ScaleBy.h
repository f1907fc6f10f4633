/*
 * A ScaleTo whose end values act as factors: it reuses ScaleTo's fields and update, and only
 * recomputes the deltas after ScaleTo's start has read the start scale.
 */
#pragma once
// Multiplies the target's scale by a factor over the duration.

#include <memory>

#include "engine/actions/ScaleTo.h"

namespace boutique {

class ScaleBy : public ScaleTo {
public:
    // One factor applies to both axes.
    ScaleBy(float duration, float scale) : ScaleTo(duration, scale) {}
    ScaleBy(float duration, float scaleX, float scaleY) : ScaleTo(duration, scaleX, scaleY) {}
    static std::shared_ptr<ScaleBy> create(float duration, float scale) {
        return std::make_shared<ScaleBy>(duration, scale);
    }
    static std::shared_ptr<ScaleBy> create(float duration, float scaleX, float scaleY) {
        return std::make_shared<ScaleBy>(duration, scaleX, scaleY);
    }
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void startWithTarget(Node* target) override;
};

}  // namespace boutique
