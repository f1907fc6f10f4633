#pragma once
// The active Facebook session.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Value.h"

namespace boutique {

// The session states as the SDK numbers them; the open ones carry bit 512, the
// terminal ones bit 256.
enum class FacebookSessionState {
    Created = 0,
    CreatedTokenLoaded = 1,
    CreatedOpening = 2,
    Open = 513,
    OpenTokenExtended = 514,
    ClosedLoginFailed = 257,
    Closed = 258,
};

class Facebook {
public:
    // error is empty when none was reported.
    using StateHandler = std::function<void(FacebookSessionState state, const std::string& error)>;
    using RecordHandler =
        std::function<void(const std::optional<Dictionary>& record, const std::string& error)>;

    virtual ~Facebook() = default;

    // Whether this device can reach the service at all (a computer without its sign-in
    // cannot); a player asking for it is told so rather than sent to look for settings.
    virtual bool isAvailable() const { return true; }

    // Opens the active session; without the sign-in screen only a stored token can
    // open it. Answers whether the session opens (or is opening) at once.
    virtual bool openActiveSession(const std::vector<std::string>& readPermissions,
                                   bool allowLoginUI, StateHandler handler) = 0;
    virtual FacebookSessionState activeSessionState() const = 0;
    virtual void handleDidBecomeActive() = 0;
    virtual bool handleOpenURL(const std::string& url) = 0;
    virtual void close() = 0;
    virtual void closeAndClearTokenInformation() = 0;

    // The signed-in player's own record ("id", "email", ...).
    virtual void requestMe(RecordHandler handler) = 0;

    // The read permissions the open session holds.
    virtual std::vector<std::string> sessionPermissions() const { return {}; }
    // Asks the open session for more read permissions; `error` is empty when granted. A
    // service without them answers an error on the next turn of the run loop.
    using ErrorHandler = std::function<void(const std::string& error)>;
    virtual void requestNewReadPermissions(const std::vector<std::string>& readPermissions,
                                           ErrorHandler handler);
    // The signed-in player's friends, each as (id, name); an error leaves the list empty.
    struct Friend {
        std::string id, name;
    };
    using FriendsHandler =
        std::function<void(const std::vector<Friend>& friends, const std::string& error)>;
    virtual void requestMyFriends(FriendsHandler handler);

    // The feed dialog of the active session with its parameters ("type", "link",
    // "description"); `error` is empty when the player went through it.
    using DialogHandler = std::function<void(const std::string& error)>;
    virtual void presentFeedDialog(const Dictionary& parameters, DialogHandler completion) = 0;
};

}  // namespace boutique
