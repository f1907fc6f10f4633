#pragma once
// An air freshener: customers on its floor try pieces on and buy more often. The floor keeps
// the best bonus of its fresheners, not their sum. Every 18 to 22 s (20 to 22 s after an
// edit) it puffs, while the store is shown and not being edited.

#include "game/store/Item.h"

namespace boutique {

class AirFreshener : public Item {
public:
    static constexpr int kEffectTag = 13;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::AirFreshener || Item::isKindOf(kind);
    }
    std::string className() const override { return "AirFreshener"; }

    void initWithId(int id) override;
    void displayAnim();
    void editingModeEnter() override;
    void editingModeExit() override;

private:
    void scheduleDisplayAnim(float interval);
};

}  // namespace boutique
