/*
 * Holds one process-wide registry of the game's service objects. Each setter installs the given
 * service, or a fresh base object when it is null, so a slot that has been set never holds null,
 * and reset swaps in a newly constructed registry.
 */
#include "game/kit/services/GameServices.h"

namespace boutique {

namespace {

template <typename Service>
void install(std::shared_ptr<Service>& slot, std::shared_ptr<Service> service) {
    // A null service becomes a default base object whose methods answer zero values, as
    // CommerceService shows.
    slot = service ? std::move(service) : std::make_shared<Service>();
}

}  // namespace

GameServices& GameServices::get() {
    // Created on first use and shared by every later call.
    static GameServices services;
    return services;
}

void GameServices::reset() {
    get() = GameServices();
}

void GameServices::setStoreView(std::shared_ptr<StoreViewService> service) {
    install(storeView_, std::move(service));
}
void GameServices::setProgression(std::shared_ptr<ProgressionService> service) {
    install(progression_, std::move(service));
}
void GameServices::setMenus(std::shared_ptr<MenuService> service) {
    install(menus_, std::move(service));
}
void GameServices::setSocial(std::shared_ptr<SocialService> service) {
    install(social_, std::move(service));
}
void GameServices::setCommerce(std::shared_ptr<CommerceService> service) {
    install(commerce_, std::move(service));
}

}  // namespace boutique
