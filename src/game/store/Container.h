#pragma once
// A table or stand that shows a stock batch to customers; the base of racks and perfume
// stands. The batch goes on a container whose type matches its merchandise: 0 table or
// stand, 1 rack, 2 perfume stand.

#include <memory>
#include <optional>

#include "game/store/Item.h"

namespace boutique {

class Merchandise;

class Container : public Item {
public:
    // Container types; a merchandise record names the type it goes on.
    static constexpr int kTableType = 0;
    static constexpr int kRackType = 1;
    static constexpr int kPerfumeStandType = 2;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Container || Item::isKindOf(kind);
    }
    std::string className() const override { return "Container"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    const std::shared_ptr<Merchandise>& containedItem() const { return containedItem_; }
    // The id of the batch a save put on the container when the catalogue knows no
    // merchandise of it: the container stands empty, and its floor names what it left out.
    std::optional<std::int32_t> unknownMerchandise() const { return unknownMerchandise_; }
    // Puts a batch on display in place of the one held; each picture stands for a quarter
    // of the pieces per tile.
    virtual void setNewContainedItem(const std::shared_ptr<Merchandise>& batch);
    // Takes the held batch off the container.
    void removeItem();
    virtual void alignContainedItem();
    virtual int type() const { return kTableType; }
    // Whether `batch` may go on this container: the container is of the batch's type, and
    // it is empty or holds the same merchandise, unless it is a perfume stand, which takes
    // any perfume into its lot.
    bool takes(const Merchandise& batch) const;
    void setDirection(int direction) override;
    // Called when the batch changes.
    virtual void changeState() {}
    void showArrow();
    void hideArrow();
    const std::shared_ptr<Sprite>& arrowSprite() const { return arrowSprite_; }
    void describeForStore(StoreFloor::PlacedObject& placed) const override;

protected:
    void setContainedItemValue(std::shared_ptr<Merchandise> batch) {
        containedItem_ = std::move(batch);
    }
    // The floor's tile size, or a floor's default while the container stands on none.
    Size floorTileSize() const;

private:
    std::shared_ptr<Merchandise> containedItem_;
    std::optional<std::int32_t> unknownMerchandise_;
    std::shared_ptr<Sprite> arrowSprite_;
};

}  // namespace boutique
