/*
 * Builds a placeable item from a catalogue dictionary and moves part of it through a keyed
 * archive. The constructor reads every field. encodeWithCoder writes the base profile, then the
 * class name, category and merch class, the two factors as number values, the unlock level, the
 * show period and the gift size. initWithCoder reads all of these back except the unlock level,
 * and it bounds each number as it goes. The boosts, extra XP, air-freshener chances and featured
 * flag are never archived, so initWithCoder leaves them as they were. isFeatured lets the
 * catalogue environment's analytics override the file's flag.
 */
#include "game/data/ItemObject.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CatalogueWords.h"

namespace boutique {

namespace {

// The factors are archived as number objects, not inline floats. A factor is never below 0
// and always a float: one that is no number, or an infinity, is none (0).
float decodeFactor(KeyedUnarchiver& coder, std::string_view key) {
    Value v = coder.decodeValue(key);
    // A missing key is not an error; the factor is simply absent and reads as 0.
    if (v.isNull()) return 0;
    if (!v.isInteger() && !v.isReal()) {
        // Any other kind of value marks the whole decode as failed but still returns 0 for this
        // factor.
        coder.fail("catalogue item: \"" + std::string(key) + "\" is not a number");
        return 0;
    }
    const double factor = v.asDouble();
    // NaN and both infinities become 0 rather than being clamped.
    if (!std::isfinite(factor)) return 0;
    // Negatives clamp to 0 and values past float's range clamp to its largest finite value, so the
    // cast cannot overflow: -2.5 gives 0, and 1e40 gives about 3.4e38.
    return static_cast<float>(std::clamp<double>(factor, 0, std::numeric_limits<float>::max()));
}

}  // namespace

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

void ItemObject::encodeWithCoder(KeyedArchiver& coder) const {
    ProfileObject::encodeWithCoder(coder);
    encodeString(coder, className_, "className");
    encodeString(coder, category_, "category");
    coder.encodeInt32(merchClass_, "merchClass");
    coder.encodeValue(Value(failureFactor_), "failureFactor");
    coder.encodeValue(Value(timeReduceFactor_), "timeReduceFactor");
    // The unlock level comes from the base's catalogueUnlockLevel(), not from a field here, and
    // initWithCoder never reads it back.
    coder.encodeInt32(catalogueUnlockLevel(), "unlockLevel");
    coder.encodeInt32(fashionShowPeriodSeconds_, "fashionShowPeriodSeconds");
    coder.encodeInt32(giftSize_, "giftSize");
}

void ItemObject::initWithCoder(KeyedUnarchiver& coder) {
    ProfileObject::initWithCoder(coder);
    className_ = decodeString(coder, "className");
    category_ = decodeString(coder, "category");
    merchClass_ = coder.decodeInt32("merchClass", kMerchClassTops, kMerchClassPerfume);
    failureFactor_ = decodeFactor(coder, "failureFactor");
    timeReduceFactor_ = decodeFactor(coder, "timeReduceFactor");
    // A show's period is at most a day; a gift's size one of the few boxes.
    fashionShowPeriodSeconds_ = coder.decodeInt32("fashionShowPeriodSeconds", 0, 24 * 3600);
    giftSize_ = coder.decodeInt32("giftSize", 0, 100);
}

bool ItemObject::isFeatured() const {
    Value featured =
        CatalogueEnvironment::current()->analyticsObjectForItem(objectId(), "isFeatured");
    // Null means the analytics has nothing for this item, so the catalogue flag stands; any value
    // it does have, true or false, overrides the flag.
    return featured.isNull() ? isFeatured_ : featured.asBool();
}

}  // namespace boutique
