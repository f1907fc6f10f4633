#pragma once
// A scriptable Facebook session for tests: the test decides what the session
// reports and what the player's record holds.

#include <memory>
#include <utility>

#include "platform/Facebook.h"
#include "platform/fake/CallLog.h"

namespace boutique {

class FakeFacebook : public Facebook {
public:
    explicit FakeFacebook(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
        : log_(std::move(log)) {}

    bool openActiveSession(const std::vector<std::string>& readPermissions, bool allowLoginUI,
                           StateHandler handler) override;
    bool isAvailable() const override { return available; }
    FacebookSessionState activeSessionState() const override { return state; }
    void handleDidBecomeActive() override { log_->add("facebook.handleDidBecomeActive"); }
    bool handleOpenURL(const std::string& url) override {
        log_->add("facebook.handleOpenURL " + url);
        return handlesUrls;
    }
    void close() override {
        log_->add("facebook.close");
        state = FacebookSessionState::Closed;
    }
    void closeAndClearTokenInformation() override {
        log_->add("facebook.closeAndClearTokenInformation");
        state = FacebookSessionState::Closed;
    }
    void requestMe(RecordHandler handler) override {
        log_->add("facebook.requestMe");
        meHandler_ = std::move(handler);
    }

    void presentFeedDialog(const Dictionary& parameters, DialogHandler completion) override {
        log_->add("facebook.presentFeedDialog");
        feedPosts.push_back(parameters);
        if (completion) completion(feedError);
    }

    // Reports a state change to the handler of the last open.
    void changeState(FacebookSessionState newState, const std::string& error = {}) {
        state = newState;
        if (stateHandler_) stateHandler_(newState, error);
    }
    // Answers the pending record request.
    void answerMe(const std::optional<Dictionary>& record, const std::string& error = {}) {
        if (auto handler = std::exchange(meHandler_, nullptr)) handler(record, error);
    }
    bool hasPendingMeRequest() const { return static_cast<bool>(meHandler_); }
    std::vector<std::string> sessionPermissions() const override { return permissions; }
    // Granted at once, or refused with `permissionsError`.
    void requestNewReadPermissions(const std::vector<std::string>& readPermissions,
                                   ErrorHandler handler) override {
        log_->add("facebook.requestNewReadPermissions");
        if (permissionsError.empty()) permissions = readPermissions;
        if (handler) handler(permissionsError);
    }
    // Answered at once with `friends`, or with `friendsError`.
    void requestMyFriends(FriendsHandler handler) override {
        log_->add("facebook.requestMyFriends");
        if (handler) handler(friendsError.empty() ? friends : std::vector<Friend>{}, friendsError);
    }
    std::vector<std::string> permissions;
    std::string permissionsError;
    std::vector<Friend> friends;
    std::string friendsError;

    FacebookSessionState state = FacebookSessionState::Created;
    bool hasStoredToken = false;
    bool handlesUrls = true;
    bool available = true;
    std::vector<std::string> lastPermissions;
    std::vector<Dictionary> feedPosts;  // the parameters of every feed dialog shown
    std::string feedError;              // what every feed dialog answers; empty: posted

private:
    std::shared_ptr<CallLog> log_;
    StateHandler stateHandler_;
    RecordHandler meHandler_;
};

}  // namespace boutique
