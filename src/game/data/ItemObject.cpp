#include "game/data/ItemObject.h"

#include "game/data/CatalogueEnvironment.h"
#include "game/data/CatalogueWords.h"

namespace boutique {

ItemObject::ItemObject(const Value& dict)
    : ProfileObject(dict),
      className_(dict.getString("className")),
      category_(dict.getString("category")),
      merchClass_(CatalogueWords::itemMerchClass(dict.getString("merchClass"))),
      failureFactor_(static_cast<float>(dict.getDouble("failureFactor"))),
      timeReduceFactor_(static_cast<float>(dict.getDouble("timeReduceFactor"))),
      quantityBoost_(static_cast<float>(dict.getDouble("quantityBoost"))),
      saleBoost_(static_cast<float>(dict.getDouble("saleBoost"))),
      extraXP_(static_cast<int>(dict.getInt("extraXP"))),
      extraXPPeriod_(static_cast<int>(dict.getInt("extraXPPeriod"))),
      airFreshenerBuyChanceAdd_(static_cast<float>(dict.getDouble("airFreshenerBuyChanceAdd"))),
      airFreshenerTryChanceAdd_(static_cast<float>(dict.getDouble("airFreshenerTryChanceAdd"))),
      fashionShowPeriodSeconds_(static_cast<int>(dict.getInt("fashionShowPeriodSeconds"))),
      giftSize_(static_cast<int>(dict.getInt("giftSize"))),
      isFeatured_(dict.getBool("isFeatured")) {}

ItemObject::ItemObject(FromArchive, const Value& coder)
    : ProfileObject(FromArchive{}, coder),
      className_(coder.getString("className")),
      category_(coder.getString("category")),
      merchClass_(static_cast<int>(coder.getInt("merchClass"))),
      failureFactor_(static_cast<float>(coder.getDouble("failureFactor"))),
      timeReduceFactor_(static_cast<float>(coder.getDouble("timeReduceFactor"))),
      fashionShowPeriodSeconds_(static_cast<int>(coder.getInt("fashionShowPeriodSeconds"))),
      giftSize_(static_cast<int>(coder.getInt("giftSize"))) {}

std::shared_ptr<ItemObject> ItemObject::initWithCoder(const Value& coder) {
    return std::shared_ptr<ItemObject>(new ItemObject(FromArchive{}, coder));
}

void ItemObject::encodeWithCoder(Value& coder) const {
    ProfileObject::encodeWithCoder(coder);
    coder.set("className", className_);
    coder.set("category", category_);
    coder.set("merchClass", merchClass_);
    coder.set("failureFactor", failureFactor_);
    coder.set("timeReduceFactor", timeReduceFactor_);
    coder.set("unlockLevel", catalogueUnlockLevel());
    coder.set("fashionShowPeriodSeconds", fashionShowPeriodSeconds_);
    coder.set("giftSize", giftSize_);
}

bool ItemObject::isFeatured() const {
    Value featured =
        CatalogueEnvironment::current()->analyticsObjectForItem(objectId(), "isFeatured");
    return featured.isNull() ? isFeatured_ : featured.asBool();
}

}  // namespace boutique
