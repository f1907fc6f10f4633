#pragma once
// What the application shell asks of the social server client and the save-game
// restorer. Empty until they exist; they install their own implementation in
// ShellServices.

#include <cstddef>
#include <string>

namespace boutique {

class SocialServices {
public:
    virtual ~SocialServices() = default;

    // SavegameRestorer::sharedInstance start
    virtual void savegameRestorerStart() {}

    // ServerCommunicator
    virtual void cleanFriendsAskedForHelpTime() {}
    virtual void cleanReceivedRequestsForInvitations() {}
    virtual void cleanFriendsIAskedForHelpTime() {}
    virtual void cleanSentRequestsForInvitations() {}
    virtual void cleanSentFriendRequests() {}
    virtual void cleanSentInvitations() {}
    virtual void cleanSentHelp() {}
    virtual void setShouldReceiveFromServer(bool value) { (void)value; }
    virtual void setExiting(bool value) { (void)value; }
    virtual void checkForNeededHelpOrInvitations() {}
    virtual void refreshInvitationsRemaining() {}
    virtual void checkOtherInstalls() {}
    virtual std::string username() { return {}; }
    // Entries of ServerCommunicator::friendsArray (0 when none is stored).
    virtual std::size_t friendsCount() { return 0; }
    virtual std::string gamecenterId() { return {}; }
    virtual void setGamecenterId(const std::string& id) { (void)id; }
    virtual void setGamecenterName(const std::string& name) { (void)name; }
    virtual void setShouldReloadAllFriends(bool value) { (void)value; }
    virtual std::string facebookId() { return {}; }
    virtual void setFacebookId(const std::string& id) { (void)id; }
    virtual void setEmail(const std::string& email) { (void)email; }
    virtual void setPushNotificationToken(const std::string& token) { (void)token; }
    virtual void sendDeviceToken() {}
};

}  // namespace boutique
