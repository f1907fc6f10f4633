/*
 * Opening logs whether login UI was allowed and keeps the permissions and the handler changeState
 * calls; it succeeds with a stored token or login UI.
 */
#include "platform/fake/FakeFacebook.h"

namespace boutique {

bool FakeFacebook::openActiveSession(const std::vector<std::string>& readPermissions,
                                     bool allowLoginUI, StateHandler handler) {
    log_->add(std::string("facebook.openActiveSession ") + (allowLoginUI ? "YES" : "NO"));
    lastPermissions = readPermissions;
    stateHandler_ = std::move(handler);
    return hasStoredToken || allowLoginUI;
}

}  // namespace boutique
