#pragma once
// A merchandise collection of the shop.

#include <memory>
#include <vector>

#include "game/data/ProfileObject.h"

namespace boutique {

class MerchandiseObject;

class CategoryObject : public ProfileObject {
public:
    explicit CategoryObject(const Value& dict);

    int shippingTime() const { return shippingTime_; }
    // NO only when the file says "hide" true; the player state shows collections it
    // unlocks early.
    bool showMe() const { return showMe_; }
    void setShowMe(bool showMe) { showMe_ = showMe; }
    // The collection's pieces (by their "collectionId"), filled when the catalogue loads.
    const std::vector<std::shared_ptr<MerchandiseObject>>& merch() const { return merch_; }
    void setMerch(std::vector<std::shared_ptr<MerchandiseObject>> merch) {
        merch_ = std::move(merch);
    }

private:
    int shippingTime_ = 0;
    bool showMe_ = true;
    std::vector<std::shared_ptr<MerchandiseObject>> merch_;
};

}  // namespace boutique
