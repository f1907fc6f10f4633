#pragma once
// One entry of the player's storage: a catalogue item put away, and the store it came from.

#include <cstdint>

#include "foundation/Archivable.h"

namespace boutique {

class StorageItem : public Archivable {
public:
    StorageItem() = default;
    explicit StorageItem(std::int32_t itemId) : itemId_(itemId) {}
    static StorageItem initWithId(std::int32_t itemId) { return StorageItem(itemId); }

    std::int32_t itemId() const { return itemId_; }
    void setItemId(std::int32_t id) { itemId_ = id; }
    std::int32_t currentStoreType() const { return currentStoreType_; }
    void setCurrentStoreType(std::int32_t type) { currentStoreType_ = type; }

    std::string className() const override { return "StorageItem"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

private:
    std::int32_t itemId_ = 0;
    std::int32_t currentStoreType_ = 0;
};

}  // namespace boutique
