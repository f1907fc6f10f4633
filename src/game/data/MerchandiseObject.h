#pragma once
// A piece of merchandise: what machines sew, racks and tables show, the fashion-show
// model and the avatar wear.

#include <vector>

#include "game/data/ProfileObject.h"

namespace boutique {

class MerchandiseObject : public ProfileObject {
public:
    explicit MerchandiseObject(const Value& dict);

    int numPerShipment() const { return numPerShipment_; }
    int itemSalePrice() const { return itemSalePrice_; }
    int xpAdded() const { return xpAdded_; }
    // The container type the piece is shown on: 0 table, 1 rack, 2 perfume stand.
    int type() const { return type_; }
    // The first occasion is the piece's main one.
    const std::vector<int>& occasionTypes() const { return occasionTypes_; }
    int merchClass() const { return merchClass_; }
    int gender() const { return gender_; }
    int color() const { return color_; }
    float productionTime() const { return productionTime_; }
    const std::vector<int>& merchUsage() const { return merchUsage_; }
    int avatarPart() const { return avatarPart_; }
    int collectionId() const { return collectionId_; }

    bool isForOccasion(int occasion) const;
    bool isForMerchUsage(int usage) const;

private:
    int numPerShipment_ = 0;
    int itemSalePrice_ = 0;
    int xpAdded_ = 0;
    int type_ = 0;
    std::vector<int> occasionTypes_;
    int merchClass_ = 0;
    int gender_ = 0;
    int color_ = 0;
    float productionTime_ = 0;
    std::vector<int> merchUsage_;
    int avatarPart_ = 0;
    int collectionId_ = 0;
};

}  // namespace boutique
