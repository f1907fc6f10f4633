// The identities sent to the maker's servers: never empty, kept across starts, and none of them
// taken from the hardware.

#include <gtest/gtest.h>

#include "foundation/Digest.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
#include "game/net/DeviceIdentities.h"
#include "platform/DesktopDeviceIdentity.h"
#include "platform/Platform.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

TEST(DeviceIdentities, TheDeviceIdIsTheInstallationsPersistentUuid) {
    TestWorld world;
    const std::string id = DeviceIdentities::deviceId();
    EXPECT_TRUE(DesktopDeviceIdentity::isUuid(id)) << id;
    EXPECT_EQ(DeviceIdentities::deviceId(), id);
    EXPECT_EQ(Platform::get().deviceIdentity().persistentIdentifier(), id);
}

TEST(DeviceIdentities, TheHardwareIdIsARandomInstallationIdKeptInTheDefaults) {
    TestWorld world;
    const std::string id = DeviceIdentities::hardwareId();
    EXPECT_TRUE(DeviceIdentities::isInstallationId(id)) << id;
    EXPECT_EQ(DeviceIdentities::hardwareId(), id);

    // Not a hash of anything the machine tells: neither of its network address nor of the
    // device id.
    if (auto address = DesktopDeviceIdentity().hardwareAddress()) {
        EXPECT_NE(id, Digest::sha1Hex(*address));
    }
    EXPECT_NE(id, Digest::sha1Hex(DeviceIdentities::deviceId()));

    // A new start reads the defaults file again and answers the same id.
    UserDefaults::resetStandard();
    EXPECT_EQ(DeviceIdentities::hardwareId(), id);

    // A fresh installation (defaults without the id) gets another one.
    UserDefaults::standard().removeObjectForKey(DeviceIdentities::kInstallationIdKey);
    EXPECT_NE(DeviceIdentities::hardwareId(), id);
}

TEST(DeviceIdentities, AStoredIdOfTheWrongFormIsReplaced) {
    TestWorld world;
    const Value stored[] = {Value(""), Value("not hex"), Value(42), Value(std::string(40, 'A')),
                            Value(std::string(39, 'a'))};
    for (const Value& bad : stored) {
        UserDefaults::standard().setObjectForKey(bad, DeviceIdentities::kInstallationIdKey);
        const std::string id = DeviceIdentities::hardwareId();
        EXPECT_TRUE(DeviceIdentities::isInstallationId(id)) << bad.describe();
        EXPECT_EQ(UserDefaults::standard().stringForKey(DeviceIdentities::kInstallationIdKey), id);
    }
}

TEST(DeviceIdentities, TheDesktopHasNoAdvertisingId) {
    TestWorld world;
    EXPECT_FALSE(DeviceIdentities::advertisingId().has_value());
}

}  // namespace
}  // namespace boutique::test
