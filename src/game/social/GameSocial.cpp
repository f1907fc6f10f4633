#include "game/social/GameSocial.h"

#include "game/data/GameState.h"
#include "game/social/SavegameRestorer.h"
#include "game/social/ServerCommunicator.h"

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
    return ServerCommunicator::udid();
}

std::string GameSocial::username() {
    return ServerCommunicator::username();
}

std::string GameSocial::gamecenterId() {
    return ServerCommunicator::gamecenterId();
}

void GameSocial::setGamecenterId(const std::string& id) {
    ServerCommunicator::setGamecenterId(id);
}

void GameSocial::setGamecenterName(const std::string& name) {
    ServerCommunicator::setGamecenterName(name);
}

std::string GameSocial::facebookId() {
    return ServerCommunicator::facebookId();
}

void GameSocial::setFacebookId(const std::string& id) {
    ServerCommunicator::setFacebookId(id);
}

void GameSocial::setEmail(const std::string& email) {
    ServerCommunicator::setEmail(email);
}

int GameSocial::socialPoints() {
    return static_cast<int>(ServerCommunicator::socialPoints());
}

void GameSocial::setSocialPoints(int points) {
    ServerCommunicator::setSocialPoints(points);
}

void GameSocial::checkForNeededHelpOrInvitations() {
    ServerCommunicator::checkForNeededHelpOrInvitations();
}

void GameSocial::refreshInvitationsRemaining() {
    ServerCommunicator::refreshInvitationsRemaining();
}

void GameSocial::cleanFriendsAskedForHelpTime() {
    ServerCommunicator::cleanFriendsAskedForHelpTime();
}

void GameSocial::cleanReceivedRequestsForInvitations() {
    ServerCommunicator::cleanReceivedRequestsForInvitations();
}

void GameSocial::cleanFriendsIAskedForHelpTime() {
    ServerCommunicator::cleanFriendsIAskedForHelpTime();
}

void GameSocial::cleanSentRequestsForInvitations() {
    ServerCommunicator::cleanSentRequestsForInvitations();
}

void GameSocial::cleanSentFriendRequests() {
    ServerCommunicator::cleanSentFriendRequests();
}

void GameSocial::cleanSentInvitations() {
    ServerCommunicator::cleanSentInvitations();
}

void GameSocial::cleanSentHelp() {
    ServerCommunicator::cleanSentHelp();
}

bool GameSocial::helpSentContains(const std::string& user, const std::string& itemKey) {
    return ServerCommunicator::helpSentContains(user, itemKey);
}

void GameSocial::storeHelpSent(const std::string& user, const std::string& itemKey,
                               std::int64_t time) {
    ServerCommunicator::storeHelpSent(user, itemKey, time);
}

void GameSocial::removeRequestForHelp(const std::string& user) {
    ServerCommunicator::removeRequestForHelp(user);
}

void GameSocial::markHistoryItemAnsweredWithType(int itemKey, int type) {
    ServerCommunicator::markHistoryItemAnsweredWithType(itemKey, type);
}

bool GameSocial::askedFriendForHelp(const std::string& friendId) {
    return ServerCommunicator::askedFriendForHelp(friendId);
}

void GameSocial::storeAskedFriendForHelp(const std::string& friendId, double time) {
    ServerCommunicator::storeAskedFriendForHelp(friendId, time);
}

std::size_t GameSocial::friendsCount() {
    return ServerCommunicator::friendsArray().value_or(Array{}).size();
}

void GameSocial::setPushNotificationToken(const std::string& token) {
    if (auto client = ServerCommunicator::get()) client->setPushNotificationToken(token);
}

void GameSocial::sendDeviceToken() {
    if (auto client = ServerCommunicator::get()) client->sendDeviceToken();
}

void GameSocial::setShouldReceiveFromServer(bool value) {
    if (auto client = ServerCommunicator::get()) client->shouldReceiveFromServer = value;
}

void GameSocial::setExiting(bool value) {
    if (auto client = ServerCommunicator::get()) client->exiting = value;
}

void GameSocial::setShouldReloadAllFriends(bool value) {
    if (auto client = ServerCommunicator::get()) client->shouldReloadAllFriends = value;
}

void GameSocial::checkOtherInstalls() {
    if (auto client = ServerCommunicator::get()) client->checkOtherInstalls();
}

bool GameSocial::allowGifts() {
    auto client = ServerCommunicator::get();
    return client && client->allowGifts;
}

std::string GameSocial::loadedUserUDID() {
    auto client = ServerCommunicator::get();
    return client ? client->loadedUserUDID : "";
}

std::string GameSocial::loadedUserName() {
    auto client = ServerCommunicator::get();
    return client ? client->loadedUserName : "";
}

std::int64_t GameSocial::likesRemaining() {
    return ServerCommunicator::likesRemaining();
}

void GameSocial::setLikesRemaining(std::int64_t likes) {
    ServerCommunicator::setLikesRemaining(likes);
}

void GameSocial::refreshLikesRemaining() {
    ServerCommunicator::refreshLikesRemaining();
}

std::optional<std::int64_t> GameSocial::requestForHelpFrom(const std::string& user) {
    const auto requests = ServerCommunicator::requestsForHelp();
    if (!requests) return std::nullopt;
    const auto found = requests->find(user);
    if (found == requests->end() || !found->second.isNumber()) return std::nullopt;
    return found->second.asInt();
}

void GameSocial::sendFashionMessageWithTypeToUser(const std::string& message, int type,
                                                  const std::string& user) {
    if (auto client = ServerCommunicator::get()) {
        client->sendFashionMessageWithTypeToUser(Value(message).asInt(), type, user);
    }
}

void GameSocial::sendSaveGameRcvGiftsMessages(const GzippedSave& gzippedSave) {
    // Without an account the client sends nothing: the save is not even made for it.
    auto client = ServerCommunicator::get();
    if (!client || username().empty()) return;
    if (auto save = gzippedSave()) client->sendSaveGameRcvGiftsMessages(*save);
}

void GameSocial::sendSaveRcvGiftsMsgs() {
    GameState::sendSaveRcvGiftsMsgs();
}

}  // namespace boutique
