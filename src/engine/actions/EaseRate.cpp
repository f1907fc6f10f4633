/*
 * Computes the three power curves for a rate; InOut breaks out of the switch and uses the two
 * halves below.
 */
#include "engine/actions/EaseRate.h"

#include <cmath>

namespace boutique {

float easeWithRate(EaseCurve curve, float t, float rate) {
    switch (curve) {
        case EaseCurve::In:
            return std::pow(t, rate);
        case EaseCurve::Out:
            return std::pow(t, 1.0f / rate);
        case EaseCurve::InOut:
            break;
    }
    // Worked case: with rate 3, t = 0.75 becomes 1.5, giving 1 - 0.5 * 0.125 = 0.9375.
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

}  // namespace boutique
