#pragma once
// The pop-up of a new level: "Congratulations you've reached level:" with the level, and
// under "You have unlocked:" a strip of cards, four to a page, of what the level unlocks
// (merchandise, items and the store expansion of that level), with page arrows, three
// particle bursts, a sound and a Facebook button that posts the level. While the tutorial
// runs only its close button works.

#include <memory>
#include <string>

#include "game/data/GameProfile.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/kit/ui/SlidingMenuDelegate.h"

namespace boutique {

class MenuItem;
class SlidingMenuGrid;
class Sprite;

class NewLevelMerchAndItemMenu : public PopUpLayer, public SlidingMenuDelegate {
public:
    static constexpr int kCardsPerPage = 4;
    // The particle bursts' tags, in the order they are added.
    static constexpr int kParticleTags[3] = {3, 1, 2};

    static std::shared_ptr<NewLevelMerchAndItemMenu> initWithItemsToDisplayAndLevel(
        const GameProfile::ProfileList& items, int level);

    void setAppearance();
    // Adds the particles, plays the sound and listens to Facebook while on the stage.
    void onEnter() override;
    void nextPage();
    void prevPage();
    void refreshNavigationButtons() override;
    // Every card's action: a card only shows what was unlocked.
    void itemSelected();
    void publishOnFacebook();
    void fbSessionStateOpen();
    void finishedPublish();
    void fbError();
    void hideActivityView();
    void exitMenu() override;

    const GameProfile::ProfileList& getDisplayItems() const { return displayItems_; }
    int getLevel() const { return level_; }
    const std::shared_ptr<MenuItem>& getExitBtn() const { return exitBtn_; }
    const std::shared_ptr<MenuItem>& getNextBtn() const { return nextBtn_; }
    const std::shared_ptr<MenuItem>& getPrevBtn() const { return prevBtn_; }
    const std::shared_ptr<MenuItem>& getFacebookBtn() const { return facebookBtn_; }
    const std::shared_ptr<SlidingMenuGrid>& getMenuGrid() const { return menuGrid_; }
    const std::shared_ptr<Sprite>& getBackground() const { return background_; }
    // A platform activity indicator shown over the pop-up, taken away by hideActivityView.
    void setActivityView(std::shared_ptr<Node> view) { activityView_ = std::move(view); }
    const std::shared_ptr<Node>& getActivityView() const { return activityView_; }

private:
    GameProfile::ProfileList displayItems_;
    int level_ = 0;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<MenuItem> exitBtn_, nextBtn_, prevBtn_, facebookBtn_;
    std::shared_ptr<SlidingMenuGrid> menuGrid_;
    std::shared_ptr<Node> activityView_;
};

}  // namespace boutique
