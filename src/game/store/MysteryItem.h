#pragma once
// A mystery item from a mystery box: its picture is built from a stage, an animated figure
// on it and, for some, a front part drawn before the figure.

#include "game/store/Item.h"

namespace boutique {

class MysteryItem : public Item {
public:
    static constexpr int kStage2Tag = 101;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::MysteryItem || Item::isKindOf(kind);
    }
    std::string className() const override { return "MysteryItem"; }

    void initWithTitle(const std::string& profileName) override;
    void setSprite(int direction) override;
    Point getAnimPosition();
    const std::shared_ptr<Sprite>& animatedSprite() const { return animatedSprite_; }
    const std::shared_ptr<Sprite>& stage2() const { return stage2_; }

private:
    bool hasStage();

    std::shared_ptr<Sprite> animatedSprite_;
    std::shared_ptr<Sprite> stage2_;
};

}  // namespace boutique
