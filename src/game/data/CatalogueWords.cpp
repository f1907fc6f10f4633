/*
 * Turns the words of catalogue files into the integer codes that records keep, by scanning small
 * constant tables of word and code pairs with a comparison that ignores case. Each public lookup
 * hands its table to one shared search. The lookups that answer an optional let the caller tell an
 * unknown word apart, and the others fold it into 0. The codes in the tables match the values of
 * the enums in CatalogueTypes.h for occasions, merchandise classes, colours, avatar parts and
 * usages.
 */
#include "game/data/CatalogueWords.h"

#include <array>
#include <cctype>
#include <utility>

namespace boutique {

namespace {

// The search runs in table order, so the first pair whose word matches wins, and no table here has
// more than 19 entries. An unmatched word gives nothing, and the caller decides whether that
// becomes a default.
template <std::size_t N>
std::optional<int> lookUp(const std::array<std::pair<std::string_view, int>, N>& table,
                          std::string_view word) {
    for (const auto& [name, code] : table) {
        if (CatalogueWords::equalsIgnoringCase(name, word)) return code;
    }
    return std::nullopt;
}

// These codes match OccasionType, from casual 0 up to other 4.
constexpr std::array<std::pair<std::string_view, int>, 5> kOccasions{
    {{"casual", 0}, {"formal", 1}, {"sport", 2}, {"glamour", 3}, {"other", 4}}};

// Both "tops" and "top" give 0, but only the plural "bottoms" is listed. So "Bottom" falls to the
// default 0 in merchandiseClass, while itemMerchClass gives it 1.
constexpr std::array<std::pair<std::string_view, int>, 6> kMerchandiseClasses{
    {{"tops", 0}, {"top", 0}, {"bottoms", 1}, {"shoes", 2}, {"accessories", 3}, {"perfume", 4}}};

constexpr std::array<std::pair<std::string_view, int>, 5> kItemClasses{
    {{"top", 0}, {"bottom", 1}, {"shoes", 2}, {"accessories", 3}, {"perfume", 4}}};

// The gender words are single letters, and "M" or "F" match too because case is ignored.
constexpr std::array<std::pair<std::string_view, int>, 2> kGenders{{{"m", 0}, {"f", 1}}};

// The order and codes match MerchColor, whose first value is blue 0, so an unknown colour word
// reads as blue through color's default.
constexpr std::array<std::pair<std::string_view, int>, 11> kColors{{{"blue", 0},
                                                                    {"black", 1},
                                                                    {"orange", 2},
                                                                    {"yellow", 3},
                                                                    {"green", 4},
                                                                    {"red", 5},
                                                                    {"purple", 6},
                                                                    {"white", 7},
                                                                    {"pink", 8},
                                                                    {"brown", 9},
                                                                    {"gray", 10}}};

// Codes 100 to 118 match AvatarPartCode. The compound words have no spaces, so "LegTattoos" gives
// 115 but "leg tattoos" matches nothing and gives 0, a code that no avatar part uses.
constexpr std::array<std::pair<std::string_view, int>, 19> kAvatarParts{{{"hair", 100},
                                                                         {"eyeglasses", 101},
                                                                         {"hats", 102},
                                                                         {"gloves", 103},
                                                                         {"earrings", 104},
                                                                         {"bracelets", 105},
                                                                         {"necklaces", 106},
                                                                         {"bags", 107},
                                                                         {"other", 108},
                                                                         {"tops", 109},
                                                                         {"bottoms", 110},
                                                                         {"shoes", 111},
                                                                         {"mouth", 112},
                                                                         {"eyes", 113},
                                                                         {"body", 114},
                                                                         {"legtattoos", 115},
                                                                         {"armtattoos", 116},
                                                                         {"belts", 117},
                                                                         {"socks", 118}}};

// Codes 20 to 22 match MerchUsage, and usage answers nothing for any other word.
constexpr std::array<std::pair<std::string_view, int>, 3> kUsages{
    {{"store", 20}, {"fashionshow", 21}, {"avatar", 22}}};

}  // namespace

// Lengths are compared first, so strings of different sizes never reach the loop, and the index
// stays in range for both views.
bool CatalogueWords::equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Each byte is cast to unsigned char before std::tolower, whose argument must fit in
        // unsigned char. Bytes are folded one at a time by the C locale, so a multibyte letter
        // matches only when its bytes are identical.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::optional<int> CatalogueWords::occasion(std::string_view word) {
    return lookUp(kOccasions, word);
}

// The result keeps the array's order and any repeats. For example, ["formal", 3, "Sport", "disco"]
// gives [1, 2].
std::vector<int> CatalogueWords::occasions(const Value& words) {
    std::vector<int> codes;
    for (const Value& word : words.asArray()) {
        if (!word.isString()) continue;
        if (auto code = occasion(word.asString())) codes.push_back(*code);
    }
    return codes;
}

// Because of value_or(0), an unknown word cannot be told apart from "tops" here.
int CatalogueWords::merchandiseClass(std::string_view word) {
    return lookUp(kMerchandiseClasses, word).value_or(0);
}

int CatalogueWords::itemMerchClass(std::string_view word) {
    return lookUp(kItemClasses, word).value_or(0);
}

std::optional<int> CatalogueWords::gender(std::string_view word) {
    return lookUp(kGenders, word);
}

int CatalogueWords::color(std::string_view word) {
    return lookUp(kColors, word).value_or(0);
}

int CatalogueWords::avatarPart(std::string_view word) {
    return lookUp(kAvatarParts, word).value_or(0);
}

std::optional<int> CatalogueWords::usage(std::string_view word) {
    return lookUp(kUsages, word);
}

}  // namespace boutique
