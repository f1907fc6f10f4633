#pragma once
// The rewarded video ("BrandConnect") and the offer wall of the Supersonic service, as the gem
// list offers them: whether each is available now, and showing them. The video follows the
// service's call-backs; the offer wall is offered only to a player who never bought a pack and
// has reached the remote setting "kOfferWallMinLevel". The game credits no reward itself. On
// the desktop the service has nothing to show, so neither button ever appears there. Main
// thread only.

#include <memory>
#include <string>

namespace boutique {

class MenuItem;

class SuperSonicManager {
public:
    static constexpr const char* kAppKey = "5e1d0c7a";
    static constexpr const char* kOfferWallMinLevel = "kOfferWallMinLevel";

    static SuperSonicManager& get();
    static void purge();

    // Makes the manager the service's video delegate and starts the video.
    void initBrandConnect();
    void initOfferWallConnect();

    bool isBrandConnectAvailable() const { return brandConnectSucceeded_; }
    bool isOfferWallAvailable() const;
    void showBrandConnect();
    void showOfferWall();

    // The gem list's "Watch video" button; hidden when a closed video was the last one.
    void setBrandConnectBtn(const std::shared_ptr<MenuItem>& button) { brandConnectBtn_ = button; }
    std::shared_ptr<MenuItem> brandConnectBtn() const { return brandConnectBtn_.lock(); }

    // The service's call-backs.
    void supersonicRVAdAvailabilityChanged(bool available) { brandConnectSucceeded_ = available; }
    void supersonicRVInitFailedWithError(const std::string& error);
    void supersonicRVAdClosed();

private:
    // Not owned: the list that shows the button owns it.
    std::weak_ptr<MenuItem> brandConnectBtn_;
    bool brandConnectSucceeded_ = false;
};

}  // namespace boutique
