#pragma once
// Chartboost interstitials and the more-apps page. The base class is the desktop
// service: there is no Chartboost on the desktop, so every call does nothing.

#include <functional>
#include <string>

namespace boutique {

class Chartboost {
public:
    // Asked before an interstitial shows; NO keeps it away.
    using ShouldDisplayInterstitial = std::function<bool(const std::string& location)>;

    virtual ~Chartboost() = default;
    virtual void startWithAppId(const std::string& appId, const std::string& appSignature,
                                ShouldDisplayInterstitial delegate) {
        (void)appId, (void)appSignature, (void)delegate;
    }
    virtual void cacheMoreApps(const std::string& location) { (void)location; }
    // The more-apps page of the maker's other games, and whether this computer has it.
    virtual void showMoreApps(const std::string& location) { (void)location; }
    virtual bool moreAppsAvailable() const { return false; }
    virtual void cacheInterstitial(const std::string& location) { (void)location; }
    virtual void showInterstitial(const std::string& location) { (void)location; }
};

}  // namespace boutique
