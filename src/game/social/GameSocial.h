#pragma once
// The social part as the game meets it: the answers of the social client and the save-game
// restorer, installed as GameServices::social for the parts below and the shell above.

#include "game/kit/services/SocialService.h"

namespace boutique {

// The client answers what it knows; while the downloaded content is fetched again there is no
// client and every answer that needs one is empty (the social tables in the user defaults need
// none). Main thread only.
class GameSocial : public SocialService {
public:
    // Started at every activation; it ends at once where a save exists or a restore ended.
    void savegameRestorerStart() override;
    int savegameRestorerState() override;
    bool savegameRestorerWaitingForLogin() override;
    bool savegameRestorerDidCompleteRestoring() override;
    void savegameRestorerEnd() override;
    std::string serverUdid() override;
    std::string username() override;
    std::string gamecenterId() override;
    void setGamecenterId(const std::string& id) override;
    void setGamecenterName(const std::string& name) override;
    std::string facebookId() override;
    void setFacebookId(const std::string& id) override;
    void setEmail(const std::string& email) override;
    int socialPoints() override;
    void setSocialPoints(int points) override;
    void checkForNeededHelpOrInvitations() override;
    void refreshInvitationsRemaining() override;
    void cleanFriendsAskedForHelpTime() override;
    void cleanReceivedRequestsForInvitations() override;
    void cleanFriendsIAskedForHelpTime() override;
    void cleanSentRequestsForInvitations() override;
    void cleanSentFriendRequests() override;
    void cleanSentInvitations() override;
    void cleanSentHelp() override;
    bool helpSentContains(const std::string& user, const std::string& itemKey) override;
    void storeHelpSent(const std::string& user, const std::string& itemKey,
                       std::int64_t time) override;
    void removeRequestForHelp(const std::string& user) override;
    void markHistoryItemAnsweredWithType(int itemKey, int type) override;
    bool askedFriendForHelp(const std::string& friendId) override;
    void storeAskedFriendForHelp(const std::string& friendId, double time) override;
    std::size_t friendsCount() override;
    void setPushNotificationToken(const std::string& token) override;
    void sendDeviceToken() override;
    void setShouldReceiveFromServer(bool value) override;
    void setExiting(bool value) override;
    void setShouldReloadAllFriends(bool value) override;
    void checkOtherInstalls() override;
    bool allowGifts() override;
    std::string loadedUserUDID() override;
    std::string loadedUserName() override;
    std::int64_t likesRemaining() override;
    void setLikesRemaining(std::int64_t likes) override;
    void refreshLikesRemaining() override;
    std::optional<std::int64_t> requestForHelpFrom(const std::string& user) override;
    // The callers hand the value over as text: an item id or a count.
    void sendFashionMessageWithTypeToUser(const std::string& message, int type,
                                          const std::string& user) override;
    void sendSaveGameRcvGiftsMessages(const GzippedSave& gzippedSave, std::int64_t stamp) override;
    void sendSaveRcvGiftsMsgs() override;
    void sendSaveNotOnTheServer() override;
    void finishSendingSave(double seconds, const EndWaitWatch& watch) override;
};

}  // namespace boutique
