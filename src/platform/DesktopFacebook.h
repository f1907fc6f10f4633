#pragma once
// There is no Facebook sign-in on the desktop: no token is ever stored, and
// asking for the sign-in screen fails.

#include "platform/Facebook.h"

namespace boutique {

class DesktopFacebook : public Facebook {
public:
    bool openActiveSession(const std::vector<std::string>& readPermissions, bool allowLoginUI,
                           StateHandler handler) override;
    bool isAvailable() const override { return false; }
    FacebookSessionState activeSessionState() const override { return state_; }
    void handleDidBecomeActive() override {}
    bool handleOpenURL(const std::string& url) override;
    void close() override { state_ = FacebookSessionState::Closed; }
    void closeAndClearTokenInformation() override { state_ = FacebookSessionState::Closed; }
    void requestMe(RecordHandler handler) override;
    void presentFeedDialog(const Dictionary& parameters, DialogHandler completion) override;

private:
    FacebookSessionState state_ = FacebookSessionState::Created;
};

}  // namespace boutique
