#pragma once
// The social state the game keeps in the user defaults: the player's account and social
// identity, the neighbours and featured players as the server sent them, the inbox history,
// the help, friend requests and invitations between neighbours, and the ids of the messages
// already applied. The user defaults hold all of it, so a SocialState holds nothing of its own:
// the social client owns one (ServerCommunicator::state()) and the social part hands one out
// (social::state()) to the parts that read or change the state without a client, and each sees
// the same tables.
//
// Besides the getters and setters it keeps the state tidy: whatever it is given is kept within
// a real game's sizes, old entries expire, the daily counters refill, and the HUD's social mark
// follows the requests of the neighbours. None of it talks to the server. "Now" is the game
// clock (foundation's Clock).
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

// The kinds of message players send each other through the server ("giftType").
enum SocialMessageType : int {
    kSocialGuestBookPost = 0,
    kSocialGemGift = 1,
    kSocialHelpGiven = 2,
    kSocialHelpRequest = 3,
    kSocialLike = 4,
    kSocialFriendRequest = 5,
    kSocialFriendApproval = 6,
    kSocialInvitationRequest = 7,
    kSocialInvitationSent = 8,
    kSocialGuestBookNotice = 9,
};

// The "status" of a friend request.
enum FriendRequestStatus : int {
    kFriendRequestPending = 30,
    kFriendRequestApproved = 31,
    kFriendRequestExpired = 32,
};

class SocialState {
public:
    // The user-defaults keys of the social state. Each has a getter and a setter below; a text
    // getter answers "" when the key holds nothing (or something that is no text), an integer
    // getter 0, the boolean getter NO, the table getters nothing. A setter given nothing
    // removes the key. Tables are never changed in place: read, change a copy, store it whole.
    static constexpr const char* kUsernameKey = "__quorsocial_username";
    static constexpr const char* kUdidKey = "__quorsocial_udid";
    static constexpr const char* kPasswordKey = "__quorsocial_password";
    static constexpr const char* kEmailKey = "__quorsocial_email";
    static constexpr const char* kFacebookNameKey = "__quorsocial_facebookName";
    static constexpr const char* kFacebookIdKey = "__quorsocial_facebookId";
    static constexpr const char* kGamecenterNameKey = "__quorsocial_gamecenterName";
    static constexpr const char* kGamecenterIdKey = "__quorsocial_gamecenterId";
    static constexpr const char* kSocialRatingKey = "__quorsocial_socialRating";
    static constexpr const char* kSocialPointsKey = "__quorsocial_socialPoints";
    static constexpr const char* kLikesRemainingKey = "__quorsocial_likesRemaining";
    static constexpr const char* kHasNewInboxItemsKey = "__quorsocial_hasNewInboxItems";
    static constexpr const char* kFriendsKey = "__quorsocial_friends";
    static constexpr const char* kFriendsNamesKey = "__quorsocial_friendsNames";
    static constexpr const char* kFeaturedUsersKey = "__quorsocial_featuredUsers";
    static constexpr const char* kFacebookFriendsKey = "__quorsocial_facebookFriends";
    static constexpr const char* kGameCenterFriendsKey = "__quorsocial_gamecenterFriends";
    static constexpr const char* kNewFacebookFriendsIdsKey = "__quorsocial_newfacebookFriendsIds";
    static constexpr const char* kNewGameCenterFriendsIdsKey =
        "__quorsocial_newgamecenterFriendsIds";
    static constexpr const char* kReceivedGiftsHistoryKey = "__quorsocial_receivedGiftsHistory";
    static constexpr const char* kRequestsForHelpKey = "__quorsocial_requestsForHelp";
    static constexpr const char* kFriendsAskedForHelpTimeKey =
        "__quorsocial_friendsAskedForHelpTime";
    static constexpr const char* kFriendsIAskedForHelpTimeKey =
        "__quorsocial_friendsIAskedForHelpTime";
    static constexpr const char* kHelpSentKey = "__quorsocial_helpSent";
    static constexpr const char* kFriendRequestsSentKey = "__quorsocial_friendRequestsSent";
    static constexpr const char* kFriendRequestsReceivedKey = "__quorsocial_friendRequestsReceived";
    static constexpr const char* kSentRequestsForInvitationKey =
        "__quorsocial_sentRequestsForInvitation";
    static constexpr const char* kReceivedRequestsForInvitationKey =
        "__quorsocial_receivedRequestsForInvitation";
    static constexpr const char* kInvitationsSentKey = "__quorsocial_invitationsSent";
    static constexpr const char* kInvitationsRemainingKey = "__quorsocial_invitationsRemaining";
    // The server ids of the messages already applied whose effect the user defaults keep,
    // oldest first (at most kAppliedServerIdsLimit): a message the server delivers again is
    // confirmed, not applied. Gem gifts, help and likes change the player state: their ids are
    // kept in it (GameState::appliedServerIds), so each is saved in the same write as the
    // message's effect.
    static constexpr const char* kAppliedServerIdsKey = "__quorsocial_appliedServerIds";
    static constexpr std::size_t kAppliedServerIdsLimit = 500;
    // The newest save the server is known to keep: the account it went to and the save's stamp
    // (GameState::lastSaveTimestamp), written only once the server answered its upload. A save
    // stamped later, or none noted for the account signed in, has not reached the server yet
    // and goes at the next chance; a kill before the note only sends a save once more.
    static constexpr const char* kUploadedSaveKey = "__quorsocial_uploadedSave";
    // Keys of the family without the prefix.
    static constexpr const char* kAvatarTimestampsKey = "avatarTimestamps";
    static constexpr const char* kTimeForFeaturedKey = "timeForFeatured";
    static constexpr const char* kLastInvitationsRefreshTimeKey = "lastInvitationsRefreshTime";
    static constexpr const char* kLastLikeRefreshTimeKey = "lastLikeRefreshTime";
    static constexpr const char* kNewGuestBookMsgKey = "newGuestBookMsg";

    // The received-gift history keeps this many entries, the newest first.
    static constexpr std::size_t kHistoryLimit = 50;
    // What the social state keeps of what it is given (most of it comes from server replies as
    // received), so that no reply grows the user defaults, which also hold the account and the
    // applied ids, past what is read back. A real game stays far below: 75 neighbours, a few
    // dozen featured players, 50 history entries, names of 32 characters, ids of 64, guest-book
    // lines of 120. A longer text (or key) is cut at a character's end, a longer data member is
    // left out, and so are the entries of a list or dictionary past the count, containers
    // nested deeper, and the rest of a table once its texts and values reach the byte bound
    // (each value counting kStoredValueBytes besides its text). One log line names the key.
    static constexpr std::size_t kStoredTextLimit = 256;
    static constexpr std::size_t kStoredEntriesLimit = 500;
    static constexpr std::size_t kStoredDepthLimit = 4;
    static constexpr std::size_t kStoredTableBytesLimit = 256 * 1024;
    static constexpr std::size_t kStoredValueBytes = 32;

    // Periods and limits of the social features, in seconds. Every period is exclusive: an
    // entry exactly as old as its period has expired.
    static constexpr std::int64_t kRequestForHelpShownPeriod = 86400;
    static constexpr std::int64_t kAskForHelpAgainPeriod = 21600;
    static constexpr std::int64_t kHelpAgainPeriod = 7200;
    static constexpr std::int64_t kFriendRequestExpiryPeriod = 604800;
    static constexpr std::int64_t kSentInvitationRequestPeriod = 432000;
    static constexpr std::int64_t kReceivedInvitationRequestPeriod = 86400;
    static constexpr std::int64_t kSentInvitationPeriod = 86400;
    static constexpr std::int64_t kDailyRefillPeriod = 86400;
    static constexpr int kNeighborsLimit = 75;

    // --- Texts, numbers and marks -------------------------------------------------------------
    using Text = std::optional<std::string>;
    std::string username() const;
    void setUsername(const Text& name);
    bool isQuorIdDefined() const { return !username().empty(); }
    std::string udid() const;
    void setUdid(const Text& udid);
    // Never a password: no part of the game stores one, so this stays "" and nothing sends it.
    std::string password() const { return ""; }
    std::string email() const;
    void setEmail(const Text& email);
    std::string facebookName() const;
    void setFacebookName(const Text& name);
    std::string facebookId() const;
    void setFacebookId(const Text& id);
    std::string gamecenterName() const;
    void setGamecenterName(const Text& name);
    std::string gamecenterId() const;
    void setGamecenterId(const Text& id);
    std::int64_t socialRating() const;
    void setSocialRating(std::optional<std::int64_t> rating);
    std::int64_t socialPoints() const;
    void setSocialPoints(std::optional<std::int64_t> points);
    std::int64_t likesRemaining() const;
    void setLikesRemaining(std::optional<std::int64_t> likes);
    bool hasNewInboxItems() const;
    void setHasNewInboxItems(std::optional<bool> value);
    // A guest-book notice arrived; the community menu shows and clears it.
    bool newGuestBookMsg() const;
    void setNewGuestBookMsg(bool value);

    // --- Tables -------------------------------------------------------------------------------
    // The neighbour list as the server sent it (neighbour structs, see Friend).
    std::optional<Array> friendsArray() const;
    void setFriendsArray(const std::optional<Array>& friends);
    // Account name -> device id of the same neighbours.
    std::optional<Dictionary> friendsNamesDict() const;
    void setFriendsNamesDict(const std::optional<Dictionary>& names);
    std::optional<Array> featuredUsers() const;
    void setFeaturedUsers(const std::optional<Array>& players);
    std::optional<Dictionary> facebookFriends() const;
    void setFacebookFriends(const std::optional<Dictionary>& friends);
    std::optional<Dictionary> gameCenterFriends() const;
    void setGameCenterFriends(const std::optional<Dictionary>& friends);
    // Friend ids not yet sent to the server.
    std::optional<Array> newFacebookFriendsIds() const;
    void setNewFacebookFriendsIds(const std::optional<Array>& ids);
    std::optional<Array> newGameCenterFriendsIds() const;
    void setNewGameCenterFriendsIds(const std::optional<Array>& ids);
    // The inbox history, newest first, at most kHistoryLimit message records.
    std::optional<Array> receivedGiftsHistory() const;
    void setReceivedGiftsHistory(const std::optional<Array>& history);
    // Device id -> the item id of the machine the neighbour wants help with.
    std::optional<Dictionary> requestsForHelp() const;
    void setRequestsForHelp(const std::optional<Dictionary>& requests);
    // Device id -> when that neighbour asked (double time).
    std::optional<Dictionary> friendsAskedForHelpTime() const;
    void setFriendsAskedForHelpTime(const std::optional<Dictionary>& times);
    // Device id -> when the player last asked that neighbour for help (double time).
    std::optional<Dictionary> friendsIAskedForHelpTime() const;
    void setFriendsIAskedForHelpTime(const std::optional<Dictionary>& times);
    // Device id -> (machine item id as text -> integer time) of the help the player gave.
    std::optional<Dictionary> helpSent() const;
    void setHelpSent(const std::optional<Dictionary>& help);
    // Lower-cased account name -> {"lastRequest", "status", "requestCount", "serverId"}.
    std::optional<Dictionary> friendRequestsSent() const;
    void setFriendRequestsSent(const std::optional<Dictionary>& requests);
    // Account name -> {"receivedTime", "status", "serverId"}.
    std::optional<Dictionary> friendRequestsReceived() const;
    void setFriendRequestsReceived(const std::optional<Dictionary>& requests);
    // Device id -> (invitation id as text -> time), in both directions, and the invitations
    // sent; invitation id as text -> how many of that kind may still go out today.
    std::optional<Dictionary> sentRequestsForInvitation() const;
    void setSentRequestsForInvitation(const std::optional<Dictionary>& requests);
    std::optional<Dictionary> receivedRequestsForInvitation() const;
    void setReceivedRequestsForInvitation(const std::optional<Dictionary>& requests);
    std::optional<Dictionary> invitationsSent() const;
    void setInvitationsSent(const std::optional<Dictionary>& invitations);
    std::optional<Dictionary> invitationsRemaining() const;
    void setInvitationsRemaining(const std::optional<Dictionary>& remaining);
    // The server ids kept under kAppliedServerIdsKey, oldest first.
    std::vector<std::int64_t> appliedServerIds() const;
    // Keeps these ids (the newest kAppliedServerIdsLimit of them) under kAppliedServerIdsKey.
    void setAppliedServerIds(std::vector<std::int64_t> ids);
    // The save the server keeps, as kUploadedSaveKey notes it; nothing when no note (or one that
    // is no such record) is stored.
    struct UploadedSave {
        std::string username;
        std::int64_t stamp = 0;
    };
    std::optional<UploadedSave> uploadedSave() const;
    void setUploadedSave(const std::optional<UploadedSave>& save);
    // Brings the stored social state within the stored bounds (kStoredTextLimit and the
    // others), for what an older version stored as received; the client's init() does it once.
    void boundStoredState();

    // --- Housekeeping -------------------------------------------------------------------------
    // The seven expiries; the activation runs them in the order of cleanAll().
    void cleanFriendsIAskedForHelpTime();
    void cleanFriendsAskedForHelpTime();
    void cleanSentFriendRequests();
    void cleanSentRequestsForInvitations();
    void cleanReceivedRequestsForInvitations();
    void cleanSentInvitations();
    void cleanSentHelp();
    void cleanAll();
    // Marks the sent request stored under exactly this name (case counts) cancelled (32).
    void cancelFriendRequest(const std::string& name);
    // The daily refills: more than 86400 s after the last one.
    void refreshInvitationsRemaining();
    void refreshLikesRemaining();
    // Drops the requests of players who are no longer neighbours and shows or hides the HUD's
    // social mark.
    void checkForNeededHelpOrInvitations();
    // Stamps "giftAnswered" (now, whole seconds) on every history entry of that type and value.
    void markHistoryItemAnsweredWithType(std::int64_t value, int type);
    // Help between neighbours as the machines keep it.
    bool helpSentContains(const std::string& user, const std::string& itemKey) const;
    void storeHelpSent(const std::string& user, const std::string& itemKey, std::int64_t when);
    void removeRequestForHelp(const std::string& user);
    bool askedFriendForHelp(const std::string& friendId) const;
    void storeAskedFriendForHelp(const std::string& friendId, double when);
};

}  // namespace boutique
