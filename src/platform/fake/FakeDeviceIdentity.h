/*
 * Hands back whatever its three public fields hold, so a test can replace any identity or set the
 * address to none; the hashed text is not computed from the address.
 */
#pragma once
// Fixed device identities for tests.

#include "platform/DeviceIdentity.h"

namespace boutique {

class FakeDeviceIdentity : public DeviceIdentity {
public:
    std::string persistentIdentifier() override { return identifier; }
    std::optional<Data> hardwareAddress() override { return address; }
    std::string sha1HardwareAddress() override { return hashedAddress; }

    std::string identifier = "00000000-0000-4000-8000-000000000001";
    std::optional<Data> address = Data{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    std::string hashedAddress = "0000000000000000000000000000000000000001";
};

}  // namespace boutique
