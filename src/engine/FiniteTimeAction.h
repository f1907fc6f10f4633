#pragma once
// An action with a known duration, the kind sequences and spawns are made of.

#include <memory>

#include "engine/Action.h"

namespace boutique {

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float duration) { duration_ = duration; }

    std::shared_ptr<FiniteTimeAction> cloneFinite() const;
    // The action that undoes this one (by actions with a relative effect).
    virtual std::shared_ptr<FiniteTimeAction> reverse() const;

protected:
    float duration_ = 0;
};

}  // namespace boutique
