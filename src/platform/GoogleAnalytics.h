#pragma once
// Google Analytics screen views. The base class is the desktop service: every
// call does nothing.

#include <string>

#include "foundation/Value.h"

namespace boutique {

class GoogleAnalytics {
public:
    virtual ~GoogleAnalytics() = default;
    virtual void configure(bool trackUncaughtExceptions, int logLevel, double dispatchInterval) {
        (void)trackUncaughtExceptions, (void)logLevel, (void)dispatchInterval;
    }
    virtual void createTracker(const std::string& trackingId) { (void)trackingId; }
    // A field of the default tracker, such as "&av" or "&cd".
    virtual void set(const std::string& field, const std::string& value) {
        (void)field, (void)value;
    }
    // Builds a screen-view hit with these fields and sends it through the default tracker.
    virtual void sendScreenView(const Dictionary& fields) { (void)fields; }
    // A purchase transaction sent through the default tracker.
    virtual void sendTransaction(const std::string& transactionId, const std::string& affiliation,
                                 double revenue, double tax, double shipping,
                                 const std::string& currency) {
        (void)transactionId, (void)affiliation, (void)revenue, (void)tax, (void)shipping,
            (void)currency;
    }
};

}  // namespace boutique
