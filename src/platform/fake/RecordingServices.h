/*
 * Because one object implements all five interfaces, a test can pass the same instance wherever
 * any of them is expected and read a single ordered record of every call. The log is held by
 * shared pointer, so handing one CallLog to several fakes interleaves their entries in call order.
 */
#pragma once
// The outside services that only receive calls (Chartboost, Google Analytics,
// Adjust, HockeyApp, Supersonic), recorded for tests in one call log.

#include <memory>

#include "platform/Adjust.h"
#include "platform/Chartboost.h"
#include "platform/GoogleAnalytics.h"
#include "platform/HockeyApp.h"
#include "platform/Supersonic.h"
#include "platform/fake/CallLog.h"

namespace boutique {

class RecordingServices : public Chartboost,
                          public GoogleAnalytics,
                          public Adjust,
                          public HockeyApp,
                          public Supersonic {
public:
    // Without an argument each instance gets a fresh log of its own.
    explicit RecordingServices(std::shared_ptr<CallLog> log = std::make_shared<CallLog>())
        : log_(std::move(log)) {}

    void startWithAppId(const std::string& appId, const std::string& appSignature,
                        ShouldDisplayInterstitial delegate) override;
    void cacheMoreApps(const std::string& location) override;
    void showMoreApps(const std::string& location) override;
    // Always true, whatever has been cached.
    bool moreAppsAvailable() const override { return true; }
    void cacheInterstitial(const std::string& location) override;
    void showInterstitial(const std::string& location) override;

    // Analytics configure; the HockeyApp overload below takes only a string.
    void configure(bool trackUncaughtExceptions, int logLevel, double dispatchInterval) override;
    void createTracker(const std::string& trackingId) override;
    void set(const std::string& field, const std::string& value) override;
    void sendScreenView(const Dictionary& fields) override;
    void sendTransaction(const std::string& transactionId, const std::string& affiliation,
                         double revenue, double tax, double shipping,
                         const std::string& currency) override;

    // Adjust's start; the parameterless start is HockeyApp's.
    void start(const std::string& appToken, const std::string& environment) override;
    void trackEvent(const std::string& eventToken) override;
    void trackRevenueEvent(const std::string& eventToken, double revenue,
                           const std::string& currency) override;

    void configure(const std::string& identifier) override;
    void setCrashManagerStatus(int status) override;
    void start() override;
    void authenticateInstallation() override;

    void initBrandConnect(const std::string& appKey, const std::string& userId) override;
    void initOfferWallConnect(const std::string& appKey, const std::string& userId) override;
    // Replaces any earlier delegate; the scripted call-backs below reach only the latest one.
    void setRVDelegate(RVDelegate delegate) override { rvDelegate_ = std::move(delegate); }
    // Both answers come straight from the public flags, so a test controls them by assignment or
    // through announceVideoAvailability and failVideoStart.
    bool isAdAvailable() override { return videoAvailable; }
    bool isOWAvailable() override { return offerWallAvailable; }
    void showRV() override;
    void showOW() override;

    // The service's side, as a test scripts it: what it has to show, and its call-backs to
    // the game (each does nothing while the game set no delegate).
    bool videoAvailable = false, offerWallAvailable = false;
    void announceVideoAvailability(bool available);
    void failVideoStart(const std::string& error);
    void closeVideo();

    // Chartboost's question before an interstitial, as the game answers it.
    bool askShouldDisplayInterstitial(const std::string& location) const {
        // With no delegate stored, the answer is true, so an interstitial is shown by default.
        return chartboostDelegate_ ? chartboostDelegate_(location) : true;
    }

    // Each stays empty until its setup call runs, which lets a test check that setup happened.
    std::string chartboostAppId, chartboostAppSignature, trackingId, adjustToken, hockeyId,
        supersonicKey, supersonicUser;

private:
    // Shared with whoever passed it in; entries outlive this object if the test still holds the
    // log.
    std::shared_ptr<CallLog> log_;
    ShouldDisplayInterstitial chartboostDelegate_;
    RVDelegate rvDelegate_;
};

}  // namespace boutique
