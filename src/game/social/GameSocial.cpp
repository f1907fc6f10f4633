/*
 * Implements the game's social service by forwarding each call to one of three places: the
 * SavegameRestorer singleton, the social tables reached through social::state(), or the server
 * client from ServerCommunicator::get(). The client may be absent, so every call that needs it
 * checks first and falls back to doing nothing, false, an empty string or no value. The two save
 * uploads add their own conditions before anything reaches the client: an account must exist, and
 * for the catch-up upload a game read from the player's save must be loaded that the server has
 * not yet acknowledged.
 */
#include "game/social/GameSocial.h"

#include "foundation/Compression.h"
#include "foundation/Log.h"
#include "game/data/GameState.h"
#include "game/social/Install.h"
#include "game/social/SavegameRestorer.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"

namespace boutique {

void GameSocial::savegameRestorerStart() {
    SavegameRestorer::sharedInstance()->start();
}

int GameSocial::savegameRestorerState() {
    return SavegameRestorer::sharedInstance()->state();
}

bool GameSocial::savegameRestorerWaitingForLogin() {
    return SavegameRestorer::sharedInstance()->waitingForLogin();
}

bool GameSocial::savegameRestorerDidCompleteRestoring() {
    return SavegameRestorer::sharedInstance()->didCompleteRestoring();
}

void GameSocial::savegameRestorerEnd() {
    SavegameRestorer::sharedInstance()->end();
}

std::string GameSocial::serverUdid() {
    return social::state().udid();
}

std::string GameSocial::username() {
    return social::state().username();
}

std::string GameSocial::gamecenterId() {
    return social::state().gamecenterId();
}

void GameSocial::setGamecenterId(const std::string& id) {
    social::state().setGamecenterId(id);
}

void GameSocial::setGamecenterName(const std::string& name) {
    social::state().setGamecenterName(name);
}

std::string GameSocial::facebookId() {
    return social::state().facebookId();
}

void GameSocial::setFacebookId(const std::string& id) {
    social::state().setFacebookId(id);
}

void GameSocial::setEmail(const std::string& email) {
    social::state().setEmail(email);
}

int GameSocial::socialPoints() {
    // The stored count is narrowed to int for the service interface.
    return static_cast<int>(social::state().socialPoints());
}

void GameSocial::setSocialPoints(int points) {
    social::state().setSocialPoints(points);
}

void GameSocial::checkForNeededHelpOrInvitations() {
    social::state().checkForNeededHelpOrInvitations();
}

void GameSocial::refreshInvitationsRemaining() {
    social::state().refreshInvitationsRemaining();
}

void GameSocial::cleanFriendsAskedForHelpTime() {
    social::state().cleanFriendsAskedForHelpTime();
}

void GameSocial::cleanReceivedRequestsForInvitations() {
    social::state().cleanReceivedRequestsForInvitations();
}

void GameSocial::cleanFriendsIAskedForHelpTime() {
    social::state().cleanFriendsIAskedForHelpTime();
}

void GameSocial::cleanSentRequestsForInvitations() {
    social::state().cleanSentRequestsForInvitations();
}

void GameSocial::cleanSentFriendRequests() {
    social::state().cleanSentFriendRequests();
}

void GameSocial::cleanSentInvitations() {
    social::state().cleanSentInvitations();
}

void GameSocial::cleanSentHelp() {
    social::state().cleanSentHelp();
}

bool GameSocial::helpSentContains(const std::string& user, const std::string& itemKey) {
    return social::state().helpSentContains(user, itemKey);
}

void GameSocial::storeHelpSent(const std::string& user, const std::string& itemKey,
                               std::int64_t time) {
    social::state().storeHelpSent(user, itemKey, time);
}

void GameSocial::removeRequestForHelp(const std::string& user) {
    social::state().removeRequestForHelp(user);
}

void GameSocial::markHistoryItemAnsweredWithType(int itemKey, int type) {
    social::state().markHistoryItemAnsweredWithType(itemKey, type);
}

bool GameSocial::askedFriendForHelp(const std::string& friendId) {
    return social::state().askedFriendForHelp(friendId);
}

void GameSocial::storeAskedFriendForHelp(const std::string& friendId, double time) {
    social::state().storeAskedFriendForHelp(friendId, time);
}

std::size_t GameSocial::friendsCount() {
    // A missing friends array counts as zero friends.
    return social::state().friendsArray().value_or(Array{}).size();
}

void GameSocial::setPushNotificationToken(const std::string& token) {
    if (auto client = ServerCommunicator::get()) client->setPushNotificationToken(token);
}

void GameSocial::sendDeviceToken() {
    if (auto client = ServerCommunicator::get()) client->sendDeviceToken();
}

void GameSocial::setShouldReceiveFromServer(bool value) {
    if (auto client = ServerCommunicator::get()) client->setShouldReceiveFromServer(value);
}

void GameSocial::setExiting(bool value) {
    if (auto client = ServerCommunicator::get()) client->setExiting(value);
}

void GameSocial::setShouldReloadAllFriends(bool value) {
    if (auto client = ServerCommunicator::get()) client->setShouldReloadAllFriends(value);
}

void GameSocial::checkOtherInstalls() {
    if (auto client = ServerCommunicator::get()) client->checkOtherInstalls();
}

bool GameSocial::allowGifts() {
    auto client = ServerCommunicator::get();
    // Gifts are refused whenever there is no client.
    return client && client->allowGifts();
}

std::string GameSocial::loadedUserUDID() {
    auto client = ServerCommunicator::get();
    return client ? client->loadedUserUDID() : "";
}

std::string GameSocial::loadedUserName() {
    auto client = ServerCommunicator::get();
    return client ? client->loadedUserName() : "";
}

std::int64_t GameSocial::likesRemaining() {
    return social::state().likesRemaining();
}

void GameSocial::setLikesRemaining(std::int64_t likes) {
    social::state().setLikesRemaining(likes);
}

void GameSocial::refreshLikesRemaining() {
    social::state().refreshLikesRemaining();
}

std::optional<std::int64_t> GameSocial::requestForHelpFrom(const std::string& user) {
    // No value comes back when the help table is missing, when the user has no entry, or when the
    // entry is not a number.
    const auto requests = social::state().requestsForHelp();
    if (!requests) return std::nullopt;
    const auto found = requests->find(user);
    if (found == requests->end() || !found->second.isNumber()) return std::nullopt;
    return found->second.asInt();
}

void GameSocial::sendFashionMessageWithTypeToUser(const std::string& message, int type,
                                                  const std::string& user) {
    if (auto client = ServerCommunicator::get()) {
        // The text is converted to an integer before it reaches the client, which takes a number,
        // not text.
        client->sendFashionMessageWithTypeToUser(Value(message).asInt(), type, user);
    }
}

void GameSocial::sendSaveGameRcvGiftsMessages(const GzippedSave& gzippedSave, std::int64_t stamp) {
    // Without an account the client sends nothing: the save is not even made for it.
    auto client = ServerCommunicator::get();
    if (!client || username().empty()) return;
    // The save is packed only here, after the account check, by calling gzippedSave; a pack that
    // yields nothing sends nothing.
    if (auto save = gzippedSave()) client->sendSaveGameRcvGiftsMessages(*save, stamp);
}

void GameSocial::sendSaveNotOnTheServer() {
    auto client = ServerCommunicator::get();
    if (!client || username().empty()) return;
    // Only a game read from the player's save: a new game (the tutorial's, or one standing in
    // for saves that could not be read) must never take the place of the server's copy.
    auto state = GameState::loaded();
    if (!state || !state->gameIsLoaded || GameStateBase::holdsRefusedSaves()) return;
    // The server's acknowledgement is checked against this save's timestamp; when it matches there
    // is nothing to send.
    if (client->saveReachedServer(state->lastSaveTimestamp)) return;
    const Data archive = GameStateBase::archive(*state);
    std::optional<Data> compressed;
    // An empty archive is not compressed and ends in the log line below, the same as a failed
    // compression.
    if (!archive.empty()) compressed = Compression::gzipDeflate(archive);
    if (!compressed) {
        log("The saved game has not reached the social server, and could not be packed for it");
        return;
    }
    log("The saved game has not reached the social server yet; sending it");
    // Sent from the title: the messages it would bring wait for the store's own uploads.
    client->sendSaveGameRcvGiftsMessages(*compressed, state->lastSaveTimestamp, false);
}

void GameSocial::finishSendingSave(double seconds, const EndWaitWatch& watch) {
    if (auto client = ServerCommunicator::get()) client->finishSendingSave(seconds, watch);
}

void GameSocial::sendSaveRcvGiftsMsgs() {
    // This upload is started through GameState rather than the client, so it needs no client check
    // here.
    GameState::sendSaveRcvGiftsMsgs();
}

}  // namespace boutique
