#pragma once
// The platform's game network: the local player's sign-in, achievement reports and the
// achievements' descriptions.

#include <functional>
#include <string>
#include <vector>

namespace boutique {

class GameCenter {
public:
    // authenticated: the local player is signed in; signInViewOffered: the service
    // hands over its sign-in screen for the game to present.
    using AuthenticateHandler = std::function<void(bool signInViewOffered, bool authenticated)>;

    virtual ~GameCenter() = default;

    // Whether the service exists on this system at all.
    virtual bool isAvailable() const = 0;

    virtual bool localPlayerIsAuthenticated() const = 0;
    virtual std::string localPlayerId() const = 0;
    virtual std::string localPlayerAlias() const = 0;

    // The old sign-in: one answer, then done.
    virtual void authenticateWithCompletion(std::function<void(bool authenticated)> completion) = 0;
    // The newer sign-in: the handler may be called again whenever the state changes.
    virtual void setAuthenticateHandler(AuthenticateHandler handler) = 0;

    virtual void presentSignInView() = 0;
    virtual void dismissSignInView() = 0;

    // An achievement's progress sent to the service; `error` is empty when it arrived.
    using ReportHandler = std::function<void(const std::string& error)>;
    virtual void reportAchievement(const std::string& identifier, double percentComplete,
                                   ReportHandler completion) = 0;

    // The local player's friends' player ids; an error leaves the list empty.
    using FriendsHandler =
        std::function<void(const std::vector<std::string>& playerIds, const std::string& error)>;
    virtual void loadFriends(FriendsHandler completion);
    // The players of the ids with their aliases.
    struct Player {
        std::string playerId, alias;
    };
    using PlayersHandler =
        std::function<void(const std::vector<Player>& players, const std::string& error)>;
    virtual void loadPlayers(const std::vector<std::string>& playerIds, PlayersHandler completion);

    struct AchievementDescription {
        std::string identifier;
        std::string title;
    };
    // The achievements the service knows for this game, or an error (then the list is empty).
    using DescriptionsHandler = std::function<void(
        const std::vector<AchievementDescription>& descriptions, const std::string& error)>;
    virtual void loadAchievementDescriptions(DescriptionsHandler completion) = 0;
};

}  // namespace boutique
