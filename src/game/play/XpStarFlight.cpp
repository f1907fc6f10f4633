#include "game/play/XpStarFlight.h"

#include <cmath>

namespace boutique {

XpStarFlight::XpStarFlight(Point start, Point badge, float ef)
    : start_(start), badge_(badge), aim_(badge.x + 40 * ef, badge.y), ef_(ef), position_(start) {
    straight_ = static_cast<int>(std::fabs(start.x - badge.x)) < 70 * ef;
    const float run = aim_.x - start.x;
    if (!straight_ && run != 0) factor_ = (badge.y - start.y) / (run * run);
    direction_ = start.x > badge.x ? -1.0f : 1.0f;
}

float XpStarFlight::straightDuration() const {
    const float distance = std::hypot(badge_.x - start_.x, badge_.y - start_.y);
    return distance / (250 * ef_);
}

bool XpStarFlight::step() {
    if (arrived_) return true;
    dx_ += 15 * ef_ * direction_;
    position_ = Point(start_.x + dx_, start_.y + dx_ * dx_ * factor_);
    // Ends where the horizontal run is flown, not where the star climbs past the badge: a star
    // that starts level with or above the badge never climbs and would fly on for ever.
    if (std::fabs(dx_) >= std::fabs(aim_.x - start_.x)) {
        position_ = aim_;
        arrived_ = true;
    }
    return arrived_;
}

}  // namespace boutique
