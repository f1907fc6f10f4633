#pragma once
// The description of a catalogue object that the maker's analytics library asks
// the application for. An itemId of 0 means "no such object".

#include <cstdint>
#include <string>

#include "foundation/Value.h"

namespace boutique {

struct ItemInfo {
    std::int32_t itemId = 0;
    Data thumbPicture;
    std::string name;
    std::string desc;
    std::string category;
    std::int32_t priceCoins = 0;
    std::int32_t priceGems = 0;
    Dictionary extra;
};

}  // namespace boutique
