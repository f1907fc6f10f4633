/*
 * Supplies the identities sent to servers, making and storing a random installation id on first
 * use.
 */
#include "game/net/DeviceIdentities.h"

#include <random>

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "platform/DeviceIdentity.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

std::string randomInstallationId() {
    std::random_device source;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(40);
    // Each 32-bit draw yields eight hex digits, lowest four bits first, so five draws fill the 40
    // characters.
    while (text.size() < 40) {
        std::uint32_t bits = source();
        for (int i = 0; i < 8 && text.size() < 40; ++i, bits >>= 4)
            text.push_back(kDigits[bits & 15]);
    }
    return text;
}

}  // namespace

bool DeviceIdentities::isInstallationId(const std::string& text) {
    if (text.size() != 40) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

std::string DeviceIdentities::deviceId() {
    return Platform::get().deviceIdentity().persistentIdentifier();
}

std::string DeviceIdentities::hardwareId() {
    auto& defaults = UserDefaults::standard();
    const Value stored = defaults.objectForKey(kInstallationIdKey);
    if (stored.isString() && isInstallationId(stored.asString())) return stored.asString();
    // A null value means none was stored yet and is not logged, while any other unusable value is.
    if (!stored.isNull())
        log("DeviceIdentities: the stored installation id is unusable; made a new one");
    std::string made = randomInstallationId();
    defaults.setObjectForKey(Value(made), kInstallationIdKey);
    // Synchronized at once so that the same id comes back after a restart.
    defaults.synchronize();
    return made;
}

std::optional<std::string> DeviceIdentities::advertisingId() {
    // No advertising identifier is given, so callers always get an empty optional.
    return std::nullopt;
}

}  // namespace boutique
