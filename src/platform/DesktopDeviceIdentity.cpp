/*
 * Gives the desktop a stable identity: a random version-4 UUID, read from a file in the data
 * folder or else made and written there, and cached for the process. It also finds the first
 * non-loopback, non-zero, six-byte link-layer address. The hashed hardware address falls back to
 * hashing the identifier, so it is never empty.
 */
#include "platform/DesktopDeviceIdentity.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <random>

#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PropertyList.h"

namespace boutique {

bool DesktopDeviceIdentity::isUuid(const std::string& text) {
    // The 8-4-4-4-12 form: 36 characters, dashes at 8, 13, 18 and 23, and hex digits of either
    // case elsewhere.
    if (text.size() != 36) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    }
    return true;
}

std::string DesktopDeviceIdentity::makeUuid() {
    std::random_device source;
    std::uint8_t bytes[16];
    for (auto& b : bytes) b = static_cast<std::uint8_t>(source());
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    char text[37];
    // The digits are upper-case hex, which isUuid accepts when the file is read back.
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

std::string DesktopDeviceIdentity::persistentIdentifier() {
    if (identifier_) return *identifier_;
    auto file = Paths::dataDirectory() / kFileName;
    std::string stored;
    // Only the first line counts. A missing file leaves stored empty, which fails isUuid without a
    // log line.
    if (std::ifstream in(file); in) std::getline(in, stored);
    if (isUuid(stored)) {
        identifier_ = stored;
        return stored;
    }
    if (!stored.empty())
        log("DeviceIdentity: " + file.string() + " is not a UUID, making a new one");
    std::string made = makeUuid();
    // Written whole or not at all, and checked once on the disk: a full disk would leave an
    // empty file behind and a new identity at every start.
    const std::string line = made + '\n';
    // Even when the write fails, the new UUID is cached, so this run keeps one identity
    // throughout.
    if (!PropertyList::writeBytesAtomically(file, Data(line.begin(), line.end()))) {
        log("DeviceIdentity: cannot store the device identifier in " + file.string() +
            "; this run uses one that the next start will not know");
    }
    identifier_ = made;
    return made;
}

std::optional<Data> DesktopDeviceIdentity::hardwareAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    std::optional<Data> found;
    for (ifaddrs* it = list; it && !found; it = it->ifa_next) {
        // Only AF_PACKET entries carry a link-layer address; loopback, non-six-byte and all-zero
        // addresses are passed over.
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET) continue;
        if (it->ifa_flags & IFF_LOOPBACK) continue;
        auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        if (link->sll_halen != 6) continue;
        Data bytes(link->sll_addr, link->sll_addr + 6);
        if (std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; }))
            continue;
        found = std::move(bytes);
    }
    // The list is freed on every path past getifaddrs, after the address bytes have been copied
    // out.
    freeifaddrs(list);
    return found;
}

std::string DesktopDeviceIdentity::sha1HardwareAddress() {
    if (auto address = hardwareAddress()) return Digest::sha1Hex(*address);
    return Digest::sha1Hex(persistentIdentifier());
}

}  // namespace boutique
