/*
 * Implements the community backend on two sources: the persisted social state reached through
 * social::state(), and the shared ServerCommunicator client reached through SC::get(). Optional
 * tables in the social state fall back to empty arrays or dictionaries. Client calls go through
 * withClient, so they do nothing while no client exists. attach installs a Relay as the client's
 * delegate and subscribes to two guest-book notifications, and detach undoes both. The relay and
 * the observers refer to the controller without owning it, so the controller has to stay alive
 * from attach until detach.
 */
#include "game/social/community/ServerCommunityBackend.h"

#include "foundation/NotificationCenter.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "game/social/community/CommunityController.h"

namespace boutique {

namespace {

using SC = ServerCommunicator;

// The social client's call-backs to the open menu, passed to its controller.
class Relay : public ServerCommunicatorDelegate {
public:
    // Keeps only a reference to the controller; it does not extend the controller's lifetime.
    explicit Relay(CommunityController& c) : c_(c) {}
    void registerCompleteWithStatus(int status) override { c_.registerCompleteWithStatus(status); }
    void updateCompleteWithStatus(int status) override { c_.updateCompleteWithStatus(status); }
    void loginCompleteWithStatus(int status) override { c_.loginCompleteWithStatus(status); }
    void removeFriendCompleteWithStatus(int status) override {
        c_.removeFriendCompleteWithStatus(status);
    }
    void friendRequestSentWithStatus(int status) override {
        c_.friendRequestSentWithStatus(status);
    }
    // Approvals are completed by messageAnswered, which knows whom and how.
    void friendRequestApproveSent() override {}
    void friendRequestsReceived() override { c_.friendRequestsReceived(); }
    void friendRequestsApproved() override { c_.friendRequestsApproved(); }
    void reloadMenu() override { c_.reloadMenu(); }
    void exitMenu() override { c_.exitMenu(); }
    void neighborSaveFailed(const std::string& message) override {
        // Communication is switched off first, even when the message is empty and no alert
        // follows.
        c_.setCommunication(false);
        // At once, over the pop-up, as the menu's other errors are.
        if (!message.empty()) c_.showAlert(message, "Visit");
    }
    void avatarReceived(const std::string& udid) override { c_.avatarReceived(udid); }
    void messageAnswered(int type, const std::string& recipient, int status) override {
        c_.messageAnswered(type, recipient, status);
    }

private:
    CommunityController& c_;
};

// Runs f on the shared client only when one exists. Otherwise the call is a no-op, and anything f
// would have set keeps its initial value, as in sendFashionMessage.
template <typename F>
void withClient(F f) {
    if (auto client = SC::get()) f(*client);
}

}  // namespace

std::string ServerCommunityBackend::username() {
    return social::state().username();
}
std::string ServerCommunityBackend::udid() {
    return social::state().udid();
}
std::string ServerCommunityBackend::facebookId() {
    return social::state().facebookId();
}
void ServerCommunityBackend::setFacebookId(const std::string& id) {
    social::state().setFacebookId(id);
}
std::string ServerCommunityBackend::facebookName() {
    return social::state().facebookName();
}
void ServerCommunityBackend::setFacebookName(const std::string& name) {
    social::state().setFacebookName(name);
}
void ServerCommunityBackend::setEmail(const std::string& email) {
    social::state().setEmail(email);
}
std::string ServerCommunityBackend::gamecenterId() {
    return social::state().gamecenterId();
}
void ServerCommunityBackend::setGamecenterId(const std::string& id) {
    social::state().setGamecenterId(id);
}
std::string ServerCommunityBackend::gamecenterName() {
    return social::state().gamecenterName();
}
void ServerCommunityBackend::setGamecenterName(const std::string& name) {
    social::state().setGamecenterName(name);
}
Array ServerCommunityBackend::friendsArray() {
    // An absent friends list reads as an empty array; the other optional tables below use the same
    // fallback with an empty Array or Dictionary.
    return social::state().friendsArray().value_or(Array{});
}
Array ServerCommunityBackend::featuredUsers() {
    return social::state().featuredUsers().value_or(Array{});
}
Dictionary ServerCommunityBackend::zunoDictionary() {
    // Static on ServerCommunicator, so unlike the calls through withClient it does not depend on
    // SC::get() returning a client.
    return SC::zunoDictionary();
}
Dictionary ServerCommunityBackend::friendRequestsSent() {
    return social::state().friendRequestsSent().value_or(Dictionary{});
}
void ServerCommunityBackend::setFriendRequestsSent(const Dictionary& t) {
    social::state().setFriendRequestsSent(t);
}
Dictionary ServerCommunityBackend::friendRequestsReceived() {
    return social::state().friendRequestsReceived().value_or(Dictionary{});
}
void ServerCommunityBackend::setFriendRequestsReceived(const Dictionary& t) {
    social::state().setFriendRequestsReceived(t);
}
void ServerCommunityBackend::cancelFriendRequest(const std::string& name) {
    social::state().cancelFriendRequest(name);
}
Array ServerCommunityBackend::receivedGiftsHistory() {
    return social::state().receivedGiftsHistory().value_or(Array{});
}
void ServerCommunityBackend::markHistoryItemAnsweredWithType(std::int64_t value, int type) {
    social::state().markHistoryItemAnsweredWithType(value, type);
}
Dictionary ServerCommunityBackend::requestsForHelp() {
    return social::state().requestsForHelp().value_or(Dictionary{});
}
Dictionary ServerCommunityBackend::receivedRequestsForInvitation() {
    return social::state().receivedRequestsForInvitation().value_or(Dictionary{});
}
void ServerCommunityBackend::setReceivedRequestsForInvitation(const Dictionary& t) {
    social::state().setReceivedRequestsForInvitation(t);
}
Dictionary ServerCommunityBackend::sentRequestsForInvitation() {
    return social::state().sentRequestsForInvitation().value_or(Dictionary{});
}
void ServerCommunityBackend::setSentRequestsForInvitation(const Dictionary& t) {
    social::state().setSentRequestsForInvitation(t);
}
void ServerCommunityBackend::cleanSentRequestsForInvitations() {
    social::state().cleanSentRequestsForInvitations();
}
Dictionary ServerCommunityBackend::invitationsSent() {
    return social::state().invitationsSent().value_or(Dictionary{});
}
void ServerCommunityBackend::setInvitationsSent(const Dictionary& t) {
    social::state().setInvitationsSent(t);
}
Dictionary ServerCommunityBackend::invitationsRemaining() {
    return social::state().invitationsRemaining().value_or(Dictionary{});
}
void ServerCommunityBackend::setInvitationsRemaining(const Dictionary& t) {
    social::state().setInvitationsRemaining(t);
}
Dictionary ServerCommunityBackend::facebookFriends() {
    return social::state().facebookFriends().value_or(Dictionary{});
}
void ServerCommunityBackend::setFacebookFriends(const Dictionary& t) {
    social::state().setFacebookFriends(t);
}
Array ServerCommunityBackend::newFacebookFriendsIds() {
    return social::state().newFacebookFriendsIds().value_or(Array{});
}
void ServerCommunityBackend::setNewFacebookFriendsIds(const Array& ids) {
    social::state().setNewFacebookFriendsIds(ids);
}
Dictionary ServerCommunityBackend::gameCenterFriends() {
    return social::state().gameCenterFriends().value_or(Dictionary{});
}
void ServerCommunityBackend::setGameCenterFriends(const Dictionary& t) {
    social::state().setGameCenterFriends(t);
}
Array ServerCommunityBackend::newGameCenterFriendsIds() {
    return social::state().newGameCenterFriendsIds().value_or(Array{});
}
void ServerCommunityBackend::setNewGameCenterFriendsIds(const Array& ids) {
    social::state().setNewGameCenterFriendsIds(ids);
}
std::int64_t ServerCommunityBackend::socialPoints() {
    return social::state().socialPoints();
}
void ServerCommunityBackend::setSocialPoints(std::int64_t points) {
    social::state().setSocialPoints(points);
}
bool ServerCommunityBackend::shouldReceiveFromServer() {
    auto client = SC::get();
    // No client reads as false, and so does a client that answers false.
    return client && client->shouldReceiveFromServer();
}
bool ServerCommunityBackend::shouldReloadAllFriends() {
    auto client = SC::get();
    return client && client->shouldReloadAllFriends();
}
void ServerCommunityBackend::setShouldReloadAllFriends(bool value) {
    withClient([&](SC& c) { c.setShouldReloadAllFriends(value); });
}
bool ServerCommunityBackend::hasNewInboxItems() {
    return social::state().hasNewInboxItems();
}
void ServerCommunityBackend::setHasNewInboxItems(bool value) {
    social::state().setHasNewInboxItems(value);
}
void ServerCommunityBackend::setAllowGifts(bool value) {
    withClient([&](SC& c) { c.setAllowGifts(value); });
}
double ServerCommunityBackend::time() {
    // A static call, answered with or without a client instance.
    return SC::time();
}
void ServerCommunityBackend::startFirstCommunication() {
    withClient([](SC& c) { c.startFirstCommunication(); });
}
void ServerCommunityBackend::registerUser(const std::string& name) {
    withClient([&](SC& c) { c.registerUserPassword(name); });
}
void ServerCommunityBackend::login() {
    withClient([](SC& c) { c.login(); });
}
void ServerCommunityBackend::updateUser(bool withFriends) {
    withClient([&](SC& c) { c.updateUser(withFriends); });
}
void ServerCommunityBackend::removeFriend(const std::string& name) {
    withClient([&](SC& c) { c.removeFriend(name); });
}
bool ServerCommunityBackend::sendFashionMessage(std::int64_t value, int type,
                                                const std::string& user, MessageAnswer answered) {
    // Stays false when there is no client, because the lambda then never runs. The answer callback
    // is handed on only when a client exists.
    bool sent = false;
    withClient([&](SC& c) {
        sent = c.sendFashionMessageWithTypeToUser(value, type, user, std::move(answered));
    });
    return sent;
}
void ServerCommunityBackend::requestSaveFromUser(const std::string& udid, const std::string& name) {
    withClient([&](SC& c) { c.requestSaveFromUserWithUsername(udid, name); });
}
void ServerCommunityBackend::getMessages(const std::string& udid) {
    withClient([&](SC& c) { c.getMessages(udid); });
}
void ServerCommunityBackend::removeMessage(std::int64_t messageId) {
    withClient([&](SC& c) { c.removeMessage(messageId); });
}
std::string ServerCommunityBackend::avatarForUser(const std::string& udid) {
    // Static, like time, so it answers even while no client exists.
    return SC::getAvatarForUser(udid);
}
void ServerCommunityBackend::showAvatars(const std::vector<std::string>& udids) {
    withClient([&](SC& c) { c.showAvatars(udids); });
}

void ServerCommunityBackend::attach(CommunityController& controller) {
    // Detaching first makes a second attach replace the earlier controller's relay and observers
    // instead of adding to them.
    detach();
    // Kept as a member so detach can compare it with the client's delegate before clearing that
    // delegate.
    relay_ = std::make_shared<Relay>(controller);
    withClient([&](SC& c) { c.setDelegate(relay_); });
    // observing_ is the key both observers are registered under, so detach can remove them with
    // one call.
    observing_ = std::make_shared<int>(0);
    auto& center = NotificationCenter::defaultCenter();
    // The lambdas capture a raw pointer, which is only valid while the controller lives; detach
    // removes them.
    CommunityController* c = &controller;
    center.addObserver(
        observing_, "serverCommunicatorMessagesReceived", [c](const Notification& n) {
            auto messages = std::static_pointer_cast<Value>(n.object);
            // Anything other than an array, including a missing object, reaches the controller as
            // an empty guest book.
            c->guestBookReceived(messages && messages->isArray() ? messages->asArray() : Array{});
        });
    center.addObserver(observing_, "serverCommunicatorMessageRemoved", [c](const Notification& n) {
        auto status = std::static_pointer_cast<Value>(n.object);
        // A missing status is reported as 1; otherwise the notification's value is converted to
        // int.
        c->guestBookMessageRemoved(status ? int(status->asInt()) : 1);
    });
}

void ServerCommunityBackend::detach() {
    // Clears the client's delegate only if it is still this relay, so a delegate set elsewhere
    // after attach is left in place.
    if (relay_) {
        withClient([&](SC& c) {
            if (c.delegate() == relay_) c.setDelegate({});
        });
    }
    relay_.reset();
    // Removes both guest-book observers in one call through their shared key; with nothing
    // attached, only empty members are reset.
    if (observing_) NotificationCenter::defaultCenter().removeObserver(observing_);
    observing_.reset();
}

}  // namespace boutique
