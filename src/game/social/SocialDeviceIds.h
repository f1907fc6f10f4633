#pragma once
// Who this device is to the social server: the device id ("newUdid", and the stored "udid" of a
// fresh installation) and the hashed hardware id ("macid") of every request header.
//
// socialDeviceIds() is the one place the social client learns them. It reads the platform's
// device identity; should that answer nothing, a random installation id kept in the user
// defaults stands in, so the desktop always has both and no request is dropped for want of
// them. The advertising identifier is no part of it: the desktop has none.

#include <string>

namespace boutique {

struct SocialDeviceIds {
    std::string deviceId;
    std::string hardwareId;
};

SocialDeviceIds socialDeviceIds();

}  // namespace boutique
