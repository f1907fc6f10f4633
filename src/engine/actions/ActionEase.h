#pragma once
// Runs an action along an easing curve of its progress.

#include <memory>

#include "engine/ActionInterval.h"

namespace boutique {

class ActionEase : public ActionInterval {
public:
    explicit ActionEase(std::shared_ptr<ActionInterval> action);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    const std::shared_ptr<ActionInterval>& getInnerAction() const { return inner_; }

    // The curve: 0 -> 0 and 1 -> 1, with any shape between.
    virtual float ease(float t) const = 0;

protected:
    std::shared_ptr<ActionInterval> inner_;
};

}  // namespace boutique
