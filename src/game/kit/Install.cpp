#include "game/kit/Install.h"

#include "game/kit/layout/QCLNodeKinds.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/CEFlowLayoutKind.h"

namespace boutique::kit {

void install() {
    QCLNodeKinds::addKind(CEFlowLayoutKind::kind());
}

void uninstall() {
    QCLNodeKinds::removeKind(CEFlowLayoutKind::kind().name);
    Alerts::set(nullptr);
}

}  // namespace boutique::kit
