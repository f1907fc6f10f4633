#include "game/social/SocialDeviceIds.h"

#include "foundation/Digest.h"
#include "foundation/UserDefaults.h"
#include "platform/DesktopDeviceIdentity.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

constexpr const char* kInstallationIdKey = "socialInstallationId";

std::string installationId() {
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
    DeviceIdentity& identity = Platform::get().deviceIdentity();
    SocialDeviceIds ids{identity.persistentIdentifier(), identity.sha1HardwareAddress()};
    if (ids.deviceId.empty()) ids.deviceId = installationId();
    if (ids.hardwareId.empty()) ids.hardwareId = Digest::sha1Hex(installationId());
    return ids;
}

}  // namespace boutique
