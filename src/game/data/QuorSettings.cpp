/*
 * Keeps the game's remote settings as entries: a bundled settings.plist, plus settings and
 * A/B-test entries fetched from a settings server over XML-RPC and cached as a keyed archive in
 * the documents folder. A lookup searches A/B tests, then server settings, then local ones, and
 * answers the first whole entry found. A single shared instance loads the local file and the cache
 * when first used. It saves the cache when the app resigns active and asks the server again when
 * the app becomes active, at most once per request interval. Replies merge entries key by key and
 * store the server's hash and timestamp, which the next request sends back.
 */
#include "game/data/QuorSettings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "foundation/Clock.h"
#include "foundation/Json.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/ServerReach.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/CatalogueResources.h"
#include "platform/Application.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

// User-defaults keys for the hash and timestamp the server last sent, and for when a reply last
// carried settings.
constexpr const char* kHashKey = "__quorsettings_currentHash";
constexpr const char* kTimestampKey = "__quorsettings_currentTimestamp";
constexpr const char* kLastRequestKey = "__quorsettings_lastTimestampRequest";
constexpr const char* kFolder = "quorsettings";
constexpr const char* kCacheFile = "settings.qa";

// Owner of the shared instance. It is created on the first sharedQuorSettings call and emptied by
// purge, after which the next call builds a new one and reloads the files.
std::unique_ptr<QuorSettings>& sharedSettings() {
    static std::unique_ptr<QuorSettings> settings;
    return settings;
}

// One top-level value of the settings file as an entry.
Value entryFor(const Value& value) {
    // A dictionary is already an entry. An array [a, b] becomes {"0": a, "1": b}, and any other
    // value becomes {"value": v}, which settingForValue reads.
    if (value.isDictionary()) return value;
    Value entry{Dictionary{}};
    if (value.isArray()) {
        for (std::size_t i = 0; i < value.size(); ++i) entry.set(std::to_string(i), value[i]);
    } else {
        entry.set("value", value);
    }
    return entry;
}

// The server sends each entry as JSON text of an object; anything else is refused.
std::optional<Value> parseEntry(const Value& text) {
    if (!text.isString()) return std::nullopt;
    std::optional<Value> entry = Json::parse(text.asString());
    if (!entry || !entry->isDictionary()) return std::nullopt;
    return entry;
}

// Takes the "settings" or "abtests" array of a reply into `target`.
void mergeEntries(const Value& elements, Dictionary& target, const char* what) {
    // A merged entry replaces the one of the same key and leaves the others. An element with an
    // empty key or an unparsable value is logged and skipped.
    for (const Value& element : elements.asArray()) {
        std::string key = element.getString("key");
        std::optional<Value> entry = parseEntry(element["value"]);
        if (key.empty() || !entry) {
            log(stringWithFormat("Remote settings: refused a %s entry that is not an object",
                                 what));
            continue;
        }
        target[key] = *entry;
    }
}

std::filesystem::path cachePath() {
    return Paths::documentsDirectory() / kFolder / kCacheFile;
}

}  // namespace

QuorSettings& QuorSettings::sharedQuorSettings() {
    if (!sharedSettings()) sharedSettings().reset(new QuorSettings());
    return *sharedSettings();
}

void QuorSettings::purge() {
    sharedSettings().reset();
}

// Creates the instance if needed and asks the server when a request is due.
void QuorSettings::startSettings() {
    sharedQuorSettings().checkForUpdate();
}

// Local settings load before the cache, so both are present before any lookup. The observers
// capture this and are registered under a weak owner made from the member lifetime_.
QuorSettings::QuorSettings() {
    loadLocalSettings();
    loadCache();
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::weak_ptr<const void> owner(lifetime_);
    center.addObserver(owner, kApplicationWillResignActiveNotification,
                       [this](const Notification&) { pauseSession(); });
    center.addObserver(owner, kApplicationDidBecomeActiveNotification,
                       [this](const Notification&) { resumeSession(); });
}

QuorSettings::~QuorSettings() = default;

// Without a readable settings.plist the local settings stay empty.
void QuorSettings::loadLocalSettings() {
    std::optional<Value> file = CatalogueResources::readDictionary("settings.plist");
    if (!file) return;
    for (const auto& [key, value] : file->asDictionary()) localSettings_[key] = entryFor(value);
}

void QuorSettings::loadCache() {
    Paths::ensureDirectory(Paths::documentsDirectory() / kFolder);
    // Writes a kill cut short leave their temporaries beside the cache.
    PropertyList::removeStaleTemporaries(cachePath());
    std::error_code ignored;
    // Without a cache file the server settings stay empty until a reply arrives.
    if (!std::filesystem::exists(cachePath(), ignored)) return;
    std::ifstream in(cachePath(), std::ios::binary);
    Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    // A cache that fails to decode or is no dictionary is logged and ignored.
    std::optional<Value> cache = KeyedUnarchiver::unarchiveValueWithData(bytes, &error);
    if (!cache || !cache->isDictionary()) {
        log("Remote settings: cache unreadable, starting empty: " + error);
        return;
    }
    serverSettings_ = (*cache)["settings"].asDictionary();
    serverABtests_ = (*cache)["abtests"].asDictionary();
}

// The cache is a keyed archive whose root holds the two server dictionaries.
void QuorSettings::saveCache() const {
    Paths::ensureDirectory(Paths::documentsDirectory() / kFolder);
    Value cache{Dictionary{}};
    cache.set("settings", Value(serverSettings_));
    cache.set("abtests", Value(serverABtests_));
    Data archive = KeyedArchiver::archivedDataWithRootValue(cache);
    // An empty archive counts as a failed write; either way the failure is only logged.
    if (archive.empty() || !PropertyList::writeBytesAtomically(cachePath(), archive)) {
        log("Remote settings: could not write the cache");
    }
}

Value QuorSettings::entryForKey(std::string_view key) const {
    // The order sets precedence: an A/B test overrides a server setting, which overrides the
    // bundled one. The whole entry wins, not single fields. An unknown key answers a null Value.
    for (const Dictionary* source : {&serverABtests_, &serverSettings_, &localSettings_}) {
        auto found = source->find(key);
        if (found != source->end()) return found->second;
    }
    return Value();
}

Value QuorSettings::settingForValue(std::string_view key) {
    return sharedQuorSettings().entryForKey(key)["value"];
}

// The index is a string key: array settings are kept under "0", "1" and so on.
Value QuorSettings::settingForValueAtIndex(std::string_view key, std::string_view index) {
    return sharedQuorSettings().entryForKey(key)[index];
}

Value QuorSettings::settingDictForValue(std::string_view key) {
    return sharedQuorSettings().entryForKey(key);
}

void QuorSettings::pauseSession() {
    saveCache();
}

void QuorSettings::resumeSession() {
    checkForUpdate();
}

// Due once more than kRequestInterval seconds have passed since the last reply that carried
// settings.
bool QuorSettings::isRequestDue() const {
    double last = UserDefaults::standard().doubleForKey(kLastRequestKey);
    return Clock::now() > last + kRequestInterval;
}

// Three parameters: a header with the game code, the last hash and timestamp and the device
// identifier; flags asking for settings; and an empty dictionary.
Value QuorSettings::requestParameters() const {
    UserDefaults& defaults = UserDefaults::standard();
    Value header{Dictionary{}};
    header.set("game", "KV");
    header.set("hash", defaults.stringForKey(kHashKey));
    header.set("timestamp", defaults.doubleForKey(kTimestampKey));
    header.set("udid", Platform::get().deviceIdentity().persistentIdentifier());
    Value flags{Dictionary{}};
    flags.set("reqSettings", true);
    return Value(Array{header, flags, Value(Dictionary{})});
}

// A reply without the returnSettings flag changes nothing, not even the last-request time, so the
// next check asks again.
void QuorSettings::handleReply(const Value& reply) {
    if (!reply["flags"].getBool("returnSettings")) return;
    const Value& data = reply["data"];
    mergeEntries(data["settings"], serverSettings_, "settings");
    mergeEntries(data["abtests"], serverABtests_, "abtests");
    UserDefaults& defaults = UserDefaults::standard();
    // The hash and timestamp are updated together, and only when the reply includes a hash.
    if (data.contains("hash")) {
        defaults.setObjectForKey(data["hash"].asString(), kHashKey);
        defaults.setDoubleForKey(data.getDouble("timestamp"), kTimestampKey);
    }
    // Recorded after merging, so the next request waits a full interval from this reply. The cache
    // is then rewritten with the merged data.
    defaults.setDoubleForKey(Clock::now(), kLastRequestKey);
    saveCache();
}

void QuorSettings::checkForUpdate() {
    // Only one request at a time: a check while one is outstanding, or before the interval ends,
    // does nothing.
    if (requestInFlight_ || !isRequestDue()) return;
    sendRequest();
}

void QuorSettings::sendRequest() {
    // The client is created on the first request and reused afterwards.
    if (!client_) {
        client_ = std::make_unique<XmlRpcClient>(
            ServerEndpoints::get().url(ServerEndpoints::Server::Settings));
    }
    // Cleared in the handler on success and failure alike. A failed call leaves the last-request
    // time unchanged, so the next check retries.
    requestInFlight_ = true;
    // The client cancels its calls when it goes, so the handler never outlives this object.
    client_->call("settings", requestParameters().asArray(), [this](const XmlRpcReply& reply) {
        requestInFlight_ = false;
        if (!reply.succeeded()) {
            // Failures the reach check calls quiet are not logged.
            if (!ServerReach::quiet(reply.message)) {
                log("Remote settings: request failed: " + reply.message);
            }
            return;
        }
        handleReply(reply.result);
    });
}

}  // namespace boutique
