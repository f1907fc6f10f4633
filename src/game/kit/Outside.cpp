/*
 * Answers Facebook and Game Center questions by forwarding to the platform's services, and turns
 * Facebook's asynchronous results into notifications on the default center. Opening a session
 * posts its open or closed state, then "fbError" when the result carries an error; a state that is
 * neither open nor closed posts no state notification, though an error is still told.
 */
#include "game/kit/Outside.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "platform/Facebook.h"
#include "platform/GameCenter.h"
#include "platform/Platform.h"

namespace boutique {

// An extended token still counts as an open session.
bool Outside::facebookSessionOpen() {
    const auto state = Platform::get().facebook().activeSessionState();
    return state == FacebookSessionState::Open || state == FacebookSessionState::OpenTokenExtended;
}

void Outside::openFacebookSession(bool allowLoginUI) {
    Platform::get().facebook().openActiveSession(
        {"email", "user_location"}, allowLoginUI,
        [](FacebookSessionState state, const std::string& error) {
            const bool open = state == FacebookSessionState::Open ||
                              state == FacebookSessionState::OpenTokenExtended;
            // Any state outside these two groups falls in neither, so only the error check below
            // can post anything for it.
            const bool closed = state == FacebookSessionState::Closed ||
                                state == FacebookSessionState::ClosedLoginFailed;
            auto& center = NotificationCenter::defaultCenter();
            if (open) center.postNotificationName("fbSessionStateOpen");
            if (closed) center.postNotificationName("fbSessionStateClosed");
            // A change that carries an error is told after the state, as the application's
            // own sign-in does: a failed sign-in brings "fbSessionStateClosed", then "fbError".
            if (!error.empty()) {
                // The error text goes only to the log; listeners get the bare notification name.
                log("Facebook: " + error);
                center.postNotificationName("fbError");
            }
        });
}

void Outside::presentFacebookFeedDialog(const Dictionary& parameters) {
    // A notification is posted whether or not the post failed; only its name tells the outcome.
    Platform::get().facebook().presentFeedDialog(parameters, [](const std::string& error) {
        if (!error.empty()) log("Facebook: the feed post failed: " + error);
        NotificationCenter::defaultCenter().postNotificationName(error.empty() ? "finishedPublish"
                                                                               : "failedToPublish");
    });
}

bool Outside::gameCenterAvailable() {
    return Platform::get().gameCenter().isAvailable();
}

std::string Outside::gameCenterLocalPlayerId() {
    return Platform::get().gameCenter().localPlayerId();
}

}  // namespace boutique
