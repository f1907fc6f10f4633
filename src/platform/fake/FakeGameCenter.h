/*
 * Stands in for Game Center and records every request in the shared call log. Reports, description
 * loads, friend loads and player loads answer at once from public fields. Authentication waits
 * until the test calls completeAuthentication or callAuthenticateHandler, and both of these also
 * set the signed-in flag that the getters read.
 */
#pragma once
// A scriptable Game Center for tests.

#include <memory>
#include <string>
#include <utility>
#include <vector>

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
        // A later call replaces a completion that has not been answered yet, and the replaced one
        // is then never called.
        completion_ = std::move(completion);
    }
    void setAuthenticateHandler(AuthenticateHandler handler) override {
        log_->add("gameCenter.setAuthenticateHandler");
        handler_ = std::move(handler);
    }
    void presentSignInView() override { log_->add("gameCenter.presentSignInView"); }
    void dismissSignInView() override { log_->add("gameCenter.dismissSignInView"); }
    // Answers at once: with `reportError` (empty: arrived).
    void reportAchievement(const std::string& identifier, double percentComplete,
                           ReportHandler completion) override {
        // The percentage is truncated to a whole number in the log entry, so 99.9 is logged as 99.
        log_->add("gameCenter.reportAchievement " + identifier + " " +
                  std::to_string(static_cast<int>(percentComplete)));
        // The identifier is recorded even when reportError makes the answer a failure.
        reported.push_back(identifier);
        if (completion) completion(reportError);
    }
    void loadAchievementDescriptions(DescriptionsHandler completion) override {
        log_->add("gameCenter.loadAchievementDescriptions");
        // A scripted error empties the list that is passed along, so a caller never gets data and
        // an error together.
        if (completion)
            completion(
                descriptionsError.empty() ? descriptions : std::vector<AchievementDescription>{},
                descriptionsError);
    }

    // Answered at once from `friendIds` / `players`, or with the scripted errors.
    void loadFriends(FriendsHandler completion) override {
        log_->add("gameCenter.loadFriends");
        if (completion) {
            completion(friendsError.empty() ? friendIds : std::vector<std::string>{}, friendsError);
        }
    }
    void loadPlayers(const std::vector<std::string>& ids, PlayersHandler completion) override {
        // Only the count of asked ids is logged; the answer is `players` as scripted, whatever ids
        // were asked.
        log_->add("gameCenter.loadPlayers " + std::to_string(ids.size()));
        if (completion) {
            completion(playersError.empty() ? players : std::vector<Player>{}, playersError);
        }
    }
    std::vector<std::string> friendIds;
    std::string friendsError;
    std::vector<Player> players;
    std::string playersError;
    // The service's answers, as the test scripts them.
    void completeAuthentication(bool signedIn) {
        authenticated = signedIn;
        // The stored completion is emptied before it is called, so each authenticateWithCompletion
        // gets at most one answer.
        if (auto completion = std::exchange(completion_, nullptr)) completion(signedIn);
    }
    void callAuthenticateHandler(bool signInViewOffered, bool signedIn) {
        authenticated = signedIn;
        // Unlike the completion, the handler stays set and answers every call.
        if (handler_) handler_(signInViewOffered, signedIn);
    }

    bool available = true;
    bool authenticated = false;
    std::string playerId = "G:1";
    std::string alias = "Player";
    std::string reportError;            // what every report answers; empty: arrived
    std::vector<std::string> reported;  // identifiers sent, in order
    std::vector<AchievementDescription> descriptions;
    std::string descriptionsError;

private:
    std::shared_ptr<CallLog> log_;
    std::function<void(bool)> completion_;
    AuthenticateHandler handler_;
};

}  // namespace boutique
