/*
 * Computes the distance between two points, the slope of the line through them, and the angle
 * between two slopes; each function stands alone and keeps no state.
 */
#include "game/shell/Utils.h"

#include <cmath>
#include <numbers>

namespace boutique {

float Utils::distanceBetweenPointAndPoint(Point a, Point b) {
    double dx = double(b.x) - double(a.x);
    double dy = double(b.y) - double(a.y);
    return float(std::sqrt(dx * dx + dy * dy));
}

float Utils::linCoefBetweenPointAndPoint(Point a, Point b) {
    float x1 = a.x;
    // Example: a=(3,1) and b=(3,5) give x1=4, so the result is (5-1)/(3-4) = -4.
    if (x1 == b.x) x1 += 1;
    return (b.y - a.y) / (b.x - x1);
}

float Utils::angleForCoefAndCoef2(float k1, float k2) {
    float tangent = (k2 - k1) / (k1 * k2 + 1);
    return float(double(std::atan(tangent)) * 180 / std::numbers::pi);
}

}  // namespace boutique
