#pragma once
// There is no Game Center on the desktop: the service answers that it is not
// there, nobody ever signs in, and every report or request fails (with a log line).

#include "platform/GameCenter.h"

namespace boutique {

class DesktopGameCenter : public GameCenter {
public:
    bool isAvailable() const override { return false; }
    bool localPlayerIsAuthenticated() const override { return false; }
    std::string localPlayerId() const override { return {}; }
    std::string localPlayerAlias() const override { return {}; }
    void authenticateWithCompletion(std::function<void(bool)> completion) override;
    void setAuthenticateHandler(AuthenticateHandler handler) override;
    void presentSignInView() override {}
    void dismissSignInView() override {}
    void reportAchievement(const std::string& identifier, double percentComplete,
                           ReportHandler completion) override;
    void loadAchievementDescriptions(DescriptionsHandler completion) override;
};

}  // namespace boutique
