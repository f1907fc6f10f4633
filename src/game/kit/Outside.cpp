#include "game/kit/Outside.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "platform/Facebook.h"
#include "platform/GameCenter.h"
#include "platform/Platform.h"

namespace boutique {

bool Outside::facebookSessionOpen() {
    const auto state = Platform::get().facebook().activeSessionState();
    return state == FacebookSessionState::Open || state == FacebookSessionState::OpenTokenExtended;
}

void Outside::openFacebookSession(bool allowLoginUI) {
    Platform::get().facebook().openActiveSession(
        {"email", "user_location"}, allowLoginUI,
        [](FacebookSessionState state, const std::string&) {
            const bool open = state == FacebookSessionState::Open ||
                              state == FacebookSessionState::OpenTokenExtended;
            const bool closed = state == FacebookSessionState::Closed ||
                                state == FacebookSessionState::ClosedLoginFailed;
            if (open)
                NotificationCenter::defaultCenter().postNotificationName("fbSessionStateOpen");
            if (closed) {
                NotificationCenter::defaultCenter().postNotificationName("fbSessionStateClosed");
            }
        });
}

void Outside::presentFacebookFeedDialog(const Dictionary& parameters) {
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
