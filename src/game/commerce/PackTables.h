#pragma once
// The packs the game sells: six gem packs and six coin packs, each a consumable product of the
// store with a "_sale" twin that takes its place while a sale runs. What a pack credits is
// fixed here by product id (the twin credits what its normal pack does); the store's answer
// changes only what the lists show (price text and title), never an amount. The price table
// in US cents serves the revenue reports.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/PaymentStore.h"

namespace boutique {

// One row of a pack table, as the purchase lists show it.
struct PurchaseRatio {
    std::string productId;
    std::string priceText;
    std::int32_t amount = 0;
    std::string title;
};

enum class PackKind { Gems, Coins };

// What one product credits.
struct Pack {
    PackKind kind = PackKind::Gems;
    int number = 0;  // 1 (smallest) to 6 (largest)
    std::int32_t amount = 0;
    bool sale = false;
};

namespace packs {

inline constexpr int kPacks = 6;
inline constexpr std::string_view kSaleSuffix = "_sale";

// "fashion_gems_3", "fashion_coins_3_sale".
std::string productId(PackKind kind, int number, bool sale);
// The six rows of a kind as built, before the store answers.
std::array<PurchaseRatio, kPacks> rowsAsBuilt(PackKind kind);
// The twelve ids a product request names: gem packs 1 to 6, coin packs 1 to 6, all "_sale"
// twins while a sale runs.
std::vector<std::string> requestIds(bool sale);
// The 24 ids: gems 1-6, their twins, coins 1-6, their twins.
std::vector<std::string> allProductIds();
// The id without a trailing "_sale".
std::string withoutSale(std::string_view productId);
// The pack of exactly one of the 24 ids; none for any other id.
std::optional<Pack> packForProductId(std::string_view productId);
// US cents; 0 for an id outside the 24.
double priceInCents(std::string_view productId);
// The net revenue reported: cents / 100 x 0.7, in single precision.
float netRevenue(std::string_view productId);
// The 24 products as a stand-in store lists them, priced in the locale's currency.
std::vector<StoreProduct> standInProducts(const std::string& priceLocale = "en_US");

}  // namespace packs

// The record of one pack in the purchase manager's catalogue: what the offer pop-up shows of
// the pack an offer sells. Defaults know only the six gem packs; any other id gets the first
// pack's with 10 gems.
struct CharmsPurchaseObject {
    std::string productId;
    std::string price;
    std::int32_t charmsGain = 0;
    std::string title;
    bool realObject = false;  // built from a store product
    std::int32_t index = 0;   // display index, 0 for the largest pack

    static CharmsPurchaseObject objectWithProductId(const std::string& productId);
    // The store's price text and title; the gems from the id.
    static CharmsPurchaseObject objectWithProduct(const StoreProduct& product);

    static std::string defaultTitleForProductId(std::string_view productId);
    static std::string defaultPriceForProductId(std::string_view productId);
    static std::int32_t charmsGainForProductId(std::string_view productId);
    static std::int32_t indexForProductId(std::string_view productId);
    static double defaultPriceValueForProductId(std::string_view productId);
};

}  // namespace boutique
