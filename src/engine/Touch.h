#pragma once
// One finger on the screen. Locations are in points; the "in view" ones have the origin at
// the top left (as the window reports them), the others at the bottom left (the scene's).
//
// A touch carries the time its finger was last seen, in seconds on the clock of whoever
// reported it (the window's events, a script's gestures): a slow frame may hand several
// steps of a drag over at once, and only these times say how fast the finger really went.
// Compare them only between steps of one finger.

#include <memory>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class Touch {
public:
    Touch(int id, Point locationInView, double timestamp = 0);

    int getID() const { return id_; }
    Point getLocationInView() const { return location_; }
    Point getPreviousLocationInView() const { return previous_; }
    // In the scene's coordinates (origin bottom left), through the Director.
    Point getLocation() const;
    Point getPreviousLocation() const;
    // When the finger was at getLocationInView().
    double getTimestamp() const { return timestamp_; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

    // The finger moved: the old location becomes the previous one.
    void moveTo(Point locationInView);

private:
    int id_;
    Point location_;
    Point previous_;
    double timestamp_;
};

// The touches of one event, in the order the fingers were reported.
using TouchSet = std::vector<std::shared_ptr<Touch>>;

}  // namespace boutique
