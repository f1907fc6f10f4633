#pragma once
// Fades the target from transparent to opaque over the duration.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class FadeIn : public ActionInterval {
public:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
    static std::shared_ptr<FadeIn> create(float duration) {
        return std::make_shared<FadeIn>(duration);
    }
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void update(float t) override;
};

}  // namespace boutique
