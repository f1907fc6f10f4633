#pragma once
// Overshoots the end a little and settles back onto it.

#include <memory>

#include "engine/actions/ActionEase.h"

namespace boutique {

class EaseBackOut : public ActionEase {
public:
    explicit EaseBackOut(std::shared_ptr<ActionInterval> action) : ActionEase(std::move(action)) {}
    static std::shared_ptr<EaseBackOut> create(std::shared_ptr<ActionInterval> action) {
        return std::make_shared<EaseBackOut>(std::move(action));
    }
    std::shared_ptr<Action> clone() const override;
    float ease(float t) const override;
};

}  // namespace boutique
