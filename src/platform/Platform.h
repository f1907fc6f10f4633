#pragma once
// The device and its outside services, reached from one place. Each service is
// the desktop one until something else is installed: tests put fakes in its place.

#include <memory>

#include "platform/Adjust.h"
#include "platform/Application.h"
#include "platform/Chartboost.h"
#include "platform/DeviceIdentity.h"
#include "platform/Facebook.h"
#include "platform/GameCenter.h"
#include "platform/GoogleAnalytics.h"
#include "platform/HockeyApp.h"
#include "platform/LocalNotifications.h"
#include "platform/PaymentStore.h"
#include "platform/Reachability.h"
#include "platform/Supersonic.h"

namespace boutique {

class Platform {
public:
    static Platform& get();
    // Drops every installed service; the next use creates the desktop one again.
    static void purge();

    Application& application();
    LocalNotifications& localNotifications();
    Reachability& reachability();
    DeviceIdentity& deviceIdentity();
    GameCenter& gameCenter();
    Facebook& facebook();
    Chartboost& chartboost();
    GoogleAnalytics& googleAnalytics();
    Adjust& adjust();
    HockeyApp& hockeyApp();
    Supersonic& supersonic();
    // The store of in-app purchases; on the desktop one that has none.
    PaymentStore& paymentStore();

    void setApplication(std::shared_ptr<Application> service);
    void setLocalNotifications(std::shared_ptr<LocalNotifications> service);
    void setReachability(std::shared_ptr<Reachability> service);
    void setDeviceIdentity(std::shared_ptr<DeviceIdentity> service);
    void setGameCenter(std::shared_ptr<GameCenter> service);
    void setFacebook(std::shared_ptr<Facebook> service);
    void setChartboost(std::shared_ptr<Chartboost> service);
    void setGoogleAnalytics(std::shared_ptr<GoogleAnalytics> service);
    void setAdjust(std::shared_ptr<Adjust> service);
    void setHockeyApp(std::shared_ptr<HockeyApp> service);
    void setSupersonic(std::shared_ptr<Supersonic> service);
    void setPaymentStore(std::shared_ptr<PaymentStore> service);

private:
    std::shared_ptr<Application> application_;
    std::shared_ptr<LocalNotifications> localNotifications_;
    std::shared_ptr<Reachability> reachability_;
    std::shared_ptr<DeviceIdentity> deviceIdentity_;
    std::shared_ptr<GameCenter> gameCenter_;
    std::shared_ptr<Facebook> facebook_;
    std::shared_ptr<Chartboost> chartboost_;
    std::shared_ptr<GoogleAnalytics> googleAnalytics_;
    std::shared_ptr<Adjust> adjust_;
    std::shared_ptr<HockeyApp> hockeyApp_;
    std::shared_ptr<Supersonic> supersonic_;
    std::shared_ptr<PaymentStore> paymentStore_;
};

}  // namespace boutique
