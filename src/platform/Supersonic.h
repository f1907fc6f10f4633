#pragma once
// Supersonic rewarded video and offer wall. The base class is the desktop
// service: every call does nothing.

#include <string>

namespace boutique {

class Supersonic {
public:
    virtual ~Supersonic() = default;
    virtual void initBrandConnect(const std::string& appKey, const std::string& userId) {
        (void)appKey, (void)userId;
    }
    virtual void initOfferWallConnect(const std::string& appKey, const std::string& userId) {
        (void)appKey, (void)userId;
    }
};

}  // namespace boutique
