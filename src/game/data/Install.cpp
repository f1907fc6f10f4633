#include "game/data/Install.h"

#include "game/data/UpdateClient.h"
#include "game/data/UpdateCommunicator.h"

namespace boutique::data {

void install() {
    UpdateClient::install(UpdateCommunicator::shared());
}

void uninstall() {
    UpdateClient::install(nullptr);
    UpdateCommunicator::purge();
}

}  // namespace boutique::data
