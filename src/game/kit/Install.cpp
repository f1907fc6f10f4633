#include "game/kit/Install.h"

#include "game/kit/AppStatus.h"
#include "game/kit/layout/QCLNode.h"
#include "game/kit/layout/QCLNodeKinds.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/GameSettings.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/CEFlowLayoutKind.h"

namespace boutique::kit {

void install() {
    QCLNodeKinds::addKind(CEFlowLayoutKind::kind());
}

// The kit's process-wide states go back to a fresh process's: the registry (whatever a part or
// a test left in it), the application's status, the sound settings and output, the active
// layout manager.
void uninstall() {
    QCLNodeKinds::removeKind(CEFlowLayoutKind::kind().name);
    Alerts::set(nullptr);
    GameServices::reset();
    AppStatus::reset();
    GameSettings::purge();
    SoundEngine::setAudioOutput(nullptr);
    QCLNode::setActiveQCLManager(nullptr);
}

}  // namespace boutique::kit
