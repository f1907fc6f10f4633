/*
 * A lazily created singleton wraps the platform's Supersonic service. It starts the rewarded-video
 * and offer-wall services with the app key and the device's persistent identifier, shows either
 * one on request, and decides whether the offer wall may be offered. Rewarded-video events come
 * back through lambdas that look up the current singleton on each call. A video closing with no
 * further ad hides the video button the manager holds weakly.
 */
#include "game/commerce/SuperSonicManager.h"

#include "engine/MenuItem.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

// get creates the manager on first use and purge destroys it. The next get makes a fresh one.
std::unique_ptr<SuperSonicManager>& superSonicSlot() {
    static std::unique_ptr<SuperSonicManager> manager;
    return manager;
}

}  // namespace

SuperSonicManager& SuperSonicManager::get() {
    if (!superSonicSlot()) superSonicSlot() = std::make_unique<SuperSonicManager>();
    return *superSonicSlot();
}

void SuperSonicManager::purge() {
    superSonicSlot().reset();
}

void SuperSonicManager::initBrandConnect() {
    // The call-backs reach whichever manager is current when they come, none after a purge.
    Supersonic::RVDelegate delegate;
    // The lambdas capture nothing, so events arriving while no manager exists are dropped.
    delegate.availabilityChanged = [](bool available) {
        if (superSonicSlot()) superSonicSlot()->supersonicRVAdAvailabilityChanged(available);
    };
    delegate.initFailed = [](const std::string& error) {
        if (superSonicSlot()) superSonicSlot()->supersonicRVInitFailedWithError(error);
    };
    delegate.adClosed = [] {
        if (superSonicSlot()) superSonicSlot()->supersonicRVAdClosed();
    };
    auto& service = Platform::get().supersonic();
    service.setRVDelegate(std::move(delegate));
    service.initBrandConnect(kAppKey, Platform::get().deviceIdentity().persistentIdentifier());
}

void SuperSonicManager::initOfferWallConnect() {
    Platform::get().supersonic().initOfferWallConnect(
        kAppKey, Platform::get().deviceIdentity().persistentIdentifier());
}

bool SuperSonicManager::isOfferWallAvailable() const {
    // A player who paid once is not sent to earn gems elsewhere.
    if (!UserDefaults::standard().objectForKey("lastPurchaseTime").isNull()) return false;
    const Value minLevel = QuorSettings::settingForValue(kOfferWallMinLevel);
    const auto state = GameState::loaded();
    const int level = state ? state->playerLevel() : 0;
    // A missing setting counts as level 0, and so does an unloaded game state. For example, a
    // minimum of 5 with player level 3 returns false.
    if (level < (minLevel.isNull() ? 0 : minLevel.asInt())) return false;
    return Platform::get().supersonic().isOWAvailable();
}

void SuperSonicManager::showBrandConnect() {
    Platform::get().supersonic().showRV();
}

void SuperSonicManager::showOfferWall() {
    Platform::get().supersonic().showOW();
}

void SuperSonicManager::supersonicRVInitFailedWithError(const std::string& error) {
    log("Supersonic: the rewarded video did not start: " + error);
    // Records that the rewarded video failed to start.
    brandConnectSucceeded_ = false;
}

void SuperSonicManager::supersonicRVAdClosed() {
    // If the button is gone, nothing happens. It is hidden only when the service has no ad ready.
    auto button = brandConnectBtn_.lock();
    if (button && !Platform::get().supersonic().isAdAvailable()) button->setVisible(false);
}

}  // namespace boutique
