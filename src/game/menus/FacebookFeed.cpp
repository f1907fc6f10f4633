#include "game/menus/FacebookFeed.h"

#include "foundation/Value.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudLayer.h"

namespace boutique {

FacebookFeed::Outcome FacebookFeed::publish(const std::string& description) {
    auto hud = HudLayer::existing();
    if (!hud || !hud->getInternetActive()) {
        if (hud) {
            hud->displayNotificationWithTitleAndMessage(
                "Internet Required",
                "Internet connection is required to use the Facebook feature. Check your Mobile "
                "or Wifi connection and then try again.");
        }
        return Outcome::Offline;
    }
    auto& outside = GameServices::get().outside();
    if (!outside.facebookSessionOpen()) {
        outside.openFacebookSession(true);
        return Outcome::SigningIn;
    }
    Dictionary parameters;
    parameters["type"] = Value("link");
    parameters["link"] = Value(kGamePageLink);
    parameters["description"] = Value(description);
    outside.presentFacebookFeedDialog(parameters);
    return Outcome::Shown;
}

}  // namespace boutique
