#pragma once
// The application's own settings among the resources ("Info.plist"): its version
// and the account ids and keys of the outside services. Those ids and keys are
// configuration, never code, and are never written to the log.

#include <string>
#include <string_view>

#include "foundation/Value.h"

namespace boutique {

class BundleInfo {
public:
    static constexpr const char* kFileName = "Info.plist";

    // Keys of the file.
    static constexpr const char* kBundleVersion = "CFBundleVersion";
    static constexpr const char* kChartboostAppId = "ChartboostAppId";
    static constexpr const char* kChartboostAppSignature = "ChartboostAppSignature";
    static constexpr const char* kHockeyAppIdentifier = "HockeyAppIdentifier";
    static constexpr const char* kGoogleAnalyticsTrackingId = "GoogleAnalyticsTrackingId";
    static constexpr const char* kAdjustAppToken = "AdjustAppToken";
    static constexpr const char* kAdjustTutorialCompletedToken = "AdjustTutorialCompletedToken";
    static constexpr const char* kSupersonicAppKey = "SupersonicAppKey";

    // The value of a key, "" when the file or the key is missing. The file is read
    // once; a missing or unreadable one is logged once.
    static std::string string(std::string_view key);

    // Tests replace the file's contents; reset reads the file again on next use.
    static void override(Value contents);
    static void reset();
};

}  // namespace boutique
