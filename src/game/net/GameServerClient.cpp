/*
 * Builds the social server's XML-RPC calls from plain values, reads the parts of replies the game
 * acts on, and sends calls through one XmlRpcClient. Game requests go under one method with the
 * parameters header, flags and data; account requests go under another with data, then flags. Each
 * builder answers nothing when its guard fails, and send() turns that nothing into id 0 with no
 * traffic. Replies come back through a callback that holds only a weak pointer to this object, so
 * a client that has been destroyed is never called.
 */
#include "game/net/GameServerClient.h"

#include <cmath>

#include "foundation/DateSpan.h"
#include "foundation/Json.h"
#include "foundation/Log.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/XmlRpcClient.h"

namespace boutique {

namespace {

// Keeps the order of the ids; an empty vector gives an empty list, which still goes out as the
// member's value.
Array listOf(const std::vector<std::int64_t>& ids) {
    Array list;
    list.reserve(ids.size());
    for (std::int64_t id : ids) list.emplace_back(id);
    return list;
}

// The parameter order is header, flags, data, and the server reads them by position; the flags
// tell it which parts of data to act on.
XmlRpcCall gameCall(const Dictionary& header, Dictionary flags, Dictionary data) {
    return XmlRpcCall{GameServerClient::kGameMethod,
                      Array{Value(header), Value(std::move(flags)), Value(std::move(data))}};
}

// Account calls put data before flags, the reverse of game calls, so swapping the builders would
// send misplaced parameters.
XmlRpcCall accountCall(Dictionary data, Dictionary flags) {
    return XmlRpcCall{GameServerClient::kAccountMethod,
                      Array{Value(std::move(data)), Value(std::move(flags))}};
}

// The optional members every header may end with.
void addOptionalMembers(Dictionary& header, const GameServerClient::HeaderValues& values) {
    // Each member is added only when its value is known, so an unknown advertising id or push
    // token is left out rather than sent as "". The device struct always says debug false.
    if (!values.ifa.empty()) header["ifa"] = values.ifa;
    if (!values.pushToken.empty()) {
        header["device"] = Dictionary{{"token", values.pushToken}, {"debug", false}};
    }
}

// The game requests need both a built header and a non-empty account name; requestGameStatData
// checks only the header.
bool gameGuard(const std::optional<Dictionary>& header, const std::string& account) {
    return header && !account.empty();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The header

std::optional<Dictionary> GameServerClient::requestHeader(const HeaderValues& values) {
    // The stored device id wins, and the server-known udid is used only when that is empty. For
    // example, deviceId "" and udid "abc" give newUdid "abc"; if both are empty, no header is
    // built.
    const std::string newUdid = values.deviceId.empty() ? values.udid : values.deviceId;
    if (newUdid.empty() || values.hardwareId.empty() || values.version.empty()) {
        return std::nullopt;
    }
    // "udid" goes out as given, even when empty, while "newUdid" carries the fallback;
    // "playerAlias" is always empty.
    Dictionary header{{"udid", values.udid},
                      {"newUdid", newUdid},
                      {"gamecenterId", values.gamecenterId},
                      {"storeName", values.storeName},
                      {"playerLevel", values.playerLevel},
                      {"playerAlias", ""},
                      {"macid", values.hardwareId},
                      {"version", values.version}};
    addOptionalMembers(header, values);
    return header;
}

// Only the hardware id is required here, so a restore can still be asked for when the device ids
// are unknown.
std::optional<Dictionary> GameServerClient::restoreHeader(const HeaderValues& values) {
    if (values.hardwareId.empty()) return std::nullopt;
    Dictionary header{
        {"udid", values.udid}, {"gamecenterId", values.gamecenterId}, {"macid", values.hardwareId}};
    addOptionalMembers(header, values);
    return header;
}

// ---------------------------------------------------------------------------------------------
// Game requests

std::optional<XmlRpcCall> GameServerClient::startFirstCommunication(
    const std::optional<Dictionary>& header, const std::string& account, bool featuredDue,
    const std::vector<std::int64_t>& confirmed, bool askPending) {
    // The confirmed ids travel in the same call with rcvGiftConfirm set, so the confirmation rides
    // on the first contact.
    if (!gameGuard(header, account)) return std::nullopt;
    return gameCall(*header,
                    {{"reqPendingGifts", askPending},
                     {"reqNeighbors", true},
                     {"reqFeaturedPlayers", featuredDue},
                     {"rcvGiftConfirm", true}},
                    {{"giftConfirm", listOf(confirmed)}});
}

std::optional<XmlRpcCall> GameServerClient::sendSaveGameRcvGiftsMessages(
    const std::optional<Dictionary>& header, const std::string& account,
    const std::optional<Data>& save, const std::optional<Data>& avatar, bool inNeighborStore,
    bool exiting, bool askPending) {
    // When there is no save, "saveGame" is sent as "" with sendSaveGame false, keeping the data
    // struct's shape fixed.
    if (!gameGuard(header, account)) return std::nullopt;
    // The picture travels only with a save.
    Value avatarValue = save && avatar ? Value(*avatar) : Value("");
    // Pending gifts are asked for only outside the neighbour's store and not while exiting. New
    // messages are asked for unless exiting. The social rating is always asked for.
    return gameCall(*header,
                    {{"sendSaveGame", save.has_value()},
                     {"reqPendingGifts", askPending && !inNeighborStore && !exiting},
                     {"reqNewMessages", !exiting},
                     {"reqSocialRating", true}},
                    {{"saveGame", save ? Value(*save) : Value("")}, {"avatar", avatarValue}});
}

std::optional<XmlRpcCall> GameServerClient::requestSaveFromUser(
    const std::optional<Dictionary>& header, const std::string& account, const std::string& udid) {
    // Besides the usual guard, the other player's udid must be non-empty.
    if (!gameGuard(header, account) || udid.empty()) return std::nullopt;
    return gameCall(*header, {{"reqOtherSaveGame", true}}, {{"otherSaveGame", udid}});
}

std::optional<XmlRpcCall> GameServerClient::fetchRestoreSavegame(
    const std::optional<Dictionary>& restoreHeader, const std::string& account) {
    if (!gameGuard(restoreHeader, account)) return std::nullopt;
    // The account name goes out in the data as "username", so this restore needs the restore
    // header and a known account.
    return gameCall(*restoreHeader, {{"reqRestoreSavegame", true}}, {{"username", account}});
}

std::optional<XmlRpcCall> GameServerClient::sendFashionMessage(
    const std::optional<Dictionary>& header, const std::string& account, std::int64_t value,
    int type, const std::string& recipient) {
    // The type must lie in 1 to 8 and the recipient must be named; for example, type 0 or 9 builds
    // nothing.
    if (!gameGuard(header, account) || type < 1 || type > 8 || recipient.empty()) {
        return std::nullopt;
    }
    Dictionary message{{"userId", recipient}, {"giftType", type}, {"giftValue", value}};
    // The gift is wrapped in a list of one under "sendGift", the same name as its flag.
    return gameCall(*header, {{"sendGift", true}}, {{"sendGift", Array{Value(message)}}});
}

std::optional<XmlRpcCall> GameServerClient::sendGiftConfirmation(
    const std::optional<Dictionary>& header, const std::string& account,
    const std::vector<std::int64_t>& confirmed) {
    if (!gameGuard(header, account)) return std::nullopt;
    // The same list shape as in startFirstCommunication, sent on its own.
    return gameCall(*header, {{"rcvGiftConfirm", true}}, {{"giftConfirm", listOf(confirmed)}});
}

std::optional<XmlRpcCall> GameServerClient::getMessages(const std::optional<Dictionary>& header,
                                                        const std::string& account,
                                                        const std::string& udid) {
    if (!gameGuard(header, account) || udid.empty()) return std::nullopt;
    // The udid goes in the data, and an empty one builds nothing.
    return gameCall(*header, {{"getMessages", true}}, {{"udid", udid}});
}

std::optional<XmlRpcCall> GameServerClient::sendMessage(const std::optional<Dictionary>& header,
                                                        const std::string& account,
                                                        const std::string& text, int type,
                                                        const std::string& udid) {
    if (!gameGuard(header, account) || udid.empty()) return std::nullopt;
    // The message is wrapped in a list of one under "message", with the recipient's udid, its type
    // number and its text.
    Dictionary entry{{"udid", udid}, {"msgType", type}, {"body", text}};
    return gameCall(*header, {{"sendMessage", true}}, {{"message", Array{Value(entry)}}});
}

std::optional<XmlRpcCall> GameServerClient::removeMessage(const std::optional<Dictionary>& header,
                                                          const std::string& account,
                                                          std::int64_t messageId) {
    if (!gameGuard(header, account)) return std::nullopt;
    return gameCall(*header, {{"removeMessage", true}}, {{"messageId", messageId}});
}

std::optional<XmlRpcCall> GameServerClient::requestAvatar(const std::optional<Dictionary>& header,
                                                          const std::string& account,
                                                          const std::string& udid) {
    if (!gameGuard(header, account)) return std::nullopt;
    // The udid is not checked here, so the call goes out with whatever id is given.
    return gameCall(*header, {{"reqUserAvatar", true}}, {{"reqAvatar", udid}});
}

std::optional<XmlRpcCall> GameServerClient::requestGameStatData(
    const std::optional<Dictionary>& header) {
    if (!header) return std::nullopt;
    // The data struct is empty; the flag alone asks for the statistics.
    return gameCall(*header, {{"reqGameStatsData", true}}, {});
}

// ---------------------------------------------------------------------------------------------
// Account requests

std::optional<XmlRpcCall> GameServerClient::registerUser(const AccountValues& account,
                                                         const std::string& name) {
    // Only the chosen name is checked; udid, e-mail and social ids go out as they stand, even when
    // empty.
    if (name.empty()) return std::nullopt;
    return accountCall({{"udid", account.udid},
                        {"username", name},
                        {"password", ""},
                        {"email", account.email},
                        {"facebookId", account.facebookId},
                        {"gamecenterId", account.gamecenterId},
                        {"name", account.facebookName}},
                       {{"registerUser", true}});
}

std::optional<XmlRpcCall> GameServerClient::updateUser(const AccountValues& account,
                                                       bool withFriends) {
    // Needs an existing account, so an installation that never registered sends nothing.
    if (account.username.empty()) return std::nullopt;
    Dictionary data{{"username", account.username},     {"password", ""},
                    {"email", account.email},           {"name", account.facebookName},
                    {"facebookId", account.facebookId}, {"gamecenterId", account.gamecenterId}};
    // Friend lists go out only when asked for and non-empty, so an update without new friends does
    // not send empty lists.
    if (withFriends) {
        if (!account.newFacebookFriendsIds.empty()) {
            data["facebookFriendsIds"] = account.newFacebookFriendsIds;
        }
        if (!account.newGameCenterFriendsIds.empty()) {
            data["gamecenterFriendsIds"] = account.newGameCenterFriendsIds;
        }
    }
    return accountCall(std::move(data), {{"updateUser", true}});
}

// Login is always built, because it is how an installation with no stored account is found by its
// device and social ids.
XmlRpcCall GameServerClient::login(const AccountValues& account) {
    Dictionary data{{"udid", account.udid},
                    {"facebookId", account.facebookId},
                    {"gamecenterId", account.gamecenterId}};
    // The advertising id is added only when known.
    if (!account.ifa.empty()) data["ifa"] = account.ifa;
    return accountCall(std::move(data), {{"login", true}});
}

std::optional<XmlRpcCall> GameServerClient::removeFriend(const AccountValues& account,
                                                         const std::string& name) {
    if (account.username.empty() || name.empty()) return std::nullopt;
    return accountCall({{"udid", account.udid}, {"friendUsername", name}},
                       {{"removeFriend", true}});
}

std::optional<XmlRpcCall> GameServerClient::addFriend(const AccountValues& account,
                                                      const std::string& name) {
    if (account.username.empty() || name.empty()) return std::nullopt;
    return accountCall({{"udid", account.udid}, {"friendUsername", name}}, {{"addFriend", true}});
}

XmlRpcCall GameServerClient::checkOtherInstalls(const AccountValues& account) {
    // Sends the udid with this game's code; the reply lists the codes of the maker's other games
    // on the device.
    return accountCall({{"udid", account.udid}, {"game", kGameCode}},
                       {{"checkOtherInstalls", true}});
}

std::optional<XmlRpcCall> GameServerClient::sendDeviceToken(const std::string& pushToken) {
    if (pushToken.empty()) return std::nullopt;
    // Unlike the other calls, this one has a single struct parameter holding the device struct and
    // the game code.
    Dictionary parameter{{"device", Dictionary{{"token", pushToken}, {"debug", false}}},
                         {"game", kGameCode}};
    return XmlRpcCall{kDeviceTokenMethod, Array{Value(std::move(parameter))}};
}

XmlRpcCall GameServerClient::getServerTime() {
    // This call takes no parameters.
    return XmlRpcCall{kServerTimeMethod, {}};
}

// ---------------------------------------------------------------------------------------------
// Reading replies

bool GameServerClient::flagSet(const Value& reply, std::string_view flag) {
    // The flag is looked up under the reply's "flags"; a missing flag or text such as "1" counts
    // as not set.
    const Value& value = reply["flags"][flag];
    return value.isNumber() && value.asInt() == 1;
}

std::optional<double> GameServerClient::serverTimeOf(const Value& data) {
    const Value& time = data["serverTime"];
    // Integers and reals are both taken; anything else, such as text, gives nothing.
    if (!(time.isInteger() || time.isReal())) return std::nullopt;
    const double seconds = time.asDouble();
    // Rejects NaN, infinity, negative values and times past the last second DateSpan can hold, so
    // a bad reply cannot put an impossible date in the game.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > double(DateSpan::kLastSecond))
        return std::nullopt;
    return seconds;
}

std::optional<GameServerClient::Avatar> GameServerClient::avatarOf(const Value& data) {
    const Value& record = data["userAvatar"];
    const Value& udid = record["udid"];
    const Value& picture = record["avatar"];
    // Without a non-empty udid there is no one to file the picture under.
    if (!udid.isString() || udid.asString().empty()) return std::nullopt;
    // An empty picture may come as empty bytes or as an empty string.
    if (picture.isData()) return Avatar{udid.asString(), picture.asData()};
    // An empty string becomes an avatar with no bytes; a non-empty string is refused.
    if (picture.isString() && picture.asString().empty()) return Avatar{udid.asString(), {}};
    return std::nullopt;
}

std::vector<int> GameServerClient::otherInstallsOf(const Value& data) {
    std::vector<int> numbers;
    for (const Value& code : data["otherInstalls"].asArray()) {
        if (!code.isString()) continue;
        const std::string& text = code.asString();
        // A code is two letters; a shorter one has no second letter to read.
        if (text.size() < 2) continue;
        // Each character is read as unsigned, so bytes above 127 do not go negative. For example,
        // "AB" gives 256 × 65 + 66 = 16706; characters after the second are ignored.
        numbers.push_back(256 * static_cast<unsigned char>(text[0]) +
                          static_cast<unsigned char>(text[1]));
    }
    return numbers;
}

Dictionary GameServerClient::gameStatsOf(const Value& data) {
    Dictionary stats;
    // Entries keep their codes; those whose value is neither a struct nor text, or whose text is
    // not a JSON object, are dropped.
    for (const auto& [code, value] : data["gameStatsData"].asDictionary()) {
        if (value.isDictionary()) {
            stats[code] = value;
        } else if (value.isString()) {
            std::optional<Value> parsed = Json::parse(value.asString());
            if (parsed && parsed->isDictionary()) stats[code] = std::move(*parsed);
        }
    }
    return stats;
}

GameServerClient::PendingMessages GameServerClient::pendingMessagesOf(const Value& data,
                                                                      std::size_t limit) {
    PendingMessages read;
    const Value& records = data["pendingGifts"];
    // A missing or non-list "pendingGifts" leaves listed false, which tells the caller the reply
    // held no list. An empty list gives listed true with nothing read.
    if (!records.isArray()) return read;
    read.listed = true;
    const Array& all = records.asArray();
    for (std::size_t at = 0; at < all.size(); ++at) {
        const Value& record = all[at];
        const Value& type = record["giftType"];
        // Bad records are counted, not read, and they do not use up the limit.
        if (!record.isDictionary() || !type.isInteger()) {
            ++read.notMessages;
            continue;
        }
        const Value& serverId = record["serverID"];
        if (!serverId.isInteger()) {
            ++read.withoutId;
            continue;
        }
        // The limit is checked only when a further valid record is met, so invalid records before
        // it are still counted. `left` counts every record from here on, valid or not. For
        // example, with limit 2 and four valid records, the loop stops at index 2 and left is 4 −
        // 2 = 2.
        if (read.messages.size() == limit) {
            read.left = all.size() - at;
            break;
        }
        const Value& value = record["giftValue"];
        const Value& udid = record["udid"];
        const Value& username = record["username"];
        // A value that is not a number becomes 0, and sender texts that are not strings become "";
        // the whole record is kept for the inbox.
        read.messages.push_back(
            PendingMessage{type.asInt(), value.isNumber() ? value.asInt() : 0, serverId.asInt(),
                           udid.isString() ? udid.asString() : std::string(),
                           username.isString() ? username.asString() : std::string(), record});
    }
    return read;
}

// ---------------------------------------------------------------------------------------------
// Sending

GameServerClient::GameServerClient(ReplyHandler onReply, FailureHandler onFailure,
                                   std::shared_ptr<Transport> transport)
    : onReply_(std::move(onReply)),
      onFailure_(std::move(onFailure)),
      transport_(std::move(transport)) {}

// Destroying the client also destroys the XmlRpcClient and self_. The weak pointers held by calls
// still in flight then expire, and their handlers return without doing anything.
GameServerClient::~GameServerClient() = default;

std::string GameServerClient::serverUrl() {
    return ServerEndpoints::get().url(ServerEndpoints::Server::Social);
}

std::size_t GameServerClient::pendingCount() const {
    // Answers 0 before any call has been sent, since no XmlRpcClient exists until then.
    return client_ ? client_->pendingCount() : 0;
}

GameServerClient::RequestId GameServerClient::send(const std::optional<XmlRpcCall>& call) {
    // A builder's nothing ends here: no id is taken, and 0 tells the caller nothing was sent.
    if (!call) return 0;
    // Ids start at 1 and only go up, so 0 never names a real call.
    const RequestId id = nextId_++;
    // The settings may move the server between calls (a host given on the command line).
    const std::string url = serverUrl();
    // The client is made on first use and made again whenever the address has changed since the
    // last call; each new client gets the request time-out.
    if (!client_ || client_->url() != url) {
        if (client_ && client_->pendingCount() > 0) {
            // Calls in flight keep their client until it is dropped with this one.
            log("Social server moved; calls in flight to the old address are dropped");
        }
        // Replacing the client destroys the old one, and with it any calls still pending there.
        client_ = std::make_unique<XmlRpcClient>(url, transport_);
        client_->setTimeout(kRequestTimeoutSeconds);
    }
    std::weak_ptr<GameServerClient*> self = self_;
    client_->call(
        call->method, call->params, [self, id, method = call->method](const XmlRpcReply& reply) {
            // The weak pointer fails once this client has been destroyed, so a late reply never
            // touches freed memory.
            auto alive = self.lock();
            if (!alive) return;
            GameServerClient& me = **alive;
            if (reply.succeeded()) {
                if (me.onReply_) me.onReply_(id, method, reply.result);
            } else if (me.onFailure_) {
                // A fault is reported as "fault " followed by its code, for example "fault 4";
                // other failures pass on the transport's message.
                me.onFailure_(
                    id, method,
                    reply.isFault() ? "fault " + std::to_string(reply.faultCode) : reply.message);
            }
        });
    return id;
}

}  // namespace boutique
