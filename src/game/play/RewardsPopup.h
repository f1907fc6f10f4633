#pragma once
// The daily reward pop-up: four cells of the ten-day calendar with today's prize, and
// "Collect", which pays it (DailyRewards decides the day and pays). It goes through the HUD's
// pop-up queue; at most one lives at a time: a check while one waits counts its day and shows
// nothing, and Collect brings the next prize owed, one pop-up after the other.

#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class Sprite;

class RewardsPopup : public PopUpLayer {
public:
    RewardsPopup();
    static std::shared_ptr<RewardsPopup> create() { return std::make_shared<RewardsPopup>(); }

    // The daily check: notes the day's prize when due, and queues this pop-up for the oldest
    // prize owed unless another pop-up of the calendar waits.
    void checkForReward();
    void displayPrize(int day);
    std::shared_ptr<Sprite> spriteForDay(int day) const;
    void setAppearance();
    void collectClicked();
    // Leaves at once, without the closing animation.
    void exitMenu() override;

    int getPrizeLvl() const { return prizeLvl_; }
    const std::shared_ptr<Sprite>& getBgPicture() const { return bgPicture_; }
    // The pop-up queued or shown now, if any.
    static std::shared_ptr<RewardsPopup> live();

private:
    std::shared_ptr<Sprite> bgPicture_;
    int prizeLvl_ = 0;
};

}  // namespace boutique
