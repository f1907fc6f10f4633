#pragma once
// Adjust attribution. The base class is the desktop service: every call does nothing.

#include <string>

namespace boutique {

class Adjust {
public:
    virtual ~Adjust() = default;
    virtual void start(const std::string& appToken, const std::string& environment) {
        (void)appToken, (void)environment;
    }
    // One event, made from its token.
    virtual void trackEvent(const std::string& eventToken) { (void)eventToken; }
    // One event with a revenue in a currency ("USD").
    virtual void trackRevenueEvent(const std::string& eventToken, double revenue,
                                   const std::string& currency) {
        (void)eventToken, (void)revenue, (void)currency;
    }
};

}  // namespace boutique
