/*
 * Declares an instant action that hides its target; it keeps no state, so a clone is just a new
 * instance.
 */
#pragma once
// Makes the target invisible.

#include <memory>

#include "engine/ActionInstant.h"

namespace boutique {

class Hide : public ActionInstant {
public:
    static std::shared_ptr<Hide> create() { return std::make_shared<Hide>(); }
    // There is no state to copy.
    std::shared_ptr<Action> clone() const override { return create(); }
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void update(float t) override;
};

}  // namespace boutique
