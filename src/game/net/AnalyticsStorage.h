#pragma once
// The on-disk memory of the maker's analytics client: the purchases and object descriptions the
// analytics server has not confirmed yet ("cache.qa"), and the server's price table with its
// hash and the extra values per object ("prices.qa"), both in Documents/quoranalytics. Both
// files are keyed archives written atomically and read back with only the classes below
// allowed; a file that cannot be read is refused with a log line and counts as absent.
//
// Server prices are taken member by member: a negative or out-of-range member means "no
// override" for that currency, never a price. Main thread only.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/Archivable.h"
#include "foundation/Value.h"

namespace boutique {

// A coin and gem price pair; -1 in a member means none.
struct AnalyticsPrice {
    std::int32_t coins = -1;
    std::int32_t gems = -1;
    bool operator==(const AnalyticsPrice&) const = default;
};

// The price of one object.
class QAObjPrice final : public Archivable {
public:
    // The largest price the server may set; above it (or below 0) a member is no override.
    static constexpr std::int64_t kMaxPrice = 1'000'000'000;

    QAObjPrice() = default;
    QAObjPrice(std::int32_t id, std::int32_t coins, std::int32_t gems)
        : objectId(id), priceCoins(coins), priceGems(gems) {}
    // From a server entry {"itemId", "priceCoins", "priceGems"}: null when the entry has no
    // positive whole item id or no usable price at all.
    static std::shared_ptr<QAObjPrice> fromServer(const Value& entry);
    // A member as an override: the value when it lies in 0..kMaxPrice, else -1.
    static std::int32_t checkedMember(const Value& member);

    // {"objectId", "priceCoins", "priceGems"}
    Value wire() const;

    std::string className() const override { return "QAObjPrice"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    std::int32_t objectId = 0;
    std::int32_t priceCoins = -1;
    std::int32_t priceGems = -1;
};

// One logged purchase.
class QAObjPurchase final : public Archivable {
public:
    // {"timestamp", "price", "transactionIdentifier", "isDebug"}
    Value wire(int sessionType) const;

    std::string className() const override { return "QAObjPurchase"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    std::optional<Date> purchaseTime;
    std::shared_ptr<QAObjPrice> price;
    std::string uuid;
};

// One object description, as the server asked for it.
class QAObjItemInfo final : public Archivable {
public:
    // {"itemId", "picture", "name", "desc", "category", "price", "extra",
    //  "transactionIdentifier"}
    Value wire() const;

    std::string className() const override { return "QAObjItemInfo"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    std::int32_t itemId = 0;
    Data thumbPicture;
    std::string name;
    std::string desc;
    std::string category;
    std::shared_ptr<QAObjPrice> price;
    Dictionary extra;
    std::string uuid;
};

// The server's prices and extra values of the objects as one unchanging value: the storage makes
// a new one whenever the server sends either, so a reader may keep the one it was handed.
class AnalyticsValues {
public:
    AnalyticsValues() = default;
    AnalyticsValues(const std::map<std::int32_t, std::shared_ptr<QAObjPrice>>& prices,
                    std::map<std::int32_t, Dictionary> extras);

    // The server's prices for the object, each member -1 when the server sets none.
    AnalyticsPrice priceForItem(std::int32_t objectId) const;
    // The extra value under `key`, null when there is none.
    Value objectForKey(std::int32_t objectId, std::string_view key) const;
    // Its whole-number value; -1 when there is none or it is no number.
    std::int64_t intForKey(std::int32_t objectId, std::string_view key) const;

private:
    std::map<std::int32_t, AnalyticsPrice> prices_;
    std::map<std::int32_t, Dictionary> extras_;
};

class AnalyticsStorage {
public:
    using Purchases = std::map<std::string, std::shared_ptr<QAObjPurchase>>;
    using Infos = std::map<std::string, std::shared_ptr<QAObjItemInfo>>;
    using Prices = std::map<std::int32_t, std::shared_ptr<QAObjPrice>>;

    // Loads both files from `folder` (Documents/quoranalytics when empty), making the folder.
    explicit AnalyticsStorage(std::filesystem::path folder = {});

    static std::filesystem::path defaultFolder();
    std::filesystem::path cacheFile() const { return folder_ / "cache.qa"; }
    std::filesystem::path pricesFile() const { return folder_ / "prices.qa"; }

    void addPurchase(std::shared_ptr<QAObjPurchase> purchase);
    void addInfo(std::shared_ptr<QAObjItemInfo> info);
    void confirmPurchase(const std::string& transactionIdentifier);
    void confirmInfo(const std::string& transactionIdentifier);
    // Replaces the whole price table and the hash.
    void processPrices(Prices prices, std::string hash);
    // Replaces the extras (object id to a dictionary of named values).
    void processExtras(std::map<std::int32_t, Dictionary> extras);

    // The server's prices for the object, each member -1 when the server sets none.
    AnalyticsPrice priceForItem(std::int32_t objectId) const {
        return values_->priceForItem(objectId);
    }
    // The extra value under `key`, null when there is none.
    Value objectForKey(std::int32_t objectId, std::string_view key) const {
        return values_->objectForKey(objectId, key);
    }
    // Its whole-number value; -1 when there is none or it is no number.
    std::int64_t intForKey(std::int32_t objectId, std::string_view key) const {
        return values_->intForKey(objectId, key);
    }
    // The prices and extras as they stand now.
    std::shared_ptr<const AnalyticsValues> values() const { return values_; }

    const Purchases& purchases() const { return logCaches_; }
    const Infos& infos() const { return infoCaches_; }
    bool hasPrices() const { return serverPrices_.has_value(); }
    // "" when the server never sent one.
    const std::string& currentHash() const { return currentHash_; }

    // Writes both files; false when either could not be written.
    bool save() const;

private:
    void loadCache();
    void loadPrices();
    void remakeValues();

    std::filesystem::path folder_;
    Purchases logCaches_;
    Infos infoCaches_;
    std::optional<Prices> serverPrices_;
    std::map<std::int32_t, Dictionary> serverExtras_;
    std::shared_ptr<const AnalyticsValues> values_ = std::make_shared<AnalyticsValues>();
    std::string currentHash_;
    bool hasHash_ = false;
};

}  // namespace boutique
