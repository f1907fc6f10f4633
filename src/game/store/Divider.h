#pragma once
// A divider or screen: a plain piece whose whole picture rectangle answers a touch.

#include "game/store/Item.h"

namespace boutique {

class Divider : public Item {
public:
    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Divider || Item::isKindOf(kind);
    }
    std::string className() const override { return "Divider"; }

    // Strictly inside the picture's rectangle, transparent pixels included.
    bool pointInside(Point floorPoint) override;
};

}  // namespace boutique
