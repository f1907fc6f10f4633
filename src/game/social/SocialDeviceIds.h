#pragma once
// Who this device is to the social server: the device id ("newUdid", and the stored "udid" of a
// fresh installation) and the hardware id ("macid") of every request header.
//
// socialDeviceIds() is the one place the social client learns them, from the installation's
// DeviceIdentities: the hardware id is the random installation id, never a hash of a network
// address. Should the device id answer nothing, a random id kept in the user defaults stands
// in, so the desktop always has both and no request is dropped for want of them. The
// advertising identifier is no part of it: the desktop has none.

#include <string>

namespace boutique {

struct SocialDeviceIds {
    std::string deviceId;
    std::string hardwareId;
};

SocialDeviceIds socialDeviceIds();

}  // namespace boutique
