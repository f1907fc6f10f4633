#pragma once
// A wrapped gift or mystery box standing on the floor until the player unwraps it; it wobbles
// to be noticed.

#include "game/store/Item.h"

namespace boutique {

class Gift : public Item {
public:
    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Gift || Item::isKindOf(kind);
    }
    std::string className() const override { return "Gift"; }

    void initWithId(int id) override;
    // A sold mystery box counts against the boxes of its size.
    void onItemDelete() override;
};

}  // namespace boutique
