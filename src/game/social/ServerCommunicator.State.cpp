// The social state: typed accessors over the user defaults, and the game clock.

#include "game/social/ServerCommunicator.h"

#include <cmath>

#include "foundation/Clock.h"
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

template <class T>
void store(const std::optional<T>& value, const char* key) {
    if (value) {
        stateDefaults().setObjectForKey(Value(*value), key);
    } else {
        stateDefaults().removeObjectForKey(key);
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The game clock

double ServerCommunicator::time() {
    return Clock::now();
}

Date ServerCommunicator::date() {
    return Date::fromUnix(Clock::now());
}

std::int64_t ServerCommunicator::timeInSeconds() {
    return static_cast<std::int64_t>(std::floor(time()));
}

// ---------------------------------------------------------------------------------------------
// Texts, numbers and the inbox mark

std::string ServerCommunicator::username() {
    return textFor(kUsernameKey);
}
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

std::vector<std::int64_t> ServerCommunicator::appliedServerIds() {
    std::vector<std::int64_t> ids;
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
    return Dictionary{{"username", "VevurudUvizi"},
                      {"playerAlias", "Vevurud Uvizi"},
                      {"storeName", "Velmora"},
                      {"playerLevel", 30},
                      {"udid", kZunoUdid}};
}

}  // namespace boutique
