#pragma once
// Who this device is, for the maker's servers.

#include <optional>
#include <string>

#include "foundation/Value.h"

namespace boutique {

class DeviceIdentity {
public:
    virtual ~DeviceIdentity() = default;

    // A UUID that stays the same for this installation.
    virtual std::string persistentIdentifier() = 0;
    // The 6 bytes of the first non-loopback network interface, when one can be read.
    virtual std::optional<Data> hardwareAddress() = 0;
    // SHA-1 of the hardware address as 40 lower-case hexadecimal digits. Never
    // empty: callers put it into request headers as a string.
    virtual std::string sha1HardwareAddress() = 0;
};

}  // namespace boutique
