#pragma once
// The game's client of the social game server: the player's account and social identity kept
// in the user defaults, the game clock, and every request the game makes of the server (the
// game requests, the account requests, other games' statistics and the server time), sent
// through net's GameServerClient. A plain object, not a node: it lives from its first get()
// until the session ends.
//
// Replies come back on the main thread. This client acts on the server time (with the waiting
// scene that asked for it), on neighbours' pictures, on the other games installed on the device
// and on other games' statistics; the remaining parts of a reply (neighbours, messages, account
// results) go to the reply listener.
//
// The device id and hardware id are given by the owner (setDeviceIds), never looked up here.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Transport.h"
#include "foundation/Value.h"
#include "game/net/GameServerClient.h"
#include "game/social/SocialDeviceIds.h"

namespace boutique {

// What the server-time scene hears of its request.
class ServerTimeDelegate {
public:
    virtual ~ServerTimeDelegate() = default;
    virtual void continueLoading() = 0;
    virtual void errorWithServerTimeRequest() = 0;
};

class ServerCommunicator : public std::enable_shared_from_this<ServerCommunicator> {
public:
    // Periods of the requests that are not sent every time.
    static constexpr std::int64_t kFeaturedPlayersPeriod = 7200;
    static constexpr std::int64_t kAvatarPeriod = 86400;
    // The user-defaults keys this client keeps.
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
    static constexpr const char* kFriendsKey = "__quorsocial_friends";
    static constexpr const char* kNewFacebookFriendsIdsKey = "__quorsocial_newfacebookFriendsIds";
    static constexpr const char* kNewGameCenterFriendsIdsKey =
        "__quorsocial_newgamecenterFriendsIds";
    static constexpr const char* kAvatarTimestampsKey = "avatarTimestamps";
    static constexpr const char* kTimeForFeaturedKey = "timeForFeatured";
    static constexpr const char* kAvatarFile = "avatar.jpg";
    static constexpr const char* kDefaultAvatar = "avatar_default.png";

    // The shared client, made on first use with the device ids of socialDeviceIds(); nothing
    // while the downloaded content is fetched again after a lost backup.
    static std::shared_ptr<ServerCommunicator> get();
    // Forgets the shared client (end of a session, between tests).
    static void purge();

    // A client of its own (tests); the shared one is made the same way.
    ServerCommunicator(SocialDeviceIds ids, std::shared_ptr<Transport> transport = nullptr);
    ~ServerCommunicator();
    ServerCommunicator(const ServerCommunicator&) = delete;
    ServerCommunicator& operator=(const ServerCommunicator&) = delete;
    // Stores the device id when none is stored yet and starts observing the game scene and the
    // return to the foreground (other games' statistics).
    void init();

    void setDeviceIds(SocialDeviceIds ids) { deviceIds_ = std::move(ids); }
    const SocialDeviceIds& deviceIds() const { return deviceIds_; }

    // --- The game clock -----------------------------------------------------------------------
    static double time();
    static Date date();
    double timeOffset() const { return timeOffset_; }

    // --- Social state in the user defaults ----------------------------------------------------
    static std::string username();
    static void setUsername(const std::string& name);
    static bool isQuorIdDefined() { return !username().empty(); }
    static std::string udid();
    static void setUdid(const std::string& udid);
    // Never a password: the key stays "" and nothing sends what it holds.
    static std::string password() { return ""; }
    static std::string email();
    static void setEmail(const std::string& email);
    static std::string facebookName();
    static void setFacebookName(const std::string& name);
    static std::string facebookId();
    static void setFacebookId(const std::string& id);
    static std::string gamecenterName();
    static void setGamecenterName(const std::string& name);
    static std::string gamecenterId();
    static void setGamecenterId(const std::string& id);
    static std::int64_t socialRating();
    static std::int64_t socialPoints();
    static void setSocialPoints(std::int64_t points);
    static Array friendsArray();
    static Array newFacebookFriendsIds();
    static Array newGameCenterFriendsIds();
    static std::string storeName();
    static int playerLevel();
    // Always "": the player has no alias apart from the account name.
    static std::string playerName() { return ""; }
    // The advertising identifier: never on the desktop.
    static std::string ifa() { return ""; }

    // --- The client's own fields --------------------------------------------------------------
    const std::string& pushNotificationToken() const { return pushNotificationToken_; }
    void setPushNotificationToken(std::string token) { pushNotificationToken_ = std::move(token); }
    bool allowGifts = true;
    bool shouldReceiveFromServer = true;
    bool shouldReloadAllFriends = false;
    bool exiting = false;
    std::string loadedUserUDID;
    std::string loadedUserName;
    std::vector<std::int64_t> confirmedGiftsArray;
    void setTimeSceneDelegate(std::weak_ptr<ServerTimeDelegate> delegate) {
        timeSceneDelegate_ = std::move(delegate);
    }
    std::shared_ptr<ServerTimeDelegate> timeSceneDelegate() const {
        return timeSceneDelegate_.lock();
    }

    // --- Requests -----------------------------------------------------------------------------
    std::optional<Dictionary> createHeader() const;
    GameServerClient::AccountValues accountValues() const;

    void startFirstCommunication();
    // The compressed save, or nothing: then no save and no picture are sent.
    void sendSaveGameRcvGiftsMessages(const std::optional<Data>& save);
    void requestSaveFromUserWithUsername(const std::string& udid, const std::string& name);
    void fetchRestoreSavegame();
    void sendFashionMessageWithTypeToUser(std::int64_t value, int type, const std::string& user);
    void sendGiftConfirmation();
    void getMessages(const std::string& udid);
    void sendMessageWithTypeToUser(const std::string& text, int type, const std::string& udid);
    void removeMessage(std::int64_t messageId);
    void requestAvatar(const std::string& udid);

    // The password is not used: registration always sends it empty.
    void registerUserPassword(const std::string& name, const std::string& password = {});
    void updateUser(bool withFriends);
    void login();
    void removeFriend(const std::string& name);
    void addFriend(const std::string& name);
    void checkOtherInstalls();
    void sendDeviceToken();
    void getServerTime();

    // Whether the featured players are due: more than 7200 s since they last arrived.
    static bool featuredPlayersDue(std::int64_t now);
    // Whether a neighbour's picture is due: none arrived within the last 86400 s.
    static bool avatarDue(const std::string& udid, std::int64_t now);

    // --- Neighbours' pictures -----------------------------------------------------------------
    void processAvatarRequest(const std::string& udid);
    // Writes (or, for empty bytes, removes) the neighbour's picture in the caches folder and
    // notes the time. An id that cannot name a file is refused whole with a log line.
    void saveAvatarForUser(const Data& picture, const std::string& udid);
    // The picture's full path when it is there, else the default picture's resource name.
    static std::string getAvatarForUser(const std::string& udid);
    // The file name of a neighbour's picture: the id itself when it is 1 to 64 letters, digits,
    // "_" or "-"; otherwise nothing.
    static std::optional<std::string> avatarFileName(const std::string& udid);

    // --- Other games' statistics --------------------------------------------------------------
    void requestGameStatData();
    void processGameStatsData(const Value& data);
    static std::string keyForQuorGame(int game);
    std::optional<Dictionary> statsDictForGame(int game) const;
    std::int64_t levelReachedForGame(int game) const;
    bool isLevelReachedForGame(std::int64_t level, int game) const;
    const Dictionary& gameStatsDict() const { return gameStatsDict_; }

    // --- Replies ------------------------------------------------------------------------------
    void requestDidReceiveResponse(const std::string& method, const Value& reply);
    void requestDidFailWithError(const std::string& method, const std::string& why);
    // Hears every struct reply once this client has acted on its parts (the handling of
    // neighbours, messages and account results attaches here).
    using ReplyListener = std::function<void(const std::string& method, const Value& reply)>;
    void setReplyListener(ReplyListener listener) { replyListener_ = std::move(listener); }

    std::size_t pendingCount() const { return client_.pendingCount(); }

private:
    GameServerClient::HeaderValues headerValues() const;
    void send(const std::optional<XmlRpcCall>& call) { client_.send(call); }

    SocialDeviceIds deviceIds_;
    GameServerClient client_;
    std::string pushNotificationToken_;
    std::weak_ptr<ServerTimeDelegate> timeSceneDelegate_;
    Dictionary gameStatsDict_;
    double timeOffset_ = 0;
    ReplyListener replyListener_;
};

}  // namespace boutique
