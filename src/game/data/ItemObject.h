/*
 * Declares a placeable item's catalogue record: a ProfileObject with a class name, category and
 * merch class, plus the gameplay modifiers it applies. Those modifiers are the failure and
 * time-reduce factors, quantity and sale boosts, periodic extra XP, air-freshener chance
 * additions, fashion-show period, gift size and featured flag. Everything is read once from the
 * dictionary and exposed through read-only getters. Only unarchiving changes fields afterwards,
 * and isFeatured is the one getter that consults outside state.
 */
#pragma once
// A placeable item: furniture, machines, doors, pets, gifts and the rest.

#include <memory>
#include <string>

#include "game/data/ProfileObject.h"

namespace boutique {

class ItemObject : public ProfileObject {
public:
    explicit ItemObject(const Value& dict);

    const std::string& className() const { return className_; }
    const std::string& category() const { return category_; }
    int merchClass() const { return merchClass_; }
    float failureFactor() const { return failureFactor_; }
    float timeReduceFactor() const { return timeReduceFactor_; }
    float quantityBoost() const { return quantityBoost_; }
    float saleBoost() const { return saleBoost_; }
    int extraXP() const { return extraXP_; }
    int extraXPPeriod() const { return extraXPPeriod_; }
    float airFreshenerBuyChanceAdd() const { return airFreshenerBuyChanceAdd_; }
    float airFreshenerTryChanceAdd() const { return airFreshenerTryChanceAdd_; }
    int fashionShowPeriodSeconds() const { return fashionShowPeriodSeconds_; }
    int giftSize() const { return giftSize_; }
    // The analytics service's "isFeatured" when it has one, else the file's flag.
    bool isFeatured() const;

    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

private:
    std::string className_;
    std::string category_;
    int merchClass_ = 0;
    // Never negative after unarchiving, but the constructor copies the dictionary's value
    // unchecked.
    float failureFactor_ = 0;
    float timeReduceFactor_ = 0;
    float quantityBoost_ = 0;
    float saleBoost_ = 0;
    int extraXP_ = 0;
    int extraXPPeriod_ = 0;
    float airFreshenerBuyChanceAdd_ = 0;
    float airFreshenerTryChanceAdd_ = 0;
    int fashionShowPeriodSeconds_ = 0;
    int giftSize_ = 0;
    bool isFeatured_ = false;
};

}  // namespace boutique
