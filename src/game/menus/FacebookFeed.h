#pragma once
// The Facebook button the achievement and level-up pop-ups share: with no network the HUD says
// so; without an open session the sign-in starts (its "fbSessionStateOpen" brings the pop-up
// back to the button); otherwise the feed dialog shows the post with the game's page.

#include <string>

namespace boutique {

class FacebookFeed {
public:
    // The game's page in the application store, the link of every post.
    static constexpr const char* kGamePageLink = "https://apps.boutique-game.example/boutique";

    enum class Outcome { Offline, SigningIn, Shown };
    static Outcome publish(const std::string& description);
};

}  // namespace boutique
