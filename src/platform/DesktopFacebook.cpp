#include "platform/DesktopFacebook.h"

#include "foundation/Log.h"
#include "foundation/RunLoop.h"

namespace boutique {

namespace {
constexpr const char* kUnavailable = "Facebook is not available on the desktop";
}

bool DesktopFacebook::openActiveSession(const std::vector<std::string>& readPermissions,
                                        bool allowLoginUI, StateHandler handler) {
    (void)readPermissions;
    // Without the sign-in screen only a stored token could open the session, and
    // there never is one here: nothing happens, as with a device never signed in.
    if (!allowLoginUI) return false;
    state_ = FacebookSessionState::ClosedLoginFailed;
    if (handler) {
        RunLoop::main().post([handler = std::move(handler)] {
            handler(FacebookSessionState::ClosedLoginFailed, kUnavailable);
        });
    }
    return false;
}

bool DesktopFacebook::handleOpenURL(const std::string& url) {
    (void)url;
    return false;
}

void DesktopFacebook::requestMe(RecordHandler handler) {
    if (handler) {
        RunLoop::main().post(
            [handler = std::move(handler)] { handler(std::nullopt, kUnavailable); });
    }
}

void DesktopFacebook::presentFeedDialog(const Dictionary& parameters, DialogHandler completion) {
    (void)parameters;
    log(std::string("Facebook: feed post not shown: ") + kUnavailable);
    if (completion) {
        RunLoop::main().post([completion = std::move(completion)] { completion(kUnavailable); });
    }
}

}  // namespace boutique

namespace boutique {

// Services that have no friend list answer as the desktop does: unavailable, on the next turn.
void Facebook::requestNewReadPermissions(const std::vector<std::string>& readPermissions,
                                         ErrorHandler handler) {
    (void)readPermissions;
    if (handler) {
        RunLoop::main().post(
            [handler = std::move(handler)] { handler("Facebook is unavailable"); });
    }
}

void Facebook::requestMyFriends(FriendsHandler handler) {
    if (handler) {
        RunLoop::main().post(
            [handler = std::move(handler)] { handler({}, "Facebook is unavailable"); });
    }
}

}  // namespace boutique
