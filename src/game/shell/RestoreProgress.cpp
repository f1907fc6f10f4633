/*
 * A node that reports the start-up repair by polling: it asks AppDelegate whether the backup is
 * still resolving, reads the current update number from user defaults and reads the installed
 * UpdateClient's download progress. onEnter polls once straight away and schedules repeats only
 * when not yet done, and pollProgress stops its own schedule on completion.
 */
#include "game/shell/RestoreProgress.h"

#include "foundation/UserDefaults.h"
#include "game/data/UpdateClient.h"
#include "game/shell/AppDelegate.h"

namespace boutique {

std::shared_ptr<RestoreProgress> RestoreProgress::create() {
    return std::make_shared<RestoreProgress>();
}

void RestoreProgress::onEnter() {
    Node::onEnter();
    // The immediate poll fills the figures before the first interval. If resolving has already
    // ended, no schedule is made.
    pollProgress(0);
    if (!completed_)
        schedule(
            "pollProgress", [this](float dt) { pollProgress(dt); }, kPollInterval);
}

void RestoreProgress::pollProgress(float) {
    if (!AppDelegate::sharedAppDelegate()->isBackupResolving()) {
        details_ = "Completed";
        progress_ = 1;
        completed_ = true;
        unschedule("pollProgress");
        return;
    }
    // Reads the stored update number from user defaults; the text shows it as is.
    auto update = UserDefaults::standard().integerForKey("__backupResolver_currentUpdate");
    details_ = "Restoring update #" + std::to_string(update);
    progress_ = UpdateClient::installed().percentDownloaded();
}

}  // namespace boutique
