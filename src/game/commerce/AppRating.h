#pragma once
// The rate prompt: once per version of the game, from the sixth counted launch and more than a
// day after the first, the player is asked to rate the game, and gets 1000 coins for "Yes".
// A launch is counted when the play scene is made and whenever the game comes back to the
// foreground. Counting, the decision and the prompt all happen on the main thread, and the
// prompt is marked as shown before it is queued, so two launches counted close together
// cannot both prompt and a version pays its reward once.

#include <string>

namespace boutique {

class AppRating {
public:
    static constexpr const char* kCurrentVersionKey = "kStarpromptCurrentVersion";
    static constexpr const char* kLaunchDateKey = "kStarpromptLaunchDate";
    static constexpr const char* kLaunchCountKey = "kStarpromptLaunchCount";
    static constexpr const char* kDeclinedKey = "kStarpromptDeclinedToRate";
    static constexpr const char* kRatedKey = "kStarpromptRatedCurrentVersion";
    static constexpr int kLaunchesBeforePrompt = 4;
    static constexpr double kSecondsBeforePrompt = 86400;
    static constexpr int kRewardCoins = 1000;
    // The store's review page; "APP_ID" stands for the game's numeric store id, configuration
    // among the application's settings (BundleInfo) like the other services' ids.
    static constexpr const char* kReviewUrlTemplate =
        "itms-apps://itunes.apple.com/WebObjects/MZStore.woa/wa/"
        "viewContentsUserReviews?type=Purple+Software&id=APP_ID";
    static constexpr const char* kAppStoreIdKey = "AppStoreId";

    // Counts a launch and queues the prompt when it is due. Answers whether it was queued.
    static bool appLaunched();
    // The player said "Yes": the review page opens (when the store id is known) and the
    // reward is paid, once per version: the coins are saved at once (after the tutorial, when
    // it runs) and the rated flag reaches the user defaults' file with that save.
    static void rateIt();
};

}  // namespace boutique
