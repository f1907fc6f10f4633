#include "game/social/SocialDeviceIds.h"

#include "foundation/UserDefaults.h"
#include "game/net/DeviceIdentities.h"
#include "platform/DesktopDeviceIdentity.h"

namespace boutique {

namespace {

constexpr const char* kInstallationIdKey = "socialInstallationId";

// A device id of our own for a device identity that answers nothing, kept across starts.
std::string installationUuid() {
    auto& defaults = UserDefaults::standard();
    std::string id = defaults.stringForKey(kInstallationIdKey);
    if (id.empty()) {
        id = DesktopDeviceIdentity::makeUuid();
        defaults.setObjectForKey(id, kInstallationIdKey);
    }
    return id;
}

}  // namespace

SocialDeviceIds socialDeviceIds() {
    SocialDeviceIds ids{DeviceIdentities::deviceId(), DeviceIdentities::hardwareId()};
    if (ids.deviceId.empty()) ids.deviceId = installationUuid();
    return ids;
}

}  // namespace boutique
