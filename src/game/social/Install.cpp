#include "game/social/Install.h"

#include <memory>

#include "game/data/GameState.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudScreens.h"
#include "game/social/GuestBookMenu.h"
#include "game/social/NeighborWelcomeMenu.h"
#include "game/social/SavegameRestorer.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/community/CommunityInstall.h"

namespace boutique::social {

namespace {

// The client answers what it knows; while the downloaded content is fetched again there is no
// client and every answer that needs one is empty (the social tables in the user defaults need
// none).
class Social : public SocialService {
public:
    // Started at every activation; it ends at once where a save exists or a restore ended.
    void savegameRestorerStart() override { SavegameRestorer::sharedInstance()->start(); }
    int savegameRestorerState() override { return SavegameRestorer::sharedInstance()->state(); }
    bool savegameRestorerWaitingForLogin() override {
        return SavegameRestorer::sharedInstance()->waitingForLogin();
    }
    bool savegameRestorerDidCompleteRestoring() override {
        return SavegameRestorer::sharedInstance()->didCompleteRestoring();
    }
    void savegameRestorerEnd() override { SavegameRestorer::sharedInstance()->end(); }

    std::string serverUdid() override { return ServerCommunicator::udid(); }
    std::string username() override { return ServerCommunicator::username(); }
    std::string gamecenterId() override { return ServerCommunicator::gamecenterId(); }
    void setGamecenterId(const std::string& id) override {
        ServerCommunicator::setGamecenterId(id);
    }
    void setGamecenterName(const std::string& name) override {
        ServerCommunicator::setGamecenterName(name);
    }
    std::string facebookId() override { return ServerCommunicator::facebookId(); }
    void setFacebookId(const std::string& id) override { ServerCommunicator::setFacebookId(id); }
    void setEmail(const std::string& email) override { ServerCommunicator::setEmail(email); }
    int socialPoints() override { return static_cast<int>(ServerCommunicator::socialPoints()); }
    void setSocialPoints(int points) override { ServerCommunicator::setSocialPoints(points); }
    void checkForNeededHelpOrInvitations() override {
        ServerCommunicator::checkForNeededHelpOrInvitations();
    }
    void refreshInvitationsRemaining() override {
        ServerCommunicator::refreshInvitationsRemaining();
    }
    void cleanFriendsAskedForHelpTime() override {
        ServerCommunicator::cleanFriendsAskedForHelpTime();
    }
    void cleanReceivedRequestsForInvitations() override {
        ServerCommunicator::cleanReceivedRequestsForInvitations();
    }
    void cleanFriendsIAskedForHelpTime() override {
        ServerCommunicator::cleanFriendsIAskedForHelpTime();
    }
    void cleanSentRequestsForInvitations() override {
        ServerCommunicator::cleanSentRequestsForInvitations();
    }
    void cleanSentFriendRequests() override { ServerCommunicator::cleanSentFriendRequests(); }
    void cleanSentInvitations() override { ServerCommunicator::cleanSentInvitations(); }
    void cleanSentHelp() override { ServerCommunicator::cleanSentHelp(); }
    bool helpSentContains(const std::string& user, const std::string& itemKey) override {
        return ServerCommunicator::helpSentContains(user, itemKey);
    }
    void storeHelpSent(const std::string& user, const std::string& itemKey,
                       std::int64_t time) override {
        ServerCommunicator::storeHelpSent(user, itemKey, time);
    }
    void removeRequestForHelp(const std::string& user) override {
        ServerCommunicator::removeRequestForHelp(user);
    }
    void markHistoryItemAnsweredWithType(int itemKey, int type) override {
        ServerCommunicator::markHistoryItemAnsweredWithType(itemKey, type);
    }
    bool askedFriendForHelp(const std::string& friendId) override {
        return ServerCommunicator::askedFriendForHelp(friendId);
    }
    void storeAskedFriendForHelp(const std::string& friendId, double time) override {
        ServerCommunicator::storeAskedFriendForHelp(friendId, time);
    }
    std::size_t friendsCount() override {
        return ServerCommunicator::friendsArray().value_or(Array{}).size();
    }

    void setPushNotificationToken(const std::string& token) override {
        if (auto client = ServerCommunicator::get()) client->setPushNotificationToken(token);
    }
    void sendDeviceToken() override {
        if (auto client = ServerCommunicator::get()) client->sendDeviceToken();
    }
    void setShouldReceiveFromServer(bool value) override {
        if (auto client = ServerCommunicator::get()) client->shouldReceiveFromServer = value;
    }
    void setExiting(bool value) override {
        if (auto client = ServerCommunicator::get()) client->exiting = value;
    }
    void setShouldReloadAllFriends(bool value) override {
        if (auto client = ServerCommunicator::get()) client->shouldReloadAllFriends = value;
    }
    void checkOtherInstalls() override {
        if (auto client = ServerCommunicator::get()) client->checkOtherInstalls();
    }
    bool allowGifts() override {
        auto client = ServerCommunicator::get();
        return client && client->allowGifts;
    }
    std::string loadedUserUDID() override {
        auto client = ServerCommunicator::get();
        return client ? client->loadedUserUDID : "";
    }
    std::string loadedUserName() override {
        auto client = ServerCommunicator::get();
        return client ? client->loadedUserName : "";
    }
    std::int64_t likesRemaining() override { return ServerCommunicator::likesRemaining(); }
    void setLikesRemaining(std::int64_t likes) override {
        ServerCommunicator::setLikesRemaining(likes);
    }
    void refreshLikesRemaining() override { ServerCommunicator::refreshLikesRemaining(); }
    std::optional<std::int64_t> requestForHelpFrom(const std::string& user) override {
        const auto requests = ServerCommunicator::requestsForHelp();
        if (!requests) return std::nullopt;
        const auto found = requests->find(user);
        if (found == requests->end() || !found->second.isNumber()) return std::nullopt;
        return found->second.asInt();
    }
    // The callers hand the value over as text: an item id or a count.
    void sendFashionMessageWithTypeToUser(const std::string& message, int type,
                                          const std::string& user) override {
        if (auto client = ServerCommunicator::get()) {
            client->sendFashionMessageWithTypeToUser(Value(message).asInt(), type, user);
        }
    }
    void sendSaveGameRcvGiftsMessages(const Data& gzippedSave) override {
        if (auto client = ServerCommunicator::get()) {
            client->sendSaveGameRcvGiftsMessages(gzippedSave);
        }
    }
    void sendSaveRcvGiftsMsgs() override { GameState::sendSaveRcvGiftsMsgs(); }
};

}  // namespace

void install() {
    GameServices::get().setSocial(std::make_shared<Social>());
    HudScreens::add(ScreenKind::NeighborWelcomeMenu, [](const ScreenArgs& args) {
        return NeighborWelcomeMenu::initWithAvatarPartsAndName(args.avatarParts, args.text);
    });
    community::install();
    HudScreens::add(ScreenKind::GuestBookMenu, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        return GuestBookMenu::create();
    });
}

void uninstall() {
    HudScreens::remove(ScreenKind::GuestBookMenu);
    community::uninstall();
    HudScreens::remove(ScreenKind::NeighborWelcomeMenu);
    GameServices::get().setSocial(nullptr);
    SavegameRestorer::purge();
    ServerCommunicator::purge();
}

}  // namespace boutique::social
