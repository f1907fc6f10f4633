#pragma once
// An item hung on one of the floor's two walls: windows, wall decorations, and the doors and
// wall mirrors built on it. It stands on the floor tile beside its wall; its direction says
// which wall: 1 the left wall (at column 0), 0 the right wall (at row 0). Dragged to a place
// where its wall does not fit but the other does, it turns to the other wall.

#include "game/store/Item.h"

namespace boutique {

class WallItem : public Item {
public:
    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::WallItem || Item::isKindOf(kind);
    }
    std::string className() const override { return "WallItem"; }

    void setDirection(int direction) override;
    bool setSizeOnMap(int direction) override;
    void moveToTile(Point tile) override;
    bool canMoveToTileWithDirection(Point tile, int direction) override;
    bool canPositionToLevelOnTile(Level& level, Point tile) override;
    std::optional<std::vector<Point>> getAccessPoints() override;
    void setZ() override;
};

}  // namespace boutique
