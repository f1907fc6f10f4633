// The social state: typed accessors over the user defaults, and the game clock.

#include "game/social/ServerCommunicator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

namespace boutique {

namespace {

UserDefaults& stateDefaults() {
    return UserDefaults::standard();
}

// What a key holds, read as the getter's type; anything of another kind reads as nothing, so a
// damaged defaults file gives the fresh installation's answers instead of a wrong table.
std::string textFor(const char* key) {
    const Value value = stateDefaults().objectForKey(key);
    return value.isString() ? value.asString() : std::string();
}

std::int64_t integerFor(const char* key) {
    const Value value = stateDefaults().objectForKey(key);
    return value.isNumber() ? value.asInt() : 0;
}

bool boolFor(const char* key) {
    const Value value = stateDefaults().objectForKey(key);
    return value.isNumber() && value.asBool();
}

template <class T>
std::optional<T> tableFor(const char* key);

template <>
std::optional<Array> tableFor<Array>(const char* key) {
    const Value value = stateDefaults().objectForKey(key);
    if (!value.isArray()) return std::nullopt;
    return value.asArray();
}

template <>
std::optional<Dictionary> tableFor<Dictionary>(const char* key) {
    const Value value = stateDefaults().objectForKey(key);
    if (!value.isDictionary()) return std::nullopt;
    return value.asDictionary();
}

using SC = ServerCommunicator;

constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// The end of the last whole character within `limit` bytes of `text`.
std::size_t characterEnd(const std::string& text, std::size_t limit) {
    // Steps back over UTF-8 continuation bytes (top bits 10) so a cut never splits a multibyte
    // character. For "aé" (bytes 61 C3 A9) with limit 2, end starts at 2, byte A9 is a
    // continuation so end becomes 1, and only "a" is kept. When limit reaches the text's size the
    // loop does not run.
    std::size_t end = std::min(limit, text.size());
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

// What keeping one value within the stored bounds left out.
struct Kept {
    // A running estimate shared by a whole bounding pass: each value adds kStoredValueBytes plus
    // the length of its text or data.
    std::size_t bytes = 0;
    // Counts strings and dictionary keys that were shortened, as opposed to values dropped whole.
    std::size_t textsCut = 0;
    // Full only once the estimate is strictly past the limit, so a table landing exactly on it is
    // kept.
    bool full() const { return bytes > SC::kStoredTableBytesLimit; }
};

// The cost is charged after the cut, so a shortened text counts only the bytes actually kept.
std::string boundedText(std::string text, Kept& kept) {
    if (text.size() > SC::kStoredTextLimit) {
        text.resize(characterEnd(text, SC::kStoredTextLimit));
        ++kept.textsCut;
    }
    kept.bytes += SC::kStoredValueBytes + text.size();
    return text;
}

// The value within the stored bounds; null when it is left out whole. `depth` counts the
// containers around it inside the table.
Value bounded(const Value& value, std::size_t depth, Kept& kept) {
    // Returns a null Value when the whole value is dropped. Oversized data is dropped rather than
    // cut, and it adds nothing to the byte count.
    switch (value.type()) {
        case Value::Type::String:
            return boundedText(value.asString(), kept);
        case Value::Type::Data:
            if (value.asData().size() > SC::kStoredTextLimit) return {};
            kept.bytes += SC::kStoredValueBytes + value.asData().size();
            return value;
        case Value::Type::Array: {
            // A container nested past the depth limit is dropped with everything inside it, and
            // nothing is charged for it.
            if (depth > SC::kStoredDepthLimit) return {};
            kept.bytes += SC::kStoredValueBytes;
            Array out;
            for (const Value& item : value.asArray()) {
                // Stops at the entry limit, or when an earlier sibling or outer level already
                // filled the shared budget.
                if (out.size() == SC::kStoredEntriesLimit || kept.full()) break;
                Value b = bounded(item, depth + 1, kept);
                // An entry that does not fit whole is left out.
                if (kept.full()) break;
                // A null result is not kept, whether the entry was dropped or was null to begin
                // with (nulls reach the default case).
                if (!b.isNull()) out.push_back(std::move(b));
            }
            return out;
        }
        case Value::Type::Dictionary: {
            if (depth > SC::kStoredDepthLimit) return {};
            kept.bytes += SC::kStoredValueBytes;
            Dictionary out;
            for (const auto& [key, item] : value.asDictionary()) {
                if (out.size() == SC::kStoredEntriesLimit || kept.full()) break;
                // Keys go through the same text cut and cost as values, so a long key is shortened
                // and counted in textsCut.
                std::string name = boundedText(key, kept);
                Value b = bounded(item, depth + 1, kept);
                if (kept.full()) break;
                if (!b.isNull()) out.emplace(std::move(name), std::move(b));
            }
            return out;
        }
        default:
            kept.bytes += SC::kStoredValueBytes;
            return value;
    }
}

// How many values (texts and keys counted) `value` holds, up to `stop`.
std::size_t valuesIn(const Value& value, std::size_t stop) {
    // The value counts as one, each dictionary key adds one more, and `stop` lets the walk end
    // early. For ["a", {"k": 1}] the count is 1 + 1 + (1 + 1 + 1) = 5.
    std::size_t count = 1;
    if (value.isArray()) {
        for (const Value& item : value.asArray()) {
            // The count can pass `stop` by the size of the last item walked. Callers only compare
            // it, so that is enough.
            if (count >= stop) break;
            count += valuesIn(item, stop - count);
        }
    } else if (value.isDictionary()) {
        for (const auto& [key, item] : value.asDictionary()) {
            if (count >= stop) break;
            count += 1 + valuesIn(item, stop - count);
        }
    }
    return count;
}

void storeBounded(Value value, const char* key) {
    Kept kept;
    Value stored = bounded(value, 0, kept);
    // The original is counted in full. The bounded copy is counted only up to that number, because
    // the copy is needed only to see whether it holds fewer values.
    const std::size_t before = valuesIn(value, kAll);
    const std::size_t after = valuesIn(stored, before);
    // Logs only when something changed. `before - after` counts dropped values, keys included,
    // while shortened texts are reported separately.
    if (kept.textsCut > 0 || after < before) {
        log(std::string("Social state ") + key +
            " kept within bounds: " + std::to_string(kept.textsCut) + " text(s) cut, " +
            std::to_string(before - after) + " value(s) left out");
    }
    // The bounded copy replaces the stored entry even when nothing was cut.
    stateDefaults().setObjectForKey(std::move(stored), key);
}

template <class T>
void store(const std::optional<T>& value, const char* key) {
    // An empty optional removes the key, so the getters return their defaults again: an empty
    // string, 0, false or nullopt.
    if (value) {
        storeBounded(Value(*value), key);
    } else {
        stateDefaults().removeObjectForKey(key);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The game clock

double ServerCommunicator::time() {
    // Each call reads the clock separately, so time() and date() called one after the other can
    // differ slightly.
    return Clock::now();
}

Date ServerCommunicator::date() {
    return Date::fromUnix(Clock::now());
}

std::int64_t ServerCommunicator::timeInSeconds() {
    // Rounds toward negative infinity: 12.7 gives 12, and -0.5 gives -1.
    return static_cast<std::int64_t>(std::floor(time()));
}

// ---------------------------------------------------------------------------------------------
// Texts, numbers and the inbox mark

std::string ServerCommunicator::username() {
    return textFor(kUsernameKey);
}
// As with every setter that goes through store, an empty value removes the key, and a text longer
// than kStoredTextLimit is cut at a character boundary and logged.
void ServerCommunicator::setUsername(const Text& name) {
    store(name, kUsernameKey);
}
std::string ServerCommunicator::udid() {
    return textFor(kUdidKey);
}
void ServerCommunicator::setUdid(const Text& udid) {
    store(udid, kUdidKey);
}
std::string ServerCommunicator::email() {
    return textFor(kEmailKey);
}
void ServerCommunicator::setEmail(const Text& email) {
    store(email, kEmailKey);
}
std::string ServerCommunicator::facebookName() {
    return textFor(kFacebookNameKey);
}
void ServerCommunicator::setFacebookName(const Text& name) {
    store(name, kFacebookNameKey);
}
std::string ServerCommunicator::facebookId() {
    return textFor(kFacebookIdKey);
}
void ServerCommunicator::setFacebookId(const Text& id) {
    store(id, kFacebookIdKey);
}
std::string ServerCommunicator::gamecenterName() {
    return textFor(kGamecenterNameKey);
}
void ServerCommunicator::setGamecenterName(const Text& name) {
    store(name, kGamecenterNameKey);
}
std::string ServerCommunicator::gamecenterId() {
    return textFor(kGamecenterIdKey);
}
void ServerCommunicator::setGamecenterId(const Text& id) {
    store(id, kGamecenterIdKey);
}

// A missing key or a non-number both read as 0, so a cleared rating cannot be told apart from a
// rating of 0.
std::int64_t ServerCommunicator::socialRating() {
    return integerFor(kSocialRatingKey);
}
void ServerCommunicator::setSocialRating(std::optional<std::int64_t> rating) {
    store(rating, kSocialRatingKey);
}
std::int64_t ServerCommunicator::socialPoints() {
    return integerFor(kSocialPointsKey);
}
void ServerCommunicator::setSocialPoints(std::optional<std::int64_t> points) {
    store(points, kSocialPointsKey);
}
std::int64_t ServerCommunicator::likesRemaining() {
    return integerFor(kLikesRemainingKey);
}
void ServerCommunicator::setLikesRemaining(std::optional<std::int64_t> likes) {
    store(likes, kLikesRemainingKey);
}
// Only a stored number can read true. A missing key or a value of any other kind reads false.
bool ServerCommunicator::hasNewInboxItems() {
    return boolFor(kHasNewInboxItemsKey);
}
void ServerCommunicator::setHasNewInboxItems(std::optional<bool> value) {
    store(value, kHasNewInboxItemsKey);
}
bool ServerCommunicator::newGuestBookMsg() {
    return boolFor(kNewGuestBookMsgKey);
}
void ServerCommunicator::setNewGuestBookMsg(bool value) {
    // Bypasses store, so this flag is written directly and can never be removed by passing an
    // empty value.
    stateDefaults().setBoolForKey(value, kNewGuestBookMsgKey);
}

// ---------------------------------------------------------------------------------------------
// Tables

#define BOUTIQUE_SOCIAL_TABLE(Type, getter, setter, key)                \
    std::optional<Type> ServerCommunicator::getter() {                  \
        return tableFor<Type>(key);                                     \
    }                                                                   \
    void ServerCommunicator::setter(const std::optional<Type>& value) { \
        store(value, key);                                              \
    }

// Each line defines a getter that returns nullopt when the key is missing or holds another kind,
// and a setter that stores the table within bounds or removes it when the value is empty.
BOUTIQUE_SOCIAL_TABLE(Array, friendsArray, setFriendsArray, kFriendsKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, friendsNamesDict, setFriendsNamesDict, kFriendsNamesKey)
BOUTIQUE_SOCIAL_TABLE(Array, featuredUsers, setFeaturedUsers, kFeaturedUsersKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, facebookFriends, setFacebookFriends, kFacebookFriendsKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, gameCenterFriends, setGameCenterFriends, kGameCenterFriendsKey)
BOUTIQUE_SOCIAL_TABLE(Array, newFacebookFriendsIds, setNewFacebookFriendsIds,
                      kNewFacebookFriendsIdsKey)
BOUTIQUE_SOCIAL_TABLE(Array, newGameCenterFriendsIds, setNewGameCenterFriendsIds,
                      kNewGameCenterFriendsIdsKey)
BOUTIQUE_SOCIAL_TABLE(Array, receivedGiftsHistory, setReceivedGiftsHistory,
                      kReceivedGiftsHistoryKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, requestsForHelp, setRequestsForHelp, kRequestsForHelpKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, friendsAskedForHelpTime, setFriendsAskedForHelpTime,
                      kFriendsAskedForHelpTimeKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, friendsIAskedForHelpTime, setFriendsIAskedForHelpTime,
                      kFriendsIAskedForHelpTimeKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, helpSent, setHelpSent, kHelpSentKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, friendRequestsSent, setFriendRequestsSent, kFriendRequestsSentKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, friendRequestsReceived, setFriendRequestsReceived,
                      kFriendRequestsReceivedKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, sentRequestsForInvitation, setSentRequestsForInvitation,
                      kSentRequestsForInvitationKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, receivedRequestsForInvitation, setReceivedRequestsForInvitation,
                      kReceivedRequestsForInvitationKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, invitationsSent, setInvitationsSent, kInvitationsSentKey)
BOUTIQUE_SOCIAL_TABLE(Dictionary, invitationsRemaining, setInvitationsRemaining,
                      kInvitationsRemainingKey)

#undef BOUTIQUE_SOCIAL_TABLE

void ServerCommunicator::boundStoredState() {
    // Checks each listed key already on disk and rewrites it only if bounding would change it, so
    // entries within bounds are left untouched. The number keys, the inbox flags and the applied
    // server ids are not in this list.
    for (const char* key : {kUsernameKey,
                            kUdidKey,
                            kEmailKey,
                            kFacebookNameKey,
                            kFacebookIdKey,
                            kGamecenterNameKey,
                            kGamecenterIdKey,
                            kFriendsKey,
                            kFriendsNamesKey,
                            kFeaturedUsersKey,
                            kFacebookFriendsKey,
                            kGameCenterFriendsKey,
                            kNewFacebookFriendsIdsKey,
                            kNewGameCenterFriendsIdsKey,
                            kReceivedGiftsHistoryKey,
                            kRequestsForHelpKey,
                            kFriendsAskedForHelpTimeKey,
                            kFriendsIAskedForHelpTimeKey,
                            kHelpSentKey,
                            kFriendRequestsSentKey,
                            kFriendRequestsReceivedKey,
                            kSentRequestsForInvitationKey,
                            kReceivedRequestsForInvitationKey,
                            kInvitationsSentKey,
                            kInvitationsRemainingKey,
                            kAvatarTimestampsKey}) {
        const Value stored = stateDefaults().objectForKey(key);
        if (stored.isNull()) continue;
        Kept kept;
        // A trial pass whose result is used only for comparison. Nothing is written unless a text
        // was cut or a value was dropped.
        const Value within = bounded(stored, 0, kept);
        if (kept.textsCut > 0 || valuesIn(within, kAll) < valuesIn(stored, kAll)) {
            // The original goes through storeBounded, which repeats the bounding so that the log
            // reports what was lost.
            storeBounded(stored, key);
        }
    }
}

std::vector<std::int64_t> ServerCommunicator::appliedServerIds() {
    std::vector<std::int64_t> ids;
    // A missing key or a non-array gives an empty vector. Entries that are not integers are
    // skipped, and the rest keep their order.
    if (const std::optional<Array> stored = tableFor<Array>(kAppliedServerIdsKey)) {
        for (const Value& id : *stored) {
            if (id.isInteger()) ids.push_back(id.asInt());
        }
    }
    return ids;
}

// ---------------------------------------------------------------------------------------------
// The tutorial neighbour

Dictionary ServerCommunicator::zunoDictionary() {
    // Builds a new fixed dictionary on every call, with the udid taken from the kZunoUdid constant
    // rather than from stored state.
    return Dictionary{{"username", "VevurudUvizi"},
                      {"playerAlias", "Vevurud Uvizi"},
                      {"storeName", "Velmora"},
                      {"playerLevel", 30},
                      {"udid", kZunoUdid}};
}

}  // namespace boutique
