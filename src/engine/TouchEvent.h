#pragma once
// The event a touch handler is given beside its touches: every touch of the event.

#include "engine/Touch.h"

namespace boutique {

class TouchEvent {
public:
    explicit TouchEvent(TouchSet allTouches) : allTouches_(std::move(allTouches)) {}
    const TouchSet& allTouches() const { return allTouches_; }

private:
    TouchSet allTouches_;
};

}  // namespace boutique
