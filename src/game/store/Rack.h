#pragma once
// A clothes rack: a container whose pieces hang between its back and a front part drawn in
// front of them.

#include "game/store/Container.h"

namespace boutique {

class Rack : public Container {
public:
    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Rack || Container::isKindOf(kind);
    }
    std::string className() const override { return "Rack"; }

    void initWithTitle(const std::string& profileName) override;
    void setSprite(int direction) override;
    void setDirection(int direction) override;
    void alignContainedItem() override;
    int type() const override { return kRackType; }
    Rect getExtent_b(Point p) const;
    // The smallest rectangle holding both pictures: (left, bottom), (left, top),
    // (right, top), (right, bottom).
    void getCornersDest(Point p, Point dest[4]) const override;
    // Anywhere strictly inside that rectangle.
    bool pointInside(Point floorPoint) override;
    void setTint(std::uint32_t tint) override;
    const std::shared_ptr<Sprite>& sprite_b() const { return spriteB_; }

private:
    std::shared_ptr<Sprite> spriteB_;
};

}  // namespace boutique
