#include "game/commerce/Install.h"

#include <memory>

#include "game/commerce/Commerce.h"
#include "game/commerce/MakerServices.h"
#include "game/commerce/QuorKit.h"
#include "game/kit/services/GameServices.h"

namespace boutique::commerce {

void install() {
    auto services = std::make_shared<MakerServices>();
    services->observeLifecycle();
    services->observePurchases();
    Commerce::install(services);
    GameServices::get().setCommerce(services);
}

void uninstall() {
    QuorKit::hideActivityIndicator();
    if (!Commerce::installed()) return;
    GameServices::get().setCommerce(nullptr);
    Commerce::install(nullptr);
}

}  // namespace boutique::commerce
