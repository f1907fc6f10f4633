#pragma once
// The level challenge's pop-up, opened from the HUD's prize button: what to reach and a live
// countdown; it closes itself when the time is up.

#include <memory>
#include <optional>
#include <string>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MultilineBitmapFontLabel;

class PrizeNotificationMenu : public PopUpLayer {
public:
    PrizeNotificationMenu();
    // Built, with its countdown filled once and running every second.
    static std::shared_ptr<PrizeNotificationMenu> create();

    void init();
    void loadMenu();
    void updateStatus(float dt = 0);
    // The countdown for `seconds` left: hours, minutes and seconds from 3601 s, minutes and
    // seconds from 1 s; none below 1 s (the pop-up closes).
    static std::optional<std::string> countdownText(int seconds);

    const std::shared_ptr<MultilineBitmapFontLabel>& getLblTimeLeft() const { return lblTimeLeft_; }

private:
    std::shared_ptr<MultilineBitmapFontLabel> lblTimeLeft_;
    bool closing_ = false;
};

}  // namespace boutique
