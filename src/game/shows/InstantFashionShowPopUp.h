#pragma once
// The pop-up for a show that is not due yet: a countdown to the catwalk's next show
// ("Time remaining:   01:02:05") and a button that makes it due at once for 5 gems. It closes
// by itself when less than a second is left. The button works once: the first press disables
// it, asks the catwalk for the instant show and closes the pop-up (without the gems the
// catwalk queues its own message).

#include <cstdint>
#include <memory>
#include <string>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class Catwalk;
class ImageMenuItem;
class MultilineBitmapFontLabel;

class InstantFashionShowPopUp : public PopUpLayer {
public:
    static constexpr float kRefreshInterval = 0.25f;

    static std::shared_ptr<InstantFashionShowPopUp> initWithCatwalk(
        const std::shared_ptr<Catwalk>& catwalk);

    // "Time remaining:   %02d:%02d:%02d", hours not limited to 24; none below 0 s.
    static std::string countdownText(std::int64_t secondsLeft);

    void onEnter() override;
    void refreshTime();
    void instantFashionShow();

    std::shared_ptr<Catwalk> catwalk() const { return catwalk_.lock(); }
    const std::shared_ptr<MultilineBitmapFontLabel>& timeRemainingLabel() const {
        return timeRemainingLabel_;
    }
    const std::shared_ptr<ImageMenuItem>& skipBtn() const { return skipBtn_; }

private:
    void loadMenu();
    std::int64_t secondsLeft() const;

    // Not owned: a catwalk sold while the pop-up waits leaves it with nothing to count.
    std::weak_ptr<Catwalk> catwalk_;
    std::shared_ptr<MultilineBitmapFontLabel> timeRemainingLabel_;
    std::shared_ptr<ImageMenuItem> skipBtn_;
};

}  // namespace boutique
