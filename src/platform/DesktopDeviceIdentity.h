#pragma once
// Device identities on the desktop: a UUID made once and kept in the data folder,
// and the hardware address of the first network interface other than loopback.

#include <optional>

#include "platform/DeviceIdentity.h"

namespace boutique {

class DesktopDeviceIdentity : public DeviceIdentity {
public:
    static constexpr const char* kFileName = "device-identifier";

    std::string persistentIdentifier() override;
    std::optional<Data> hardwareAddress() override;
    // Without a readable hardware address the hash is taken of the persistent
    // identifier instead, so the answer keeps its form and stays the same.
    std::string sha1HardwareAddress() override;

    static bool isUuid(const std::string& text);
    static std::string makeUuid();

private:
    std::optional<std::string> identifier_;
};

}  // namespace boutique
