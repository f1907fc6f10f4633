#pragma once
// Fades the target from opaque to transparent over the duration.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class FadeOut : public ActionInterval {
public:
    explicit FadeOut(float duration) : ActionInterval(duration) {}
    static std::shared_ptr<FadeOut> create(float duration) {
        return std::make_shared<FadeOut>(duration);
    }
    std::shared_ptr<Action> clone() const override;
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void update(float t) override;
};

}  // namespace boutique
