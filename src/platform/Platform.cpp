/*
 * Holds one process-wide set of platform services in a function-local static, each in its own
 * shared_ptr slot. An accessor fills an empty slot with the desktop implementation on first call
 * and returns a reference to what the slot holds. A setter replaces the slot, so tests install
 * fakes before first use; passing null lets the next access build the desktop service again. purge
 * empties every slot at once.
 */
#include "platform/Platform.h"

#include "platform/DesktopApplication.h"
#include "platform/DesktopDeviceIdentity.h"
#include "platform/DesktopFacebook.h"
#include "platform/DesktopGameCenter.h"
#include "platform/DesktopLocalNotifications.h"
#include "platform/DesktopReachability.h"

namespace boutique {

namespace {

// The desktop service is made on first use, so a test that installs a fake never
// builds the real one (which may touch the data folder).
template <typename Service, typename Desktop = Service>
Service& use(std::shared_ptr<Service>& slot) {
    // Desktop names the concrete class; when it is omitted it equals Service, so Service itself is
    // instantiated and must be concrete.
    if (!slot) slot = std::make_shared<Desktop>();
    return *slot;
}

}  // namespace

Platform& Platform::get() {
    // Built on first call and shared by every caller afterwards.
    static Platform platform;
    return platform;
}

// A default-constructed Platform is assigned over the single instance, emptying all twelve slots;
// a reference returned earlier stays valid only while something else still owns that service.
void Platform::purge() {
    get() = Platform();
}

Application& Platform::application() {
    return use<Application, DesktopApplication>(application_);
}
LocalNotifications& Platform::localNotifications() {
    return use<LocalNotifications, DesktopLocalNotifications>(localNotifications_);
}
Reachability& Platform::reachability() {
    return use<Reachability, DesktopReachability>(reachability_);
}
DeviceIdentity& Platform::deviceIdentity() {
    return use<DeviceIdentity, DesktopDeviceIdentity>(deviceIdentity_);
}
GameCenter& Platform::gameCenter() {
    return use<GameCenter, DesktopGameCenter>(gameCenter_);
}
Facebook& Platform::facebook() {
    return use<Facebook, DesktopFacebook>(facebook_);
}
Chartboost& Platform::chartboost() {
    // No desktop class is named, so the slot is filled with a plain Chartboost.
    return use(chartboost_);
}
GoogleAnalytics& Platform::googleAnalytics() {
    return use(googleAnalytics_);
}
Adjust& Platform::adjust() {
    return use(adjust_);
}
HockeyApp& Platform::hockeyApp() {
    return use(hockeyApp_);
}
Supersonic& Platform::supersonic() {
    return use(supersonic_);
}
PaymentStore& Platform::paymentStore() {
    return use<PaymentStore, DesktopPaymentStore>(paymentStore_);
}

// Dropping this slot's reference is all that happens to the old service; a null argument empties
// the slot, and the next accessor call recreates the desktop one.
void Platform::setApplication(std::shared_ptr<Application> s) {
    application_ = std::move(s);
}
void Platform::setLocalNotifications(std::shared_ptr<LocalNotifications> s) {
    localNotifications_ = std::move(s);
}
void Platform::setReachability(std::shared_ptr<Reachability> s) {
    reachability_ = std::move(s);
}
void Platform::setDeviceIdentity(std::shared_ptr<DeviceIdentity> s) {
    deviceIdentity_ = std::move(s);
}
void Platform::setGameCenter(std::shared_ptr<GameCenter> s) {
    gameCenter_ = std::move(s);
}
void Platform::setFacebook(std::shared_ptr<Facebook> s) {
    facebook_ = std::move(s);
}
void Platform::setChartboost(std::shared_ptr<Chartboost> s) {
    chartboost_ = std::move(s);
}
void Platform::setGoogleAnalytics(std::shared_ptr<GoogleAnalytics> s) {
    googleAnalytics_ = std::move(s);
}
void Platform::setAdjust(std::shared_ptr<Adjust> s) {
    adjust_ = std::move(s);
}
void Platform::setHockeyApp(std::shared_ptr<HockeyApp> s) {
    hockeyApp_ = std::move(s);
}
void Platform::setSupersonic(std::shared_ptr<Supersonic> s) {
    supersonic_ = std::move(s);
}
void Platform::setPaymentStore(std::shared_ptr<PaymentStore> s) {
    paymentStore_ = std::move(s);
}

}  // namespace boutique
