#pragma once
// The wire client of the social game server (XML-RPC, port 6255 by default). It builds the
// request header and each request from plain values, sends the calls, and hands every result,
// fault or failure to its owner on the main thread, never inside the call that sent it. It
// also reads the parts of a reply that the game acts on into plain values, refusing what does
// not fit.
//
// The requests are built by static functions that answer nothing when the request's guard
// fails or a member is missing: nothing is sent then. The guards here are the protocol's own
// (an account for the game requests, a recipient, a message type the server knows); when to
// send and what a reply means are the social part's (ServerCommunicator), which owns one of
// these.
//
// The address comes from the server settings (ServerEndpoints: host, port and scheme). With
// "https" the transport checks the server's certificate and host name; the client never answers
// an authentication challenge: a server that asks for one gets no reply and the call fails.
// Nothing of a request (ids, tokens, e-mail addresses, the save) is ever written to the log.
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
#include "foundation/XmlRpcCodec.h"

namespace boutique {

class XmlRpcClient;

class GameServerClient {
public:
    // This game's code on the maker's servers.
    static constexpr const char* kGameCode = "KV";
    static constexpr const char* kGameMethod = "fashionQuorConnect";
    static constexpr const char* kAccountMethod = "quorConnect";
    static constexpr const char* kDeviceTokenMethod = "addDeviceToken";
    static constexpr const char* kServerTimeMethod = "getServerTime";
    // A call the server has not answered within this many seconds fails, and what waited for
    // it goes on: a server that took the call and went quiet must not hold the next save (nor
    // the player's visit) for minutes.
    static constexpr double kRequestTimeoutSeconds = 30;

    // What the request header is made of, as the owner knows it now. A value it cannot answer is
    // left empty; the header is then not built and the request not sent.
    struct HeaderValues {
        std::string udid;      // the device id the server knows this installation by; may be ""
        std::string deviceId;  // the persistent device identifier of this installation
        std::string gamecenterId;
        std::string storeName;
        std::int64_t playerLevel = 0;
        std::string hardwareId;  // the hashed hardware address, 40 hexadecimal digits
        std::string version;     // the game's build version
        std::string ifa;         // the advertising identifier; never known on the desktop
        std::string pushToken;   // the remote-notification token as hexadecimal text
    };

    // The account values the account requests carry.
    struct AccountValues {
        std::string udid;
        std::string username;  // the stored account name; "" when there is no account
        std::string email;
        std::string facebookName;
        std::string facebookId;
        std::string gamecenterId;
        Array newFacebookFriendsIds;
        Array newGameCenterFriendsIds;
        std::string ifa;
    };

    // --- The header ---------------------------------------------------------------------------
    // The header of every game request: nothing when the device id, the hardware id or the
    // version is missing. "udid" falls back to nothing; "newUdid" to the stored device id.
    static std::optional<Dictionary> requestHeader(const HeaderValues& values);
    // The reduced header of the restore request.
    static std::optional<Dictionary> restoreHeader(const HeaderValues& values);

    // --- Game requests ("fashionQuorConnect": header, flags, data) ----------------------------
    // Each needs a header and an account; nothing when a guard fails.
    // `askPending` NO leaves the pending messages on the server for a later request.
    static std::optional<XmlRpcCall> startFirstCommunication(
        const std::optional<Dictionary>& header, const std::string& account, bool featuredDue,
        const std::vector<std::int64_t>& confirmed, bool askPending = true);
    static std::optional<XmlRpcCall> sendSaveGameRcvGiftsMessages(
        const std::optional<Dictionary>& header, const std::string& account,
        const std::optional<Data>& save, const std::optional<Data>& avatar, bool inNeighborStore,
        bool exiting, bool askPending = true);
    static std::optional<XmlRpcCall> requestSaveFromUser(const std::optional<Dictionary>& header,
                                                         const std::string& account,
                                                         const std::string& udid);
    static std::optional<XmlRpcCall> fetchRestoreSavegame(
        const std::optional<Dictionary>& restoreHeader, const std::string& account);
    // Types 1 to 8 only; the recipient must not be empty.
    static std::optional<XmlRpcCall> sendFashionMessage(const std::optional<Dictionary>& header,
                                                        const std::string& account,
                                                        std::int64_t value, int type,
                                                        const std::string& recipient);
    static std::optional<XmlRpcCall> sendGiftConfirmation(
        const std::optional<Dictionary>& header, const std::string& account,
        const std::vector<std::int64_t>& confirmed);
    static std::optional<XmlRpcCall> getMessages(const std::optional<Dictionary>& header,
                                                 const std::string& account,
                                                 const std::string& udid);
    static std::optional<XmlRpcCall> sendMessage(const std::optional<Dictionary>& header,
                                                 const std::string& account,
                                                 const std::string& text, int type,
                                                 const std::string& udid);
    static std::optional<XmlRpcCall> removeMessage(const std::optional<Dictionary>& header,
                                                   const std::string& account,
                                                   std::int64_t messageId);
    static std::optional<XmlRpcCall> requestAvatar(const std::optional<Dictionary>& header,
                                                   const std::string& account,
                                                   const std::string& udid);
    // Other games' statistics: no account needed.
    static std::optional<XmlRpcCall> requestGameStatData(const std::optional<Dictionary>& header);

    // --- Account requests ("quorConnect": data, flags) ----------------------------------------
    // The password member always goes out empty: no part of the game keeps a password.
    static std::optional<XmlRpcCall> registerUser(const AccountValues& account,
                                                  const std::string& name);
    static std::optional<XmlRpcCall> updateUser(const AccountValues& account, bool withFriends);
    static XmlRpcCall login(const AccountValues& account);
    static std::optional<XmlRpcCall> removeFriend(const AccountValues& account,
                                                  const std::string& name);
    static std::optional<XmlRpcCall> addFriend(const AccountValues& account,
                                               const std::string& name);
    static XmlRpcCall checkOtherInstalls(const AccountValues& account);
    // "addDeviceToken": nothing while no token is known.
    static std::optional<XmlRpcCall> sendDeviceToken(const std::string& pushToken);
    static XmlRpcCall getServerTime();

    // --- Reading replies ----------------------------------------------------------------------
    // Whether a reply's flag is set: its value read as an integer is 1.
    static bool flagSet(const Value& reply, std::string_view flag);
    // The server time of a reply: a finite number of seconds since 1970 within the years the
    // game can hold, else nothing.
    static std::optional<double> serverTimeOf(const Value& data);
    struct Avatar {
        std::string udid;
        Data picture;
    };
    // The picture of a "userAvatar" struct; nothing when the struct, its id or its bytes are
    // of the wrong kind.
    static std::optional<Avatar> avatarOf(const Value& data);
    // The object number of each installed game's code (256 × first character + second);
    // codes shorter than two characters, and anything that is no text, are passed over.
    static std::vector<int> otherInstallsOf(const Value& data);
    // The statistics of each game by its code: dictionaries as sent, text read as JSON;
    // anything else is passed over.
    static Dictionary gameStatsOf(const Value& data);
    // A message another player sent, as a "pendingGifts" record carries it. The type is the
    // number as sent, whether or not the game knows such a message; a value that is missing or
    // no number is 0; the sender's texts are "" when they are no text.
    struct PendingMessage {
        std::int64_t type = 0;
        std::int64_t value = 0;
        std::int64_t serverId = 0;
        std::string udid;      // the sender's device id
        std::string username;  // the sender's account name
        Value record;          // the record as received, for the inbox
    };
    struct PendingMessages {
        bool listed = false;  // "pendingGifts" is a list
        std::vector<PendingMessage> messages;
        std::size_t notMessages = 0;  // records that are no struct or have no integer type
        std::size_t withoutId = 0;    // messages without an integer server id
        std::size_t left = 0;         // records after the first `limit` messages, not read
    };
    // The first `limit` messages of a reply's "pendingGifts", in order; what follows them is
    // counted, not read.
    static PendingMessages pendingMessagesOf(const Value& data, std::size_t limit);

    // --- Sending ------------------------------------------------------------------------------
    // Each call sent gets an id of its own (never 0), which its result or failure carries, so
    // that the owner can tie an answer to the request it answers.
    using RequestId = std::uint64_t;
    // The result of a call, or why it has none (fault, failure, time-out, refused challenge).
    using ReplyHandler =
        std::function<void(RequestId id, const std::string& method, const Value& result)>;
    using FailureHandler =
        std::function<void(RequestId id, const std::string& method, const std::string& why)>;

    // Without a transport the shared one is used.
    GameServerClient(ReplyHandler onReply, FailureHandler onFailure,
                     std::shared_ptr<Transport> transport = nullptr);
    // Calls still in flight are dropped: their handlers never run.
    ~GameServerClient();
    GameServerClient(const GameServerClient&) = delete;
    GameServerClient& operator=(const GameServerClient&) = delete;

    // Sends a built call and answers its id; 0 (and nothing sent) when there is none.
    RequestId send(const std::optional<XmlRpcCall>& call);
    std::size_t pendingCount() const;
    // The server's address in force: "scheme://host:port/".
    static std::string serverUrl();

private:
    ReplyHandler onReply_;
    FailureHandler onFailure_;
    std::shared_ptr<Transport> transport_;
    std::unique_ptr<XmlRpcClient> client_;
    RequestId nextId_ = 1;
    std::shared_ptr<GameServerClient*> self_ = std::make_shared<GameServerClient*>(this);
};

}  // namespace boutique
