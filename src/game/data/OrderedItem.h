#pragma once
// An order of one piece of merchandise on a machine: what was ordered and when.

#include <cstdint>

#include "foundation/Archivable.h"

namespace boutique {

class OrderedItem : public Archivable {
public:
    OrderedItem() = default;
    OrderedItem(std::int32_t merchId, std::int32_t timeOfOrder)
        : merchId_(merchId), timeOfOrder_(timeOfOrder) {}

    std::int32_t merchId() const { return merchId_; }
    void setMerchId(std::int32_t id) { merchId_ = id; }
    // Game-clock seconds since 1970.
    std::int32_t timeOfOrder() const { return timeOfOrder_; }
    void setTimeOfOrder(std::int32_t time) { timeOfOrder_ = time; }

    std::string className() const override { return "OrderedItem"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

private:
    std::int32_t merchId_ = 0;
    std::int32_t timeOfOrder_ = 0;
};

}  // namespace boutique
