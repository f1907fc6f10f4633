#pragma once
// The won level challenge: "You made it! Enjoy your prize!" and Collect, which puts the prize
// of the challenge that was won into storage. The prize is owed in the save from the win
// (PrizeMode::prizesOwed); Collect takes it off that list as it stores it, so however many
// pop-ups show it, it is stored once.

#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class PrizeMenu : public PopUpLayer {
public:
    explicit PrizeMenu(int prizeItemId);
    static std::shared_ptr<PrizeMenu> create(int prizeItemId);

    void init();
    void loadMenu();
    void collectPrize();
    int getPrizeItemId() const { return prizeItemId_; }
    bool isCollected() const { return collected_; }

private:
    int prizeItemId_;
    bool collected_ = false;
};

}  // namespace boutique
