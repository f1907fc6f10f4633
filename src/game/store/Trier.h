#pragma once
// A place where customers try pieces on: the base of floor mirrors and changing rooms. One
// customer at a time holds it: claiming is a test-and-set under the place's lock.

#include "game/store/Item.h"
#include "game/store/PlaceClaim.h"

namespace boutique {

class Trier : public Item {
public:
    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Trier || Item::isKindOf(kind);
    }

    bool claim() { return claim_.claim(); }
    bool unClaim() { return claim_.unClaim(); }
    bool ownage() const { return claim_.ownage(); }

    // The one tile in front of the place, free or not: (x + 1, y) for an odd direction,
    // (x, y + 1) for an even one.
    std::optional<std::vector<Point>> getAccessPoints() override;
    // Where a customer stands to try a piece on.
    Point getForwardPosition();

private:
    PlaceClaim claim_;
};

}  // namespace boutique
