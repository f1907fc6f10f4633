#pragma once
// The pop-up of an achievement just earned: "Congratulations", the achievement's title on the
// picture with the badge, a close button (the one control that works in the tutorial) and a
// Facebook button that posts the achievement to the player's feed. A finished post counts
// towards the Facebook achievement and closes the pop-up; a failed one says so inside it. The
// pink star would show the list of every achievement, which is Game Center's: it says that
// Game Center is not on this computer.

#include <memory>
#include <string>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MenuItem;
class Sprite;

class AchievmentsMenu : public PopUpLayer {
public:
    static std::shared_ptr<AchievmentsMenu> initWithTitle(const std::string& title);

    void publishOnFacebook();
    // Stops listening to Facebook, then closes like any pop-up.
    void exitMenu() override;
    // Listens to the Facebook session and the post while on the stage.
    void onEnter() override;

    const std::string& getAchTitle() const { return achTitle_; }
    const std::shared_ptr<MenuItem>& getCloseButton() const { return closeButton_; }
    const std::shared_ptr<MenuItem>& getFacebookButton() const { return facebookButton_; }
    const std::shared_ptr<MenuItem>& getStarButton() const { return starButton_; }
    const std::shared_ptr<Sprite>& getBackground() const { return background_; }

private:
    void loadMenu();
    void showFacebookProblem();
    void showAchievementList();
    void finishedPublish();

    std::string achTitle_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<MenuItem> closeButton_, facebookButton_, starButton_;
};

}  // namespace boutique
