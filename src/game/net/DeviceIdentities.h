#pragma once
// The identities this installation shows the maker's servers (the social server's header, the
// ad reports, the event reports). Each answer is a plain string that is never empty, so callers
// can put it into a request as it is.
//
// No identity is derived from the hardware: the "macid" members carry a random installation id
// kept in the user defaults, not a hash of a network address, and no advertising id is sent on
// the desktop, which has none (so the player's tracking choice can never be overridden).
// Main thread only.

#include <optional>
#include <string>

namespace boutique {

class DeviceIdentities {
public:
    // Where the installation id is kept.
    static constexpr const char* kInstallationIdKey = "__deviceIdentities_installationId";

    // "udid": the persistent identifier of this installation (the platform's, kept in the data
    // folder): an upper-case UUID.
    static std::string deviceId();

    // "macid": the random installation id, 40 lower-case hexadecimal digits (the form servers
    // expect there). Made at the first call and stored; a stored value of another form is
    // replaced by a new one.
    static std::string hardwareId();

    // "ifa": the advertising identifier without "-", in lower case; none on the desktop.
    static std::optional<std::string> advertisingId();

    static bool isInstallationId(const std::string& text);
};

}  // namespace boutique
