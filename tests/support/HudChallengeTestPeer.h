#pragma once
// What tests read of the HUD's level challenge beyond what the game asks of it: the
// countdown's text for a time left, and the countdown's label on the prize button.

#include <memory>
#include <optional>
#include <string>

#include "game/play/HudChallenge.h"

namespace boutique {

class HudChallengeTestPeer {
public:
    static std::optional<std::string> prizeModeTimeText(int seconds) {
        return HudChallenge::prizeModeTimeText(seconds);
    }
    static const std::shared_ptr<MultilineBitmapFontLabel>& getPrizeModeTimeLeftLbl(
        const HudChallenge& challenge) {
        return challenge.prizeModeTimeLeftLbl_;
    }
};

}  // namespace boutique
