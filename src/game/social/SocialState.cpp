/*
 * Reads and writes the social state held in the user defaults, with no state of its own in the
 * object. Getters read a key and answer the empty value when it holds another kind. Setters go
 * through store(), which trims the value with bounded() to the stored limits, logs what was cut,
 * and writes the copy whole or removes the key. The expiry, refill and book-keeping methods each
 * read their tables fresh, filter or rebuild a copy against the game clock, and store it back.
 * refreshLikesRemaining and checkForNeededHelpOrInvitations also update the HUD when one exists.
 */
#include "game/social/SocialState.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/BitmapFontLabel.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/InvitationObject.h"
#include "game/play/HudLayer.h"
#include "game/social/Friend.h"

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
    // Only a value of number kind can read true; a stored text of any content reads false.
    return value.isNumber() && value.asBool();
}

// Only declared: the Array and Dictionary specializations below are the only definitions, so any
// other T fails to link.
template <class T>
std::optional<T> tableFor(const char* key);

template <>
std::optional<Array> tableFor<Array>(const char* key) {
    const Value value = stateDefaults().objectForKey(key);
    // A missing key and a value of another kind both give nullopt, which callers keep apart from
    // an empty table.
    if (!value.isArray()) return std::nullopt;
    return value.asArray();
}

template <>
std::optional<Dictionary> tableFor<Dictionary>(const char* key) {
    const Value value = stateDefaults().objectForKey(key);
    if (!value.isDictionary()) return std::nullopt;
    return value.asDictionary();
}

using SS = SocialState;

// Used as a stop for valuesIn that is never reached, so the whole value is counted.
constexpr std::size_t kAll = std::numeric_limits<std::size_t>::max();

// The end of the last whole character within `limit` bytes of `text`.
std::size_t characterEnd(const std::string& text, std::size_t limit) {
    // Steps back over UTF-8 continuation bytes (10xxxxxx). For "aé" (61 C3 A9) with limit 2, byte
    // 2 is A9, so end falls to 1 and the cut keeps only "a". When the limit reaches the text's
    // end, the loop never runs.
    std::size_t end = std::min(limit, text.size());
    while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return end;
}

// What keeping one value within the stored bounds left out.
struct Kept {
    std::size_t bytes = 0;
    std::size_t textsCut = 0;
    // Strictly past the bound: a table may reach exactly kStoredTableBytesLimit and keep going.
    bool full() const { return bytes > SS::kStoredTableBytesLimit; }
};

std::string boundedText(std::string text, Kept& kept) {
    // A 300-byte ASCII text is cut to 256 bytes, textsCut goes to 1 and bytes grows by 32 + 256 =
    // 288.
    if (text.size() > SS::kStoredTextLimit) {
        text.resize(characterEnd(text, SS::kStoredTextLimit));
        ++kept.textsCut;
    }
    kept.bytes += SS::kStoredValueBytes + text.size();
    return text;
}

// The value within the stored bounds; null when it is left out whole. `depth` counts the
// containers around it inside the table.
Value bounded(const Value& value, std::size_t depth, Kept& kept) {
    switch (value.type()) {
        case Value::Type::String:
            return boundedText(value.asString(), kept);
        case Value::Type::Data:
            // Binary data is never cut: it is kept whole or left out, and a left-out member adds
            // nothing to the byte count.
            if (value.asData().size() > SS::kStoredTextLimit) return {};
            kept.bytes += SS::kStoredValueBytes + value.asData().size();
            return value;
        case Value::Type::Array: {
            // The root is depth 0, so containers down to depth 4 are kept and one at depth 5 comes
            // back null and is left out.
            if (depth > SS::kStoredDepthLimit) return {};
            // The container's own overhead counts before its entries, so an entry can tip the
            // table over the bound.
            kept.bytes += SS::kStoredValueBytes;
            Array out;
            for (const Value& item : value.asArray()) {
                if (out.size() == SS::kStoredEntriesLimit || kept.full()) break;
                Value b = bounded(item, depth + 1, kept);
                // An entry that does not fit whole is left out.
                if (kept.full()) break;
                // A stored null item also comes back null and is dropped here, along with the
                // items left out.
                if (!b.isNull()) out.push_back(std::move(b));
            }
            return out;
        }
        case Value::Type::Dictionary: {
            if (depth > SS::kStoredDepthLimit) return {};
            kept.bytes += SS::kStoredValueBytes;
            Dictionary out;
            for (const auto& [key, item] : value.asDictionary()) {
                if (out.size() == SS::kStoredEntriesLimit || kept.full()) break;
                // The key is counted and may be cut even when its value is then left out, so
                // textsCut can name a key that is not stored.
                std::string name = boundedText(key, kept);
                Value b = bounded(item, depth + 1, kept);
                if (kept.full()) break;
                if (!b.isNull()) out.emplace(std::move(name), std::move(b));
            }
            return out;
        }
        default:
            // Numbers, booleans and other scalars only cost the fixed overhead.
            kept.bytes += SS::kStoredValueBytes;
            return value;
    }
}

// How many values (texts and keys counted) `value` holds, up to `stop`.
std::size_t valuesIn(const Value& value, std::size_t stop) {
    // Counts the value itself, plus a key and a value for each dictionary entry. {"a":[1,2]} gives
    // 1 + 1 + 3 = 5. The stop only ends a scan early, so a capped count can slightly pass it.
    std::size_t count = 1;
    if (value.isArray()) {
        for (const Value& item : value.asArray()) {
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
    const std::size_t before = valuesIn(value, kAll);
    // Capped at before, so counting the result costs no more than counting the input. Cut texts
    // keep their count; only values left out show in before - after.
    const std::size_t after = valuesIn(stored, before);
    // Nothing is logged when the value fit as given.
    if (kept.textsCut > 0 || after < before) {
        log(std::string("Social state ") + key +
            " kept within bounds: " + std::to_string(kept.textsCut) + " text(s) cut, " +
            std::to_string(before - after) + " value(s) left out");
    }
    // Written even when nothing changed.
    stateDefaults().setObjectForKey(std::move(stored), key);
}

template <class T>
void store(const std::optional<T>& value, const char* key) {
    if (value) {
        storeBounded(Value(*value), key);
    } else {
        stateDefaults().removeObjectForKey(key);
    }
}

// Whether a stored time is younger than `period` seconds: every period is exclusive, so an
// entry exactly as old as its period has gone. A time that is no number has no age and goes.
bool younger(const Value& stored, double now, std::int64_t period) {
    // Strict: with period 7200, a time of 1000 read at 8200 gives 7200 < 7200, which is false, so
    // the entry goes.
    if (!stored.isInteger() && !stored.isReal()) return false;
    return now - stored.asDouble() < static_cast<double>(period);
}

// A table of device id -> time, keeping the younger entries.
Dictionary keepYounger(const Dictionary& table, double now, std::int64_t period) {
    Dictionary kept;
    for (const auto& [key, time] : table) {
        // An entry whose time is no number is dropped too.
        if (younger(time, now, period)) kept.emplace(key, time);
    }
    return kept;
}

// A table of device id -> (key -> time): the younger entries, and no neighbour left empty.
Dictionary keepYoungerNested(const Dictionary& table, double now, std::int64_t period) {
    Dictionary kept;
    for (const auto& [neighbor, inner] : table) {
        // An inner value that is no dictionary is dropped. A neighbour whose entries all expired
        // is removed, not kept empty.
        if (!inner.isDictionary()) continue;
        Dictionary young = keepYounger(inner.asDictionary(), now, period);
        if (!young.empty()) kept.emplace(neighbor, Value(std::move(young)));
    }
    return kept;
}

// The daily likes by level band.
std::int64_t likesForLevel(int level) {
    // Level 12 falls in the 10 to 14 band and gets 20. Level 0, which is also the answer when no
    // game is loaded, gets 10.
    if (level >= 15) return 25;
    if (level >= 10) return 20;
    if (level >= 5) return 15;
    return 10;
}

// The game clock in whole seconds, as the integer times of the tables hold it.
std::int64_t nowInSeconds() {
    // Floored before the cast, so the seconds stamp never runs ahead of the clock.
    return static_cast<std::int64_t>(std::floor(Clock::now()));
}

int loadedPlayerLevel() {
    auto state = GameState::loaded();
    return state ? state->playerLevel() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Texts, numbers and the inbox mark

std::string SocialState::username() const {
    // Each text getter goes through textFor, and each setter through store, so the value is
    // bounded and nullopt removes the key.
    return textFor(kUsernameKey);
}
void SocialState::setUsername(const Text& name) {
    store(name, kUsernameKey);
}
std::string SocialState::udid() const {
    return textFor(kUdidKey);
}
void SocialState::setUdid(const Text& udid) {
    store(udid, kUdidKey);
}
std::string SocialState::email() const {
    return textFor(kEmailKey);
}
void SocialState::setEmail(const Text& email) {
    store(email, kEmailKey);
}
std::string SocialState::facebookName() const {
    return textFor(kFacebookNameKey);
}
void SocialState::setFacebookName(const Text& name) {
    store(name, kFacebookNameKey);
}
std::string SocialState::facebookId() const {
    return textFor(kFacebookIdKey);
}
void SocialState::setFacebookId(const Text& id) {
    store(id, kFacebookIdKey);
}
std::string SocialState::gamecenterName() const {
    return textFor(kGamecenterNameKey);
}
void SocialState::setGamecenterName(const Text& name) {
    store(name, kGamecenterNameKey);
}
std::string SocialState::gamecenterId() const {
    return textFor(kGamecenterIdKey);
}
void SocialState::setGamecenterId(const Text& id) {
    store(id, kGamecenterIdKey);
}

// Numbers are stored as they are; bounding only adds overhead to the tally.
std::int64_t SocialState::socialRating() const {
    return integerFor(kSocialRatingKey);
}
void SocialState::setSocialRating(std::optional<std::int64_t> rating) {
    store(rating, kSocialRatingKey);
}
std::int64_t SocialState::socialPoints() const {
    return integerFor(kSocialPointsKey);
}
void SocialState::setSocialPoints(std::optional<std::int64_t> points) {
    store(points, kSocialPointsKey);
}
std::int64_t SocialState::likesRemaining() const {
    return integerFor(kLikesRemainingKey);
}
void SocialState::setLikesRemaining(std::optional<std::int64_t> likes) {
    store(likes, kLikesRemainingKey);
}
bool SocialState::hasNewInboxItems() const {
    return boolFor(kHasNewInboxItemsKey);
}
void SocialState::setHasNewInboxItems(std::optional<bool> value) {
    store(value, kHasNewInboxItemsKey);
}
bool SocialState::newGuestBookMsg() const {
    return boolFor(kNewGuestBookMsgKey);
}
void SocialState::setNewGuestBookMsg(bool value) {
    // Written directly, not through store: this flag is never removed, only set to a value.
    stateDefaults().setBoolForKey(value, kNewGuestBookMsgKey);
}

// ---------------------------------------------------------------------------------------------
// Tables

#define BOUTIQUE_SOCIAL_TABLE(Type, getter, setter, key)         \
    std::optional<Type> SocialState::getter() const {            \
        return tableFor<Type>(key);                              \
    }                                                            \
    void SocialState::setter(const std::optional<Type>& value) { \
        store(value, key);                                       \
    }

// Each line defines a getter that answers nullopt on a missing key or a value of another kind, and
// a setter that bounds and stores the value or removes the key.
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

void SocialState::boundStoredState() {
    // Covers the texts, the tables and avatarTimestamps. The numbers, flags, applied ids and
    // uploaded save are not revisited.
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
        // A dry run: the result is only measured, so a key already within bounds is not rewritten.
        const Value within = bounded(stored, 0, kept);
        if (kept.textsCut > 0 || valuesIn(within, kAll) < valuesIn(stored, kAll)) {
            // Bounds the stored value again and writes it, logging what was cut or left out.
            storeBounded(stored, key);
        }
    }
}

std::vector<std::int64_t> SocialState::appliedServerIds() const {
    std::vector<std::int64_t> ids;
    if (const std::optional<Array> stored = tableFor<Array>(kAppliedServerIdsKey)) {
        for (const Value& id : *stored) {
            // Entries that are not integers are skipped silently.
            if (id.isInteger()) ids.push_back(id.asInt());
        }
    }
    return ids;
}

void SocialState::setAppliedServerIds(std::vector<std::int64_t> ids) {
    // The ids kept stay bounded: the oldest go first.
    if (ids.size() > kAppliedServerIdsLimit) {
        // Drops from the front. With 520 ids, the first 20 go and the last 500 stay, in order.
        ids.erase(ids.begin(),
                  ids.begin() + static_cast<std::ptrdiff_t>(ids.size() - kAppliedServerIdsLimit));
    }
    Array kept;
    for (std::int64_t id : ids) kept.emplace_back(id);
    // Written as is, not through store: the count was already trimmed above.
    stateDefaults().setObjectForKey(Value(std::move(kept)), kAppliedServerIdsKey);
}

std::optional<SocialState::UploadedSave> SocialState::uploadedSave() const {
    const std::optional<Dictionary> stored = tableFor<Dictionary>(kUploadedSaveKey);
    if (!stored) return std::nullopt;
    const auto name = stored->find("username");
    const auto stamp = stored->find("stamp");
    // Both fields must be present with the right kinds, or the note reads as absent.
    if (name == stored->end() || !name->second.isString() || stamp == stored->end() ||
        !stamp->second.isInteger()) {
        return std::nullopt;
    }
    return UploadedSave{name->second.asString(), stamp->second.asInt()};
}

void SocialState::setUploadedSave(const std::optional<UploadedSave>& save) {
    if (!save) {
        stateDefaults().removeObjectForKey(kUploadedSaveKey);
        return;
    }
    // The username is cut to kStoredTextLimit. The tally is discarded, so no log line is written
    // for it.
    Kept kept;
    stateDefaults().setObjectForKey(
        Value(Dictionary{{"username", Value(boundedText(save->username, kept))},
                         {"stamp", Value(save->stamp)}}),
        kUploadedSaveKey);
}

// ---------------------------------------------------------------------------------------------
// Expiry

void SocialState::cleanFriendsIAskedForHelpTime() {
    if (auto table = friendsIAskedForHelpTime()) {
        // Keeps the player's own asks younger than 6 hours; without a table nothing is written.
        setFriendsIAskedForHelpTime(keepYounger(*table, Clock::now(), kAskForHelpAgainPeriod));
    }
}

void SocialState::cleanFriendsAskedForHelpTime() {
    const std::optional<Dictionary> requests = requestsForHelp();
    if (!requests) {
        // No requests left means no ask times are needed either.
        setFriendsAskedForHelpTime(std::nullopt);
        return;
    }
    // A missing times table reads as empty, so every request then goes.
    const Value times(friendsAskedForHelpTime().value_or(Dictionary{}));
    const double now = Clock::now();
    Dictionary keptRequests;
    Dictionary keptTimes;
    for (const auto& [neighbor, machine] : *requests) {
        const Value& asked = times[neighbor];
        // A request without a numeric asked time, or one a day old or more, is dropped together
        // with its time. Times of neighbours with no request are not carried over.
        if (!younger(asked, now, kRequestForHelpShownPeriod)) continue;
        keptRequests.emplace(neighbor, machine);
        keptTimes.emplace(neighbor, asked);
    }
    setRequestsForHelp(std::move(keptRequests));
    setFriendsAskedForHelpTime(std::move(keptTimes));
}

void SocialState::cleanSentFriendRequests() {
    const std::optional<Dictionary> sent = friendRequestsSent();
    if (!sent) return;
    const double now = Clock::now();
    Dictionary kept;
    for (const auto& [name, entry] : *sent) {
        const Value& last = entry["lastRequest"];
        // An entry without a numeric lastRequest is dropped.
        if (!last.isInteger() && !last.isReal()) continue;
        Value copy = entry;
        if (!younger(last, now, kFriendRequestExpiryPeriod)) {
            // Expired requests are kept but marked 32, not removed. A lastRequest exactly 604800 s
            // before now is marked.
            copy.set("status", Value(static_cast<int>(kFriendRequestExpired)));
        }
        kept.emplace(name, std::move(copy));
    }
    setFriendRequestsSent(std::move(kept));
}

void SocialState::cleanSentRequestsForInvitations() {
    if (auto table = sentRequestsForInvitation()) {
        setSentRequestsForInvitation(
            keepYoungerNested(*table, Clock::now(), kSentInvitationRequestPeriod));
    }
}

void SocialState::cleanReceivedRequestsForInvitations() {
    if (auto table = receivedRequestsForInvitation()) {
        setReceivedRequestsForInvitation(
            keepYoungerNested(*table, Clock::now(), kReceivedInvitationRequestPeriod));
    }
}

void SocialState::cleanSentInvitations() {
    if (auto table = invitationsSent()) {
        setInvitationsSent(keepYoungerNested(*table, Clock::now(), kSentInvitationPeriod));
    }
}

void SocialState::cleanSentHelp() {
    if (auto table = helpSent())
        setHelpSent(keepYoungerNested(*table, Clock::now(), kHelpAgainPeriod));
}

void SocialState::cleanAll() {
    // The seven each read and write only their own tables, so none sees another's writes.
    cleanFriendsAskedForHelpTime();
    cleanReceivedRequestsForInvitations();
    cleanFriendsIAskedForHelpTime();
    cleanSentRequestsForInvitations();
    cleanSentFriendRequests();
    cleanSentInvitations();
    cleanSentHelp();
}

void SocialState::cancelFriendRequest(const std::string& name) {
    std::optional<Dictionary> sent = friendRequestsSent();
    if (!sent) return;
    auto found = sent->find(name);
    // A missing name, or an entry that is no dictionary, leaves the stored table untouched.
    if (found == sent->end() || !found->second.isDictionary()) return;
    found->second.set("status", Value(static_cast<int>(kFriendRequestExpired)));
    setFriendRequestsSent(std::move(sent));
}

// ---------------------------------------------------------------------------------------------
// Refills

void SocialState::refreshInvitationsRemaining() {
    const std::int64_t now = nowInSeconds();
    const Value last = stateDefaults().objectForKey(kLastInvitationsRefreshTimeKey);
    // A missing or non-numeric last time reads as 0, so the first call refills. A gap of exactly
    // 86400 s does not refill; 86401 s does.
    if (now - (last.isNumber() ? last.asInt() : 0) <= kDailyRefillPeriod) return;
    Dictionary remaining;
    // The table is rebuilt from the profile, so kinds no longer in it disappear and null
    // invitations are skipped.
    for (const auto& invitation : GameProfile::get().getAllInvitations()) {
        if (invitation) {
            remaining[std::to_string(invitation->objectId())] = invitation->dailyCount();
        }
    }
    setInvitationsRemaining(std::move(remaining));
    // Stamped after the table is written.
    stateDefaults().setIntegerForKey(now, kLastInvitationsRefreshTimeKey);
}

void SocialState::refreshLikesRemaining() {
    const std::int64_t now = nowInSeconds();
    const Value last = stateDefaults().objectForKey(kLastLikeRefreshTimeKey);
    if (now - (last.isNumber() ? last.asInt() : 0) <= kDailyRefillPeriod) return;
    const std::int64_t likes = likesForLevel(loadedPlayerLevel());
    setLikesRemaining(likes);
    if (auto hud = HudLayer::existing()) {
        // Only updates the label when a HUD exists and it has a likes label.
        if (const auto& label = hud->getLikesLbl()) label->setString(std::to_string(likes));
    }
    stateDefaults().setIntegerForKey(now, kLastLikeRefreshTimeKey);
}

// ---------------------------------------------------------------------------------------------
// Other book-keeping

void SocialState::checkForNeededHelpOrInvitations() {
    const Value help(requestsForHelp().value_or(Dictionary{}));
    const Value invitations(receivedRequestsForInvitation().value_or(Dictionary{}));
    bool helpNeeded = false;
    bool invitationNeeded = false;
    for (const Value& neighbor : friendsArray().value_or(Array{})) {
        const std::string id = Friend::friendFromDict(neighbor).udid();
        // Neighbours whose entry yields an empty id cannot match any table entry.
        if (id.empty()) continue;
        helpNeeded = helpNeeded || help.contains(id);
        invitationNeeded = invitationNeeded || invitations.contains(id);
    }
    // A table is cleared whole only when no current neighbour has an entry in it; while one does,
    // the table is kept as it is.
    if (!helpNeeded) {
        setRequestsForHelp(std::nullopt);
        setFriendsAskedForHelpTime(std::nullopt);
    }
    if (!invitationNeeded) setReceivedRequestsForInvitation(std::nullopt);
    auto hud = HudLayer::existing();
    if (!hud) return;
    // The mark shows when either kind of request is still held.
    if (helpNeeded || invitationNeeded) {
        hud->marks().showExclamationMarkSocial();
    } else {
        hud->marks().hideExclamationMarkSocial();
    }
}

void SocialState::markHistoryItemAnsweredWithType(std::int64_t value, int type) {
    std::optional<Array> history = receivedGiftsHistory();
    if (!history) return;
    const std::int64_t now = nowInSeconds();
    for (Value& entry : *history) {
        if (!entry.isDictionary()) continue;
        const Value& entryType = entry["giftType"];
        const Value& entryValue = entry["giftValue"];
        // Both fields must be numbers, and every matching entry is stamped, not just the first.
        if (entryType.isNumber() && entryType.asInt() == type && entryValue.isNumber() &&
            entryValue.asInt() == value) {
            entry.set("giftAnswered", Value(now));
        }
    }
    // Written back whenever a history exists, even when nothing matched.
    setReceivedGiftsHistory(std::move(history));
}

// ---------------------------------------------------------------------------------------------
// Help between neighbours, as the machines ask for it

bool SocialState::helpSentContains(const std::string& user, const std::string& itemKey) const {
    // A missing table reads as empty, so the answer is then false.
    return Value(helpSent().value_or(Dictionary{}))[user].contains(itemKey);
}

void SocialState::storeHelpSent(const std::string& user, const std::string& itemKey,
                                std::int64_t when) {
    Dictionary table = helpSent().value_or(Dictionary{});
    Value& inner = table[user];
    // Any value of another kind under this user is replaced by an empty table, losing it.
    if (!inner.isDictionary()) inner = Value(Dictionary{});
    // Stored as an integer time, the form that keepYoungerNested expires after kHelpAgainPeriod.
    inner.set(itemKey, Value(when));
    setHelpSent(std::move(table));
}

void SocialState::removeRequestForHelp(const std::string& user) {
    std::optional<Dictionary> requests = requestsForHelp();
    // Nothing is written when the user had no request.
    if (!requests || requests->erase(user) == 0) return;
    setRequestsForHelp(std::move(requests));
}

bool SocialState::askedFriendForHelp(const std::string& friendId) const {
    // Only presence counts; the age is left to cleanFriendsIAskedForHelpTime, which removes asks 6
    // hours old or more.
    return Value(friendsIAskedForHelpTime().value_or(Dictionary{})).contains(friendId);
}

void SocialState::storeAskedFriendForHelp(const std::string& friendId, double when) {
    Dictionary table = friendsIAskedForHelpTime().value_or(Dictionary{});
    // Overwrites any earlier time and stores it as a double, as keepYounger reads either number
    // kind.
    table[friendId] = when;
    setFriendsIAskedForHelpTime(std::move(table));
}

}  // namespace boutique
