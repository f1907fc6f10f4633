#pragma once
// What the parts below ask of the outside services and the device: Facebook's session, Game
// Center's player and leaderboards, and the background task the application holds while a
// content update runs. The default asks the platform's Facebook and Game Center and does
// nothing, or answers zero values, for the rest.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class OutsideService {
public:
    virtual ~OutsideService() = default;

    // Facebook
    virtual bool facebookSessionOpen();
    // Opens the active session, with the sign-in screen when allowed; the state that follows
    // is posted as "fbSessionStateOpen" or "fbSessionStateClosed".
    virtual void openFacebookSession(bool allowLoginUI);
    // The feed dialog of the active session; its end is posted as "finishedPublish", or as
    // "failedToPublish" when the post did not go through.
    virtual void presentFacebookFeedDialog(const Dictionary& parameters);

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
