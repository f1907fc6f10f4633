#pragma once
// What the parts below ask of the social server client and the save-game restorer: the
// player's social identity, the friends and neighbours, help and gifts between them, and the
// upload of the save. The social part answers once it exists; until then every call is empty
// and answers zero values (no friends, no gifts allowed, no help sent).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "foundation/Value.h"
#include "game/kit/services/EndWaitWatch.h"

namespace boutique {

class SocialService {
public:
    virtual ~SocialService() = default;

    // SavegameRestorer::sharedInstance start
    virtual void savegameRestorerStart() {}
    // The restorer's state (1 waiting for Game Center, 2 logging in, 3 asking the player, 4
    // fetching the save, 10 ended), whether it waits for its log-in, whether restoring has
    // completed, and its end. Without a restorer: ended, not waiting, nothing running.
    virtual int savegameRestorerState() { return 10; }
    virtual bool savegameRestorerWaitingForLogin() { return false; }
    virtual bool savegameRestorerDidCompleteRestoring() { return false; }
    virtual void savegameRestorerEnd() {}

    // ServerCommunicator: the local player
    virtual std::string serverUdid() { return {}; }
    virtual std::string username() { return {}; }
    virtual std::string gamecenterId() { return {}; }
    virtual void setGamecenterId(const std::string& id) { (void)id; }
    virtual void setGamecenterName(const std::string& name) { (void)name; }
    virtual std::string facebookId() { return {}; }
    virtual void setFacebookId(const std::string& id) { (void)id; }
    virtual void setEmail(const std::string& email) { (void)email; }
    virtual void setPushNotificationToken(const std::string& token) { (void)token; }
    virtual void sendDeviceToken() {}
    virtual int socialPoints() { return 0; }
    virtual void setSocialPoints(int points) { (void)points; }

    // ServerCommunicator: its life cycle and housekeeping
    virtual void setShouldReceiveFromServer(bool value) { (void)value; }
    virtual void setExiting(bool value) { (void)value; }
    virtual void setShouldReloadAllFriends(bool value) { (void)value; }
    virtual void checkForNeededHelpOrInvitations() {}
    virtual void refreshInvitationsRemaining() {}
    virtual void checkOtherInstalls() {}
    virtual void cleanFriendsAskedForHelpTime() {}
    virtual void cleanReceivedRequestsForInvitations() {}
    virtual void cleanFriendsIAskedForHelpTime() {}
    virtual void cleanSentRequestsForInvitations() {}
    virtual void cleanSentFriendRequests() {}
    virtual void cleanSentInvitations() {}
    virtual void cleanSentHelp() {}

    // ServerCommunicator: friends and the neighbour being visited
    // Entries of SocialState::friendsArray (0 when none is stored).
    virtual std::size_t friendsCount() { return 0; }
    virtual bool allowGifts() { return false; }
    virtual std::string loadedUserUDID() { return {}; }
    virtual std::string loadedUserName() { return {}; }
    // The likes the player may still give today, and their daily refill.
    virtual std::int64_t likesRemaining() { return 0; }
    virtual void setLikesRemaining(std::int64_t likes) { (void)likes; }
    virtual void refreshLikesRemaining() {}
    // The key of the machine that neighbour asked help with, if the request still stands.
    virtual std::optional<std::int64_t> requestForHelpFrom(const std::string& user) {
        (void)user;
        return std::nullopt;
    }
    virtual bool helpSentContains(const std::string& user, const std::string& itemKey) {
        (void)user, (void)itemKey;
        return false;
    }
    virtual void storeHelpSent(const std::string& user, const std::string& itemKey,
                               std::int64_t time) {
        (void)user, (void)itemKey, (void)time;
    }
    virtual void removeRequestForHelp(const std::string& user) { (void)user; }
    virtual void markHistoryItemAnsweredWithType(int itemKey, int type) {
        (void)itemKey, (void)type;
    }
    virtual void sendFashionMessageWithTypeToUser(const std::string& message, int type,
                                                  const std::string& user) {
        (void)message, (void)type, (void)user;
    }
    virtual bool askedFriendForHelp(const std::string& friendId) {
        (void)friendId;
        return false;
    }
    virtual void storeAskedFriendForHelp(const std::string& friendId, double time) {
        (void)friendId, (void)time;
    }

    // ServerCommunicator: the save upload with gifts and messages coming back, either of
    // a save the caller compresses or of the one the client writes itself. The caller's save
    // is asked for only when it goes up (a player with an account), so nothing is encoded for
    // an upload that is not made; none (nullopt) uploads nothing. `stamp` is the save's
    // GameState::lastSaveTimestamp: the server is known to keep it once it answers.
    using GzippedSave = std::function<std::optional<Data>()>;
    virtual void sendSaveGameRcvGiftsMessages(const GzippedSave& gzippedSave, std::int64_t stamp) {
        (void)gzippedSave, (void)stamp;
    }
    virtual void sendSaveRcvGiftsMsgs() {}
    // At the start, once the game is loaded: the saved game goes to the server when the server
    // is not known to keep it (an end that killed the game or found the server away).
    virtual void sendSaveNotOnTheServer() {}
    // At the end of the game, after its last save: waits for the save upload on its way, for
    // at most `seconds` of real time, running nothing but the network meanwhile. `watch` hears
    // that the wait begins and may end it at once.
    virtual void finishSendingSave(double seconds, const EndWaitWatch& watch) {
        (void)seconds, (void)watch;
    }
};

}  // namespace boutique
