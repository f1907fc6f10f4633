/*
 * Runs the rate prompt's bookkeeping in the user defaults, kept per bundle version. appLaunched
 * counts a launch, resets the counters when the version changes, and queues a yes/no notification
 * on the HUD once the count, the elapsed time and the flags allow it. Answering "Yes" calls
 * rateIt, which opens the review page, pays the coin reward and marks the version rated. The
 * declined flag is set before the prompt is queued, and rateIt clears it only while setting the
 * rated flag.
 */
#include "game/commerce/AppRating.h"

#include <cstdlib>

#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/SaveRange.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/QuickSave.h"
#include "game/play/SaveStamp.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"

namespace boutique {

// A version change resets every counter and returns false. Otherwise the stored count is read
// before it is raised. Trace after a change: that launch stores 1, the next five read 1, 2, 3, 4
// and 5, and only the read of 5 passes `count > 4`.
bool AppRating::appLaunched() {
    auto& defaults = UserDefaults::standard();
    const std::string version = Platform::get().application().bundleVersion();
    std::string counted = defaults.stringForKey(kCurrentVersionKey);
    // With no stored version at all, the current one is stored and the launch is counted below
    // instead of resetting the counters.
    if (defaults.objectForKey(kCurrentVersionKey).isNull()) {
        defaults.setObjectForKey(Value(version), kCurrentVersionKey);
        counted = version;
    }
    if (counted != version) {
        defaults.setObjectForKey(Value(version), kCurrentVersionKey);
        defaults.setDoubleForKey(ServerCommunicator::time(), kLaunchDateKey);
        defaults.setIntegerForKey(1, kLaunchCountKey);
        defaults.setBoolForKey(false, kDeclinedKey);
        defaults.setBoolForKey(false, kRatedKey);
        defaults.synchronize();
        return false;
    }
    double launchDate = defaults.doubleForKey(kLaunchDateKey);
    // A date of 0 means none was recorded, so the clock starts at this launch.
    if (launchDate == 0) {
        launchDate = ServerCommunicator::time();
        defaults.setDoubleForKey(launchDate, kLaunchDateKey);
    }
    const double now = ServerCommunicator::time();
    const std::int64_t count = defaults.integerForKey(kLaunchCountKey);
    defaults.setIntegerForKey(count + 1, kLaunchCountKey);
    auto hud = HudLayer::existing();
    // The elapsed time must exceed 86400 seconds, so it prompts a day after the first counted
    // launch, not on the same day.
    const bool due = count > kLaunchesBeforePrompt && now - launchDate > kSecondsBeforePrompt &&
                     !defaults.boolForKey(kDeclinedKey) && !defaults.boolForKey(kRatedKey) &&
                     Platform::get().reachability().isReachable() && hud;
    if (due) {
        // Shown counts as declined until the player says "Yes".
        defaults.setBoolForKey(true, kDeclinedKey);
        hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
            "Rate Modaria",
            "If you enjoy using Modaria, would you mind taking a moment to rate this version? It "
            "won't take more than a minute. You will be rewarded with 1000 coins. Thanks for "
            "your support!",
            NotificationMenu::Callback::guardedBy(hud, [] { rateIt(); }), NotificationMenu::kYesNo);
    }
    // Writes out the raised count and the declined flag whether or not the prompt was queued.
    defaults.synchronize();
    return due;
}

// This early return makes a second call within one version do nothing, so the reward is paid once
// per version.
void AppRating::rateIt() {
    auto& defaults = UserDefaults::standard();
    if (defaults.boolForKey(kRatedKey)) return;
    const std::string storeId = BundleInfo::string(kAppStoreIdKey);
    // A missing or non-numeric id parses to 0, so no page opens, but the reward is still paid.
    const long long id = std::atoll(storeId.c_str());
    if (id > 0) {
        std::string url = kReviewUrlTemplate;
        if (auto at = url.find("APP_ID"); at != std::string::npos) {
            // 6 is the length of "APP_ID", the placeholder being replaced by the decimal id.
            url.replace(at, 6, std::to_string(id));
        }
        if (!StartMenu::openUrl(url)) log("Failed to open url:" + url);
    } else {
        log("Rate: no store id among the application's settings; no review page");
    }
    // The flag that the reward was paid goes to the file with the save that holds the coins;
    // the prompt is no longer declined at once, so a game ended before that save asks again.
    auto state = GameState::loaded();
    if (state) state->setPlayerMoney(SaveRange::addCurrency(state->playerMoney(), kRewardCoins));
    SoundEngine::playCashReg();
    defaults.setBoolForKey(false, kDeclinedKey);
    GameStateBase::setDefaultWithSave(Value(true), kRatedKey);
    // Without a loaded state no coins were added, so there is nothing to save.
    if (state && !play::tutorialHoldsSaves()) {
        // Saved now, stamped as a quick save stamps it, rather than at the next quick save.
        if (saveStamp::saveWith(*state, SaveRange::second(Clock::now()))) {
            play::shareSave();
        } else {
            log("Rate: the save failed; the next save keeps the coins");
        }
    }
    defaults.synchronize();
}

}  // namespace boutique
