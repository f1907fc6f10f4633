#pragma once
// "Your Collections": the open collections with their pieces, a gem price on each missing
// piece and the prize button, which hands a full collection's prize into storage through the
// prize pop-up. The cashier desk and its HUD opener open it through the pop-up queue.

#include <memory>
#include <vector>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MenuItem;
class RewardGroup;
class ScrollLayer;
class Sprite;

class RewardItemsMenu : public PopUpLayer {
public:
    RewardItemsMenu();
    static std::shared_ptr<RewardItemsMenu> create();

    void init();
    void loadMenu();
    // The rows again, from the collections open now.
    void loadScrollLayer();
    // A "Buy" button (its tag is the piece): the question, or the gem shop when short of gems.
    void buyCliked(MenuItem* button);
    // Pays for the piece last asked about and lists it as held.
    void buyItem();
    // A prize button (its tag is the row): the prize pop-up, or "Collection Incomplete".
    void collectedClicked(MenuItem* button);
    void exitMenu() override;
    // The scale-in fades every picture in; the missing pieces are dimmed again after it.
    void appearFinished() override;

    const std::vector<std::shared_ptr<RewardGroup>>& getAvilableGroups() const {
        return avilableGroups_;
    }
    const std::shared_ptr<ScrollLayer>& getScrollLayer() const { return scrollLayer_; }
    const std::shared_ptr<Sprite>& getBackground() const { return background_; }
    int getSelectedItem() const { return selectedItem_; }
    // The prize button and the "Buy" buttons of row `row`, as laid out.
    const std::vector<std::shared_ptr<MenuItem>>& getBuyButtons(std::size_t row) const {
        return buyButtons_.at(row);
    }
    const std::shared_ptr<MenuItem>& getPrizeButton(std::size_t row) const {
        return prizeButtons_.at(row);
    }

private:
    std::vector<std::shared_ptr<RewardGroup>> avilableGroups_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<ScrollLayer> scrollLayer_;
    int selectedItem_ = 0;
    std::vector<std::vector<std::shared_ptr<MenuItem>>> buyButtons_;
    std::vector<std::shared_ptr<MenuItem>> prizeButtons_;
    std::vector<std::shared_ptr<Sprite>> missingPictures_;
};

// "Congratulations!": the prize just put into storage. Its "ok" closes it and the list it
// sits on.
class CollectRewardItemMenu : public PopUpLayer {
public:
    explicit CollectRewardItemMenu(int rewardId);
    static std::shared_ptr<CollectRewardItemMenu> initWithRewardId(int rewardId);

    void loadMenu();
    void exitMenu() override;
    int getRewardId() const { return rewardId_; }

private:
    int rewardId_;
};

}  // namespace boutique
