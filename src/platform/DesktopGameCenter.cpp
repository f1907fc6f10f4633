/*
 * Answers every Game Center call with failure on the desktop. Sign-in and the authenticate handler
 * report false, achievement reports are logged and fail, and lists come back empty with an error.
 * Each answer is posted to the main run loop, so callers hear it on a later turn, and an empty
 * handler is skipped.
 */
#include "platform/DesktopGameCenter.h"

#include "foundation/Log.h"
#include "foundation/RunLoop.h"

namespace boutique {

namespace {
constexpr const char* kGameCenterUnavailable = "Game Center is not available on this system";
}

void DesktopGameCenter::authenticateWithCompletion(std::function<void(bool)> completion) {
    if (completion)
        RunLoop::main().post([completion = std::move(completion)] { completion(false); });
}

void DesktopGameCenter::setAuthenticateHandler(AuthenticateHandler handler) {
    if (handler) RunLoop::main().post([handler = std::move(handler)] { handler(false, false); });
}

void DesktopGameCenter::reportAchievement(const std::string& identifier, double percentComplete,
                                          ReportHandler completion) {
    // The percentage is printed with std::to_string's six decimals, so 50 appears as "50.000000%".
    log("Game Center: achievement " + identifier + " at " + std::to_string(percentComplete) +
        "% not reported: " + kGameCenterUnavailable);
    if (completion)
        RunLoop::main().post(
            [completion = std::move(completion)] { completion(kGameCenterUnavailable); });
}

void DesktopGameCenter::loadAchievementDescriptions(DescriptionsHandler completion) {
    if (completion)
        RunLoop::main().post(
            [completion = std::move(completion)] { completion({}, kGameCenterUnavailable); });
}

}  // namespace boutique

namespace boutique {

// Services that have no friend list answer as the desktop does: unavailable, on the next turn.
void GameCenter::loadFriends(FriendsHandler completion) {
    // These base-class versions serve any GameCenter that does not override them, with a shorter
    // message than the desktop's own.
    if (completion) {
        RunLoop::main().post(
            [completion = std::move(completion)] { completion({}, "Game Center is unavailable"); });
    }
}

void GameCenter::loadPlayers(const std::vector<std::string>& playerIds, PlayersHandler completion) {
    (void)playerIds;
    if (completion) {
        RunLoop::main().post(
            [completion = std::move(completion)] { completion({}, "Game Center is unavailable"); });
    }
}

}  // namespace boutique
