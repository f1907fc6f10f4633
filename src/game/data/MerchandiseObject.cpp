/*
 * Builds a merchandise record from a catalogue dictionary. CatalogueWords turns its word fields
 * (merch class, gender, colour, occasions, avatar part and usages) into the game's numeric codes.
 * The usage list comes from readUsages, and the two query methods scan the occasion and usage
 * vectors linearly.
 */
#include "game/data/MerchandiseObject.h"

#include <algorithm>

#include "game/data/CatalogueTypes.h"
#include "game/data/CatalogueWords.h"

namespace boutique {

namespace {

// "merchUsage" words when the list has any entry; else the older "fashionShowItem"
// switch; else usable nowhere.
std::vector<int> readUsages(const Value& dict) {
    std::vector<int> usages;
    const Value& words = dict["merchUsage"];
    if (words.isArray() && words.size() > 0) {
        for (const Value& word : words.asArray()) {
            // Non-string entries and words CatalogueWords does not recognise are dropped. A
            // non-empty list made only of unknown words therefore yields no usages and never falls
            // back to "fashionShowItem".
            if (!word.isString()) continue;
            if (auto usage = CatalogueWords::usage(word.asString())) usages.push_back(*usage);
        }
    } else if (dict.contains("fashionShowItem")) {
        usages.push_back(dict.getBool("fashionShowItem") ? kMerchUsageFashionShow
                                                         : kMerchUsageStore);
    }
    return usages;
}

}  // namespace

MerchandiseObject::MerchandiseObject(const Value& dict)
    : ProfileObject(dict),
      numPerShipment_(static_cast<int>(dict.getInt("numPerShipment"))),
      itemSalePrice_(static_cast<int>(dict.getInt("itemSalePrice"))),
      xpAdded_(static_cast<int>(dict.getInt("xpAdded"))),
      type_(static_cast<int>(dict.getInt("type"))),
      occasionTypes_(CatalogueWords::occasions(dict["occasionTypes"])),
      merchClass_(CatalogueWords::merchandiseClass(dict.getString("merchClass"))),
      gender_(CatalogueWords::gender(dict.getString("gender")).value_or(0)),
      color_(CatalogueWords::color(dict.getString("color"))),
      productionTime_(static_cast<float>(dict.getDouble("productionTime"))),
      merchUsage_(readUsages(dict)),
      avatarPart_(CatalogueWords::avatarPart(dict.getString("avatarPart"))),
      collectionId_(static_cast<int>(dict.getInt("collectionId"))) {}

bool MerchandiseObject::isForOccasion(int occasion) const {
    return std::find(occasionTypes_.begin(), occasionTypes_.end(), occasion) !=
           occasionTypes_.end();
}

bool MerchandiseObject::isForMerchUsage(int usage) const {
    return std::find(merchUsage_.begin(), merchUsage_.end(), usage) != merchUsage_.end();
}

}  // namespace boutique
