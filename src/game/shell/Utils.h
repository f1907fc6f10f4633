#pragma once
// Plane geometry the wheel of fortune turns touches into angles with.

#include "foundation/Geometry.h"

namespace boutique {

class Utils {
public:
    // sqrt(dx² + dy²) in double precision, as a float.
    static float distanceBetweenPointAndPoint(Point a, Point b);
    // The slope (y2 - y1) / (x2 - x1); for a vertical line x1 counts as x1 + 1, so the
    // answer is y1 - y2 rather than a division by zero.
    static float linCoefBetweenPointAndPoint(Point a, Point b);
    // The angle in degrees between lines of slopes k1 and k2; ±90 for perpendicular ones.
    static float angleForCoefAndCoef2(float k1, float k2);
};

}  // namespace boutique
