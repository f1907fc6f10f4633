#pragma once
// What the application shell asks of the content-update client (the start-up
// repair drives it). Until the client is installed (the player data's install()
// installs it) this one keeps only the update version, in the user defaults where
// the client keeps it, and never updates.

#include <memory>

#include "foundation/UserDefaults.h"

namespace boutique {

class UpdateClient {
public:
    static constexpr const char* kUpdateVersionKey = "updateVersion";
    static constexpr double kBaseUpdateVersion = 10.9;

    virtual ~UpdateClient() = default;

    // The client in place: this one until another is installed.
    static UpdateClient& installed();
    // A null argument puts this one back.
    static void install(std::shared_ptr<UpdateClient> client);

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
