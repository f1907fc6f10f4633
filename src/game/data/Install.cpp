#include "game/data/Install.h"

#include "game/data/UpdateCommunicator.h"
#include "game/kit/UpdateClient.h"

namespace boutique::data {

void install() {
    UpdateClient::install(UpdateCommunicator::shared());
}

void uninstall() {
    UpdateClient::install(nullptr);
    UpdateCommunicator::purge();
}

}  // namespace boutique::data
