/*
 * Keeps the analytics client's pending purchase and description records, and the server's price
 * table, hash and per-object extras, across launches. Two private root classes carry the two
 * files. Loading unarchives each file with a short list of allowed classes and keeps only entries
 * whose keys agree with their contents. save() copies the live maps into fresh roots and writes
 * both files. The record classes turn between archive form and the dictionaries sent to the
 * server, checking numbers with storedWholeNumber and checkedPrice, and each change to prices or
 * extras rebuilds the AnalyticsValues snapshot that the lookups read.
 */
#include "game/net/AnalyticsStorage.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>

#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace boutique {

namespace {

// A whole number carried by a server's value, or nothing.
std::optional<std::int64_t> storedWholeNumber(const Value& v) {
    // Integers pass as they are; a real counts only when finite, without a fraction and below
    // 9.0e15 in magnitude, so 3.0 gives 3 while 3.5, infinity and 1e16 give nothing.
    if (v.isInteger()) return v.asInt();
    if (v.isReal()) {
        const double d = v.asDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

// Turns a value into a price member: 0 through kMaxPrice stay as they are and anything else
// becomes -1, so 250 gives 250 while -5 and 1'000'000'001 give -1.
std::int32_t checkedPrice(std::int64_t value) {
    return value >= 0 && value <= QAObjPrice::kMaxPrice ? static_cast<std::int32_t>(value) : -1;
}

// The root objects of the two files.
class QACacheFile final : public Archivable {
public:
    std::string className() const override { return "QACache"; }
    // Both maps go under fixed keys that initWithCoder reads back.
    void encodeWithCoder(KeyedArchiver& coder) const override {
        coder.encodeObjectDictionary(logCaches, "logCaches");
        coder.encodeObjectDictionary(infoCaches, "infoCaches");
    }
    void initWithCoder(KeyedUnarchiver& coder) override {
        // A purchase is kept only when its key is a string equal to its own uuid and it carries a
        // price; any other entry is passed over without a log line.
        for (auto& [key, purchase] : coder.decodeObjectDictionary<QAObjPurchase>("logCaches")) {
            if (key.isString() && purchase->uuid == key.asString() && purchase->price)
                logCaches[key.asString()] = purchase;
        }
        // Descriptions follow the same key rule and also need an item id above zero.
        for (auto& [key, info] : coder.decodeObjectDictionary<QAObjItemInfo>("infoCaches")) {
            if (key.isString() && info->uuid == key.asString() && info->itemId > 0)
                infoCaches[key.asString()] = info;
        }
    }

    AnalyticsStorage::Purchases logCaches;
    AnalyticsStorage::Infos infoCaches;
};

class QAPricesFile final : public Archivable {
public:
    std::string className() const override { return "QAPrices"; }
    void encodeWithCoder(KeyedArchiver& coder) const override {
        // Hash and prices are written only when present, so a table never received stays absent
        // after a reload and hasPrices() can still tell the two cases apart.
        if (hash) coder.encodeValue(Value(*hash), "hash");
        if (prices) coder.encodeObjectDictionary(*prices, "prices");
        Dictionary byId;
        // Extras keys are written as the decimal text of the id, so 12 becomes "12", which
        // initWithCoder parses back.
        for (const auto& [id, values] : extras) byId[std::to_string(id)] = Value(values);
        ArchiveStyle style;
        style.numberKeys = true;
        coder.encodeValue(Value(std::move(byId)), "extras", style);
    }
    void initWithCoder(KeyedUnarchiver& coder) override {
        const Value storedHash = coder.decodeValue("hash");
        if (storedHash.isString()) hash = storedHash.asString();
        // The presence of the key decides that a table exists, so an archive with an empty prices
        // dictionary still yields an engaged, empty table.
        if (coder.containsValueForKey("prices")) {
            prices.emplace();
            for (auto& [key, price] : coder.decodeObjectDictionary<QAObjPrice>("prices")) {
                // Archive keys may be integers or whole reals; the key must match the record's
                // objectId and be at least 1.
                const auto id = storedWholeNumber(key);
                if (!id || *id != price->objectId || *id < 1) continue;
                // The decoder lets prices reach INT32_MAX, so each member is narrowed again: a
                // stored 2'000'000'000 becomes -1 here.
                price->priceCoins = checkedPrice(price->priceCoins);
                price->priceGems = checkedPrice(price->priceGems);
                (*prices)[price->objectId] = price;
            }
        }
        const Value storedExtras = coder.decodeValue("extras");
        if (storedExtras.isDictionary()) {
            for (const auto& [key, values] : storedExtras.asDictionary()) {
                std::int64_t id = 0;
                const char* end = key.data() + key.size();
                // The whole key must parse: "12" gives 12, while "12a" stops early and "+5" fails,
                // so both are skipped; "-3" and "3000000000" parse but fall outside 1..INT32_MAX
                // below.
                auto parsed = std::from_chars(key.data(), end, id);
                if (parsed.ec != std::errc() || parsed.ptr != end || !values.isDictionary())
                    continue;
                if (id < 1 || id > INT32_MAX) continue;
                extras[static_cast<std::int32_t>(id)] = values.asDictionary();
            }
        }
    }

    std::optional<std::string> hash;
    // Empty means the file held no price table; an engaged empty map means it held an empty one.
    std::optional<AnalyticsStorage::Prices> prices;
    std::map<std::int32_t, Dictionary> extras;
};

KeyedUnarchiver::AllowedClasses cacheClasses() {
    KeyedUnarchiver::AllowedClasses classes;
    // QAObjPrice is listed because it appears nested inside purchases and descriptions.
    classes.add<QACacheFile>("QACache")
        .add<QAObjPurchase>("QAObjPurchase")
        .add<QAObjItemInfo>("QAObjItemInfo")
        .add<QAObjPrice>("QAObjPrice");
    return classes;
}

KeyedUnarchiver::AllowedClasses priceClasses() {
    KeyedUnarchiver::AllowedClasses classes;
    // The price file needs only its root and the price records, since the extras are plain values.
    classes.add<QAPricesFile>("QAPrices").add<QAObjPrice>("QAObjPrice");
    return classes;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Records

std::int32_t QAObjPrice::checkedMember(const Value& member) {
    const auto value = storedWholeNumber(member);
    // A missing or fractional member, such as 12.5, or one that is not a number becomes -1 just as
    // one out of range does.
    return value ? checkedPrice(*value) : -1;
}

std::shared_ptr<QAObjPrice> QAObjPrice::fromServer(const Value& entry) {
    if (!entry.isDictionary()) return nullptr;
    const auto id = storedWholeNumber(entry["itemId"]);
    // An id of 0, a negative one, one above INT32_MAX or one that is not a whole number ends here
    // with null.
    if (!id || *id < 1 || *id > INT32_MAX) return nullptr;
    auto price = std::make_shared<QAObjPrice>(static_cast<std::int32_t>(*id),
                                              checkedMember(entry["priceCoins"]),
                                              checkedMember(entry["priceGems"]));
    // A price survives with one unusable member, so {itemId 5, priceCoins 100, priceGems -2} gives
    // (5, 100, -1); when both members are unusable the result is null.
    if (price->priceCoins < 0 && price->priceGems < 0) return nullptr;
    return price;
}

Value QAObjPrice::wire() const {
    return Value(
        Dictionary{{"objectId", objectId}, {"priceCoins", priceCoins}, {"priceGems", priceGems}});
}

void QAObjPrice::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(objectId, "objectId");
    coder.encodeInt32(priceCoins, "priceCoins");
    coder.encodeInt32(priceGems, "priceGems");
}

void QAObjPrice::initWithCoder(KeyedUnarchiver& coder) {
    // An id, and prices of -1 (none) or more.
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    objectId = coder.decodeInt32("objectId", 0, kMost);
    priceCoins = coder.decodeInt32("priceCoins", -1, kMost);
    priceGems = coder.decodeInt32("priceGems", -1, kMost);
}

Value QAObjPurchase::wire(int sessionType) const {
    // The time is floored to whole Unix seconds, so 1234.9 gives 1234 and -0.5 gives -1; a
    // purchase without a time sends 0.
    const std::int64_t seconds =
        purchaseTime ? static_cast<std::int64_t>(std::floor(purchaseTime->toUnix())) : 0;
    // A purchase without a price sends the default record, id 0 with both members -1, and
    // sessionType goes out unchanged as isDebug.
    return Value(Dictionary{{"timestamp", seconds},
                            {"price", price ? price->wire() : QAObjPrice().wire()},
                            {"transactionIdentifier", uuid},
                            {"isDebug", sessionType}});
}

void QAObjPurchase::encodeWithCoder(KeyedArchiver& coder) const {
    if (purchaseTime) coder.encodeValue(Value(*purchaseTime), "purchaseTime");
    coder.encodeObject(price, "price");
    coder.encodeValue(Value(uuid), "uuid");
}

void QAObjPurchase::initWithCoder(KeyedUnarchiver& coder) {
    const Value time = coder.decodeValue("purchaseTime");
    // A stored time that is no date leaves purchaseTime empty, and the purchase then sends
    // timestamp 0.
    if (time.isDate()) purchaseTime = time.asDate();
    price = coder.decodeObjectOfClass<QAObjPrice>("price");
    uuid = coder.decodeValue("uuid").asString();
}

Value QAObjItemInfo::wire() const {
    // A description without a price sends its own item id with both members -1, rather than the id
    // 0 a purchase would send.
    return Value(Dictionary{{"itemId", itemId},
                            {"picture", thumbPicture},
                            {"name", name},
                            {"desc", desc},
                            {"category", category},
                            {"price", price ? price->wire() : QAObjPrice(itemId, -1, -1).wire()},
                            {"extra", extra},
                            {"transactionIdentifier", uuid}});
}

void QAObjItemInfo::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(itemId, "itemId");
    coder.encodeValue(Value(thumbPicture), "thumbPicture");
    coder.encodeValue(Value(name), "name");
    coder.encodeValue(Value(desc), "desc");
    coder.encodeValue(Value(category), "category");
    coder.encodeObject(price, "price");
    coder.encodeValue(Value(extra), "extra");
    coder.encodeValue(Value(uuid), "uuid");
}

void QAObjItemInfo::initWithCoder(KeyedUnarchiver& coder) {
    itemId = coder.decodeInt32("itemId", 0, std::numeric_limits<std::int32_t>::max());
    const Value picture = coder.decodeValue("thumbPicture");
    // The picture and the extras are taken only when they have the right kind; otherwise they keep
    // their empty defaults.
    if (picture.isData()) thumbPicture = picture.asData();
    name = coder.decodeValue("name").asString();
    desc = coder.decodeValue("desc").asString();
    category = coder.decodeValue("category").asString();
    price = coder.decodeObjectOfClass<QAObjPrice>("price");
    const Value extras = coder.decodeValue("extra");
    if (extras.isDictionary()) extra = extras.asDictionary();
    uuid = coder.decodeValue("uuid").asString();
}

// ---------------------------------------------------------------------------------------------
// Storage

std::filesystem::path AnalyticsStorage::defaultFolder() {
    return Paths::documentsDirectory() / "quoranalytics";
}

AnalyticsStorage::AnalyticsStorage(std::filesystem::path folder)
    : folder_(folder.empty() ? defaultFolder() : std::move(folder)) {
    Paths::ensureDirectory(folder_);
    // Writes a kill cut short leave their temporaries beside the files.
    PropertyList::removeStaleTemporaries(pricesFile());
    PropertyList::removeStaleTemporaries(cacheFile());
    // The two loads touch separate members, so their order does not matter, and either may leave
    // its part empty.
    loadPrices();
    loadCache();
}

void AnalyticsStorage::loadCache() {
    std::error_code ec;
    // A missing file, or an exists() call that errs, leaves the maps empty without a log line.
    if (!std::filesystem::exists(cacheFile(), ec)) return;
    std::string error;
    // A root of another allowed class fails the cast and is refused just like an unreadable file;
    // the file stays on disk until the next save overwrites it.
    auto root = std::dynamic_pointer_cast<QACacheFile>(
        KeyedUnarchiver::unarchiveObjectWithFile(cacheFile(), cacheClasses(), &error));
    if (!root) {
        log("Analytics cache " + cacheFile().string() + " refused (" +
            (error.empty() ? std::string("its root is no cache") : error) +
            "); no purchase or description waits");
        return;
    }
    logCaches_ = std::move(root->logCaches);
    infoCaches_ = std::move(root->infoCaches);
}

void AnalyticsStorage::loadPrices() {
    std::error_code ec;
    if (!std::filesystem::exists(pricesFile(), ec)) return;
    std::string error;
    auto root = std::dynamic_pointer_cast<QAPricesFile>(
        KeyedUnarchiver::unarchiveObjectWithFile(pricesFile(), priceClasses(), &error));
    if (!root) {
        log("Analytics prices " + pricesFile().string() + " refused (" +
            (error.empty() ? std::string("its root is no price table") : error) +
            "); the catalogue's own prices hold");
        return;
    }
    serverPrices_ = std::move(root->prices);
    serverExtras_ = std::move(root->extras);
    // Presence is recorded so that save writes a hash back only when one was stored or received.
    hasHash_ = root->hash.has_value();
    currentHash_ = root->hash.value_or("");
    // Only a successful load rebuilds the snapshot; after a refusal values_ stays the empty one
    // made at construction.
    remakeValues();
}

void AnalyticsStorage::remakeValues() {
    // A missing table becomes an empty one here, and since each call makes a new object, holders
    // of the old snapshot keep seeing the old values.
    values_ = std::make_shared<AnalyticsValues>(serverPrices_.value_or(Prices{}), serverExtras_);
}

bool AnalyticsStorage::save() const {
    QACacheFile cache;
    cache.logCaches = logCaches_;
    cache.infoCaches = infoCaches_;
    QAPricesFile prices;
    if (hasHash_) prices.hash = currentHash_;
    prices.prices = serverPrices_;
    prices.extras = serverExtras_;
    Paths::ensureDirectory(folder_);
    // Both writes are attempted even when the first fails, so one file can be current while the
    // other is stale.
    const bool cacheWritten = KeyedArchiver::archiveRootObjectToFile(cache, cacheFile());
    const bool pricesWritten = KeyedArchiver::archiveRootObjectToFile(prices, pricesFile());
    if (!cacheWritten || !pricesWritten)
        log("Analytics storage could not be written to " + folder_.string());
    return cacheWritten && pricesWritten;
}

void AnalyticsStorage::addPurchase(std::shared_ptr<QAObjPurchase> purchase) {
    // A later purchase with the same uuid replaces the earlier one, and nothing reaches disk until
    // save().
    if (purchase) logCaches_[purchase->uuid] = std::move(purchase);
}

void AnalyticsStorage::addInfo(std::shared_ptr<QAObjItemInfo> info) {
    if (info) infoCaches_[info->uuid] = std::move(info);
}

void AnalyticsStorage::confirmPurchase(const std::string& transactionIdentifier) {
    // Erasing an identifier that is not stored does nothing.
    logCaches_.erase(transactionIdentifier);
}

void AnalyticsStorage::confirmInfo(const std::string& transactionIdentifier) {
    infoCaches_.erase(transactionIdentifier);
}

void AnalyticsStorage::processPrices(Prices prices, std::string hash) {
    currentHash_ = std::move(hash);
    // The hash counts as present even when it is empty, so save writes it.
    hasHash_ = true;
    serverPrices_ = std::move(prices);
    remakeValues();
}

void AnalyticsStorage::processExtras(std::map<std::int32_t, Dictionary> extras) {
    serverExtras_ = std::move(extras);
    remakeValues();
}

AnalyticsValues::AnalyticsValues(const std::map<std::int32_t, std::shared_ptr<QAObjPrice>>& prices,
                                 std::map<std::int32_t, Dictionary> extras)
    : extras_(std::move(extras)) {
    // Null records are skipped and members are narrowed again, because processPrices accepts a
    // table that never went through fromServer.
    for (const auto& [id, price] : prices) {
        if (price) prices_[id] = {checkedPrice(price->priceCoins), checkedPrice(price->priceGems)};
    }
}

AnalyticsPrice AnalyticsValues::priceForItem(std::int32_t objectId) const {
    auto found = prices_.find(objectId);
    // An unknown id gives the default pair, with both members -1.
    return found == prices_.end() ? AnalyticsPrice{} : found->second;
}

Value AnalyticsValues::objectForKey(std::int32_t objectId, std::string_view key) const {
    auto found = extras_.find(objectId);
    if (found == extras_.end()) return {};
    auto value = found->second.find(key);
    return value == found->second.end() ? Value() : value->second;
}

std::int64_t AnalyticsValues::intForKey(std::int32_t objectId, std::string_view key) const {
    const Value value = objectForKey(objectId, key);
    // Booleans count as 1 and 0 before the number check; 7.0 gives 7, while 2.5 or the string "7"
    // gives -1.
    if (value.isBool()) return value.asBool() ? 1 : 0;
    return storedWholeNumber(value).value_or(-1);
}

}  // namespace boutique
