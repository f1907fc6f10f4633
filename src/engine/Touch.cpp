/*
 * Keeps one finger's current and previous view locations; scene coordinates come from the Director
 * on each call.
 */
#include "engine/Touch.h"

#include "engine/Director.h"

namespace boutique {

// A new finger has no earlier location, so its first delta is zero.
Touch::Touch(int id, Point locationInView, double timestamp)
    : id_(id), location_(locationInView), previous_(locationInView), timestamp_(timestamp) {}

Point Touch::getLocation() const {
    return Director::get().convertToGL(location_);
}

Point Touch::getPreviousLocation() const {
    return Director::get().convertToGL(previous_);
}

void Touch::moveTo(Point locationInView) {
    previous_ = location_;
    location_ = locationInView;
}

}  // namespace boutique
