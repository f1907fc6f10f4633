#pragma once
// The Facebook button the achievement and level-up pop-ups share: on a computer without
// Facebook a box over the pop-up says so; with no network the HUD says
// so; without an open session the sign-in starts (its "fbSessionStateOpen" brings the pop-up
// back to the button); otherwise the feed dialog shows the post with the game's page. A
// finished post counts; a failed one is told inside the pop-up, which stays.

#include <memory>
#include <string>
#include <type_traits>

#include "engine/MenuItem.h"
#include "foundation/NotificationCenter.h"

namespace boutique {

class FacebookFeed {
public:
    // The game's page in the application store, the link of every post.
    static constexpr const char* kGamePageLink = "https://apps.boutique-game.example/boutique";

    // The pop-up's Facebook button, calling `publish` when tapped.
    static std::shared_ptr<MenuItem> button(MenuItem::Callback publish);

    // `popUp` carries the box that says the computer has no Facebook.
    enum class Outcome { Unavailable, Offline, SigningIn, Shown };
    static Outcome publish(const std::string& description, Node& popUp);

    // A post that went out ("finishedPublish"): the player is connected and the Facebook
    // achievement counts it.
    static void countPublished();
    // A post that failed ("fbError", "failedToPublish"): a box over `popUp` says so.
    static void showProblem(Node& popUp);

    // Has `popUp` hear the session and the post, in place of whatever it heard before: a
    // failure calls `problem`, an open session or a granted permission `open`, a closed
    // session or a refused permission `closed` (none: nothing happens), a finished post
    // `finished`.
    template <class PopUp>
    using Operation = std::type_identity_t<void (PopUp::*)()>;
    template <class PopUp>
    static void listen(PopUp& popUp, Operation<PopUp> problem, Operation<PopUp> open,
                       Operation<PopUp> closed, Operation<PopUp> finished) {
        auto& center = NotificationCenter::defaultCenter();
        std::weak_ptr<const void> owner = popUp.shared_from_this();
        center.removeObserver(owner);
        std::weak_ptr<PopUp> weak = std::static_pointer_cast<PopUp>(popUp.shared_from_this());
        auto on = [&](const char* name, void (PopUp::*operation)()) {
            center.addObserver(owner, name, [weak, operation](const Notification&) {
                if (!operation) return;
                if (auto menu = weak.lock()) ((*menu).*operation)();
            });
        };
        on("fbError", problem);
        on("failedToPublish", problem);
        on("fbSessionStateOpen", open);
        on("fbPublishPermissionGranted", open);
        on("fbSessionStateClosed", closed);
        on("fbPublishPermissionNotGranted", closed);
        on("finishedPublish", finished);
    }
};

}  // namespace boutique
