/*
 * Waits out its duration: update changes nothing, so its only effect is the time it takes inside a
 * sequence.
 */
#pragma once
// Waits for the duration (inside sequences).

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class DelayTime : public ActionInterval {
public:
    explicit DelayTime(float duration) : ActionInterval(duration) {}
    static std::shared_ptr<DelayTime> create(float duration) {
        return std::make_shared<DelayTime>(duration);
    }
    std::shared_ptr<Action> clone() const override { return create(duration_); }
    // Waiting has no direction, so the reverse is a new wait of the same length.
    std::shared_ptr<FiniteTimeAction> reverse() const override { return create(duration_); }
    void update(float) override {}
};

}  // namespace boutique
