#pragma once
// The Facebook button the achievement and level-up pop-ups share: with no network the HUD says
// so; without an open session the sign-in starts (its "fbSessionStateOpen" brings the pop-up
// back to the button); otherwise the feed dialog shows the post with the game's page. A
// finished post counts; a failed one is told inside the pop-up, which stays.

#include <memory>
#include <string>

#include "engine/MenuItem.h"

namespace boutique {

class FacebookFeed {
public:
    // The game's page in the application store, the link of every post.
    static constexpr const char* kGamePageLink = "https://apps.boutique-game.example/boutique";

    // The pop-up's Facebook button, calling `publish` when tapped.
    static std::shared_ptr<MenuItem> button(MenuItem::Callback publish);

    enum class Outcome { Offline, SigningIn, Shown };
    static Outcome publish(const std::string& description);

    // A post that went out ("finishedPublish"): the player is connected and the Facebook
    // achievement counts it.
    static void countPublished();
    // A post that failed ("fbError", "failedToPublish"): a box over `popUp` says so.
    static void showProblem(Node& popUp);
};

}  // namespace boutique
