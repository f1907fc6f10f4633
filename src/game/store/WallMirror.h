#pragma once
// A mirror hung on a wall: a try-on place like the standing mirror, used from the tile it
// hangs over.

#include "game/store/PlaceClaim.h"
#include "game/store/WallItem.h"

namespace boutique {

class WallMirror : public WallItem {
public:
    static constexpr int kTag = 114;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::WallMirror || WallItem::isKindOf(kind);
    }
    std::string className() const override { return "WallMirror"; }

    void initWithId(int id) override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    bool claim() { return claim_.claim(); }
    bool unClaim() { return claim_.unClaim(); }
    bool ownage() const { return claim_.ownage(); }
    Point getForwardPosition();
    void describeForStore(StoreFloor::PlacedObject& placed) const override;

private:
    PlaceClaim claim_;
};

}  // namespace boutique
