/*
 * An instant action that shows the target; clone makes a fresh one, as it has no fields of its
 * own, and reverse gives a Hide.
 */
#pragma once
// Makes the target visible.

#include <memory>

#include "engine/ActionInstant.h"

namespace boutique {

class Show : public ActionInstant {
public:
    static std::shared_ptr<Show> create() { return std::make_shared<Show>(); }
    std::shared_ptr<Action> clone() const override { return create(); }
    std::shared_ptr<FiniteTimeAction> reverse() const override;
    void update(float t) override;
};

}  // namespace boutique
