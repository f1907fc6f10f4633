#pragma once
// The game's client of the social game server: the game clock and every request the game makes of
// the server (the game requests, the account requests, other games' statistics and the server
// time), sent through net's GameServerClient. A plain object, not a node: it lives from its first
// get() until the session ends.
//
// Replies come back on the main thread. This client acts on the server time (with the waiting
// scene that asked for it), on neighbours' pictures, on the other games installed on the device
// and on other games' statistics; the remaining parts of a reply (neighbours, messages, account
// results) go to the reply listener.
//
// The device id and hardware id are given by the owner when it makes the client, never looked
// up here.
// The social state in the user defaults (the account, the neighbours, the inbox and the tables
// between neighbours) is the client's SocialState (state()).
//
// Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "foundation/Transport.h"
#include "foundation/Value.h"
#include "game/kit/services/EndWaitWatch.h"
#include "game/net/GameServerClient.h"
#include "game/social/SocialDeviceIds.h"
#include "game/social/SocialState.h"

namespace boutique {

// What the server-time scene hears of its request.
class ServerTimeDelegate {
public:
    virtual ~ServerTimeDelegate() = default;
    virtual void continueLoading() = 0;
    virtual void errorWithServerTimeRequest() = 0;
};

// The call-backs the social client sends to the open community menu (the client's delegate).
// Each is sent only while a delegate is set; a menu overrides those it wants.
class ServerCommunicatorDelegate {
public:
    virtual ~ServerCommunicatorDelegate() = default;
    virtual void registerCompleteWithStatus(int status) { (void)status; }
    virtual void updateCompleteWithStatus(int status) { (void)status; }
    virtual void loginCompleteWithStatus(int status) { (void)status; }
    virtual void removeFriendCompleteWithStatus(int status) { (void)status; }
    // The server answered a friend request (type 5) the player sent; with status 0 the client
    // has already recorded it in friendRequestsSent.
    virtual void friendRequestSentWithStatus(int status) { (void)status; }
    virtual void friendRequestApproveSent() {}
    virtual void friendRequestsReceived() {}
    virtual void friendRequestsApproved() {}
    virtual void reloadMenu() {}
    // A neighbour's store is about to open.
    virtual void exitMenu() {}
    // The neighbour's store that was asked for cannot be opened (the server keeps none, or it
    // could not be inflated): the waiting is over. The menu is what the player looks at, so it
    // says why at once, over itself (`message`; empty when there is nothing to say); the HUD
    // says it only when no menu is open.
    virtual void neighborSaveFailed(const std::string& message) { (void)message; }
    // A neighbour's picture arrived and is kept in the caches folder.
    virtual void avatarReceived(const std::string& udid) { (void)udid; }
    // How a message the player sent went: the server's "giftStatus" when it answered one, 0
    // when it took the request without one, -1 when the request failed on its way (no answer,
    // or an answer that is no reply). Sent for every message type; `recipient` is the user the
    // message was sent to.
    virtual void messageAnswered(int type, const std::string& recipient, int status) {
        (void)type, (void)recipient, (void)status;
    }
};

// What the reply handler asks of the save-game restorer, which is built on its own. Until one
// is set the restorer counts as ended (state 10), said once in the log.
class SavegameRestorerState {
public:
    virtual ~SavegameRestorerState() = default;
    // 1 waiting for Game Center, 2 logging in, 3 asking the player, 4 fetching the save, 10
    // ended.
    virtual int state() = 0;
};

class ServerCommunicator : public std::enable_shared_from_this<ServerCommunicator> {
public:
    // Periods of the requests that are not sent every time.
    static constexpr std::int64_t kFeaturedPlayersPeriod = 7200;
    static constexpr std::int64_t kAvatarPeriod = 86400;

    // The pending messages one reply may bring that are handled; the rest stay on the server,
    // unconfirmed, for the next reply. A batch whose confirmation is lost comes again beside
    // the next one, so two batches fit within the ids kept.
    static constexpr std::size_t kMessagesPerReply = 200;
    static_assert(2 * kMessagesPerReply <= SocialState::kAppliedServerIdsLimit);
    // A server that keeps returning messages whose confirmation it took is confirmed again
    // only after a pause, twice as long each time it does so, up to kConfirmationPauseLimit.
    static constexpr double kConfirmationPause = 5;
    static constexpr double kConfirmationPauseLimit = 1800;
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

    // --- The game clock -----------------------------------------------------------------------
    // The one clock of the game (foundation's Clock): every part takes its "now" from it. The
    // server's offset is never applied here; only the save readers use it, when asked to.
    static double time();
    static Date date();
    // The game clock in whole seconds, as the integer times of the social tables hold it.
    static std::int64_t timeInSeconds();

    // The social state in the user defaults, as this client reads and changes it. There is one
    // in the game: every client (the shared one, a test's own) holds the same, and the social
    // part hands it out (social::state()) to the parts that read it without a client.
    SocialState& state() { return state_; }
    const SocialState& state() const { return state_; }
    static SocialState& sharedState();

    // --- Neighbours ---------------------------------------------------------------------------
    // The built-in tutorial neighbour, made anew at every call: the community menu shows it
    // among the neighbours and opens its store from the resource save kZunoSaveFile.
    static constexpr const char* kZunoUdid = "zuno_udid";
    static constexpr const char* kZunoSaveFile = "zuno_save.sav";
    static Dictionary zunoDictionary();

    // --- The client's own fields --------------------------------------------------------------
    void setPushNotificationToken(std::string token) { pushNotificationToken_ = std::move(token); }
    // Whether a neighbour's store being visited takes gifts and help.
    bool allowGifts() const { return allowGifts_; }
    void setAllowGifts(bool value) { allowGifts_ = value; }
    // Whether the community menu's lists wait for the server's next answer.
    bool shouldReceiveFromServer() const { return shouldReceiveFromServer_; }
    void setShouldReceiveFromServer(bool value) { shouldReceiveFromServer_ = value; }
    bool shouldReloadAllFriends() const { return shouldReloadAllFriends_; }
    void setShouldReloadAllFriends(bool value) { shouldReloadAllFriends_ = value; }
    // The application is leaving: the next upload asks for no messages.
    bool exiting() const { return exiting_; }
    void setExiting(bool value) { exiting_ = value; }
    // The neighbour whose store was last asked for (the one being visited).
    const std::string& loadedUserUDID() const { return loadedUserUDID_; }
    const std::string& loadedUserName() const { return loadedUserName_; }
    void setDelegate(std::weak_ptr<ServerCommunicatorDelegate> delegate) {
        delegate_ = std::move(delegate);
    }
    std::shared_ptr<ServerCommunicatorDelegate> delegate() const { return delegate_.lock(); }
    // The save-game restorer, once it exists. ReplyHandlerTest puts a stand-in restorer here
    // to set the state a failed restore request meets.
    static void setSavegameRestorer(std::weak_ptr<SavegameRestorerState> restorer);
    // Ends the background task of the save upload: the first reply or failure after the
    // application resigned active calls it. The application's delegate sets it (the shell is
    // above social); ReplyHandlerTest counts the ends through it.
    static void setSaveTaskEnder(std::function<void()> ender);
    void setTimeSceneDelegate(std::weak_ptr<ServerTimeDelegate> delegate) {
        timeSceneDelegate_ = std::move(delegate);
    }

    // --- Requests -----------------------------------------------------------------------------

    void startFirstCommunication();
    // The compressed save, or nothing: then no save and no picture are sent. `stamp` is the
    // save's GameState::lastSaveTimestamp, noted as the save the server keeps once it answers.
    // One save is on its way at a time, so that the server keeps the newest: a save made
    // meanwhile waits for that answer (a newer one in its place), then goes. Without
    // `askForMessages` the upload asks for no messages, as one made while leaving does.
    void sendSaveGameRcvGiftsMessages(const std::optional<Data>& save, std::int64_t stamp = 0,
                                      bool askForMessages = true);
    // Whether the server is known to keep the save of this stamp (or a later one) of the
    // account signed in: its upload was answered.
    bool saveReachedServer(std::int64_t stamp) const;
    // Whether a save is on its way to the server or waits to go.
    bool sendingSave() const { return saveInFlight_ != 0 || saveWaiting_.has_value(); }
    // The end of the game, after its last save: waits until the save on its way (and the one
    // that waits for it) is answered, for at most `seconds` of real time, as the device's
    // background task lets a leaving game finish its upload. Only the network runs meanwhile
    // (RunLoop::pollNetwork): no game task, no timer, and of what the server answers only the
    // save's fate is heard, so nothing changes the game behind its last save. `watch` is told
    // when the wait begins and may end it at once. YES when the newest save reached the
    // server; a save that did not goes at the next start (see saveReachedServer).
    bool finishSendingSave(double seconds, const EndWaitWatch& watch = {});
    void requestSaveFromUserWithUsername(const std::string& udid, const std::string& name);
    void fetchRestoreSavegame();
    void sendFashionMessageWithTypeToUser(std::int64_t value, int type, const std::string& user);
    // The same, with `answered` told once how it went: the server's status (0 taken), or -1
    // when the request failed on its way. Answers NO when nothing was sent (no account, a type
    // or recipient the guard refuses); `answered` is then never called.
    using MessageAnswer = std::function<void(int status)>;
    bool sendFashionMessageWithTypeToUser(std::int64_t value, int type, const std::string& user,
                                          MessageAnswer answered);
    void getMessages(const std::string& udid);
    void sendMessageWithTypeToUser(const std::string& text, int type, const std::string& udid);
    void removeMessage(std::int64_t messageId);

    // The password is not used: registration always sends it empty.
    void registerUserPassword(const std::string& name, const std::string& password = {});
    void updateUser(bool withFriends);
    void login();
    void removeFriend(const std::string& name);
    void checkOtherInstalls();
    void sendDeviceToken();
    void getServerTime();

    // Whether the featured players are due: more than 7200 s since they last arrived.
    static bool featuredPlayersDue(std::int64_t now);
    // Whether a neighbour's picture is due: none arrived within the last 86400 s.
    static bool avatarDue(const std::string& udid, std::int64_t now);

    // --- Neighbours' pictures -----------------------------------------------------------------
    // The neighbours and featured players whose pictures a screen shows now, in the order
    // shown; any other id is passed over. Pictures are asked for only so: those due go out
    // kAvatarsAtOnce at a time, the next when one is answered or fails; a later call replaces those
    // still waiting (the player scrolled on). A picture asked for is not asked again within
    // kAvatarRetryPause seconds, whether or not it came.
    void showAvatars(const std::vector<std::string>& udids);
    static constexpr std::size_t kAvatarsAtOnce = 3;
    static constexpr std::size_t kAvatarsWaitingLimit = 24;
    static constexpr std::int64_t kAvatarRetryPause = 600;
    // The picture's full path when it is there, else the default picture's resource name.
    static std::string getAvatarForUser(const std::string& udid);

    // --- Other games' statistics --------------------------------------------------------------
    static std::string keyForQuorGame(int game);
    std::optional<Dictionary> statsDictForGame(int game) const;
    bool isLevelReachedForGame(std::int64_t level, int game) const;

    // The tutorial neighbour's store, the resource kZunoSaveFile as read (a keyed archive, not
    // compressed); nothing, with a logged reason, when it is missing or too large.
    static std::optional<Data> zunoSaveGame();

    // --- Replies ------------------------------------------------------------------------------
    // Notifications posted (their objects): "serverCommunicatorMessagesReceived" (a Value
    // holding the array of guest-book entries), "serverCommunicatorMessageRemoved" and
    // "serverCommunicatorMessageSent" (a Value holding the status, 0 success),
    // "kSavegameEventQuorloginSuccess", "kSavegameEventQuorloginFailed" and
    // "kSavegameEventSavegameFailed" (the client), "kSavegameEventSavegameReceived" (a Value
    // holding the compressed save), "notificationCheckedForCrossPromotion" (none).
    //
    // A reply or failure of a request this client did not send (or no longer knows) is handled
    // as the protocol's: whatever it names that needs its request (a neighbour's store, the
    // restore) is dropped. A log-in that fails on its way (no server answers) is a failed
    // log-in: "kSavegameEventQuorloginFailed" is posted for it as for a refused one.

    std::size_t pendingCount() const { return client_.pendingCount(); }

    // Requests in flight, by what their answer is tied to.
    enum class RequestKind {
        Other,
        ServerTime,
        NeighborSave,
        Restore,
        Update,
        Message,
        Login,
        SaveUpload
    };
    struct SentRequest {
        RequestKind kind = RequestKind::Other;
        std::string neighbor;                 // NeighborSave: the device id asked for
        std::vector<std::int64_t> confirmed;  // the message ids the request confirms
        Array facebookIds, gameCenterIds;     // Update: the new friend ids it carries
        int messageType = 0;                  // Message: its type and recipient
        std::string recipient;
        MessageAnswer answered;      // Message: the sender that waits for the answer
        std::uint64_t serial = 0;    // the order in which the requests were sent, from 1
        std::int64_t saveStamp = 0;  // SaveUpload: the stamp of the save it carries
        static SentRequest of(RequestKind kind) {
            SentRequest request;
            request.kind = kind;
            return request;
        }
    };

private:
    friend class ServerCommunicatorTestPeer;
    // --- Reached by tests only, through ServerCommunicatorTestPeer -----------------------
    void setDeviceIds(SocialDeviceIds ids) { deviceIds_ = std::move(ids); }
    double timeOffset() const { return timeOffset_; }
    // Server ids of messages handled but not yet confirmed by a reply to a request that carried
    // them: a confirmation that is lost goes out again with the next one.
    const std::vector<std::int64_t>& confirmedGifts() const { return confirmedGiftsArray_; }
    std::shared_ptr<ServerTimeDelegate> timeSceneDelegate() const {
        return timeSceneDelegate_.lock();
    }
    std::optional<Dictionary> createHeader() const;
    GameServerClient::AccountValues accountValues() const;
    void sendGiftConfirmation();
    void requestAvatar(const std::string& udid);
    void addFriend(const std::string& name);
    // Asks for the picture when it is due (see avatarDue).
    void processAvatarRequest(const std::string& udid);
    // Writes (or, for empty bytes, removes) the neighbour's picture in the caches folder and
    // notes the time. An id that cannot name a file is refused whole with a log line.
    void saveAvatarForUser(const Data& picture, const std::string& udid);
    // The file name of a neighbour's picture: the id itself when it is 1 to 64 letters, digits,
    // "_" or "-"; otherwise nothing.
    static std::optional<std::string> avatarFileName(const std::string& udid);
    void requestGameStatData();
    void processGameStatsData(const Value& data);
    std::int64_t levelReachedForGame(int game) const;
    const Dictionary& gameStatsDict() const { return gameStatsDict_; }
    void requestDidReceiveResponse(const std::string& method, const Value& reply);
    // Hears every struct reply once this client has acted on its parts (the handling of
    // neighbours, messages and account results attaches here).
    using ReplyListener = std::function<void(const std::string& method, const Value& reply)>;
    void setReplyListener(ReplyListener listener) { replyListener_ = std::move(listener); }
    // -------------------------------------------------------------------------------------
    using RequestId = GameServerClient::RequestId;
    GameServerClient::HeaderValues headerValues() const;
    static std::string storeName();
    static int playerLevel();
    // Always "": the player has no alias apart from the account name.
    static std::string playerName() { return ""; }
    // The advertising identifier: never on the desktop.
    static std::string ifa() { return ""; }
    RequestId send(const std::optional<XmlRpcCall>& call, SentRequest request);
    RequestId send(const std::optional<XmlRpcCall>& call) { return send(call, SentRequest()); }
    void handleReply(RequestId id, const std::string& method, const Value& reply);
    void handleFailure(RequestId id, const std::string& method, const std::string& why);
    // The picture request `id` (if it is one) is over: the next waiting one may go.
    void avatarAnswered(RequestId id);
    void askForWaitingAvatars();
    SentRequest settle(RequestId id);
    void receiveNeighbors(const Value& data);
    void receiveNeighborSave(const SentRequest& request, const Value& data);
    // The server answered a visit without the neighbour's store: the player is told so.
    void neighborSaveMissing(const SentRequest& request);
    // A visit that cannot open ends the wait and says why, where the player is looking.
    void visitFailed(const std::string& message);
    void openNeighborStore(const Data& archive);
    void receivePendingGifts(const SentRequest& request, const Value& data);
    void receiveFeatured(const Value& data);
    void receiveAccountResults(const SentRequest& request, const Value& reply);
    void receiveMessageResults(const SentRequest& request, const Value& reply);
    // Tells the open menu how a message it sent went (see ServerCommunicatorDelegate).
    void tellMessageAnswered(const SentRequest& request, int status);
    void confirmHandledMessages();
    // The save upload `request` was answered (`taken`: with a reply) or given up: the server's
    // copy is noted, and the save that waited goes.
    void saveAnswered(const SentRequest& request, bool taken);
    // The one way a save goes up: the waiting save, unless one is still on its way.
    void sendWaitingSave();
    // The server took the confirmations this request carried.
    void noteConfirmationsTaken(const SentRequest& request);
    // Whether the server took this message's confirmation with a request sent before the
    // request `serial`: the message should be gone from what that request brought.
    bool confirmationTakenBy(std::int64_t id, std::uint64_t serial) const;
    // After a reply: a server that returned messages whose confirmation it took is confirmed
    // again (and asked for messages again) only after a pause; one that no longer does so is
    // confirmed at once again. `batchRead`: the reply brought a list of messages.
    void paceConfirmations(bool batchRead);
    bool confirmationsPaused() const;
    // Logs a line unless the reply before this one said the same: a server that repeats
    // itself is answered once.
    void say(const std::string& line);

    SocialDeviceIds deviceIds_;
    SocialState& state_ = sharedState();
    bool allowGifts_ = true;
    bool shouldReceiveFromServer_ = true;
    bool shouldReloadAllFriends_ = false;
    bool exiting_ = false;
    std::string loadedUserUDID_;
    std::string loadedUserName_;
    std::vector<std::int64_t> confirmedGiftsArray_;
    // The inbox records of the last batch.
    Array giftsArray_;
    GameServerClient client_;
    std::string pushNotificationToken_;
    std::weak_ptr<ServerTimeDelegate> timeSceneDelegate_;
    Dictionary gameStatsDict_;
    double timeOffset_ = 0;
    ReplyListener replyListener_;
    std::weak_ptr<ServerCommunicatorDelegate> delegate_;
    std::map<RequestId, SentRequest> sent_;
    // Message ids on their way to the server in a confirmation not yet answered.
    std::vector<std::int64_t> confirmationsInFlight_;
    // A batch changed the player state and the save that should have kept it failed: the
    // messages kept in the state are not confirmed until a save succeeds (any save: the
    // game's own quick save as well).
    bool stateUnsaved_ = false;
    // The pacing of confirmations: when the server took each recent confirmation (the serial of
    // the request that carried it), how many of the last batch's messages it had taken the
    // confirmation of, the pause in force and when it ends (game clock), and the confirmation
    // that waits for it.
    std::uint64_t sentCount_ = 0;
    std::unordered_map<std::int64_t, std::uint64_t> confirmationTaken_;
    std::deque<std::int64_t> confirmationTakenOrder_;
    std::size_t serverKeptConfirmed_ = 0;
    double confirmationPause_ = 0;
    double pausedUntil_ = 0;
    std::uint64_t confirmationTimer_ = 0;
    // The lines the previous reply said and those this one said so far.
    std::set<std::string> saidLastReply_, saidThisReply_;
    // Pictures a screen shows that wait for their turn, the requests out for them, and when
    // each picture was last asked for (game clock, whole seconds).
    std::deque<std::string> avatarsWaiting_;
    std::map<RequestId, std::string> avatarsInFlight_;
    std::map<std::string, std::int64_t> avatarsAsked_;
    // The save upload on its way (0: none), the save that waits for its answer, and the stamp
    // of the newest save handed to this client.
    struct WaitingSave {
        std::optional<XmlRpcCall> call;
        std::int64_t stamp = 0;
    };
    RequestId saveInFlight_ = 0;
    std::optional<WaitingSave> saveWaiting_;
    std::int64_t newestSaveStamp_ = 0;
    // The end's wait runs: answers are heard for the save's fate only.
    bool ending_ = false;
};

}  // namespace boutique
