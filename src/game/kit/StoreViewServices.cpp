/*
 * Keeps the installed services in one function-local slot that starts with the empty
 * implementation; install() replaces it and never leaves it null, so installed() can always
 * dereference it.
 */
#include "game/kit/StoreViewServices.h"

namespace boutique {

namespace {

std::shared_ptr<StoreViewServices>& slot() {
    static std::shared_ptr<StoreViewServices> services = std::make_shared<StoreViewServices>();
    return services;
}

}  // namespace

StoreViewServices& StoreViewServices::installed() {
    return *slot();
}

void StoreViewServices::install(std::shared_ptr<StoreViewServices> services) {
    slot() = services ? std::move(services) : std::make_shared<StoreViewServices>();
}

}  // namespace boutique
