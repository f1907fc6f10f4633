// The reply handler: every reply of the social server, whatever it answers, runs through the
// same steps in a fixed order; the pending messages other players sent are applied once and
// confirmed; every failure is tied to the request that failed.

#include "game/social/ServerCommunicator.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <unordered_set>

#include "engine/FileUtils.h"
#include "foundation/Clock.h"
#include "foundation/Compression.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "game/play/SaveStamp.h"
#include "game/play/TutorialManager.h"
#include "game/social/Friend.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"

namespace boutique {

namespace {

std::weak_ptr<SavegameRestorerState> gRestorer;
std::function<void()> gSaveTaskEnder;

UserDefaults& repliesDefaults() {
    return UserDefaults::standard();
}

int restorerState() {
    if (auto restorer = gRestorer.lock()) return restorer->state();
    static bool said = false;
    if (!said) {
        log("Social replies: there is no save-game restorer yet; it counts as ended");
        said = true;
    }
    return 10;
}

std::optional<int> statusOf(const Value& value) {
    if (!value.isInteger()) return std::nullopt;
    return static_cast<int>(std::clamp<std::int64_t>(value.asInt(), INT32_MIN, INT32_MAX));
}

std::string textOf(const Value& value) {
    return value.isString() ? value.asString() : std::string();
}

std::string lowerCased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return lowerCased(a) == lowerCased(b);
}

void post(const char* name, std::shared_ptr<void> object = nullptr) {
    NotificationCenter::defaultCenter().postNotificationName(name, std::move(object));
}

// The bought stores' unlocked floors, in order, as the store simulation has them.
template <class Visit>
void forEachOpenFloor(GameState& state, Visit visit) {
    for (const auto& store : state.stores) {
        if (!store || !store->isBought()) continue;
        for (const auto& floor : store->levelFloors()) {
            auto level = std::dynamic_pointer_cast<Level>(floor);
            if (!level || !level->isUnlocked()) continue;
            if (visit(*store, *level)) return;
        }
    }
}

// Applies a neighbour's help to the machine with this key: the first machine that takes the
// social point; a store whose machine refuses hands on to the next store.
std::optional<int> applyHelp(GameState& state, std::int64_t key) {
    std::optional<int> merch;
    const StoreObject* refused = nullptr;
    forEachOpenFloor(state, [&](const StoreObject& store, Level& level) {
        if (&store == refused) return false;
        auto machine = std::dynamic_pointer_cast<Machine>(
            level.contents().getItemWithPK(static_cast<std::int32_t>(key)));
        if (!machine) return false;
        if (machine->applySocialPoint()) {
            merch = machine->merchId();
            return true;
        }
        refused = &store;
        return false;
    });
    return merch;
}

bool applyLike(GameState& state, std::int64_t key) {
    bool applied = false;
    forEachOpenFloor(state, [&](const StoreObject&, Level& level) {
        auto item = level.contents().getItemWithPK(static_cast<std::int32_t>(key));
        if (!item) return false;
        item->likeReceived();
        applied = true;
        return true;
    });
    return applied;
}

// Takes every id of `gone` out of `ids`, in one pass.
void eraseAll(std::vector<std::int64_t>& ids, const std::vector<std::int64_t>& gone) {
    if (gone.empty() || ids.empty()) return;
    const std::unordered_set<std::int64_t> drop(gone.begin(), gone.end());
    std::erase_if(ids, [&drop](std::int64_t id) { return drop.count(id) != 0; });
}

// A member of a reply that is there but of another kind than the protocol's: said in one line.
void refuseMember(const std::string& what, const char* kind) {
    log("Social server reply: " + what + " refused: it is no " + kind);
}

// Marks of one batch.
struct Marks {
    bool helpApplied = false;
    bool helpRequested = false;
    bool likeApplied = false;
    bool friendRequestRecorded = false;
    bool approvalReceived = false;
    bool invitationRequested = false;
    bool invitationReceived = false;
};

// What the messages of one batch change, as the kinds below apply them one by one.
struct Batch {
    ServerCommunicator& client;
    SocialState& social;
    GameState& state;
    Array& inbox;  // the records that go to the inbox
    double time = 0;
    std::int64_t seconds = 0;
    std::int64_t gems = 0;
    Marks marks;
};

using Message = GameServerClient::PendingMessage;

// The inbox copy of a message: its record as received, changed where the kind says so.
Value inboxCopy(const Message& message) {
    return message.record;
}

void applyGemGift(Batch& batch, const Message& message) {
    // A gift is one gem, whatever number the message carries.
    if (message.value <= 0) return;
    ++batch.gems;
    Value copy = inboxCopy(message);
    copy.set("giftValue", Value(1));
    batch.inbox.push_back(std::move(copy));
}

void applyHelpGiven(Batch& batch, const Message& message) {
    const std::optional<int> merch = applyHelp(batch.state, message.value);
    if (!merch) return;
    Value copy = inboxCopy(message);
    if (*merch != 0) copy.set("merchId", Value(*merch));
    batch.inbox.push_back(std::move(copy));
    batch.marks.helpApplied = true;
}

void applyHelpRequest(Batch& batch, const Message& message) {
    if (message.udid.empty()) return;
    Dictionary requests = batch.social.requestsForHelp().value_or(Dictionary{});
    requests[message.udid] = message.value;
    batch.social.setRequestsForHelp(std::move(requests));
    Dictionary times = batch.social.friendsAskedForHelpTime().value_or(Dictionary{});
    times[message.udid] = batch.time;
    batch.social.setFriendsAskedForHelpTime(std::move(times));
    batch.inbox.push_back(inboxCopy(message));
    batch.marks.helpRequested = true;
}

void applyLikeMessage(Batch& batch, const Message& message) {
    if (!applyLike(batch.state, message.value)) return;
    batch.inbox.push_back(inboxCopy(message));
    batch.marks.likeApplied = true;
}

void applyFriendRequest(Batch& batch, const Message& message) {
    if (message.username.empty()) return;
    Dictionary sent = batch.social.friendRequestsSent().value_or(Dictionary{});
    auto mine = std::find_if(sent.begin(), sent.end(), [&](const auto& entry) {
        return sameIgnoringCase(entry.first, message.username) &&
               entry.second["status"].isNumber() &&
               entry.second["status"].asInt() == kFriendRequestPending;
    });
    if (mine != sent.end()) {
        // Both asked: approved at once, without a notice.
        batch.client.sendFashionMessageWithTypeToUser(0, kSocialFriendApproval, message.username);
        Value entry = mine->second;
        entry.set("status", Value(static_cast<int>(kFriendRequestApproved)));
        entry.set("serverId", Value(message.serverId));
        mine->second = std::move(entry);
        batch.social.setFriendRequestsSent(std::move(sent));
        return;
    }
    Dictionary received = batch.social.friendRequestsReceived().value_or(Dictionary{});
    received[message.username] = Dictionary{{"receivedTime", batch.seconds},
                                            {"status", static_cast<int>(kFriendRequestPending)},
                                            {"serverId", message.serverId}};
    batch.social.setFriendRequestsReceived(std::move(received));
    batch.marks.friendRequestRecorded = true;
}

void applyFriendApproval(Batch& batch, const Message& message) {
    Dictionary sent = batch.social.friendRequestsSent().value_or(Dictionary{});
    auto mine = sent.find(lowerCased(message.username));
    if (mine != sent.end() && mine->second.isDictionary()) {
        Value entry = mine->second;
        entry.set("status", Value(static_cast<int>(kFriendRequestApproved)));
        entry.set("serverId", Value(message.serverId));
        mine->second = std::move(entry);
        batch.social.setFriendRequestsSent(std::move(sent));
    }
    batch.inbox.push_back(message.record);
    batch.marks.approvalReceived = true;
}

void applyInvitationRequest(Batch& batch, const Message& message) {
    if (message.udid.empty()) return;
    Dictionary received = batch.social.receivedRequestsForInvitation().value_or(Dictionary{});
    Value& mine = received[message.udid];
    if (!mine.isDictionary()) mine = Value(Dictionary{});
    mine.set(std::to_string(message.value), Value(batch.seconds));
    batch.social.setReceivedRequestsForInvitation(std::move(received));
    batch.inbox.push_back(inboxCopy(message));
    batch.marks.invitationRequested = true;
}

void applyInvitationSent(Batch& batch, const Message& message) {
    batch.state.receivedInvitationWithId(static_cast<int>(message.value));
    std::optional<Dictionary> asked = batch.social.sentRequestsForInvitation();
    if (asked) {
        auto mine = asked->find(message.udid);
        if (mine != asked->end() && mine->second.isDictionary()) {
            mine->second.erase(std::to_string(message.value));
            if (mine->second.size() == 0) asked->erase(mine);
        }
        batch.social.setSentRequestsForInvitation(std::move(asked));
    }
    batch.inbox.push_back(inboxCopy(message));
    batch.marks.invitationReceived = true;
}

void applyGuestBookNotice(Batch& batch, const Message&) {
    batch.social.setNewGuestBookMsg(true);
    if (auto hud = HudLayer::existing()) hud->marks().showExclamationMarkSocial();
}

// The kinds of message other players send, one row each. Gem gifts, help and likes change the
// player state, and their ids are kept in it; every other kind changes the user defaults only,
// and its id is kept there. Kinds whose value names an item, a machine or an invitation take
// 32-bit values only. A message of a kind not listed is confirmed without effect.
struct MessageKind {
    int type;
    bool keptInTheSave;
    bool valueIsAnId;
    void (*apply)(Batch&, const Message&);
};

constexpr MessageKind kMessageKinds[] = {
    {kSocialGemGift, true, false, applyGemGift},
    {kSocialHelpGiven, true, true, applyHelpGiven},
    {kSocialHelpRequest, false, true, applyHelpRequest},
    {kSocialLike, true, true, applyLikeMessage},
    {kSocialFriendRequest, false, false, applyFriendRequest},
    {kSocialFriendApproval, false, false, applyFriendApproval},
    {kSocialInvitationRequest, false, true, applyInvitationRequest},
    {kSocialInvitationSent, false, true, applyInvitationSent},
    {kSocialGuestBookNotice, false, false, applyGuestBookNotice},
};

const MessageKind* messageKind(std::int64_t type) {
    for (const MessageKind& kind : kMessageKinds) {
        if (kind.type == type) return &kind;
    }
    return nullptr;
}

}  // namespace

void ServerCommunicator::setSavegameRestorer(std::weak_ptr<SavegameRestorerState> restorer) {
    gRestorer = std::move(restorer);
}

void ServerCommunicator::setSaveTaskEnder(std::function<void()> ender) {
    gSaveTaskEnder = std::move(ender);
}

// ---------------------------------------------------------------------------------------------
// Requests in flight

ServerCommunicator::RequestId ServerCommunicator::send(const std::optional<XmlRpcCall>& call,
                                                       SentRequest request) {
    const RequestId id = client_.send(call);
    // When this call is the only one in flight, nothing remembered can still be answered (calls
    // to a server that moved are dropped unanswered): their confirmations may go out again.
    // A save dropped so is given up: the one that waits for its answer goes (after this call
    // is noted).
    bool saveDropped = false;
    if (id != 0 && client_.pendingCount() == 1) {
        sent_.clear();
        confirmationsInFlight_.clear();
        saveDropped = saveInFlight_ != 0;
        saveInFlight_ = 0;
    }
    if (id != 0) {
        request.serial = ++sentCount_;
        sent_.emplace(id, std::move(request));
    }
    if (saveDropped) sendWaitingSave();
    return id;
}

ServerCommunicator::SentRequest ServerCommunicator::settle(RequestId id) {
    SentRequest request;
    auto found = sent_.find(id);
    if (found != sent_.end()) {
        request = std::move(found->second);
        sent_.erase(found);
    }
    // Whatever the request was, the ids it carried are no longer on their way.
    eraseAll(confirmationsInFlight_, request.confirmed);
    if (gSaveTaskEnder) gSaveTaskEnder();
    return request;
}

// ---------------------------------------------------------------------------------------------
// Replies

void ServerCommunicator::requestDidReceiveResponse(const std::string& method, const Value& reply) {
    handleReply(0, method, reply);
}

void ServerCommunicator::say(const std::string& line) {
    if (saidLastReply_.count(line) == 0 && saidThisReply_.count(line) == 0) log(line);
    saidThisReply_.insert(line);
}

void ServerCommunicator::handleReply(RequestId id, const std::string& method, const Value& reply) {
    const SentRequest request = settle(id);
    if (request.kind == RequestKind::SaveUpload) saveAnswered(request, reply.isDictionary());
    // The game has made its last save: whatever else the server says (messages, neighbours)
    // would change a game no save keeps any more. It stays on the server for the next start.
    if (ending_) return;
    saidLastReply_ = std::move(saidThisReply_);
    saidThisReply_.clear();
    serverKeptConfirmed_ = 0;
    bool batchRead = false;
    if (!reply.isDictionary()) {
        log("Social server reply to " + method + " refused: not a struct");
        tellMessageAnswered(request, -1);
        return;
    }
    // The server has the confirmations this request carried: they are done.
    eraseAll(confirmedGiftsArray_, request.confirmed);
    noteConfirmationsTaken(request);
    if (!request.confirmed.empty()) {
        say("Social server took the confirmation of " + std::to_string(request.confirmed.size()) +
            " messages");
    }

    const Value& data = reply["data"];
    const Value& confirm = reply["confirm"];
    // A member of another kind is passed over as a missing one would be, but said.
    if (!reply["flags"].isDictionary()) {
        log("Social server reply to " + method +
            (reply.contains("flags") ? ": its flags are no struct" : ": it has no flags") +
            "; nothing in it is handled");
    }
    if (reply.contains("data") && !data.isDictionary()) refuseMember("data", "struct");
    if (reply.contains("confirm") && !confirm.isDictionary()) refuseMember("confirm", "struct");
    auto flag = [&reply](std::string_view name) { return GameServerClient::flagSet(reply, name); };
    bool reload = false;

    if (flag("returnServerTime")) {
        const std::optional<double> serverTime = GameServerClient::serverTimeOf(data);
        auto waiting = timeSceneDelegate_.lock();
        if (!serverTime) {
            // Only the time is refused: whatever else the reply brings is handled as usual.
            log("Social server time refused: not a time");
            // The waiting scene cannot go on with a time it never got: it offers to try again.
            if (waiting) waiting->errorWithServerTimeRequest();
        } else {
            timeOffset_ = *serverTime - Clock::now();
            if (waiting) {
                waiting->continueLoading();
                return;
            }
        }
    }
    if (flag("returnUpdateUDIDStatus")) {
        const std::string newUdid = textOf(data["newUDID"]);
        if (!newUdid.empty()) state_.setUdid(newUdid);
    }
    if (flag("returnNeighbors")) {
        receiveNeighbors(data);
        reload = true;
    }
    if (flag("returnOtherSaveGame")) {
        receiveNeighborSave(request, data);
    } else if (request.kind == RequestKind::NeighborSave && reply["flags"].isDictionary()) {
        // The server answered the visit without the store: it keeps no save of that neighbour.
        neighborSaveMissing(request);
    }
    if (flag("returnAvatar")) {
        if (auto avatar = GameServerClient::avatarOf(data)) {
            saveAvatarForUser(avatar->picture, avatar->udid);
        } else {
            log("Neighbour picture refused: the reply holds no picture record");
        }
    }
    if (flag("returnPendingGifts")) {
        if (TutorialManager::sharedTutorialManager().isInTutorial() ||
            !GameLayer::getDidFinishGameLayerLoad() || !GameState::loaded()) {
            // Left whole on the server, unconfirmed, for a later reply.
        } else {
            receivePendingGifts(request, data);
            batchRead = data["pendingGifts"].isArray();
        }
    }
    if (flag("returnFeatured")) {
        receiveFeatured(data);
        reload = true;
    }
    receiveAccountResults(request, reply);
    if (flag("returnSocialRating")) {
        const Value& rating = data["socialRating"];
        if (rating.isInteger()) {
            state_.setSocialRating(rating.asInt());
        } else if (data.contains("socialRating")) {
            refuseMember("\"socialRating\"", "integer");
        }
    }
    if (flag("confirmGift")) receiveMessageResults(request, reply);
    tellMessageAnswered(request,
                        flag("confirmGift") ? statusOf(data["giftStatus"]).value_or(1) : 0);
    if (flag("checkOtherInstalls")) {
        if (data.contains("otherInstalls") && !data["otherInstalls"].isArray())
            refuseMember("\"otherInstalls\"", "list");
        for (int game : GameServerClient::otherInstallsOf(data)) {
            Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kOtherGameInstalled,
                                                                   game, 1);
        }
    }
    if (flag("returnMessages")) {
        const Value& messages = data["messages"];
        if (data.contains("messages") && !messages.isArray()) refuseMember("\"messages\"", "list");
        post("serverCommunicatorMessagesReceived",
             std::make_shared<Value>(messages.isArray() ? messages : Value(Array{})));
    }
    if (flag("returnRemoveMessageStatus")) {
        const int status = statusOf(confirm["removeMessageStatus"]).value_or(1);
        log(status == 0 ? "Message remove successful" : "Message remove failed");
        post("serverCommunicatorMessageRemoved", std::make_shared<Value>(status));
    }
    if (flag("returnSendMessageStatus")) {
        const int status = statusOf(confirm["sendMessageStatus"]).value_or(1);
        post("serverCommunicatorMessageSent", std::make_shared<Value>(status));
    }
    if (flag("returnRestoreSavegame")) {
        const Value& save = data["restoreSavegame"];
        if (request.kind != RequestKind::Restore && id != 0) {
            log("Restored save dropped: it answers no restore this game asked for");
        } else if (save.isData() && !save.asData().empty()) {
            post("kSavegameEventSavegameReceived", std::make_shared<Value>(save));
        } else {
            post("kSavegameEventSavegameFailed", weak_from_this().lock());
        }
    }
    if (flag("returnGameStatsData")) {
        if (data.contains("gameStatsData") && !data["gameStatsData"].isDictionary())
            refuseMember("\"gameStatsData\"", "struct");
        processGameStatsData(data);
    }

    paceConfirmations(batchRead);
    confirmHandledMessages();
    if (reload) {
        if (auto current = delegate()) current->reloadMenu();
    }
    if (replyListener_) replyListener_(method, reply);
}

void ServerCommunicator::tellMessageAnswered(const SentRequest& request, int status) {
    if (request.kind != RequestKind::Message) return;
    if (request.answered) request.answered(status);
    if (auto menu = delegate())
        menu->messageAnswered(request.messageType, request.recipient, status);
}

void ServerCommunicator::handleFailure(RequestId id, const std::string& method,
                                       const std::string&) {
    const SentRequest request = settle(id);
    if (request.kind == RequestKind::SaveUpload) saveAnswered(request, false);
    if (ending_) return;
    tellMessageAnswered(request, -1);
    if (request.kind == RequestKind::ServerTime) {
        if (auto waiting = timeSceneDelegate_.lock()) {
            waiting->errorWithServerTimeRequest();
            return;
        }
    }
    if (request.kind == RequestKind::Restore && restorerState() == 4) {
        post("kSavegameEventSavegameFailed", weak_from_this().lock());
    }
    // The restorer waits for the log-in's answer: one that never reaches the server is a
    // failed log-in, not a reason to keep the player waiting.
    if (request.kind == RequestKind::Login) {
        post("kSavegameEventQuorloginFailed", weak_from_this().lock());
    }
    (void)method;
}

// ---------------------------------------------------------------------------------------------
// Neighbours

void ServerCommunicator::receiveNeighbors(const Value& data) {
    if (!data["neighbors"].isArray()) {
        log("Neighbour list refused: it is no list");
        return;
    }
    Array neighbors;
    Dictionary names;
    for (const Value& neighbor : data["neighbors"].asArray()) {
        if (!neighbor.isDictionary()) continue;
        // Pictures are asked for when a screen shows the neighbour (showAvatars).
        const Friend record = Friend::friendFromDict(neighbor);
        neighbors.push_back(neighbor);
        names[record.username()] = record.udid();
    }
    const std::size_t before = state_.friendsArray().value_or(Array{}).size();
    if (neighbors.size() > before) {
        Quests::updateQuestProgressWithActionObjectAndQuantity(
            Quests::kNewNeighbors, -1, static_cast<int>(neighbors.size() - before));
    }
    state_.setFriendsArray(std::move(neighbors));
    state_.setFriendsNamesDict(std::move(names));
    shouldReceiveFromServer_ = false;
}

void ServerCommunicator::receiveFeatured(const Value& data) {
    const Value& players = data["featuredPlayers"];
    if (!players.isArray()) {
        log("Featured players refused: they are no list");
        return;
    }
    const Array& featured = players.asArray();
    state_.setFeaturedUsers(featured);
    repliesDefaults().setIntegerForKey(timeInSeconds(), SocialState::kTimeForFeaturedKey);
}

void ServerCommunicator::receiveNeighborSave(const SentRequest& request, const Value& data) {
    // A reply names no owner: it is the store of the neighbour its request asked for, and is
    // opened only while that neighbour is still the one the player is waiting for.
    if (request.kind != RequestKind::NeighborSave || request.neighbor != loadedUserUDID_) {
        log("Neighbour store dropped: it answers a visit the player no longer waits for");
        return;
    }
    const Value& save = data["otherSaveGame"];
    std::optional<Data> archive;
    if (save.isData() && !save.asData().empty()) {
        archive = Compression::gzipInflate(save.asData(), GameScene::kMaxNeighborSaveBytes);
    }
    if (!archive || archive->empty()) {
        log("Neighbour store refused: its save could not be inflated");
        visitFailed("Your neighbor's store could not be opened. Please try again later.");
        return;
    }
    openNeighborStore(*archive);
}

void ServerCommunicator::neighborSaveMissing(const SentRequest& request) {
    if (request.neighbor != loadedUserUDID_) return;  // a visit the player gave up
    log("Neighbour store not found: the server keeps no save of " + request.neighbor);
    const bool named = !loadedUserName_.empty();
    const std::string message =
        named ? loadedUserName_ + "'s store could not be found: " + loadedUserName_ +
                    " has no saved store yet. Please try again later."
              : "Your neighbor's store could not be found: your neighbor has no saved store "
                "yet. Please try again later.";
    visitFailed(message);
}

void ServerCommunicator::visitFailed(const std::string& message) {
    if (auto hud = HudLayer::existing()) hud->hideActivityView();
    // The community pop-up asked for the visit and is still in front: the HUD's notices wait
    // behind it, so it says why itself. Closed meanwhile, nothing hides the HUD's.
    if (auto menu = delegate()) {
        menu->neighborSaveFailed(message);
    } else if (auto hud = HudLayer::existing()) {
        hud->displayNotificationWithTitleAndMessage("Visit", message);
    }
}

void ServerCommunicator::openNeighborStore(const Data& archive) {
    // One visit at a time: a store that comes while another neighbour's is open is dropped.
    if (GameScene::isNeighbor()) return;
    if (auto menu = delegate()) menu->exitMenu();
    GameScene::switchToNeighborLayerAllowGifts(archive, allowGifts_);
}

std::optional<Data> ServerCommunicator::zunoSaveGame() {
    // Looked up like every resource, so a downloaded copy takes the bundled one's place.
    const std::filesystem::path path = FileUtils::fullPathFromRelativePath(kZunoSaveFile);
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) {
        log(std::string("The tutorial neighbour's store is missing: ") + kZunoSaveFile);
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, ec) > GameScene::kMaxNeighborSaveBytes || ec) {
        log(std::string("The tutorial neighbour's store is refused: ") + kZunoSaveFile +
            " is larger than any save");
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    Data bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (!in && !in.eof()) {
        log(std::string("The tutorial neighbour's store could not be read: ") + kZunoSaveFile);
        return std::nullopt;
    }
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// Account and message results

void ServerCommunicator::receiveAccountResults(const SentRequest& request, const Value& reply) {
    const Value& data = reply["data"];
    auto flag = [&reply](std::string_view name) { return GameServerClient::flagSet(reply, name); };
    if (flag("registerResponse")) {
        const int status = statusOf(data["registerStatus"]).value_or(-1);
        if (status == 0) {
            const std::string name = textOf(data["registeredUsername"]);
            if (!name.empty()) state_.setUsername(name);
        } else if (status == 1) {
            log("register failed, user already exist.");
        } else if (status == 2) {
            log("register failed, bad request data.");
        }
        if (auto menu = delegate()) menu->registerCompleteWithStatus(status);
    }
    if (flag("updateResponse")) {
        const int status = statusOf(data["updateStatus"]).value_or(-1);
        if (status == 0) {
            log("update success.");
            // Only the ids this update carried reached the server; ids that came since, or that
            // stayed home because of the neighbour limit, wait for the next update.
            auto without = [](std::optional<Array> stored, const Array& sent) {
                Array kept;
                for (const Value& id : stored.value_or(Array{})) {
                    if (std::find(sent.begin(), sent.end(), id) == sent.end()) kept.push_back(id);
                }
                return kept;
            };
            state_.setNewFacebookFriendsIds(
                without(state_.newFacebookFriendsIds(), request.facebookIds));
            state_.setNewGameCenterFriendsIds(
                without(state_.newGameCenterFriendsIds(), request.gameCenterIds));
        } else if (status == 1) {
            log("update failed, user doesn't exist.");
            state_.setUsername("");
        }
        if (auto menu = delegate()) menu->updateCompleteWithStatus(status);
    }
    if (flag("loginResponse")) {
        const int status = statusOf(data["loginStatus"]).value_or(-1);
        if (status == 0) {
            state_.setUsername(textOf(data["loginUsername"]));
            post("kSavegameEventQuorloginSuccess", weak_from_this().lock());
        } else if (status == 1 || status == 2) {
            state_.setUsername("");
            log(status == 1 ? "login failed, no existing user."
                            : "login failed, bad request data.");
            post("kSavegameEventQuorloginFailed", weak_from_this().lock());
        }
        if (auto menu = delegate()) menu->loginCompleteWithStatus(status);
    }
    if (flag("removeFriendResponse")) {
        const int status = statusOf(data["removeFriendStatus"]).value_or(-1);
        switch (status) {
            case 0:
                log("remove friend successful.");
                break;
            case 1:
                log("remove friend failed, no existing user.");
                break;
            case 2:
                log("remove friend failed, bad request data.");
                break;
            case 3:
                log("User doesn't exist.");
                state_.setUsername("");
                break;
            default:
                break;
        }
        if (auto menu = delegate()) menu->removeFriendCompleteWithStatus(status);
    }
}

void ServerCommunicator::receiveMessageResults(const SentRequest& request, const Value& reply) {
    const Value& data = reply["data"];
    const int status = statusOf(data["giftStatus"]).value_or(-1);
    const Value& typeValue = data["gift"]["giftType"];
    // A type beyond 32 bits is none, never cut down to another.
    const int type =
        typeValue.isInteger() && typeValue.asInt() >= INT32_MIN && typeValue.asInt() <= INT32_MAX
            ? static_cast<int>(typeValue.asInt())
            : 0;
    // The client records a sent friend request itself, whether or not a menu is open.
    if (type == kSocialFriendRequest && status == 0 && request.kind == RequestKind::Message &&
        request.messageType == kSocialFriendRequest && !request.recipient.empty()) {
        const std::string key = lowerCased(request.recipient);
        Dictionary sent = state_.friendRequestsSent().value_or(Dictionary{});
        const Value old = Value(sent)[key];
        const std::int64_t count = old["requestCount"].isNumber() ? old["requestCount"].asInt() : 0;
        sent[key] = Dictionary{{"lastRequest", timeInSeconds()},
                               {"status", static_cast<int>(kFriendRequestPending)},
                               {"requestCount", count + 1}};
        state_.setFriendRequestsSent(std::move(sent));
    }
    auto menu = delegate();
    if (!menu) return;
    if (type == kSocialFriendApproval) menu->friendRequestApproveSent();
    if (type == kSocialFriendRequest) menu->friendRequestSentWithStatus(status);
}

// ---------------------------------------------------------------------------------------------
// Confirmations

void ServerCommunicator::noteConfirmationsTaken(const SentRequest& request) {
    for (std::int64_t id : request.confirmed) {
        // The first time counts: the server has had it since.
        if (confirmationTaken_.try_emplace(id, request.serial).second) {
            confirmationTakenOrder_.push_back(id);
        }
    }
    // Two batches' worth is all a reply can bring back.
    while (confirmationTakenOrder_.size() > 2 * kMessagesPerReply) {
        confirmationTaken_.erase(confirmationTakenOrder_.front());
        confirmationTakenOrder_.pop_front();
    }
}

bool ServerCommunicator::confirmationTakenBy(std::int64_t id, std::uint64_t serial) const {
    auto found = confirmationTaken_.find(id);
    // A server may answer a request's messages before it reads the confirmation the same
    // request carries: only a confirmation taken with an earlier request counts.
    return found != confirmationTaken_.end() && found->second < serial;
}

bool ServerCommunicator::confirmationsPaused() const {
    return Clock::now() < pausedUntil_;
}

void ServerCommunicator::paceConfirmations(bool batchRead) {
    if (serverKeptConfirmed_ > 0) {
        if (confirmationPause_ == 0) {
            log("Social server keeps returning " + std::to_string(serverKeptConfirmed_) +
                " messages whose confirmation it took; they are confirmed again after a pause "
                "that grows while it does so");
            confirmationPause_ = kConfirmationPause;
        } else {
            confirmationPause_ = std::min(2 * confirmationPause_, kConfirmationPauseLimit);
        }
        pausedUntil_ = Clock::now() + confirmationPause_;
        RunLoop::main().cancel(confirmationTimer_);
        std::weak_ptr<ServerCommunicator> weak = weak_from_this();
        confirmationTimer_ = RunLoop::main().callAfter(confirmationPause_, [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->confirmationTimer_ = 0;
            self->confirmHandledMessages();
        });
    } else if (batchRead && confirmationPause_ > 0) {
        log("Social server let the confirmed messages go; confirmations go out at once again");
        confirmationPause_ = 0;
        pausedUntil_ = 0;
        RunLoop::main().cancel(confirmationTimer_);
        confirmationTimer_ = 0;
    }
}

void ServerCommunicator::confirmHandledMessages() {
    if (confirmationsPaused()) return;
    std::vector<std::int64_t> due;
    const std::unordered_set<std::int64_t> onTheirWay(confirmationsInFlight_.begin(),
                                                      confirmationsInFlight_.end());
    for (std::int64_t id : confirmedGiftsArray_) {
        if (onTheirWay.count(id) == 0) due.push_back(id);
    }
    if (due.empty()) return;
    SentRequest request;
    request.confirmed = due;
    if (send(GameServerClient::sendGiftConfirmation(createHeader(), state_.username(), due),
             std::move(request)) != 0) {
        confirmationsInFlight_.insert(confirmationsInFlight_.end(), due.begin(), due.end());
    }
}

// ---------------------------------------------------------------------------------------------
// The pending-message batch

void ServerCommunicator::receivePendingGifts(const SentRequest& request, const Value& data) {
    const GameServerClient::PendingMessages read =
        GameServerClient::pendingMessagesOf(data, kMessagesPerReply);
    if (!read.listed) {
        if (data.contains("pendingGifts")) refuseMember("\"pendingGifts\"", "list");
        return;
    }
    auto state = GameState::loaded();
    giftsArray_.clear();
    Batch batch{*this, state_, *state, giftsArray_, time(), timeInSeconds(), 0, Marks{}};

    // Every id applied before, wherever it is kept, looked up in one step per record.
    std::vector<std::int64_t> appliedInDefaults = state_.appliedServerIds();
    std::unordered_set<std::int64_t> applied(appliedInDefaults.begin(), appliedInDefaults.end());
    applied.insert(state->appliedServerIds().begin(), state->appliedServerIds().end());
    const std::size_t appliedInDefaultsBefore = appliedInDefaults.size();
    std::unordered_set<std::int64_t> confirming(confirmedGiftsArray_.begin(),
                                                confirmedGiftsArray_.end());
    // The ids of this batch whose effect the player state keeps, applied now or before.
    std::vector<std::int64_t> keptInState;
    std::size_t beyondIds = 0, unknownKinds = 0, keptByTheServer = 0;

    for (const Message& message : read.messages) {
        const std::int64_t id = message.serverId;
        if (confirmationTakenBy(id, request.serial)) ++keptByTheServer;
        if (confirming.insert(id).second) confirmedGiftsArray_.push_back(id);
        const MessageKind* kind = messageKind(message.type);
        if (kind && kind->keptInTheSave) keptInState.push_back(id);
        // Delivered again (its confirmation was lost): confirmed once more, applied once only.
        if (!applied.insert(id).second) continue;
        if (!kind) {
            // Confirmed, so the server drops it, and nothing else.
            ++unknownKinds;
            continue;
        }
        if (kind->valueIsAnId && message.value != static_cast<std::int32_t>(message.value)) {
            // Confirmed, so the server drops it, but never cut down to another id.
            ++beyondIds;
            continue;
        }
        // The id is kept where the message's effect is: both are written together below.
        if (kind->keptInTheSave) {
            state->recordAppliedServerId(id);
        } else {
            appliedInDefaults.push_back(id);
        }
        kind->apply(batch, message);
    }
    const std::size_t notMessages = read.notMessages, withoutId = read.withoutId, left = read.left;
    const std::int64_t gems = batch.gems;
    const Marks& marks = batch.marks;
    serverKeptConfirmed_ = keptByTheServer;

    if (notMessages > 0) {
        say("Social messages refused: " + std::to_string(notMessages) +
            " of the pending ones are no message records");
    }
    if (withoutId > 0) {
        say("Social messages skipped: " + std::to_string(withoutId) +
            " have no server id to confirm them by");
    }
    if (beyondIds > 0) {
        say("Social messages refused: " + std::to_string(beyondIds) +
            " name an item or invitation beyond 32 bits");
    }
    if (unknownKinds > 0) {
        say("Social messages refused: " + std::to_string(unknownKinds) +
            " are of a kind this game does not know");
    }
    if (left > 0) {
        say("Social messages: " + std::to_string(kMessagesPerReply) + " handled, " +
            std::to_string(left) + " more records wait on the server for the next reply");
    }

    // The ids kept in the user defaults stay bounded (the oldest go first).
    const bool defaultsChanged = appliedInDefaults.size() > appliedInDefaultsBefore;
    if (defaultsChanged) state_.setAppliedServerIds(std::move(appliedInDefaults));
    const bool stateChanged =
        gems >= 1 || marks.helpApplied || marks.likeApplied || marks.invitationReceived;

    // The history: newest first, one like per sender and batch, at most kHistoryLimit entries.
    Array history = state_.receivedGiftsHistory().value_or(Array{});
    std::set<std::string> likers;
    for (const Value& record : giftsArray_) {
        if (record["giftType"].asInt() == kSocialLike &&
            !likers.insert(textOf(record["udid"])).second) {
            continue;
        }
        while (history.size() >= SocialState::kHistoryLimit) history.pop_back();
        history.insert(history.begin(), record);
    }
    state_.setReceivedGiftsHistory(std::move(history));

    if (gems >= 1) {
        state->rewardGems(static_cast<int>(std::min<std::int64_t>(gems, INT32_MAX)));
    }
    const bool inboxNews = gems >= 1 || marks.helpApplied || marks.helpRequested ||
                           marks.likeApplied || marks.invitationRequested ||
                           marks.invitationReceived;
    if (inboxNews || marks.friendRequestRecorded || marks.approvalReceived) {
        state_.setHasNewInboxItems(true);
    }

    // The batch reaches the disk before anything can confirm it (the confirmation goes out once
    // the reply is handled; a screen told of the batch below might send a request that carries
    // it): the player state with its gifts and their ids in one write (the save writes the
    // user defaults after it), or the user defaults alone with the other messages and theirs.
    // A kill before a write finds each message either applied and recorded, or neither and
    // still on the server.
    bool defaultsWritten = false;
    if (stateChanged || (stateUnsaved_ && !keptInState.empty())) {
        if (saveStamp::saveWith(*state, SaveRange::second(Clock::now()))) {
            stateUnsaved_ = false;
            defaultsWritten = true;
        } else {
            stateUnsaved_ = true;
            log("Social messages applied but not saved; they are confirmed once a save succeeds");
            eraseAll(confirmedGiftsArray_, keptInState);
        }
    }
    if (!defaultsWritten && (defaultsChanged || stateChanged)) repliesDefaults().synchronize();

    auto menu = delegate();
    auto hud = HudLayer::existing();
    if (inboxNews) {
        SoundEngine::playGemSocialGift();
        if (menu) {
            menu->reloadMenu();
        } else if (hud) {
            hud->marks().showExclamationMarkSocial();
        }
    }
    if (marks.friendRequestRecorded) {
        if (menu) {
            menu->friendRequestsReceived();
        } else if (hud) {
            hud->marks().showExclamationMarkSocial();
        }
    }
    if (marks.approvalReceived) {
        if (menu) {
            menu->friendRequestsApproved();
        } else {
            shouldReceiveFromServer_ = true;
            if (hud) hud->marks().showExclamationMarkSocial();
        }
    }
}

}  // namespace boutique
