/*
 * Declares a move to a fixed position; MoveBy builds on it and sets the protected start and delta
 * itself.
 */
#pragma once
// Moves the target to a position over the duration.

#include <memory>

#include "engine/ActionInterval.h"
#include "foundation/Geometry.h"

namespace boutique {

class MoveTo : public ActionInterval {
public:
    MoveTo(float duration, Point position);
    static std::shared_ptr<MoveTo> create(float duration, Point position) {
        return std::make_shared<MoveTo>(duration, position);
    }
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    // Where the move ends; MoveBy leaves it at zero.
    Point endPosition_;
    // The target's position when the action started.
    Point startPosition_;
    // The whole offset to cover; update scales it by progress.
    Point delta_;
};

}  // namespace boutique
