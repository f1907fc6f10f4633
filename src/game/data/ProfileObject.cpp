#include "game/data/ProfileObject.h"

#include <limits>
#include <optional>
#include <string>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/UserDefaults.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/GameState.h"
#include "game/data/SaveRange.h"

namespace boutique {

namespace {

// The running special offer of an id, when "currentOffersDict" lists one. An offer with a
// negative price (stored before offers were checked) is no offer.
Value offerFor(int objectId) {
    Value offers = UserDefaults::standard().objectForKey("currentOffersDict");
    Value offer = offers[std::to_string(objectId)];
    if (offer.isNull() || offer.getInt("priceCoins") < 0 || offer.getInt("priceGems") < 0) {
        return Value();
    }
    return offer;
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

void ProfileObject::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInteger(unlockLevel_, "unlockLevel");
    coder.encodeBool(fbLock_, "fbLock");
    coder.encodeInteger(objectId_, "objectId");
    encodeString(coder, objectName_, "objectName");
    coder.encodeInteger(priceCoins_, "priceCoins");
    coder.encodeInteger(priceGems_, "priceGems");
    encodeString(coder, objectDescription_, "objectDescription");
}

void ProfileObject::initWithCoder(KeyedUnarchiver& coder) {
    // A level the curve reaches, an id, and prices no larger than a balance can be.
    unlockLevel_ = coder.decodeInt32("unlockLevel", 0, GameState::kMaxLevel);
    fbLock_ = coder.decodeBool("fbLock");
    objectId_ = coder.decodeInt32("objectId", 0, std::numeric_limits<std::int32_t>::max());
    objectName_ = decodeString(coder, "objectName");
    priceCoins_ = coder.decodeInt32("priceCoins", 0, SaveRange::kMaxCurrency);
    priceGems_ = coder.decodeInt32("priceGems", 0, SaveRange::kMaxCurrency);
    objectDescription_ = decodeString(coder, "objectDescription");
}

void ProfileObject::encodeString(KeyedArchiver& coder, const std::string& s, std::string_view key) {
    coder.encodeValue(s.empty() ? Value() : Value(s), key);
}

std::string ProfileObject::decodeString(KeyedUnarchiver& coder, std::string_view key) {
    Value v = coder.decodeValue(key);
    if (v.isNull()) return {};
    if (!v.isString()) {
        coder.fail("catalogue record: \"" + std::string(key) + "\" is not a string");
        return {};
    }
    return v.asString();
}

namespace {
// A special offer's price, when the stored offer has one in range: a negative price (which
// would pay the player for the object) or one beyond what a price can hold is refused, and
// the catalogue's price stands.
std::optional<int> offerPrice(const Value& offer, std::string_view key) {
    if (offer.isNull()) return std::nullopt;
    // An offer without a price in a currency costs nothing in it.
    const std::int64_t price = offer.getInt(key, 0);
    if (price < 0 || price > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(price);
}
}  // namespace

int ProfileObject::priceCoins() const {
    if (auto price = offerPrice(offerFor(objectId_), "priceCoins")) return *price;
    return priceCoinsFromPlist();
}

int ProfileObject::priceGems() const {
    if (auto price = offerPrice(offerFor(objectId_), "priceGems")) return *price;
    return priceGemsFromPlist();
}

// The server's price overrides the catalogue's currency by currency: a negative member is no
// price (the server sets none in that currency), so {120, -1} changes the coins only.
int ProfileObject::priceCoinsFromPlist() const {
    const int coins = CatalogueEnvironment::current()->analyticsPriceForItem(objectId_).first;
    return coins < 0 ? priceCoins_ : coins;
}

int ProfileObject::priceGemsFromPlist() const {
    const int gems = CatalogueEnvironment::current()->analyticsPriceForItem(objectId_).second;
    return gems < 0 ? priceGems_ : gems;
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
