// Housekeeping of the social state: old entries expire, the daily counters refill, a sent
// friend request can be cancelled, history entries are marked answered, and the HUD's social
// mark follows the requests of the neighbours. None of it talks to the server.

#include "game/social/ServerCommunicator.h"

#include <string>

#include "engine/BitmapFontLabel.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/InvitationObject.h"
#include "game/play/HudLayer.h"
#include "game/social/Friend.h"

namespace boutique {

namespace {

// Both daily refills below read and write their last-refresh times through this store.
UserDefaults& defaults() {
    return UserDefaults::standard();
}

// Whether a stored time is younger than `period` seconds: every period is exclusive, so an
// entry exactly as old as its period has gone. A time that is no number has no age and goes.
bool younger(const Value& stored, double now, std::int64_t period) {
    // Example: stored 900, now 1000, period 100 gives 100 < 100, false, so the entry goes; with
    // period 101 it stays.
    if (!stored.isInteger() && !stored.isReal()) return false;
    return now - stored.asDouble() < static_cast<double>(period);
}

// A table of device id -> time, keeping the younger entries.
Dictionary keepYounger(const Dictionary& table, double now, std::int64_t period) {
    // Entries whose time is not a number are dropped along with the old ones, so the result can be
    // empty.
    Dictionary kept;
    for (const auto& [key, time] : table) {
        if (younger(time, now, period)) kept.emplace(key, time);
    }
    return kept;
}

// A table of device id -> (key -> time): the younger entries, and no neighbour left empty.
Dictionary keepYoungerNested(const Dictionary& table, double now, std::int64_t period) {
    Dictionary kept;
    for (const auto& [neighbor, inner] : table) {
        // A neighbour whose value is not a table is dropped rather than kept as it was.
        if (!inner.isDictionary()) continue;
        Dictionary young = keepYounger(inner.asDictionary(), now, period);
        if (!young.empty()) kept.emplace(neighbor, Value(std::move(young)));
    }
    return kept;
}

// The daily likes by level band.
std::int64_t likesForLevel(int level) {
    // Level bands: 0 to 4 give 10, 5 to 9 give 15, 10 to 14 give 20, 15 and up give 25; level 12
    // gives 20.
    if (level >= 15) return 25;
    if (level >= 10) return 20;
    if (level >= 5) return 15;
    return 10;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Expiry

void ServerCommunicator::cleanFriendsIAskedForHelpTime() {
    // With no table stored nothing is written; otherwise the table is written back even when
    // nothing expired.
    if (auto table = friendsIAskedForHelpTime()) {
        setFriendsIAskedForHelpTime(keepYounger(*table, time(), kAskForHelpAgainPeriod));
    }
}

void ServerCommunicator::cleanFriendsAskedForHelpTime() {
    // Requests and their asked times are pruned together: a request stays only while its
    // neighbour's asked time is a number younger than kRequestForHelpShownPeriod.
    const std::optional<Dictionary> requests = requestsForHelp();
    if (!requests) {
        // With no requests at all, their asked times have nothing to belong to and are cleared
        // too.
        setFriendsAskedForHelpTime(std::nullopt);
        return;
    }
    const Value times(friendsAskedForHelpTime().value_or(Dictionary{}));
    const double now = time();
    Dictionary keptRequests;
    // Built only from neighbours that still have a request, so times of neighbours without one
    // vanish as well.
    Dictionary keptTimes;
    for (const auto& [neighbor, machine] : *requests) {
        const Value& asked = times[neighbor];
        if (!younger(asked, now, kRequestForHelpShownPeriod)) continue;
        keptRequests.emplace(neighbor, machine);
        keptTimes.emplace(neighbor, asked);
    }
    setRequestsForHelp(std::move(keptRequests));
    setFriendsAskedForHelpTime(std::move(keptTimes));
}

void ServerCommunicator::cleanSentFriendRequests() {
    const std::optional<Dictionary> sent = friendRequestsSent();
    if (!sent) return;
    const double now = time();
    Dictionary kept;
    for (const auto& [name, entry] : *sent) {
        const Value& last = entry["lastRequest"];
        // An entry without a numeric lastRequest cannot age and is dropped entirely.
        if (!last.isInteger() && !last.isReal()) continue;
        Value copy = entry;
        // An old request is kept but marked expired, not removed, so its entry and any
        // requestCount remain.
        if (!younger(last, now, kFriendRequestExpiryPeriod)) {
            copy.set("status", Value(static_cast<int>(kFriendRequestExpired)));
        }
        kept.emplace(name, std::move(copy));
    }
    setFriendRequestsSent(std::move(kept));
}

void ServerCommunicator::cleanSentRequestsForInvitations() {
    if (auto table = sentRequestsForInvitation()) {
        setSentRequestsForInvitation(
            keepYoungerNested(*table, time(), kSentInvitationRequestPeriod));
    }
}

void ServerCommunicator::cleanReceivedRequestsForInvitations() {
    if (auto table = receivedRequestsForInvitation()) {
        setReceivedRequestsForInvitation(
            keepYoungerNested(*table, time(), kReceivedInvitationRequestPeriod));
    }
}

void ServerCommunicator::cleanSentInvitations() {
    if (auto table = invitationsSent()) {
        setInvitationsSent(keepYoungerNested(*table, time(), kSentInvitationPeriod));
    }
}

void ServerCommunicator::cleanSentHelp() {
    if (auto table = helpSent()) setHelpSent(keepYoungerNested(*table, time(), kHelpAgainPeriod));
}

void ServerCommunicator::cleanAll() {
    // Each clean reads and writes its own tables only, so this order does not change the outcome.
    cleanFriendsAskedForHelpTime();
    cleanReceivedRequestsForInvitations();
    cleanFriendsIAskedForHelpTime();
    cleanSentRequestsForInvitations();
    cleanSentFriendRequests();
    cleanSentInvitations();
    cleanSentHelp();
}

// Cancelling marks the entry expired just as expiry does; the name is looked up exactly as given,
// and a missing or non-table entry leaves everything untouched.
void ServerCommunicator::cancelFriendRequest(const std::string& name) {
    std::optional<Dictionary> sent = friendRequestsSent();
    if (!sent) return;
    auto found = sent->find(name);
    if (found == sent->end() || !found->second.isDictionary()) return;
    found->second.set("status", Value(static_cast<int>(kFriendRequestExpired)));
    setFriendRequestsSent(std::move(sent));
}

// ---------------------------------------------------------------------------------------------
// Refills

void ServerCommunicator::refreshInvitationsRemaining() {
    const std::int64_t now = timeInSeconds();
    const Value last = defaults().objectForKey(kLastInvitationsRefreshTimeKey);
    // A missing time counts as 0, so the first call always refills. Example: period 86400, last
    // 1000, now 87400 gives 86400, not above the period, so nothing happens; at 87401 it refills.
    if (now - (last.isNumber() ? last.asInt() : 0) <= kDailyRefillPeriod) return;
    // Rebuilt from scratch from the catalogue: counts left over are replaced, not added to, and
    // null invitations are skipped.
    Dictionary remaining;
    for (const auto& invitation : GameProfile::get().getAllInvitations()) {
        if (invitation) {
            remaining[std::to_string(invitation->objectId())] = invitation->dailyCount();
        }
    }
    setInvitationsRemaining(std::move(remaining));
    // The time is stored only after a refill, so a skipped call never moves the next refill.
    defaults().setIntegerForKey(now, kLastInvitationsRefreshTimeKey);
}

void ServerCommunicator::refreshLikesRemaining() {
    const std::int64_t now = timeInSeconds();
    const Value last = defaults().objectForKey(kLastLikeRefreshTimeKey);
    if (now - (last.isNumber() ? last.asInt() : 0) <= kDailyRefillPeriod) return;
    // The daily allowance replaces what was left; the HUD label follows when a HUD exists.
    const std::int64_t likes = likesForLevel(playerLevel());
    setLikesRemaining(likes);
    if (auto hud = HudLayer::existing()) {
        if (const auto& label = hud->getLikesLbl()) label->setString(std::to_string(likes));
    }
    defaults().setIntegerForKey(now, kLastLikeRefreshTimeKey);
}

// ---------------------------------------------------------------------------------------------
// Other book-keeping

void ServerCommunicator::checkForNeededHelpOrInvitations() {
    // Stored requests are kept only while some current neighbour has one; if none has, every entry
    // is cleared, including those of senders no longer neighbours.
    const Value help(requestsForHelp().value_or(Dictionary{}));
    const Value invitations(receivedRequestsForInvitation().value_or(Dictionary{}));
    bool helpNeeded = false;
    bool invitationNeeded = false;
    for (const Value& neighbor : friendsArray().value_or(Array{})) {
        const std::string id = Friend::friendFromDict(neighbor).udid();
        // Neighbours whose record has no device id cannot be matched and are skipped.
        if (id.empty()) continue;
        helpNeeded = helpNeeded || help.contains(id);
        invitationNeeded = invitationNeeded || invitations.contains(id);
    }
    if (!helpNeeded) {
        setRequestsForHelp(std::nullopt);
        setFriendsAskedForHelpTime(std::nullopt);
    }
    if (!invitationNeeded) setReceivedRequestsForInvitation(std::nullopt);
    auto hud = HudLayer::existing();
    if (!hud) return;
    // The social mark reflects both kinds together: either kind of request shows it, neither hides
    // it.
    if (helpNeeded || invitationNeeded) {
        hud->showExclamationMarkSocial();
    } else {
        hud->hideExclamationMarkSocial();
    }
}

void ServerCommunicator::markHistoryItemAnsweredWithType(std::int64_t value, int type) {
    std::optional<Array> history = receivedGiftsHistory();
    if (!history) return;
    const std::int64_t now = timeInSeconds();
    // Every entry matching both type and value is marked, not just the first; entries whose fields
    // are not numbers never match.
    for (Value& entry : *history) {
        if (!entry.isDictionary()) continue;
        const Value& entryType = entry["giftType"];
        const Value& entryValue = entry["giftValue"];
        if (entryType.isNumber() && entryType.asInt() == type && entryValue.isNumber() &&
            entryValue.asInt() == value) {
            entry.set("giftAnswered", Value(now));
        }
    }
    // The history is written back even when no entry matched.
    setReceivedGiftsHistory(std::move(history));
}

// ---------------------------------------------------------------------------------------------
// Help between neighbours, as the machines ask for it

bool ServerCommunicator::helpSentContains(const std::string& user, const std::string& itemKey) {
    // True only when this user's table holds the item key; a missing user gives false.
    return Value(helpSent().value_or(Dictionary{}))[user].contains(itemKey);
}

void ServerCommunicator::storeHelpSent(const std::string& user, const std::string& itemKey,
                                       std::int64_t when) {
    Dictionary table = helpSent().value_or(Dictionary{});
    Value& inner = table[user];
    // A value that is not a table is replaced by an empty one, dropping whatever it held.
    if (!inner.isDictionary()) inner = Value(Dictionary{});
    // A later help for the same item overwrites the earlier time.
    inner.set(itemKey, Value(when));
    setHelpSent(std::move(table));
}

void ServerCommunicator::removeRequestForHelp(const std::string& user) {
    std::optional<Dictionary> requests = requestsForHelp();
    // The table is written only when an entry was actually erased.
    if (!requests || requests->erase(user) == 0) return;
    setRequestsForHelp(std::move(requests));
}

bool ServerCommunicator::askedFriendForHelp(const std::string& friendId) {
    // Presence only, whatever its age; cleanFriendsIAskedForHelpTime removes entries older than
    // kAskForHelpAgainPeriod.
    return Value(friendsIAskedForHelpTime().value_or(Dictionary{})).contains(friendId);
}

void ServerCommunicator::storeAskedFriendForHelp(const std::string& friendId, double when) {
    Dictionary table = friendsIAskedForHelpTime().value_or(Dictionary{});
    // Asking the same friend again overwrites the earlier time, restarting its period.
    table[friendId] = when;
    setFriendsIAskedForHelpTime(std::move(table));
}

}  // namespace boutique
