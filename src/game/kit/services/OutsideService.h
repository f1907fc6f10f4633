#pragma once
// The outside services and the device for the calls still made through GameServices. Kit
// answers them itself (game/kit/Outside.h): a part calls Outside directly, and this service
// goes once the last such call has.

#include <string>

#include "foundation/Value.h"
#include "game/kit/Outside.h"

namespace boutique {

class OutsideService {
public:
    virtual ~OutsideService() = default;

    virtual bool facebookSessionOpen() { return Outside::facebookSessionOpen(); }
    virtual void openFacebookSession(bool allowLoginUI) {
        Outside::openFacebookSession(allowLoginUI);
    }
    virtual void presentFacebookFeedDialog(const Dictionary& parameters) {
        Outside::presentFacebookFeedDialog(parameters);
    }
    virtual bool gameCenterAvailable() { return Outside::gameCenterAvailable(); }
    virtual std::string gameCenterLocalPlayerId() { return Outside::gameCenterLocalPlayerId(); }
    virtual void reportScore(const std::string& board, long long score) {
        Outside::reportScore(board, score);
    }
    virtual bool holdsUpdateBackgroundTask() { return Outside::holdsUpdateBackgroundTask(); }
    virtual void endUpdateBackgroundTask() { Outside::endUpdateBackgroundTask(); }
};

}  // namespace boutique
