#include "game/data/Install.h"

#include "game/data/CatalogueEnvironment.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameStateBase.h"
#include "game/data/ItemProfile.h"
#include "game/data/QuorSettings.h"
#include "game/data/UpdateClient.h"
#include "game/data/UpdateCommunicator.h"

namespace boutique::data {

void install() {
    UpdateClient::install(UpdateCommunicator::shared());
}

// Besides what install() added, the player state, the catalogue and the settings are dropped,
// and the test seams of the save put back: the next session reads them afresh.
void uninstall() {
    UpdateClient::install(nullptr);
    UpdateCommunicator::purge();
    GameStateBase::purge();
    GameStateBase::setWriteLimitForTesting(-1);
    GameStateBase::setSaveFileWrittenHookForTesting(nullptr);
    CatalogueEnvironment::install(nullptr);
    QuorSettings::purge();
    GameProfile::purge();
    CharacterProfile::purge();
    ItemProfile::purge();
}

}  // namespace boutique::data
