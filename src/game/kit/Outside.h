#pragma once
// The outside services and the device as every part above the platform asks them: Facebook's
// session, Game Center's player and leaderboards, and the background task the application
// holds while a content update runs. They answer from the platform's Facebook and Game Center;
// no part holds a background task for an update or reports scores yet, so those answer none
// and do nothing.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class Outside {
public:
    // Facebook
    static bool facebookSessionOpen();
    // Opens the active session, with the sign-in screen when allowed; the state that follows
    // is posted as "fbSessionStateOpen" or "fbSessionStateClosed", followed by "fbError" when
    // the change carries an error.
    static void openFacebookSession(bool allowLoginUI);
    // The feed dialog of the active session; its end is posted as "finishedPublish", or as
    // "failedToPublish" when the post did not go through.
    static void presentFacebookFeedDialog(const Dictionary& parameters);

    // Game Center
    static bool gameCenterAvailable();
    static std::string gameCenterLocalPlayerId();
    static void reportScore(const std::string& board, long long score) { (void)board, (void)score; }

    // The application's background task for an update (AppDelegate::updateBti).
    static bool holdsUpdateBackgroundTask() { return false; }
    static void endUpdateBackgroundTask() {}
};

}  // namespace boutique
