#pragma once
// What the parts above the player data ask of the content update: the update version, a
// request for packages or offers, and how far a running update has come. The content
// update itself is UpdateCommunicator, which the player data's install() puts in place;
// until then this one keeps only the update version, in the user defaults where the
// communicator keeps it, and never asks a server.
//
// The parts above could call UpdateCommunicator directly; this seam stays for the tests that
// put something else in its place:
//   - the shell's BackupResolvingTest, AppDelegateLifecycleTest and RestoreProgressTest record
//     the requests and set the progress through RecordingUpdates (tests/game/shell);
//   - the play scene's tests (GameSceneTest and the suites on PlayFixture) and the start menu's
//     StartMenuTest build their scenes without the player data installed, and rely on this
//     one asking no server when the scene checks for offers or shows the restore progress.

#include <memory>

#include "foundation/UserDefaults.h"

namespace boutique {

class UpdateClient {
public:
    static constexpr const char* kUpdateVersionKey = "updateVersion";
    // The version of the content the game ships with: updates start after it.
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
    // At start: a content update a stopped run left half done is finished or undone.
    virtual void finishInterruptedUpdate() {}
    virtual void mainCheckForOffers() {}
    // A content update is being applied.
    virtual bool updating() { return false; }
    virtual float percentDownloaded() { return 0; }
};

}  // namespace boutique
