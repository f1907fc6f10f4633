/*
 * Holds the installed floor factory in a function-local static created on first use; get hands it
 * out and set replaces it.
 */
#include "game/data/StoreFloor.h"

#include "game/data/PlaceholderFloor.h"

namespace boutique {

namespace {
std::shared_ptr<StoreFloorFactory>& installedFactory() {
    static std::shared_ptr<StoreFloorFactory> factory = std::make_shared<PlaceholderFloorFactory>();
    return factory;
}
}  // namespace

StoreFloorFactory& StoreFloorFactory::get() {
    return *installedFactory();
}

void StoreFloorFactory::set(std::shared_ptr<StoreFloorFactory> factory) {
    // A null argument restores the placeholder, so get always has a factory.
    installedFactory() = factory ? std::move(factory) : std::make_shared<PlaceholderFloorFactory>();
}

}  // namespace boutique
