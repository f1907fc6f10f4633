#pragma once
// A scriptable Game Center for tests.

#include <memory>
#include <utility>

#include "platform/GameCenter.h"
#include "platform/fake/CallLog.h"

namespace boutique {

class FakeGameCenter : public GameCenter {
public:
    explicit FakeGameCenter(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
        : log_(std::move(log)) {}

    bool isAvailable() const override { return available; }
    bool localPlayerIsAuthenticated() const override { return authenticated; }
    std::string localPlayerId() const override { return playerId; }
    std::string localPlayerAlias() const override { return alias; }
    void authenticateWithCompletion(std::function<void(bool)> completion) override {
        log_->add("gameCenter.authenticateWithCompletion");
        completion_ = std::move(completion);
    }
    void setAuthenticateHandler(AuthenticateHandler handler) override {
        log_->add("gameCenter.setAuthenticateHandler");
        handler_ = std::move(handler);
    }
    void presentSignInView() override { log_->add("gameCenter.presentSignInView"); }
    void dismissSignInView() override { log_->add("gameCenter.dismissSignInView"); }

    // The service's answers, as the test scripts them.
    void completeAuthentication(bool signedIn) {
        authenticated = signedIn;
        if (auto completion = std::exchange(completion_, nullptr)) completion(signedIn);
    }
    void callAuthenticateHandler(bool signInViewOffered, bool signedIn) {
        authenticated = signedIn;
        if (handler_) handler_(signInViewOffered, signedIn);
    }

    bool available = true;
    bool authenticated = false;
    std::string playerId = "G:1";
    std::string alias = "Player";

private:
    std::shared_ptr<CallLog> log_;
    std::function<void(bool)> completion_;
    AuthenticateHandler handler_;
};

}  // namespace boutique
