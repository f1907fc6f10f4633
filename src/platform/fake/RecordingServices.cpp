/*
 * Stands in for the Chartboost, Google Analytics, Adjust, HockeyApp and Supersonic interfaces at
 * once, turning each call into one text line in the shared call log as "service.method arguments".
 * Setup calls also keep their keys and ids in public fields for a test to read; those values are
 * stored but not written to the log. The video methods at the end run the other way, playing the
 * service's call-backs into the game's delegate.
 */
#include "platform/fake/RecordingServices.h"

#include <cstdio>

namespace boutique {

void RecordingServices::startWithAppId(const std::string& appId, const std::string& appSignature,
                                       ShouldDisplayInterstitial delegate) {
    log_->add("chartboost.start");
    chartboostAppId = appId;
    chartboostAppSignature = appSignature;
    // The stored delegate is what askShouldDisplayInterstitial consults later; calling start again
    // replaces it.
    chartboostDelegate_ = std::move(delegate);
}

void RecordingServices::cacheMoreApps(const std::string& location) {
    log_->add("chartboost.cacheMoreApps " + location);
}

void RecordingServices::showMoreApps(const std::string& location) {
    log_->add("chartboost.showMoreApps " + location);
}

void RecordingServices::cacheInterstitial(const std::string& location) {
    log_->add("chartboost.cacheInterstitial " + location);
}

void RecordingServices::showInterstitial(const std::string& location) {
    log_->add("chartboost.showInterstitial " + location);
}

void RecordingServices::configure(bool trackUncaughtExceptions, int logLevel,
                                  double dispatchInterval) {
    // to_string writes the flag as "1" or "0", and the interval is truncated, so 2.9 is logged as
    // "2".
    log_->add("analytics.configure " + std::to_string(trackUncaughtExceptions) + " " +
              std::to_string(logLevel) + " " + std::to_string(static_cast<int>(dispatchInterval)));
}

void RecordingServices::createTracker(const std::string& id) {
    // The tracking id is kept in trackingId, not logged.
    log_->add("analytics.createTracker");
    trackingId = id;
}

void RecordingServices::set(const std::string& field, const std::string& value) {
    log_->add("analytics.set " + field + "=" + value);
}

void RecordingServices::sendScreenView(const Dictionary& fields) {
    std::string call = "analytics.sendScreenView";
    // Pairs appear in the Dictionary's own iteration order, each value through asString: a field
    // screen with value Shop gives "analytics.sendScreenView screen=Shop".
    for (const auto& [key, value] : fields) call += " " + key + "=" + value.asString();
    log_->add(call);
}

void RecordingServices::start(const std::string& appToken, const std::string& environment) {
    log_->add("adjust.start " + environment);
    adjustToken = appToken;
}

void RecordingServices::trackEvent(const std::string& eventToken) {
    log_->add("adjust.trackEvent " + eventToken);
}

void RecordingServices::trackRevenueEvent(const std::string& eventToken, double revenue,
                                          const std::string& currency) {
    char amount[32];
    // Four fixed decimals make the line stable for comparison: 0.99 is logged as "0.9900".
    // snprintf truncates rather than overflows if the text would not fit.
    std::snprintf(amount, sizeof amount, "%.4f", revenue);
    log_->add("adjust.trackRevenueEvent " + eventToken + " " + amount + " " + currency);
}

void RecordingServices::sendTransaction(const std::string& transactionId,
                                        const std::string& affiliation, double revenue, double tax,
                                        double shipping, const std::string& currency) {
    char amounts[96];
    // The three amounts share one buffer in the order revenue, tax, shipping, each with four
    // decimals.
    std::snprintf(amounts, sizeof amounts, "%.4f %.4f %.4f", revenue, tax, shipping);
    log_->add("analytics.sendTransaction " + transactionId + " " + affiliation + " " + amounts +
              " " + currency);
}

// The HockeyApp overload of configure, told apart from the analytics one by its single string
// parameter.
void RecordingServices::configure(const std::string& identifier) {
    log_->add("hockeyApp.configure");
    hockeyId = identifier;
}

void RecordingServices::setCrashManagerStatus(int status) {
    log_->add("hockeyApp.setCrashManagerStatus " + std::to_string(status));
}

void RecordingServices::start() {
    log_->add("hockeyApp.start");
}

void RecordingServices::authenticateInstallation() {
    log_->add("hockeyApp.authenticateInstallation");
}

void RecordingServices::initBrandConnect(const std::string& appKey, const std::string& userId) {
    log_->add("supersonic.initBrandConnect");
    // Both Supersonic init calls write the same two fields, so the later call's key and user are
    // the ones a test sees.
    supersonicKey = appKey;
    supersonicUser = userId;
}

void RecordingServices::initOfferWallConnect(const std::string& appKey, const std::string& userId) {
    log_->add("supersonic.initOfferWallConnect");
    supersonicKey = appKey;
    supersonicUser = userId;
}

void RecordingServices::showRV() {
    log_->add("supersonic.showRV");
}

void RecordingServices::showOW() {
    log_->add("supersonic.showOW");
}

void RecordingServices::announceVideoAvailability(bool available) {
    // The flag is set before the call-back, so a delegate that asks isAdAvailable already gets the
    // new answer.
    videoAvailable = available;
    if (rvDelegate_.availabilityChanged) rvDelegate_.availabilityChanged(available);
}

void RecordingServices::failVideoStart(const std::string& error) {
    // A failed start also withdraws the video before the game hears of it.
    videoAvailable = false;
    if (rvDelegate_.initFailed) rvDelegate_.initFailed(error);
}

void RecordingServices::closeVideo() {
    // Closing leaves videoAvailable as it was; a test announces availability again if it needs to.
    if (rvDelegate_.adClosed) rvDelegate_.adClosed();
}

}  // namespace boutique
