/*
 * Keeps the community backend's social state as public fields that tests write directly. Each
 * getter returns its field, and each setter replaces the whole field. Each action appends a text
 * line to `requests` and otherwise changes nothing. The one exception is `sendFashionMessage`,
 * which also keeps the answer callback in `answers` so a test can answer it later. `clock` is
 * shared by `time()`, the answered stamp in `markHistoryItemAnsweredWithType` and the age cut in
 * `cleanSentRequestsForInvitations`. `MemoryHost` and `RecordingScreen` give fixed answers from
 * their fields and only record what the controller asked.
 */
#pragma once
// The community screens' backend with the social state kept in memory and every request
// recorded, a host that records what the game was asked, and a screen that counts what the
// controller asked of it.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/social/community/CommunityBackend.h"
#include "game/social/community/CommunityController.h"

namespace boutique::test {

// Tests set up state by assigning these fields before the controller reads them, so a change after
// opening is seen only when the controller calls a getter again.
class MemoryBackend : public CommunityBackend {
public:
    // The account fields read and written by the overrides below; every one starts empty except
    // `deviceUdid`.
    std::string user, deviceUdid = "me-udid", fbId, fbName, email, gcId, gcName;
    Array friends, featured, history;
    Dictionary sentRequests, receivedRequests, help, invitationAsksReceived, invitationAsksSent,
        invitationsSentTable, remaining, fbFriends, gcFriends;
    Array newFbIds, newGcIds;
    std::int64_t points = 0;
    bool receiveFromServer = false, reloadAll = false, newInbox = false, allowGifts = true;
    // Starts at the same value the fixture gives the virtual clock (1.7e9). It moves only when a
    // test changes it.
    double clock = 1.7e9;
    // Every request, as "name arg arg".
    std::vector<std::string> requests;
    // Each (value, type) pair passed in, kept even when no history entry matches it.
    std::vector<std::pair<std::int64_t, int>> answered;

    std::string username() override { return user; }
    std::string udid() override { return deviceUdid; }
    std::string facebookId() override { return fbId; }
    void setFacebookId(const std::string& id) override { fbId = id; }
    std::string facebookName() override { return fbName; }
    void setFacebookName(const std::string& name) override { fbName = name; }
    void setEmail(const std::string& e) override { email = e; }
    std::string gamecenterId() override { return gcId; }
    void setGamecenterId(const std::string& id) override { gcId = id; }
    std::string gamecenterName() override { return gcName; }
    void setGamecenterName(const std::string& name) override { gcName = name; }
    Array friendsArray() override { return friends; }
    Array featuredUsers() override { return featured; }
    // A fixed row built on each call; nothing in the stored state changes it.
    Dictionary zunoDictionary() override {
        return Dictionary{{"username", "VevurudUvizi"}, {"playerLevel", 30}, {"udid", "zuno_udid"}};
    }
    Dictionary friendRequestsSent() override { return sentRequests; }
    void setFriendRequestsSent(const Dictionary& t) override { sentRequests = t; }
    Dictionary friendRequestsReceived() override { return receivedRequests; }
    void setFriendRequestsReceived(const Dictionary& t) override { receivedRequests = t; }
    void cancelFriendRequest(const std::string& name) override {
        // Only an existing entry gets its status changed; the entry stays in the table, and an
        // unknown name does nothing.
        if (sentRequests.contains(name)) sentRequests[name].set("status", 32);
    }
    Array receivedGiftsHistory() override { return history; }
    void markHistoryItemAnsweredWithType(std::int64_t value, int type) override {
        answered.emplace_back(value, type);
        for (auto& entry : history) {
            // Stamps every entry whose type and value both match, so duplicates are all marked
            // with the current `clock`.
            if (entry.getInt("giftType") == type && entry.getInt("giftValue") == value) {
                entry.set("giftAnswered", clock);
            }
        }
    }
    Dictionary requestsForHelp() override { return help; }
    Dictionary receivedRequestsForInvitation() override { return invitationAsksReceived; }
    void setReceivedRequestsForInvitation(const Dictionary& t) override {
        invitationAsksReceived = t;
    }
    Dictionary sentRequestsForInvitation() override { return invitationAsksSent; }
    void setSentRequestsForInvitation(const Dictionary& t) override { invitationAsksSent = t; }
    void cleanSentRequestsForInvitations() override {
        for (auto& [udid, asks] : invitationAsksSent) {
            Dictionary kept;
            for (const auto& [id, time] : asks.asDictionary()) {
                // Keeps an id only while its age is within 432000 of `clock`: with clock 1.7e9, a
                // time of 1.7e9 − 432000 is kept (<=) and one a second older is dropped.
                if (clock - time.asDouble() <= 432000) kept[id] = time;
            }
            // A device whose asks all aged out stays in the table as an empty dictionary.
            asks = Value(kept);
        }
    }
    Dictionary invitationsSent() override { return invitationsSentTable; }
    void setInvitationsSent(const Dictionary& t) override { invitationsSentTable = t; }
    Dictionary invitationsRemaining() override { return remaining; }
    void setInvitationsRemaining(const Dictionary& t) override { remaining = t; }
    Dictionary facebookFriends() override { return fbFriends; }
    void setFacebookFriends(const Dictionary& t) override { fbFriends = t; }
    Array newFacebookFriendsIds() override { return newFbIds; }
    void setNewFacebookFriendsIds(const Array& ids) override { newFbIds = ids; }
    Dictionary gameCenterFriends() override { return gcFriends; }
    void setGameCenterFriends(const Dictionary& t) override { gcFriends = t; }
    Array newGameCenterFriendsIds() override { return newGcIds; }
    void setNewGameCenterFriendsIds(const Array& ids) override { newGcIds = ids; }
    std::int64_t socialPoints() override { return points; }
    void setSocialPoints(std::int64_t p) override { points = p; }
    // Has no setter; tests assign `receiveFromServer` directly.
    bool shouldReceiveFromServer() override { return receiveFromServer; }
    bool shouldReloadAllFriends() override { return reloadAll; }
    void setShouldReloadAllFriends(bool v) override { reloadAll = v; }
    bool hasNewInboxItems() override { return newInbox; }
    void setHasNewInboxItems(bool v) override { newInbox = v; }
    void setAllowGifts(bool v) override { allowGifts = v; }
    double time() override { return clock; }

    void startFirstCommunication() override { requests.push_back("startFirstCommunication"); }
    void registerUser(const std::string& name) override {
        requests.push_back("registerUser " + name);
    }
    void login() override { requests.push_back("login"); }
    void updateUser(bool withFriends) override {
        requests.push_back(std::string("updateUser ") + (withFriends ? "YES" : "NO"));
    }
    void removeFriend(const std::string& name) override {
        requests.push_back("removeFriend " + name);
    }
    bool sendFashionMessage(std::int64_t value, int type, const std::string& to,
                            MessageAnswer answered) override {
        // With `canSend` false the call returns false before anything is recorded, so neither
        // `requests` nor `answers` grows.
        if (!canSend) return false;
        // Records type before value, the reverse of the argument order: value 500, type 2, to
        // "bob" gives "message 2 500 bob".
        requests.push_back("message " + std::to_string(type) + " " + std::to_string(value) + " " +
                           to);
        // The callback is kept until a test calls it. It is cleared in the fixture's TearDown.
        answers.push_back(std::move(answered));
        return true;
    }
    // False: no message can be made (as without an account); none is recorded.
    bool canSend = true;
    // What each message sent hears of the server's answer, in sending order.
    std::vector<MessageAnswer> answers;
    void requestSaveFromUser(const std::string& udid, const std::string& name) override {
        requests.push_back("requestSave " + udid + " " + name);
    }
    void getMessages(const std::string& udid) override {
        requests.push_back("getMessages " + udid);
    }
    void removeMessage(std::int64_t id) override {
        requests.push_back("removeMessage " + std::to_string(id));
    }
    std::string avatarForUser(const std::string& udid) override {
        auto picture = pictures.find(udid);
        // Any device without an arrived picture gets "avatar_default.png", which the layout test
        // looks for by name.
        return picture != pictures.end() ? picture->second : "avatar_default.png";
    }
    // Device id -> the file of a neighbour's picture that has arrived.
    std::map<std::string, std::string> pictures;
    // Each list of neighbours whose pictures the screen said it shows.
    void showAvatars(const std::vector<std::string>& udids) override {
        // Every call is appended, even an empty list, so the last entry is what the screen most
        // recently said.
        shownAvatars.push_back(udids);
    }
    std::vector<std::vector<std::string>> shownAvatars;

    // The device id is derived from the name, so "bob" gets "bob-udid". The Facebook id is empty
    // unless given.
    static Value neighbour(const std::string& name, std::int64_t level = 10,
                           const std::string& facebookId = {}) {
        return Value(Dictionary{{"username", name},
                                {"udid", name + "-udid"},
                                {"playerLevel", level},
                                {"facebookId", facebookId}});
    }
    void addNeighbours(int count) {
        // Names run n0 … n(count−1) and are appended after any neighbours already stored.
        for (int i = 0; i < count; ++i) friends.push_back(neighbour("n" + std::to_string(i)));
    }
    void addPending(int count, int status = 30) {
        for (int i = 0; i < count; ++i) {
            // Keys p0 … p(count−1); an existing entry under the same key is overwritten.
            sentRequests["p" + std::to_string(i)] =
                Value(Dictionary{{"status", status}, {"requestCount", 1}, {"lastRequest", 0}});
        }
    }
};

// Answers the controller's questions about the game from its fields, and logs the side-effecting
// calls in `calls` as text.
class MemoryHost : public CommunityHost {
public:
    bool online = true;
    int level = 10;
    bool tutorial = false;
    int activeTab = 1000;
    bool zuno = false;
    std::vector<std::string> calls;
    int loginReports = 0;
    bool activity = false;

    bool internetReachable() override { return online; }
    int playerLevel() override { return level; }
    bool isInTutorial() override { return tutorial; }
    void tutorialNextStep() override { calls.push_back("tutorialNextStep"); }
    // Records nothing, so no test can see whether it was called.
    void hideArrow() override {}
    void showActivity(bool shown) override { activity = shown; }
    void reportSocialLogin() override { ++loginReports; }
    void askMachineForHelp(const std::string& udid) override {
        calls.push_back("askMachineForHelp " + udid);
    }
    bool visitTutorialNeighbour() override {
        calls.push_back("visitTutorialNeighbour");
        // Reports success every time, whatever the state.
        return true;
    }
    std::optional<std::string> invitationName(int id) override {
        // Only id 7 has a name; every other id gives no value, and `invitationType` likewise gives
        // 2 only for 7.
        if (id == 7) return std::string("Gala");
        return std::nullopt;
    }
    int invitationType(int id) override { return id == 7 ? 2 : 0; }
    std::optional<std::string> merchandiseName(int id) override {
        // Only id 101 has a name.
        if (id == 101) return std::string("Red Dress");
        return std::nullopt;
    }
    int communityActiveTab() override { return activeTab; }
    void setCommunityActiveTab(int tab) override { activeTab = tab; }
    void setIsZuno(bool z) override { zuno = z; }
    void menuClosed() override { calls.push_back("menuClosed"); }
};

// Counts refreshes and keeps the latest value of each other request, so tests see only the last
// state.
class RecordingScreen : public CommunityScreen {
public:
    int refreshes = 0;
    bool closed = false;
    bool keyboard = false;
    std::string invitationFor;
    void refresh() override { ++refreshes; }
    void closeMenu() override { closed = true; }
    void showKeyboard(bool shown) override { keyboard = shown; }
    // Only the last device asked for is kept.
    void openInvitationMenu(const std::string& udid) override { invitationFor = udid; }
};

}  // namespace boutique::test
