#pragma once
// A changing room: a customer walks in (and is hidden while inside) to try clothes on; the
// room shows its closed picture while someone is in it.

#include "game/store/Trier.h"

namespace boutique {

class ChangingRoom : public Trier {
public:
    static constexpr int kTag = 113;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::ChangingRoom || Trier::isKindOf(kind);
    }
    std::string className() const override { return "ChangingRoom"; }

    void initWithId(int id) override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    bool isTaken() const { return isTaken_; }
    void take();
    void untake();
    // Frame d of "full" while someone is inside, of "standing" otherwise.
    void setSprite(int direction) override;
    void describeForStore(StoreFloor::PlacedObject& placed) const override;

private:
    bool isTaken_ = false;
};

}  // namespace boutique
