#include "game/commerce/Install.h"

#include <memory>

#include "game/commerce/Commerce.h"
#include "game/commerce/GameCommerce.h"
#include "game/commerce/InAppOfferController.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/commerce/QuorKit.h"
#include "game/kit/services/GameServices.h"

namespace boutique::commerce {

void install() {
    auto services = std::make_shared<GameCommerce>();
    services->observeLifecycle();
    Commerce::install(services);
    GameServices::get().setCommerce(services);
}

void uninstall() {
    QuorKit::hideActivityIndicator();
    InAppPurchaseManager::purge();
    InAppPurchaseManager::setCutPointForTesting(nullptr);
    InAppOfferController::purge();
    if (!Commerce::installed()) return;
    GameServices::get().setCommerce(nullptr);
    Commerce::install(nullptr);
}

}  // namespace boutique::commerce
