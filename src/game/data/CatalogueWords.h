#pragma once
// The word tables of the catalogue files. Words compare without regard to case; a word
// a table does not know gives the table's default (0), or nothing for the lookups that
// answer an optional.

#include <optional>
#include <string_view>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

class CatalogueWords {
public:
    static bool equalsIgnoringCase(std::string_view a, std::string_view b);

    // "casual" 0, "formal" 1, "sport" 2, "glamour" 3, "other" 4.
    static std::optional<int> occasion(std::string_view word);
    // An array of occasion words; unknown words and non-strings are skipped.
    static std::vector<int> occasions(const Value& words);
    // Merchandise records: "tops"/"top" 0, "bottoms" 1, "shoes" 2, "accessories" 3,
    // "perfume" 4, anything else 0 (the singular "bottom" too).
    static int merchandiseClass(std::string_view word);
    // Item (machine) records: "top" 0, "bottom" 1, "shoes" 2, "accessories" 3,
    // "perfume" 4, anything else 0.
    static int itemMerchClass(std::string_view word);
    // "m" 0, "f" 1.
    static std::optional<int> gender(std::string_view word);
    static int color(std::string_view word);
    static int avatarPart(std::string_view word);
    // "store" 20, "fashionshow" 21, "avatar" 22.
    static std::optional<int> usage(std::string_view word);
};

}  // namespace boutique
