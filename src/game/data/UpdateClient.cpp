/*
 * Keeps the client in place in one function-local static, which starts as a plain UpdateClient;
 * install() replaces it, and a null argument puts a plain one back.
 */
#include "game/data/UpdateClient.h"

namespace boutique {

namespace {

std::shared_ptr<UpdateClient>& slot() {
    static std::shared_ptr<UpdateClient> client = std::make_shared<UpdateClient>();
    return client;
}

}  // namespace

UpdateClient& UpdateClient::installed() {
    return *slot();
}

void UpdateClient::install(std::shared_ptr<UpdateClient> client) {
    slot() = client ? std::move(client) : std::make_shared<UpdateClient>();
}

}  // namespace boutique
