/*
 * Carries out the shared Facebook button's steps. publish checks availability, then network, then
 * session, in that order, and returns the step that stopped it or Shown once the feed dialog is
 * up. countPublished and showProblem answer the post's outcome notifications.
 */
#include "game/menus/FacebookFeed.h"

#include <utility>

#include "foundation/Value.h"
#include "game/data/GameState.h"
#include "game/kit/Outside.h"
#include "game/play/Achievments.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

constexpr int kFacebookAchievementCounter = 3;

}  // namespace

std::shared_ptr<MenuItem> FacebookFeed::button(MenuItem::Callback publish) {
    return art::button("FB_button.png", "FB_button_selected.png", std::move(publish));
}

FacebookFeed::Outcome FacebookFeed::publish(const std::string& description, Node& popUp) {
    // Nothing to sign in to where the computer has no Facebook: the pop-up says so and stays.
    if (!Platform::get().facebook().isAvailable()) {
        art::noticeOver(popUp, "Facebook", "Facebook is not available on this computer.");
        return Outcome::Unavailable;
    }
    auto hud = HudLayer::existing();
    // Without a HUD no notice is shown, yet the outcome is still Offline.
    if (!hud || !hud->getInternetActive()) {
        if (hud) {
            hud->displayNotificationWithTitleAndMessage(
                "Internet Required",
                "Internet connection is required to use the Facebook feature. Check your Mobile "
                "or Wifi connection and then try again.");
        }
        return Outcome::Offline;
    }
    if (!Outside::facebookSessionOpen()) {
        // Starting the sign-in does not post; the caller publishes again once the session opens.
        Outside::openFacebookSession(true);
        return Outcome::SigningIn;
    }
    Dictionary parameters;
    parameters["type"] = Value("link");
    // Each post is a link to kGamePageLink, with the caller's text as its description.
    parameters["link"] = Value(kGamePageLink);
    parameters["description"] = Value(description);
    Outside::presentFacebookFeedDialog(parameters);
    return Outcome::Shown;
}

void FacebookFeed::countPublished() {
    // The connected flag is set only when a state is loaded, while the achievement counter is
    // updated either way.
    if (auto state = GameState::loaded()) state->setConnectedWithFB(true);
    Achievments::updateAchievement(kFacebookAchievementCounter);
}

void FacebookFeed::showProblem(Node& popUp) {
    art::noticeOver(popUp, "Facebook problem", "There was a problem connecting to Facebook!");
}

}  // namespace boutique
