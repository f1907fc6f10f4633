#pragma once
// Scales the target to a scale (one for both axes, or one for each) over the duration.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class ScaleTo : public ActionInterval {
public:
    ScaleTo(float duration, float scale);
    ScaleTo(float duration, float scaleX, float scaleY);
    static std::shared_ptr<ScaleTo> create(float duration, float scale) {
        return std::make_shared<ScaleTo>(duration, scale);
    }
    static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY) {
        return std::make_shared<ScaleTo>(duration, scaleX, scaleY);
    }
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    float endScaleX_;
    float endScaleY_;
    float startScaleX_ = 1;
    float startScaleY_ = 1;
    float deltaX_ = 0;
    float deltaY_ = 0;
};

}  // namespace boutique
