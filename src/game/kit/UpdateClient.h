#pragma once
// What the application shell asks of the content-update client (the start-up
// repair drives it). Until the client exists this one keeps only the update
// version, in the user defaults where the client keeps it, and never updates.

#include "foundation/UserDefaults.h"

namespace boutique {

class UpdateClient {
public:
    static constexpr const char* kUpdateVersionKey = "updateVersion";
    static constexpr double kBaseUpdateVersion = 10.9;

    virtual ~UpdateClient() = default;

    virtual double updateVersion() {
        Value stored = UserDefaults::standard().objectForKey(kUpdateVersionKey);
        return stored.isNumber() ? stored.asDouble() : kBaseUpdateVersion;
    }
    virtual void setUpdateVersion(double version) {
        UserDefaults::standard().setDoubleForKey(version, kUpdateVersionKey);
    }
    virtual void requestUpdate() {}
    virtual void mainCheckForOffers() {}
    // A content update is being applied.
    virtual bool updating() { return false; }
    virtual float percentDownloaded() { return 0; }
};

}  // namespace boutique
