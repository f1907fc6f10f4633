/*
 * Keeps one process-wide seam in a function-local static, made empty on first use; set replaces
 * it, and a null argument puts a new empty one back.
 */
#include "game/store/SpawnServices.h"

namespace boutique {

namespace {

std::shared_ptr<SpawnServices>& slot() {
    static std::shared_ptr<SpawnServices> services = std::make_shared<SpawnServices>();
    return services;
}

}  // namespace

SpawnServices& SpawnServices::get() {
    return *slot();
}

void SpawnServices::set(std::shared_ptr<SpawnServices> services) {
    slot() = services ? std::move(services) : std::make_shared<SpawnServices>();
}

}  // namespace boutique
