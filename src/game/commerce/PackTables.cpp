/*
 * Tables of the six gem packs and six coin packs, kept in rows where pack n sits at element n - 1,
 * and the functions that build product ids from a kind, number and sale flag and read them back.
 * Reading an id back never parses its digits: it builds each of the twelve normal ids and compares
 * them. Prices and amounts always come from these tables, looked up through that parsed pack. The
 * record defaults look only at the gem rows, matched by id prefix, with fixed fallbacks for an id
 * that matches none.
 */
#include "game/commerce/PackTables.h"

#include <cstdlib>

namespace boutique {

namespace {

// cents and saleCents are US cents and feed only priceInCents; priceText is the text a list shows
// before the store answers.
struct PackRow {
    const char* title;
    const char* priceText;
    std::int32_t amount;
    double cents;
    double saleCents;
};

// Gem and coin packs 1 to 6 as built. The sale price of coin pack 2 differs from gem pack 2's.
constexpr PackRow kGemRows[packs::kPacks] = {
    {"Handful of Gems", "$1.99", 18, 199, 199},  {"Pounch of Gems", "$4.99", 50, 499, 299},
    {"Bag of Gems", "$9.99", 110, 999, 699},     {"Chest of Gems", "$19.99", 240, 1999, 1499},
    {"Heap of Gems", "$49.99", 700, 4999, 2999}, {"Mountain of Gems", "$99.99", 1500, 9999, 5999},
};
// Indexed exactly as kGemRows, so row() can pick either table by kind alone.
constexpr PackRow kCoinRows[packs::kPacks] = {
    {"Handfull of Coins", "$1.99", 10000, 199, 199},
    {"Pounch of Coins", "$4.99", 30000, 499, 399},
    {"Bag of Coins", "$9.99", 70000, 999, 699},
    {"Chest of Coins", "$19.99", 150000, 1999, 1499},
    {"Heap of Coins", "$49.99", 400000, 4999, 2999},
    {"Mountain of Coins", "$99.99", 900000, 9999, 5999},
};

// The gem pack records' defaults: price texts normal and sale, and the display index.
struct GemRecordDefaults {
    const char* saleText;
    std::int32_t index;
};
// Pack n reads element n - 1, so index counts down: pack 1 gets 5 and pack 6 gets 0, e.g. pack 3
// gives "$6.99" and 3.
constexpr GemRecordDefaults kGemRecordDefaults[packs::kPacks] = {
    {"$1.99", 5}, {"$2.99", 4}, {"$6.99", 3}, {"$14.99", 2}, {"$29.99", 1}, {"$59.99", 0},
};

// number must be 1 to 6; pack 1 is element 0.
const PackRow& row(PackKind kind, int number) {
    return (kind == PackKind::Gems ? kGemRows : kCoinRows)[number - 1];
}

// A tail longer than the text gives false instead of a substr past the start.
bool endsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// The gem pack (1-6) whose id the given one begins with, tested from pack 1 on; 0 for none.
int gemPrefix(std::string_view productId) {
    // A prefix test, not equality, so "fashion_gems_2_sale" matches pack 2; since packs are tried
    // from 1 up, an id like "fashion_gems_12" would match pack 1 first.
    for (int n = 1; n <= packs::kPacks; ++n) {
        const std::string prefix = packs::productId(PackKind::Gems, n, false);
        if (productId.substr(0, prefix.size()) == prefix) return n;
    }
    return 0;
}

}  // namespace

namespace packs {

std::string productId(PackKind kind, int number, bool sale) {
    std::string id = kind == PackKind::Gems ? "fashion_gems_" : "fashion_coins_";
    id += std::to_string(number);
    if (sale) id += kSaleSuffix;
    return id;
}

// Rows always carry the normal id and normal price text, whatever sale is running.
std::array<PurchaseRatio, kPacks> rowsAsBuilt(PackKind kind) {
    std::array<PurchaseRatio, kPacks> rows;
    for (int n = 1; n <= kPacks; ++n) {
        const PackRow& r = row(kind, n);
        rows[static_cast<std::size_t>(n - 1)] = {productId(kind, n, false), r.priceText, r.amount,
                                                 r.title};
    }
    return rows;
}

// Gems 1 to 6 first, then coins 1 to 6: twelve ids, either all normal or all twins.
std::vector<std::string> requestIds(bool sale) {
    std::vector<std::string> ids;
    for (PackKind kind : {PackKind::Gems, PackKind::Coins}) {
        for (int n = 1; n <= kPacks; ++n) ids.push_back(productId(kind, n, sale));
    }
    return ids;
}

std::vector<std::string> allProductIds() {
    std::vector<std::string> ids;
    for (PackKind kind : {PackKind::Gems, PackKind::Coins}) {
        for (bool sale : {false, true}) {
            for (int n = 1; n <= kPacks; ++n) ids.push_back(productId(kind, n, sale));
        }
    }
    return ids;
}

std::string withoutSale(std::string_view id) {
    // Only one suffix is removed: "a_sale_sale" becomes "a_sale".
    if (endsWith(id, kSaleSuffix)) id.remove_suffix(kSaleSuffix.size());
    return std::string(id);
}

std::optional<Pack> packForProductId(std::string_view id) {
    // The sale flag is read before the suffix is stripped; the twin then matches its normal pack,
    // e.g. "fashion_coins_2_sale" gives Coins, 2, 30000, sale.
    const bool sale = endsWith(id, kSaleSuffix);
    const std::string normal = withoutSale(id);
    for (PackKind kind : {PackKind::Gems, PackKind::Coins}) {
        for (int n = 1; n <= kPacks; ++n) {
            if (normal == productId(kind, n, false))
                return Pack{kind, n, row(kind, n).amount, sale};
        }
    }
    return std::nullopt;
}

double priceInCents(std::string_view id) {
    const auto pack = packForProductId(id);
    if (!pack) return 0;
    const PackRow& r = row(pack->kind, pack->number);
    // "fashion_gems_2_sale" gives 299 cents, "fashion_gems_2" gives 499.
    return pack->sale ? r.saleCents : r.cents;
}

float netRevenue(std::string_view id) {
    const float dollars = static_cast<float>(priceInCents(id)) / 100.0f;
    // 499 cents becomes 4.99 dollars and reports about 3.493.
    return dollars * 0.7f;
}

std::vector<StoreProduct> standInProducts(const std::string& priceLocale) {
    std::vector<StoreProduct> products;
    for (const auto& id : allProductIds()) {
        // Each id comes from allProductIds, so the parse always finds a pack here.
        const auto pack = packForProductId(id);
        StoreProduct product;
        product.productId = id;
        product.title = row(pack->kind, pack->number).title;
        product.price = priceInCents(id) / 100.0;
        product.priceLocale = priceLocale;
        products.push_back(std::move(product));
    }
    return products;
}

}  // namespace packs

CharmsPurchaseObject CharmsPurchaseObject::objectWithProductId(const std::string& id) {
    CharmsPurchaseObject record;
    record.productId = id;
    record.price = defaultPriceForProductId(id);
    record.charmsGain = charmsGainForProductId(id);
    record.title = defaultTitleForProductId(id);
    record.index = indexForProductId(id);
    record.realObject = false;
    return record;
}

CharmsPurchaseObject CharmsPurchaseObject::objectWithProduct(const StoreProduct& product) {
    CharmsPurchaseObject record;
    record.productId = product.productId;
    record.price = product.localizedPrice();
    record.charmsGain = charmsGainForProductId(product.productId);
    record.title = product.title;
    record.index = indexForProductId(product.productId);
    record.realObject = true;
    return record;
}

std::string CharmsPurchaseObject::defaultTitleForProductId(std::string_view id) {
    const int n = gemPrefix(id);
    // An unknown id (n == 0) falls back to pack 1's title.
    return kGemRows[n ? n - 1 : 0].title;
}

std::string CharmsPurchaseObject::defaultPriceForProductId(std::string_view id) {
    const int n = gemPrefix(id);
    if (n == 0) return kGemRows[0].priceText;
    // The test is for "sale", not "_sale": "fashion_gems_3_sale" gives "$6.99" instead of "$9.99".
    return endsWith(id, "sale") ? kGemRecordDefaults[n - 1].saleText : kGemRows[n - 1].priceText;
}

std::int32_t CharmsPurchaseObject::charmsGainForProductId(std::string_view id) {
    const int n = gemPrefix(id);
    return n ? kGemRows[n - 1].amount : 10;
}

std::int32_t CharmsPurchaseObject::indexForProductId(std::string_view id) {
    const int n = gemPrefix(id);
    return n ? kGemRecordDefaults[n - 1].index : 5;
}

double CharmsPurchaseObject::defaultPriceValueForProductId(std::string_view id) {
    const std::string text = defaultPriceForProductId(id);
    // Skips the first character, the "$" of every default text, so "$19.99" parses as 19.99.
    return std::strtod(text.c_str() + 1, nullptr);
}

}  // namespace boutique
