/*
 * Keeps one shared client for the social game server, builds request headers and account values
 * from the stored social state and the device ids, and sends each server call with a SentRequest
 * record so its reply or failure can be matched later. Save uploads go one at a time: the newest
 * waiting save replaces an older one, and finishSendingSave pumps the network until the newest is
 * answered or time runs out. Neighbour pictures are filtered and queued, with at most
 * kAvatarsAtOnce in flight. The client callbacks move that queue on after every reply or failure,
 * and the pictures are kept in the caches folder with bounded timestamps. The file also holds the
 * cross-promotion statistics, the game clock and the tutorial neighbour.
 */
#include "game/social/ServerCommunicator.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerReach.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "game/kit/AppStatus.h"
#include "game/play/GameScene.h"
#include "game/play/Quests.h"
#include "platform/BundleInfo.h"

namespace boutique {

namespace {

// The instance handed out by get(). It lives until purge() resets it, though callers that still
// hold a pointer keep theirs alive.
std::shared_ptr<ServerCommunicator> gShared;

// A neighbour's picture is a small JPEG; anything larger is no picture of ours.
constexpr std::size_t kMaxAvatarBytes = 2u << 20;

// All stored timestamps the communicator reads or writes go through the standard user defaults.
UserDefaults& communicatorDefaults() {
    return UserDefaults::standard();
}

std::int64_t nowSeconds() {
    return ServerCommunicator::timeInSeconds();
}

// Returns nullopt for an empty path, a path that is not a regular file, or a file that cannot be
// opened; the error_code form keeps filesystem errors from throwing. Otherwise it returns the
// whole file read as binary.
std::optional<Data> readFile(const std::filesystem::path& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return Data(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Life

std::shared_ptr<ServerCommunicator> ServerCommunicator::get() {
    // Callers must expect null here: no client is made or handed out while a backup is being
    // resolved.
    if (AppStatus::current().backupResolving) return nullptr;
    if (!gShared) {
        gShared = std::make_shared<ServerCommunicator>(socialDeviceIds());
        // init() runs after make_shared and not in the constructor, because weak_from_this()
        // yields an empty pointer until a shared_ptr owns the object, and the observers it
        // registers need a live weak pointer.
        gShared->init();
    }
    return gShared;
}

SocialState& ServerCommunicator::sharedState() {
    // It holds nothing of its own (the user defaults hold the state), so it may be handed out
    // before any client is made, and outlives them all.
    static SocialState shared;
    return shared;
}

// A later get() builds a fresh instance; the restorer and the task ender are cleared with it so
// that nothing set for the old instance outlives it.
void ServerCommunicator::purge() {
    gShared.reset();
    setSavegameRestorer({});
    setSaveTaskEnder(nullptr);
}

ServerCommunicator::ServerCommunicator(SocialDeviceIds ids, std::shared_ptr<Transport> transport)
    : deviceIds_(std::move(ids)),
      client_(
          [this](GameServerClient::RequestId id, const std::string& method, const Value& reply) {
              // handleReply may drop the last owner (through purge(), for example), so the weak
              // pointer is taken first and avatarAnswered runs only if the object still exists.
              // Because this runs after every reply and every failure, a finished picture request
              // frees its place whatever the outcome.
              const std::weak_ptr<ServerCommunicator> alive = weak_from_this();
              handleReply(id, method, reply);
              if (!alive.expired()) avatarAnswered(id);
          },
          [this](GameServerClient::RequestId id, const std::string& method,
                 const std::string& why) {
              const std::weak_ptr<ServerCommunicator> alive = weak_from_this();
              handleFailure(id, method, why);
              if (!alive.expired()) avatarAnswered(id);
          },
          std::move(transport)) {}

ServerCommunicator::~ServerCommunicator() = default;

void ServerCommunicator::init() {
    // A stored udid is kept across launches; the device id only seeds it when none is stored yet.
    state_.boundStoredState();
    if (state_.udid().empty()) state_.setUdid(deviceIds_.deviceId);
    auto& center = NotificationCenter::defaultCenter();
    // Each observer holds only a weak pointer, so the notification center never keeps the
    // communicator alive, and a handler that fires after it is gone simply returns.
    std::weak_ptr<ServerCommunicator> weak = weak_from_this();
    center.addObserver(weak, "SwitchedToGameScene", [weak](const Notification& note) {
        auto self = weak.lock();
        if (!self) return;
        // On a scene switch, statistics are requested only on the first run and only once a quor
        // id exists; coming back to the foreground always asks.
        if (note.userInfo["kUserInfoKeyApplicationFirstRun"].asBool() &&
            self->state().isQuorIdDefined()) {
            self->requestGameStatData();
        }
    });
    center.addObserver(weak, "ApplicationWillEnterForeground", [weak](const Notification&) {
        if (auto self = weak.lock()) self->requestGameStatData();
    });
    // Any save written holds the messages applied into the live state: those whose own save
    // failed are confirmed when they come again, with no save of their own.
    center.addObserver(weak, GameStateBase::kSavedNotification, [weak](const Notification&) {
        if (auto self = weak.lock()) self->stateUnsaved_ = false;
    });
}

// Gives an empty string when no game state is loaded or the profile has no store name.
std::string ServerCommunicator::storeName() {
    auto state = GameState::loaded();
    return state && state->profile.boutiqueName ? *state->profile.boutiqueName : "";
}

// Gives level 0 when no game state is loaded.
int ServerCommunicator::playerLevel() {
    auto state = GameState::loaded();
    return state ? state->playerLevel() : 0;
}

// ---------------------------------------------------------------------------------------------
// Requests

GameServerClient::HeaderValues ServerCommunicator::headerValues() const {
    // Rebuilt for every request, so a changed udid, push token or level is used in the very next
    // header.
    GameServerClient::HeaderValues values;
    values.udid = state_.udid();
    values.deviceId = deviceIds_.deviceId;
    values.gamecenterId = state_.gamecenterId();
    values.storeName = storeName();
    values.playerLevel = playerLevel();
    values.hardwareId = deviceIds_.hardwareId;
    values.version = BundleInfo::string(BundleInfo::kBundleVersion);
    values.ifa = ifa();
    values.pushToken = pushNotificationToken_;
    return values;
}

std::optional<Dictionary> ServerCommunicator::createHeader() const {
    return GameServerClient::requestHeader(headerValues());
}

GameServerClient::AccountValues ServerCommunicator::accountValues() const {
    GameServerClient::AccountValues values;
    values.udid = state_.udid();
    values.username = state_.username();
    values.email = state_.email();
    values.facebookName = state_.facebookName();
    values.facebookId = state_.facebookId();
    values.gamecenterId = state_.gamecenterId();
    values.newFacebookFriendsIds = state_.newFacebookFriendsIds().value_or(Array{});
    values.newGameCenterFriendsIds = state_.newGameCenterFriendsIds().value_or(Array{});
    values.ifa = ifa();
    return values;
}

// Strictly greater: with a stored time of 1000 and a period P, a call at 1000 + P is not yet due,
// and a call one second later is.
bool ServerCommunicator::featuredPlayersDue(std::int64_t now) {
    return now - communicatorDefaults().integerForKey(SocialState::kTimeForFeaturedKey) >
           kFeaturedPlayersPeriod;
}

// An id with no numeric stamp is always due. Unlike the featured-players check, this one uses >=,
// so a picture stamped exactly one period ago is due again.
bool ServerCommunicator::avatarDue(const std::string& udid, std::int64_t now) {
    const Value stamps(communicatorDefaults().dictionaryForKey(SocialState::kAvatarTimestampsKey));
    const Value& stamp = stamps[udid];
    if (!stamp.isNumber()) return true;
    return now - stamp.asInt() >= kAvatarPeriod;
}

void ServerCommunicator::startFirstCommunication() {
    // Nothing is sent without an account name.
    if (state_.username().empty()) return;
    // While a server that keeps confirmed messages is paced, neither its messages nor their
    // confirmation go with this request: the paced confirmation carries them.
    const bool paused = confirmationsPaused();
    SentRequest request;
    if (!paused) request.confirmed = confirmedGiftsArray_;
    if (send(GameServerClient::startFirstCommunication(createHeader(), state_.username(),
                                                       featuredPlayersDue(nowSeconds()),
                                                       request.confirmed, !paused),
             request) != 0) {
        // The confirmed messages count as in flight only if send returned a real request id; while
        // confirmations are paused, request.confirmed is empty and nothing is added.
        confirmationsInFlight_.insert(confirmationsInFlight_.end(), request.confirmed.begin(),
                                      request.confirmed.end());
    }
}

void ServerCommunicator::sendSaveGameRcvGiftsMessages(const std::optional<Data>& save,
                                                      std::int64_t stamp, bool askForMessages) {
    if (state_.username().empty()) return;
    // The player's own picture is read only for calls that carry a save.
    std::optional<Data> avatar;
    if (save) avatar = readFile(Paths::documentPath(kAvatarFile));
    // Messages are not asked for while the game is exiting or when the caller declines them.
    std::optional<XmlRpcCall> call = GameServerClient::sendSaveGameRcvGiftsMessages(
        createHeader(), state_.username(), save, avatar, GameScene::isNeighbor(),
        exiting_ || !askForMessages, !confirmationsPaused());
    // Calls without a save, or calls that could not be built, go straight through send and skip
    // the one-at-a-time queue.
    if (!save || !call) {
        send(call);
        return;
    }
    // Recorded before queueing, so finishSendingSave always checks for the newest save, even one
    // still waiting.
    newestSaveStamp_ = stamp;
    // Two uploads on their way together may reach the server in either order, and the older
    // one would then stay there: a save goes only once the one before it is answered, and the
    // newest takes the place of one that waits.
    saveWaiting_ = WaitingSave{std::move(call), stamp};
    sendWaitingSave();
}

void ServerCommunicator::sendWaitingSave() {
    // saveInFlight_ holds the id of the upload on its way, and 0 means none. A waiting save leaves
    // only when that slot is free.
    if (saveInFlight_ != 0 || !saveWaiting_) return;
    WaitingSave waiting = std::move(*saveWaiting_);
    saveWaiting_.reset();
    SentRequest request = SentRequest::of(RequestKind::SaveUpload);
    request.saveStamp = waiting.stamp;
    saveInFlight_ = send(waiting.call, std::move(request));
}

bool ServerCommunicator::saveReachedServer(std::int64_t stamp) const {
    const std::string name = state_.username();
    const std::optional<SocialState::UploadedSave> kept = state_.uploadedSave();
    // True only when the recorded upload belongs to the current account and is at least as new.
    // With a kept stamp of 500, asking about 480 gives true and asking about 520 gives false; an
    // empty account name always gives false.
    return !name.empty() && kept && kept->username == name && kept->stamp >= stamp;
}

void ServerCommunicator::saveAnswered(const SentRequest& request, bool taken) {
    // The slot is freed on refusal as well as on success, so the next waiting save can still go.
    saveInFlight_ = 0;
    // The record is written only when this stamp is newer than the kept one, so a late answer for
    // an older save never lowers it.
    if (taken && !saveReachedServer(request.saveStamp)) {
        state_.setUploadedSave(SocialState::UploadedSave{state_.username(), request.saveStamp});
        // Written now: a game killed later would otherwise send the same save once more.
        communicatorDefaults().synchronize();
    }
    sendWaitingSave();
}

bool ServerCommunicator::finishSendingSave(double seconds, const EndWaitWatch& watch) {
    // A save still counted on its way though the client holds no call any more (dropped with a
    // server that moved) is answered by nothing: the one that waits goes now.
    if (saveInFlight_ != 0 && client_.pendingCount() == 0) {
        // The save is treated as answered and its slot freed, so the waiting save is not stuck
        // behind a request that will never reply.
        saveInFlight_ = 0;
        sendWaitingSave();
    }
    // With nothing on its way, the result is just whether the newest save already reached the
    // server.
    if (!sendingSave()) return saveReachedServer(newestSaveStamp_);
    // The one who waits tells of the wait when it can (the runner names the key that stops
    // it); the line is the game's own otherwise.
    if (watch.begins) {
        watch.begins(seconds);
    } else {
        log(stringWithFormat(
            "Sending the save to the social server before the game ends (%g s at most)", seconds));
    }
    // Kept alive while the network hands out what came in.
    const std::shared_ptr<ServerCommunicator> self = shared_from_this();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool stopped = false;
    ending_ = true;
    // The game is stopping: what becomes of the save is told below, and no server that goes away
    // meanwhile is told of as one the game plays on without.
    ServerReach::setEnding(true);
    // For example, with seconds = 3 the loop polls about every 5 ms for at most three seconds,
    // ending early when the save is answered or stopNow asks it to.
    while (sendingSave() && std::chrono::steady_clock::now() < deadline) {
        if (watch.stopNow && watch.stopNow()) {
            stopped = true;
            break;
        }
        RunLoop::main().pollNetwork();
        if (sendingSave()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Both ending flags are cleared on every way out of the loop before the result is logged.
    ending_ = false;
    ServerReach::setEnding(false);
    // The log lines are chosen in this order: reached, stopped by the caller, still unanswered at
    // the deadline, or answered but not taken.
    const bool reached = saveReachedServer(newestSaveStamp_);
    if (reached) {
        log("The save reached the social server");
    } else if (stopped) {
        log("Stopped without waiting for the social server; the save is sent at the next start");
    } else if (sendingSave()) {
        log(
            stringWithFormat("The social server did not answer the save within %g s; it is sent "
                             "at the next start",
                             seconds));
    } else {
        log("The social server could not take the save; it is sent at the next start");
    }
    return reached;
}

void ServerCommunicator::requestSaveFromUserWithUsername(const std::string& udid,
                                                         const std::string& name) {
    if (udid == kZunoUdid) {
        // The tutorial neighbour lives among the game's resources, not on the server: its store
        // opens from there, a moment later, as a reply would.
        loadedUserName_ = name;
        loadedUserUDID_ = udid;
        std::weak_ptr<ServerCommunicator> weak = weak_from_this();
        RunLoop::main().callAfter(0, [weak] {
            auto self = weak.lock();
            // The stored udid is checked again when the deferred call runs, so a request for
            // another neighbour made in between cancels the opening of the tutorial store.
            if (!self || self->loadedUserUDID_ != kZunoUdid) return;
            if (std::optional<Data> save = zunoSaveGame()) {
                self->openNeighborStore(*save);
            } else if (auto menu = self->delegate()) {
                // The delegate is told of a failure with an empty value when the tutorial save
                // cannot be loaded.
                menu->neighborSaveFailed({});
            }
        });
        return;
    }
    // The name and udid are stored before sending so that the reply can be tied to the neighbour
    // who was asked for.
    if (state_.username().empty() || udid.empty()) return;
    loadedUserName_ = name;
    loadedUserUDID_ = udid;
    SentRequest request;
    request.kind = RequestKind::NeighborSave;
    request.neighbor = udid;
    send(GameServerClient::requestSaveFromUser(createHeader(), state_.username(), udid),
         std::move(request));
}

void ServerCommunicator::fetchRestoreSavegame() {
    // This call uses the restore header built from the same header values, not createHeader().
    send(GameServerClient::fetchRestoreSavegame(GameServerClient::restoreHeader(headerValues()),
                                                state_.username()),
         SentRequest::of(RequestKind::Restore));
}

void ServerCommunicator::sendFashionMessageWithTypeToUser(std::int64_t value, int type,
                                                          const std::string& user) {
    // The request id is discarded here; callers who need to know whether the message went out use
    // the overload below.
    sendFashionMessageWithTypeToUser(value, type, user, nullptr);
}

bool ServerCommunicator::sendFashionMessageWithTypeToUser(std::int64_t value, int type,
                                                          const std::string& user,
                                                          MessageAnswer answered) {
    SentRequest request;
    request.kind = RequestKind::Message;
    request.messageType = type;
    request.recipient = user;
    request.answered = std::move(answered);
    // Returns true only when send produced a nonzero request id; the answer callback travels with
    // the request record.
    return send(GameServerClient::sendFashionMessage(createHeader(), state_.username(), value, type,
                                                     user),
                std::move(request)) != 0;
}

void ServerCommunicator::sendGiftConfirmation() {
    SentRequest request;
    request.confirmed = confirmedGiftsArray_;
    if (send(GameServerClient::sendGiftConfirmation(createHeader(), state_.username(),
                                                    confirmedGiftsArray_),
             request) != 0) {
        // As in startFirstCommunication, the confirmations count as in flight only once the
        // request actually left.
        confirmationsInFlight_.insert(confirmationsInFlight_.end(), request.confirmed.begin(),
                                      request.confirmed.end());
    }
}

void ServerCommunicator::getMessages(const std::string& udid) {
    send(GameServerClient::getMessages(createHeader(), state_.username(), udid));
}

void ServerCommunicator::sendMessageWithTypeToUser(const std::string& text, int type,
                                                   const std::string& udid) {
    send(GameServerClient::sendMessage(createHeader(), state_.username(), text, type, udid));
}

void ServerCommunicator::removeMessage(std::int64_t messageId) {
    send(GameServerClient::removeMessage(createHeader(), state_.username(), messageId));
}

void ServerCommunicator::requestAvatar(const std::string& udid) {
    send(GameServerClient::requestAvatar(createHeader(), state_.username(), udid));
}

void ServerCommunicator::registerUserPassword(const std::string& name, const std::string&) {
    send(GameServerClient::registerUser(accountValues(), name));
}

void ServerCommunicator::updateUser(bool withFriends) {
    const GameServerClient::AccountValues values = accountValues();
    SentRequest request;
    request.kind = RequestKind::Update;
    // The friend ids are kept on the request only when they are sent, so the reply handling knows
    // which ones the server has now seen.
    if (withFriends) {
        request.facebookIds = values.newFacebookFriendsIds;
        request.gameCenterIds = values.newGameCenterFriendsIds;
    }
    send(GameServerClient::updateUser(values, withFriends), std::move(request));
}

void ServerCommunicator::login() {
    send(GameServerClient::login(accountValues()), SentRequest::of(RequestKind::Login));
}

void ServerCommunicator::removeFriend(const std::string& name) {
    send(GameServerClient::removeFriend(accountValues(), name));
}

void ServerCommunicator::addFriend(const std::string& name) {
    send(GameServerClient::addFriend(accountValues(), name));
}

void ServerCommunicator::checkOtherInstalls() {
    send(GameServerClient::checkOtherInstalls(accountValues()));
}

void ServerCommunicator::sendDeviceToken() {
    send(GameServerClient::sendDeviceToken(pushNotificationToken_));
}

void ServerCommunicator::getServerTime() {
    send(GameServerClient::getServerTime(), SentRequest::of(RequestKind::ServerTime));
}

// ---------------------------------------------------------------------------------------------
// Neighbours' pictures

std::optional<std::string> ServerCommunicator::avatarFileName(const std::string& udid) {
    // Only 1 to 64 ASCII letters, digits, underscores and hyphens are allowed, so an id can never
    // hold a path separator or dot. For example, "ab_12" gives "ab_12.jpg", while "../x" or an
    // empty id gives nullopt.
    if (udid.empty() || udid.size() > 64) return std::nullopt;
    for (char c : udid) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                             (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!allowed) return std::nullopt;
    }
    return udid + ".jpg";
}

void ServerCommunicator::processAvatarRequest(const std::string& udid) {
    // This path sends at once, outside the waiting queue and the limit on requests in flight.
    if (avatarDue(udid, nowSeconds())) requestAvatar(udid);
}

void ServerCommunicator::showAvatars(const std::vector<std::string>& udids) {
    const std::int64_t now = nowSeconds();
    // The server keeps the pictures of players: only a neighbour's or a featured player's id
    // goes out, never another name a screen shows a picture under (the default picture's).
    std::vector<std::string> players;
    for (const std::optional<Array>& list : {state_.friendsArray(), state_.featuredUsers()}) {
        for (const Value& player : list.value_or(Array{})) {
            players.push_back(player.getString("udid"));
        }
    }
    // Each call replaces the whole waiting list: only the pictures the current screen shows are
    // wanted.
    avatarsWaiting_.clear();
    for (const std::string& udid : udids) {
        // The waiting list is capped at kAvatarsWaitingLimit; further ids are ignored until the
        // next call.
        if (avatarsWaiting_.size() == kAvatarsWaitingLimit) break;
        if (std::find(players.begin(), players.end(), udid) == players.end()) continue;
        // The tutorial neighbour lives among the game's resources, not on the server.
        if (udid == kZunoUdid || !avatarFileName(udid) || !avatarDue(udid, now)) continue;
        // An id asked for within kAvatarRetryPause is skipped, even when its picture is due.
        if (auto asked = avatarsAsked_.find(udid);
            asked != avatarsAsked_.end() && now - asked->second < kAvatarRetryPause) {
            continue;
        }
        if (std::find(avatarsWaiting_.begin(), avatarsWaiting_.end(), udid) ==
            avatarsWaiting_.end()) {
            avatarsWaiting_.push_back(udid);
        }
    }
    askForWaitingAvatars();
}

void ServerCommunicator::askForWaitingAvatars() {
    // Requests the client no longer has in flight (a server that moved drops them unanswered)
    // hold no place.
    if (client_.pendingCount() < avatarsInFlight_.size()) avatarsInFlight_.clear();
    const std::int64_t now = nowSeconds();
    // Old entries are dropped so the map keeps only ids still inside their retry pause.
    std::erase_if(avatarsAsked_,
                  [now](const auto& entry) { return now - entry.second >= kAvatarRetryPause; });
    while (avatarsInFlight_.size() < kAvatarsAtOnce && !avatarsWaiting_.empty()) {
        const std::string udid = std::move(avatarsWaiting_.front());
        avatarsWaiting_.pop_front();
        avatarsAsked_[udid] = now;
        const RequestId id =
            send(GameServerClient::requestAvatar(createHeader(), state_.username(), udid));
        // A zero id means nothing could be sent, so the remaining ids would fail the same way and
        // are dropped.
        if (id == 0) {
            avatarsWaiting_.clear();  // nothing can be sent (no account)
            return;
        }
        avatarsInFlight_.emplace(id, udid);
    }
}

void ServerCommunicator::avatarAnswered(RequestId id) {
    // Replies to anything other than a picture request leave the queue untouched.
    if (avatarsInFlight_.erase(id) == 0) return;
    askForWaitingAvatars();
}

void ServerCommunicator::saveAvatarForUser(const Data& picture, const std::string& udid) {
    const std::optional<std::string> name = avatarFileName(udid);
    if (!name) {
        log("Neighbour picture refused: its id cannot name a file");
        return;
    }
    // The largest picture kept is 2 << 20 = 2,097,152 bytes.
    if (picture.size() > kMaxAvatarBytes) {
        log("Neighbour picture refused: larger than " + std::to_string(kMaxAvatarBytes) + " bytes");
        return;
    }
    const std::filesystem::path folder = Paths::cachesDirectory();
    if (!Paths::ensureDirectory(folder)) {
        log("Neighbour picture not kept: no caches folder");
        return;
    }
    const std::filesystem::path file = folder / *name;
    std::error_code ec;
    // The old file goes first, so a failed write leaves no stale picture behind.
    std::filesystem::remove(file, ec);
    if (!picture.empty() && !PropertyList::writeBytesAtomically(file, picture)) {
        log("Neighbour picture not kept: the caches folder refused it");
    }
    Dictionary stamps = communicatorDefaults().dictionaryForKey(SocialState::kAvatarTimestampsKey);
    // An empty picture is still stamped, so an id with no picture is not asked for again until its
    // period passes.
    stamps[udid] = nowSeconds();
    // Bounded as the social state is: the pictures that arrived longest ago are forgotten
    // first (they are simply asked for again when shown).
    while (stamps.size() > SocialState::kStoredEntriesLimit) {
        stamps.erase(std::min_element(
            stamps.begin(), stamps.end(),
            [](const auto& a, const auto& b) { return a.second.asInt() < b.second.asInt(); }));
    }
    communicatorDefaults().setObjectForKey(Value(std::move(stamps)),
                                           SocialState::kAvatarTimestampsKey);
    if (!picture.empty()) {
        // The delegate hears only of real pictures, never of an empty reply.
        if (auto menu = delegate()) menu->avatarReceived(udid);
    }
}

std::string ServerCommunicator::getAvatarForUser(const std::string& udid) {
    const std::optional<std::string> name = avatarFileName(udid);
    if (!name) return kDefaultAvatar;
    const std::filesystem::path file = Paths::cachesDirectory() / *name;
    std::error_code ec;
    // Gives the cached file's path when it exists; otherwise, or for an id that cannot name a
    // file, it gives the default picture's name.
    return std::filesystem::is_regular_file(file, ec) ? file.string() : kDefaultAvatar;
}

// ---------------------------------------------------------------------------------------------
// Other games' statistics

std::string ServerCommunicator::keyForQuorGame(int game) {
    // Games 0, 1 and 2 each have their own key; any other number, negative ones included, maps to
    // the last key.
    switch (game) {
        case 0:
            return "KS";
        case 1:
            return "KP";
        case 2:
            return "KC";
        default:
            return "KD";
    }
}

void ServerCommunicator::requestGameStatData() {
    // Nothing is asked for while cross-promotion is switched off in the settings.
    if (!QuorSettings::settingForValue("isCrossPromotionEnabled").asBool()) return;
    send(GameServerClient::requestGameStatData(createHeader()));
}

void ServerCommunicator::processGameStatsData(const Value& data) {
    // Each reply replaces all the statistics at once, and the notification is posted after every
    // processed reply.
    gameStatsDict_ = GameServerClient::gameStatsOf(data);
    NotificationCenter::defaultCenter().postNotificationName(
        "notificationCheckedForCrossPromotion");
}

std::optional<Dictionary> ServerCommunicator::statsDictForGame(int game) const {
    auto found = gameStatsDict_.find(keyForQuorGame(game));
    if (found == gameStatsDict_.end()) return std::nullopt;
    // Gives nullopt when the server sent nothing for that game.
    return found->second.asDictionary();
}

std::int64_t ServerCommunicator::levelReachedForGame(int game) const {
    const std::optional<Dictionary> stats = statsDictForGame(game);
    // -1 stands for no statistics, or a level that is not a number.
    if (!stats) return -1;
    const Value level = Value(*stats)["level"];
    return level.isNumber() ? level.asInt() : -1;
}

bool ServerCommunicator::isLevelReachedForGame(std::int64_t level, int game) const {
    // For example, with a stored level of 7, asking about level 5 gives true. Without statistics
    // the value is -1, so any level of 0 or more gives false.
    return levelReachedForGame(game) >= level;
}

// ---------------------------------------------------------------------------------------------
// The game clock

double ServerCommunicator::time() {
    return Clock::now();
}

Date ServerCommunicator::date() {
    return Date::fromUnix(Clock::now());
}

std::int64_t ServerCommunicator::timeInSeconds() {
    // The value is floored, not truncated: 12.9 becomes 12, and -0.5 becomes -1.
    return static_cast<std::int64_t>(std::floor(time()));
}

// ---------------------------------------------------------------------------------------------
// The tutorial neighbour

Dictionary ServerCommunicator::zunoDictionary() {
    // A fixed player record in the same keys the server's player entries use. Its udid is
    // kZunoUdid, which showAvatars and requestSaveFromUserWithUsername treat as a local neighbour
    // and never ask the server about.
    return Dictionary{{"username", "VevurudUvizi"},
                      {"playerAlias", "Vevurud Uvizi"},
                      {"storeName", "Velmora"},
                      {"playerLevel", 30},
                      {"udid", kZunoUdid}};
}

}  // namespace boutique
