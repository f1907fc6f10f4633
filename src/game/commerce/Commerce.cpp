/*
 * Holds one process-wide, replaceable commerce service in a function-local pointer; current()
 * returns a default-constructed service while none is installed.
 */
#include "game/commerce/Commerce.h"

namespace boutique {

namespace {

std::shared_ptr<CommerceService>& slot() {
    static std::shared_ptr<CommerceService> service;
    return service;
}

}  // namespace

CommerceService& Commerce::current() {
    static CommerceService none;
    return slot() ? *slot() : none;
}

std::shared_ptr<CommerceService> Commerce::installed() {
    return slot();
}

void Commerce::install(std::shared_ptr<CommerceService> service) {
    slot() = std::move(service);
}

}  // namespace boutique
