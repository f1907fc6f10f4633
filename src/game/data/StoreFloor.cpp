#include "game/data/StoreFloor.h"

#include <mutex>

#include "game/data/PlaceholderFloor.h"

namespace boutique {

namespace {
std::mutex factoryMutex;
std::shared_ptr<StoreFloorFactory>& installedFactory() {
    static std::shared_ptr<StoreFloorFactory> factory = std::make_shared<PlaceholderFloorFactory>();
    return factory;
}
}  // namespace

StoreFloorFactory& StoreFloorFactory::get() {
    std::lock_guard lock(factoryMutex);
    return *installedFactory();
}

void StoreFloorFactory::set(std::shared_ptr<StoreFloorFactory> factory) {
    std::lock_guard lock(factoryMutex);
    installedFactory() = factory ? std::move(factory) : std::make_shared<PlaceholderFloorFactory>();
}

}  // namespace boutique
