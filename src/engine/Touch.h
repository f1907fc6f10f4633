#pragma once
// One finger on the screen. Locations are in points; the "in view" ones have the origin at
// the top left (as the window reports them), the others at the bottom left (the scene's).

#include <memory>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class Touch {
public:
    Touch(int id, Point locationInView);

    int getID() const { return id_; }
    Point getLocationInView() const { return location_; }
    Point getPreviousLocationInView() const { return previous_; }
    // In the scene's coordinates (origin bottom left), through the Director.
    Point getLocation() const;
    Point getPreviousLocation() const;

    // The finger moved: the old location becomes the previous one.
    void moveTo(Point locationInView);

private:
    int id_;
    Point location_;
    Point previous_;
};

// The touches of one event, in the order the fingers were reported.
using TouchSet = std::vector<std::shared_ptr<Touch>>;

}  // namespace boutique
