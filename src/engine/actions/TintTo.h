#pragma once
// Tints the target from its colour now to a colour over the duration.

#include <memory>

#include "engine/ActionInterval.h"
#include "engine/Color.h"

namespace boutique {

class TintTo : public ActionInterval {
public:
    TintTo(float duration, Color3B color);
    static std::shared_ptr<TintTo> create(float duration, Color3B color) {
        return std::make_shared<TintTo>(duration, color);
    }
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    Color3B to_;
    Color3B from_;
};

}  // namespace boutique
