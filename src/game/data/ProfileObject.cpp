#include "game/data/ProfileObject.h"

#include <string>

#include "foundation/UserDefaults.h"
#include "game/data/CatalogueEnvironment.h"

namespace boutique {

namespace {

// The running special offer of an id, when "currentOffersDict" lists one.
Value offerFor(int objectId) {
    Value offers = UserDefaults::standard().objectForKey("currentOffersDict");
    return offers[std::to_string(objectId)];
}

}  // namespace

ProfileObject::ProfileObject(const Value& dict)
    : objectId_(static_cast<int>(dict.getInt("id"))),
      objectName_(dict.getString("name")),
      objectDescription_(dict.getString("objectDescription")),
      shopDescription_(dict.getString("shopDescription")),
      priceCoins_(static_cast<int>(dict.getInt("priceCoins"))),
      priceGems_(static_cast<int>(dict.getInt("priceGems"))),
      unlockLevel_(static_cast<int>(dict.getInt("unlockLevel"))),
      fbLock_(dict.getBool("fbLock")),
      isHidden_(dict.getBool("isHidden")) {}

ProfileObject::ProfileObject(FromArchive, const Value& coder)
    : objectId_(static_cast<int>(coder.getInt("objectId"))),
      objectName_(coder.getString("objectName")),
      objectDescription_(coder.getString("objectDescription")),
      priceCoins_(static_cast<int>(coder.getInt("priceCoins"))),
      priceGems_(static_cast<int>(coder.getInt("priceGems"))),
      unlockLevel_(static_cast<int>(coder.getInt("unlockLevel"))),
      fbLock_(coder.getBool("fbLock")) {}

std::shared_ptr<ProfileObject> ProfileObject::initWithCoder(const Value& coder) {
    return std::shared_ptr<ProfileObject>(new ProfileObject(FromArchive{}, coder));
}

void ProfileObject::encodeWithCoder(Value& coder) const {
    coder.set("unlockLevel", unlockLevel_);
    coder.set("fbLock", fbLock_);
    coder.set("objectId", objectId_);
    coder.set("objectName", objectName_);
    coder.set("priceCoins", priceCoins_);
    coder.set("priceGems", priceGems_);
    coder.set("objectDescription", objectDescription_);
}

int ProfileObject::priceCoins() const {
    Value offer = offerFor(objectId_);
    if (!offer.isNull()) return static_cast<int>(offer.getInt("priceCoins"));
    return priceCoinsFromPlist();
}

int ProfileObject::priceGems() const {
    Value offer = offerFor(objectId_);
    if (!offer.isNull()) return static_cast<int>(offer.getInt("priceGems"));
    return priceGemsFromPlist();
}

int ProfileObject::priceCoinsFromPlist() const {
    auto [coins, gems] = CatalogueEnvironment::current()->analyticsPriceForItem(objectId_);
    if (coins == -1 && gems == -1) return priceCoins_;
    return coins;
}

int ProfileObject::priceGemsFromPlist() const {
    auto [coins, gems] = CatalogueEnvironment::current()->analyticsPriceForItem(objectId_);
    if (coins == -1 && gems == -1) return priceGems_;
    return gems;
}

int ProfileObject::unlockLevel() const {
    int level = CatalogueEnvironment::current()->analyticsIntForItem(objectId_, "unlockLevel");
    return level != -1 ? level : unlockLevel_;
}

bool ProfileObject::isHidden() const {
    int hidden = CatalogueEnvironment::current()->analyticsIntForItem(objectId_, "isHidden");
    return hidden != -1 ? hidden > 0 : isHidden_;
}

}  // namespace boutique
