/*
 * Declares the game's community backend: overridden accessors for the social state, forwarders for
 * the client's requests, and the attach/detach pair that connects one controller at a time to the
 * client's callbacks and guest-book notifications. The only state the object keeps is what attach
 * creates and detach releases.
 */
#pragma once
// The community pop-up's backend in the game: the social state in the user defaults (the social
// part's SocialState) and the requests the shared ServerCommunicator sends. While the client
// does not exist (the downloaded content is fetched again) the requests go nowhere and what only
// the client knows reads empty.

#include <memory>

#include "game/social/community/CommunityBackend.h"

namespace boutique {

// Declared so relay_ can hold the client's delegate by shared pointer; the concrete relay is
// defined in the implementation.
class ServerCommunicatorDelegate;

// Every getter and setter reads or writes the shared social state or client on each call, so
// separate instances see the same data.
class ServerCommunityBackend : public CommunityBackend {
public:
    std::string username() override;
    std::string udid() override;
    std::string facebookId() override;
    void setFacebookId(const std::string& id) override;
    std::string facebookName() override;
    void setFacebookName(const std::string& name) override;
    void setEmail(const std::string& email) override;
    std::string gamecenterId() override;
    void setGamecenterId(const std::string& id) override;
    std::string gamecenterName() override;
    void setGamecenterName(const std::string& name) override;
    // Array and Dictionary getters return empty values when the social state holds none.
    Array friendsArray() override;
    Array featuredUsers() override;
    Dictionary zunoDictionary() override;
    Dictionary friendRequestsSent() override;
    void setFriendRequestsSent(const Dictionary& table) override;
    Dictionary friendRequestsReceived() override;
    void setFriendRequestsReceived(const Dictionary& table) override;
    void cancelFriendRequest(const std::string& name) override;
    Array receivedGiftsHistory() override;
    void markHistoryItemAnsweredWithType(std::int64_t value, int type) override;
    Dictionary requestsForHelp() override;
    Dictionary receivedRequestsForInvitation() override;
    void setReceivedRequestsForInvitation(const Dictionary& table) override;
    Dictionary sentRequestsForInvitation() override;
    void setSentRequestsForInvitation(const Dictionary& table) override;
    void cleanSentRequestsForInvitations() override;
    Dictionary invitationsSent() override;
    void setInvitationsSent(const Dictionary& table) override;
    Dictionary invitationsRemaining() override;
    void setInvitationsRemaining(const Dictionary& table) override;
    Dictionary facebookFriends() override;
    void setFacebookFriends(const Dictionary& table) override;
    Array newFacebookFriendsIds() override;
    void setNewFacebookFriendsIds(const Array& ids) override;
    Dictionary gameCenterFriends() override;
    void setGameCenterFriends(const Dictionary& table) override;
    Array newGameCenterFriendsIds() override;
    void setNewGameCenterFriendsIds(const Array& ids) override;
    std::int64_t socialPoints() override;
    void setSocialPoints(std::int64_t points) override;
    // Flags that come from the client read false while no client exists.
    bool shouldReceiveFromServer() override;
    bool shouldReloadAllFriends() override;
    void setShouldReloadAllFriends(bool value) override;
    bool hasNewInboxItems() override;
    void setHasNewInboxItems(bool value) override;
    void setAllowGifts(bool value) override;
    double time() override;
    void startFirstCommunication() override;
    void registerUser(const std::string& name) override;
    void login() override;
    void updateUser(bool withFriends) override;
    void removeFriend(const std::string& name) override;
    // Returns false when there is no client to send through.
    bool sendFashionMessage(std::int64_t value, int type, const std::string& user,
                            MessageAnswer answered) override;
    void requestSaveFromUser(const std::string& udid, const std::string& name) override;
    void getMessages(const std::string& udid) override;
    void removeMessage(std::int64_t messageId) override;
    std::string avatarForUser(const std::string& udid) override;
    void showAvatars(const std::vector<std::string>& udids) override;
    // Replaces any controller attached before; the one given must outlive the attachment until
    // detach runs.
    void attach(CommunityController& controller) override;
    // Clears the client's delegate only while it is still this backend's relay.
    void detach() override;

private:
    // Owns the notification observers while a controller listens.
    std::shared_ptr<int> observing_;
    // The social client's delegate while a controller listens.
    std::shared_ptr<ServerCommunicatorDelegate> relay_;
};

}  // namespace boutique
