#pragma once
// What the parts below ask of the outside services and the device: Facebook's session, Game
// Center's player and leaderboards, and the background task the application holds while a
// content update runs. The default asks the platform's Facebook and Game Center and does
// nothing, or answers zero values, for the rest.

#include <string>

namespace boutique {

class OutsideService {
public:
    virtual ~OutsideService() = default;

    // Facebook
    virtual bool facebookSessionOpen();

    // Game Center
    virtual bool gameCenterAvailable();
    virtual std::string gameCenterLocalPlayerId();
    virtual void reportScore(const std::string& board, long long score) {
        (void)board, (void)score;
    }

    // The application's background task for an update (AppDelegate::updateBti).
    virtual bool holdsUpdateBackgroundTask() { return false; }
    virtual void endUpdateBackgroundTask() {}
};

}  // namespace boutique
