#pragma once
// What the community screens ask of the social client and its stored state, by the names the
// client gives them, and what they ask of the rest of the game. The screens keep no social
// state of their own: every list is read from here each time it is shown, and every table is
// written back whole. ServerCommunityBackend answers from the social state, the shared
// ServerCommunicator and the running game; tests put their own in its place.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

class CommunityController;

class CommunityBackend {
public:
    virtual ~CommunityBackend() = default;

    // --- The player's account and identities ------------------------------------------------
    virtual std::string username() = 0;
    virtual std::string udid() = 0;
    virtual std::string facebookId() = 0;
    virtual void setFacebookId(const std::string& id) = 0;
    virtual std::string facebookName() = 0;
    virtual void setFacebookName(const std::string& name) = 0;
    virtual void setEmail(const std::string& email) = 0;
    virtual std::string gamecenterId() = 0;
    virtual void setGamecenterId(const std::string& id) = 0;
    virtual std::string gamecenterName() = 0;
    virtual void setGamecenterName(const std::string& name) = 0;

    // --- Neighbours and the tables of the social state --------------------------------------
    virtual Array friendsArray() = 0;
    virtual Array featuredUsers() = 0;
    // The built-in tutorial neighbour as a neighbour record.
    virtual Dictionary zunoDictionary() = 0;
    virtual Dictionary friendRequestsSent() = 0;
    virtual void setFriendRequestsSent(const Dictionary& table) = 0;
    virtual Dictionary friendRequestsReceived() = 0;
    virtual void setFriendRequestsReceived(const Dictionary& table) = 0;
    // Marks a sent request cancelled (status 32).
    virtual void cancelFriendRequest(const std::string& name) = 0;
    virtual Array receivedGiftsHistory() = 0;
    virtual void markHistoryItemAnsweredWithType(std::int64_t value, int type) = 0;
    virtual Dictionary requestsForHelp() = 0;
    virtual Dictionary receivedRequestsForInvitation() = 0;
    virtual void setReceivedRequestsForInvitation(const Dictionary& table) = 0;
    virtual Dictionary sentRequestsForInvitation() = 0;
    virtual void setSentRequestsForInvitation(const Dictionary& table) = 0;
    virtual void cleanSentRequestsForInvitations() = 0;
    virtual Dictionary invitationsSent() = 0;
    virtual void setInvitationsSent(const Dictionary& table) = 0;
    virtual Dictionary invitationsRemaining() = 0;
    virtual void setInvitationsRemaining(const Dictionary& table) = 0;
    virtual Dictionary facebookFriends() = 0;
    virtual void setFacebookFriends(const Dictionary& table) = 0;
    virtual Array newFacebookFriendsIds() = 0;
    virtual void setNewFacebookFriendsIds(const Array& ids) = 0;
    virtual Dictionary gameCenterFriends() = 0;
    virtual void setGameCenterFriends(const Dictionary& table) = 0;
    virtual Array newGameCenterFriendsIds() = 0;
    virtual void setNewGameCenterFriendsIds(const Array& ids) = 0;
    virtual std::int64_t socialPoints() = 0;
    virtual void setSocialPoints(std::int64_t points) = 0;

    // --- The client's flags and clock -------------------------------------------------------
    virtual bool shouldReceiveFromServer() = 0;
    virtual bool shouldReloadAllFriends() = 0;
    virtual void setShouldReloadAllFriends(bool value) = 0;
    virtual bool hasNewInboxItems() = 0;
    virtual void setHasNewInboxItems(bool value) = 0;
    virtual void setAllowGifts(bool value) = 0;
    // The game clock: seconds since 1970.
    virtual double time() = 0;

    // --- Requests to the social server ------------------------------------------------------
    virtual void startFirstCommunication() = 0;
    virtual void registerUser(const std::string& name) = 0;
    virtual void login() = 0;
    virtual void updateUser(bool withFriends) = 0;
    virtual void removeFriend(const std::string& name) = 0;
    // Hands a message to the server. `answered` hears the server's word on it (0 taken, else
    // refused, -1 lost on its way) whether or not a menu is open by then. False when no
    // request could be made at all (no account, no recipient): `answered` never hears then.
    using MessageAnswer = std::function<void(int status)>;
    virtual bool sendFashionMessage(std::int64_t value, int type, const std::string& user,
                                    MessageAnswer answered) = 0;
    virtual void requestSaveFromUser(const std::string& udid, const std::string& name) = 0;
    virtual void getMessages(const std::string& udid) = 0;
    virtual void removeMessage(std::int64_t messageId) = 0;
    // The path of a neighbour's cached picture, or the default picture's name.
    virtual std::string avatarForUser(const std::string& udid) = 0;
    // The neighbours whose pictures the screen shows now: their pictures are fetched, a few at
    // a time, and the screen hears of each that arrives (CommunityScreen::avatarArrived).
    virtual void showAvatars(const std::vector<std::string>& udids) = 0;

    // The open menu's controller hears the client's answers from attach until detach.
    virtual void attach(CommunityController& controller) { (void)controller; }
    virtual void detach() {}
};

// The rest of the game as the community screens reach it.
class CommunityHost {
public:
    virtual ~CommunityHost() = default;
    virtual bool internetReachable() = 0;
    virtual int playerLevel() = 0;
    virtual bool isInTutorial() = 0;
    virtual void tutorialNextStep() = 0;
    virtual void hideArrow() = 0;
    virtual void showActivity(bool shown) = 0;
    // Quest action 15, the social log-in.
    virtual void reportSocialLogin() = 0;
    // Usage 101: the machine the menu was opened for asks this neighbour.
    virtual void askMachineForHelp(const std::string& udid) = 0;
    // Opens the tutorial neighbour's store from the local save; false when it cannot be read.
    virtual bool visitTutorialNeighbour() = 0;
    // Catalogue names: an invitation's name and picture type, a merchandise name.
    virtual std::optional<std::string> invitationName(int id) = 0;
    virtual int invitationType(int id) = 0;
    virtual std::optional<std::string> merchandiseName(int id) = 0;
    // The tab last shown, kept in the player state; and whether the next visit is the tutorial
    // neighbour's.
    virtual int communityActiveTab() = 0;
    virtual void setCommunityActiveTab(int tab) = 0;
    virtual void setIsZuno(bool zuno) = 0;
    // The HUD may open the pop-up again and drops its social mark.
    virtual void menuClosed() = 0;
};

}  // namespace boutique
