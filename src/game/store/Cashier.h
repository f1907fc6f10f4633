#pragma once
// A cashier desk: customers pay standing on its forward tile. A cash lady (one of two
// figures, drawn anew each time the desk is made or restored) stands behind it outside edit
// mode. A desk's catalogue record may carry a sale boost, which the store view adds to the
// player's when the desk is bought.

#include "game/store/Item.h"

namespace boutique {

class CharacterProfile;

class Cashier : public Item {
public:
    static constexpr int kTag = 110;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Cashier || Item::isKindOf(kind);
    }
    std::string className() const override { return "Cashier"; }

    void initWithId(int id) override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    void setDirection(int direction) override;
    // The tile in front of the desk, free or not.
    std::optional<std::vector<Point>> getAccessPoints() override;
    Point getForwardPosition();
    void editingModeEnter() override;
    void editingModeExit() override;
    std::shared_ptr<ItemObject> itemObject() const { return getItemObject(); }
    void describeForStore(StoreFloor::PlacedObject& placed) const override;

    const std::shared_ptr<Sprite>& cashLadySprite() const { return cashLadySprite_; }
    const std::shared_ptr<CharacterProfile>& cashLadyProfile() const { return cashLadyProfile_; }
    int ladyId() const { return ladyId_; }

private:
    // The lady's place among the desk's children: the desk's picture has z order 1.
    static constexpr int kLadyBehindZ = 0;
    static constexpr int kLadyInFrontZ = 1;

    std::shared_ptr<Sprite> cashLadySprite_;
    std::shared_ptr<CharacterProfile> cashLadyProfile_;
    int ladyId_ = 0;
};

}  // namespace boutique
