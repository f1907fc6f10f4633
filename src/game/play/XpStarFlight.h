#pragma once
// The path of the experience star from where experience was earned to the level badge: a
// straight flight when it starts near the badge horizontally, otherwise a parabola flown in
// steps of 0.05 s. Every flight ends on its aim, 40 points (enlarged) right of the badge,
// wherever it starts: above, below or level with the badge.

#include "foundation/Geometry.h"

namespace boutique {

class XpStarFlight {
public:
    static constexpr float kStepInterval = 0.05f;

    // `ef` is the screen's enlarging factor.
    XpStarFlight(Point start, Point badge, float ef);

    // Under 70 points (enlarged, whole points) from the badge horizontally.
    bool isStraight() const { return straight_; }
    Point aim() const { return aim_; }
    // The straight flight's time: start to badge at 250 points (enlarged) a second.
    float straightDuration() const;

    // One step of the curved flight: 15 points (enlarged) towards the aim horizontally, the
    // height on the parabola through the start and the aim. True once the star has come to
    // the aim's side, where it then stands on the aim.
    bool step();
    Point position() const { return position_; }
    bool arrived() const { return arrived_; }

private:
    Point start_;
    Point badge_;
    Point aim_;
    float ef_;
    bool straight_ = false;
    float dx_ = 0;
    float factor_ = 0;
    float direction_ = 1;
    Point position_;
    bool arrived_ = false;
};

}  // namespace boutique
