#pragma once
// The platform's game network: the local player's sign-in.

#include <functional>
#include <string>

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
};

}  // namespace boutique
