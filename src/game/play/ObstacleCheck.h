#pragma once
// After the player edits the store, the store view checks that customers can still use the
// floor on screen: reach the floor above, use the stairs, come in through the doors, reach
// the goods, a mirror, a changing room and a cash register. One stage runs per tick so that
// a frame never holds more than one kind of path search; the first problem found ends the
// run and is explained to the player in a tooltip.
//
// The stages only read the floors; what they find goes to the caller's `say`.

#include <functional>
#include <memory>
#include <string>

#include "foundation/Geometry.h"

namespace boutique {

class Level;

class ObstacleCheck {
public:
    static constexpr int kLastStage = 6;
    static constexpr float kTickSeconds = 0.25f;

    using Say = std::function<void(const std::string& text)>;

    // A new run from the first stage.
    void restart() {
        stage_ = 0;
        ++runs_;
    }
    // The stage the next tick runs; above kLastStage once a run is over.
    int stage() const { return stage_; }
    // How many runs were started.
    int runs() const { return runs_; }

    // Runs the next stage on `level` (`upper` is the floor above it, if any). Answers
    // whether the run goes on: NO after a problem was reported or the last stage ran.
    bool tick(const Level& level, const Level* upper, const Say& say);

    // Whether a customer entering at tile `from` can walk to tile `to` (four-way steps only).
    static bool reaches(const Level& level, Point from, Point to);

private:
    // Each answers whether it found a problem.
    static bool upperFloor(const Level* upper, const Say& say);
    static bool stairs(const Level& level, const Say& say);
    static bool doors(const Level& level, const Say& say);
    static bool goods(const Level& level, const Say& say);
    static bool triers(const Level& level, int merchType, const Say& say);
    static bool cashiers(const Level& level, const Say& say);

    int stage_ = kLastStage + 1;
    int runs_ = 0;
};

}  // namespace boutique
