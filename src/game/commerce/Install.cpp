/*
 * Wires commerce into the running game. install builds one GameCommerce, starts its life-cycle and
 * money observers, feeds the catalogue, stores it here, hands it to GameServices, registers the
 * HUD screen factories commerce owns, and creates the cross-promotion singleton. uninstall removes
 * those screens, clears the catalogue's analytics values, purges the shared managers and the test
 * cut point, and only then, if a services object is held, clears GameServices and drops it.
 * services() returns the stored pointer, which is null outside install and uninstall.
 */
#include "game/commerce/Install.h"

#include <memory>

#include "foundation/Log.h"
#include "game/commerce/CrossPromotionManager.h"
#include "game/commerce/CrossPromotionMenu.h"
#include "game/commerce/GameCommerce.h"
#include "game/commerce/GiftMenu.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/InAppOffersMenu.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/commerce/MysteryBoxMenu.h"
#include "game/commerce/PurchaseList.h"
#include "game/commerce/QuorKit.h"
#include "game/commerce/SpecialOfferMenu.h"
#include "game/commerce/SuperSonicManager.h"
#include "game/commerce/TapjoyMenu.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/kit/services/GameServices.h"
#include "game/play/HudScreens.h"

namespace boutique::commerce {

namespace {

// A function-local static, built on first call rather than at program start; it holds the one
// services object from install until uninstall.
std::shared_ptr<MakerServices>& installed() {
    static std::shared_ptr<MakerServices> services;
    return services;
}

// Must name every kind addScreens registers, because uninstall removes only these; a kind added
// there but not here stays registered after uninstall.
constexpr ScreenKind kScreens[] = {
    ScreenKind::SpecialOfferMenu,   ScreenKind::MysteryBoxMenu,    ScreenKind::MysteryBoxInfoMenu,
    ScreenKind::GiftMenu,           ScreenKind::TapjoyMenu,        ScreenKind::CrossPromotionMenu,
    ScreenKind::PurchaseCharmsMenu, ScreenKind::PurchaseCoinsMenu, ScreenKind::InAppOffersMenu,
};

// Each factory gets the request's ScreenArgs; only the special-offer and gift menus read them.
void addScreens() {
    HudScreens::add(ScreenKind::SpecialOfferMenu, [](const ScreenArgs& args) {
        return SpecialOfferMenu::initWithSpecialOfferItems(args.records);
    });
    HudScreens::add(ScreenKind::MysteryBoxMenu,
                    [](const ScreenArgs&) { return MysteryBoxMenu::create(); });
    HudScreens::add(ScreenKind::MysteryBoxInfoMenu,
                    [](const ScreenArgs&) { return MysteryBoxInfoMenu::create(); });
    HudScreens::add(ScreenKind::GiftMenu, [](const ScreenArgs& args) {
        return GiftMenu::initWithGiftIdIsMystery(args.number, args.flag, args.object);
    });
    HudScreens::add(ScreenKind::TapjoyMenu, [](const ScreenArgs&) { return TapjoyMenu::create(); });
    HudScreens::add(ScreenKind::CrossPromotionMenu,
                    [](const ScreenArgs&) { return CrossPromotionMenu::create(); });
    HudScreens::add(ScreenKind::PurchaseCharmsMenu,
                    [](const ScreenArgs&) { return PurchaseList::create(PackKind::Gems); });
    HudScreens::add(ScreenKind::PurchaseCoinsMenu,
                    [](const ScreenArgs&) { return PurchaseList::create(PackKind::Coins); });
    // Returns null when no in-app offer is active, the same answer as an offer that closes at
    // once.
    HudScreens::add(ScreenKind::InAppOffersMenu, [](const ScreenArgs&) -> std::shared_ptr<Node> {
        auto offer = InAppOfferController::shared().getActiveInAppOfferNew();
        if (!offer) return nullptr;
        auto menu = InAppOffersMenu::initWithInAppOffer(*offer);
        // An offer with no pack to sell, or one of no gain, closes at once: nothing shows.
        return menu->closesAtOnce() ? nullptr : menu;
    });
}

}  // namespace

void install() {
    // Owned by a shared_ptr before the observe calls, since both take weak_from_this, which is
    // empty for an object no shared_ptr owns yet.
    auto services = std::make_shared<GameCommerce>();
    services->observeLifecycle();
    services->observeMoney();
    // The catalogue reads the server's prices of an earlier run from the start.
    services->feedCatalogue();
    installed() = services;
    GameServices::get().setCommerce(services);
    addScreens();
    // Made now, so that it hears the first statistics of the sibling games.
    CrossPromotionManager::sharedInstance();
}

void uninstall() {
    // Runs whether or not install ran, so a second uninstall is harmless.
    for (ScreenKind kind : kScreens) HudScreens::remove(kind);
    CatalogueEnvironment::setAnalyticsValues(nullptr);
    CrossPromotionManager::purge();
    SuperSonicManager::purge();
    QuorKit::hideActivityIndicator();
    InAppPurchaseManager::purge();
    InAppPurchaseManager::setCutPointForTesting(nullptr);
    InAppOfferController::purge();
    // The purges above always run; only the GameServices hand-off and the stored pointer depend on
    // an earlier install.
    if (!installed()) return;
    GameServices::get().setCommerce(nullptr);
    installed().reset();
}

std::shared_ptr<MakerServices> services() {
    return installed();
}

}  // namespace boutique::commerce
