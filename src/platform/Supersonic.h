#pragma once
// Supersonic rewarded video and offer wall. The base class is the desktop service: there is no
// Supersonic on the desktop, so nothing is ever available and every call does nothing.

#include <functional>
#include <string>

namespace boutique {

class Supersonic {
public:
    // What the service tells the game about its rewarded videos, on the main thread.
    struct RVDelegate {
        std::function<void(bool available)> availabilityChanged;
        std::function<void(const std::string& error)> initFailed;
        std::function<void()> adClosed;
    };

    virtual ~Supersonic() = default;
    virtual void setRVDelegate(RVDelegate delegate) { (void)delegate; }
    virtual void initBrandConnect(const std::string& appKey, const std::string& userId) {
        (void)appKey, (void)userId;
    }
    virtual void initOfferWallConnect(const std::string& appKey, const std::string& userId) {
        (void)appKey, (void)userId;
    }
    // Whether one more rewarded video can be shown now.
    virtual bool isAdAvailable() { return false; }
    virtual bool isOWAvailable() { return false; }
    virtual void showRV() {}
    virtual void showOW() {}
};

}  // namespace boutique
