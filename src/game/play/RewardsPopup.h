#pragma once
// The daily reward pop-up: four cells of the ten-day calendar with today's prize, and
// "Collect", which pays it (DailyRewards decides the day and pays). It goes through the HUD's
// pop-up queue; at most one lives at a time: a check while one waits counts its day and shows
// nothing, and Collect brings the next prize owed, one pop-up after the other.

#include <memory>
#include <string>

#include "game/kit/ui/PopUpLayer.h"
#include "game/play/DailyRewards.h"

namespace boutique {

class Sprite;

class RewardsPopup : public PopUpLayer {
public:
    RewardsPopup();
    static std::shared_ptr<RewardsPopup> create() { return std::make_shared<RewardsPopup>(); }

    // The daily check: notes the day's prize when due, and queues this pop-up for the oldest
    // prize owed unless another pop-up of the calendar waits.
    void checkForReward();
    // Today's prize of `day`, with the round's item on days 9 and 10.
    void displayPrize(int day);
    // A prize owed: its day's card shows the item noted with it and the word of the day it
    // was due on ("Yesterday"), not "Today".
    void displayOwed(const DailyRewards::Owed& owed);
    std::shared_ptr<Sprite> spriteForDay(int day) const;
    // The icon of `day`'s prize, the thumbnail of `itemId` on days 9 and 10.
    static std::shared_ptr<Sprite> spriteForPrize(int day, int itemId);
    void setAppearance();
    void collectClicked();
    // Leaves at once, without the closing animation.
    void exitMenu() override;

    int getPrizeLvl() const { return prizeLvl_; }
    // The item the card of the day shows and Collect pays on days 9 and 10.
    int getItemShown() const { return itemShown_; }
    const std::shared_ptr<Sprite>& getBgPicture() const { return bgPicture_; }
    // The pop-up queued or shown now, if any.
    static std::shared_ptr<RewardsPopup> live();

private:
    std::shared_ptr<Sprite> bgPicture_;
    int prizeLvl_ = 0;
    int itemShown_ = 0;
    // Over the day's card.
    std::string dueWord_ = "Today";
};

}  // namespace boutique
