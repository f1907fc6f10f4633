#include "game/store/FloorServices.h"

namespace boutique {

namespace {

std::shared_ptr<FloorViewServices>& viewSlot() {
    static std::shared_ptr<FloorViewServices> slot = std::make_shared<FloorViewServices>();
    return slot;
}

std::shared_ptr<SpawnServices>& spawnSlot() {
    static std::shared_ptr<SpawnServices> slot = std::make_shared<SpawnServices>();
    return slot;
}

}  // namespace

FloorViewServices& FloorServices::view() {
    return *viewSlot();
}

SpawnServices& FloorServices::spawning() {
    return *spawnSlot();
}

void FloorServices::setView(std::shared_ptr<FloorViewServices> services) {
    viewSlot() = services ? std::move(services) : std::make_shared<FloorViewServices>();
}

void FloorServices::setSpawning(std::shared_ptr<SpawnServices> services) {
    spawnSlot() = services ? std::move(services) : std::make_shared<SpawnServices>();
}

void FloorServices::purge() {
    setView(nullptr);
    setSpawning(nullptr);
}

}  // namespace boutique
