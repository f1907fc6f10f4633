#pragma once
// The two pop-ups of the cross-promotions. `CrossPromotionMenu` advertises the promotion on
// offer: the sibling game's artwork, a figure, the text and the reward, with "Get it" (opens
// the game's link through the desktop's opener and takes the promotion on), "Skip" (gives it
// up) and a close button; it closes when the game goes to the background. With no promotion
// on offer it stays empty. `CrossPromotionRewardPopup` announces a reward paid: "Collect"
// rings the till, refreshes the HUD and closes it (and a pop-up it sits in).

#include <memory>
#include <string>

#include "game/commerce/CrossPromotionManager.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MenuItem;
class Sprite;

class CrossPromotionMenu : public PopUpLayer {
public:
    static std::shared_ptr<CrossPromotionMenu> create();

    // "name.ext" -> "name-hd.ext", from the first dot; a name with two dots keeps its first
    // two parts; a name without a dot gets "-hd" at its end.
    static std::string hdify(const std::string& name);
    static std::string getLinkForGame(int game);
    static std::string getNameForGame(int game);
    // The reward's icon, none for a promotion without reward.
    static std::shared_ptr<Sprite> getRewardOfType(int rewardType);

    const std::shared_ptr<CrossPromotionObject>& crossPromotion() const { return crossPromotion_; }
    const std::shared_ptr<Sprite>& background() const { return background_; }
    const std::shared_ptr<MenuItem>& getButton() const { return getButton_; }
    const std::shared_ptr<MenuItem>& skipButton() const { return skipButton_; }
    const std::shared_ptr<MenuItem>& closeButton() const { return closeButton_; }

    void getClicked();
    void skipCrossPromotion();
    void applicationDidEnterBackground();

    void onEnter() override;
    void onExit() override;

private:
    void loadMenu();
    void loadImages();

    std::shared_ptr<CrossPromotionObject> crossPromotion_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<MenuItem> getButton_, skipButton_, closeButton_;
};

class CrossPromotionRewardPopup : public PopUpLayer {
public:
    static std::shared_ptr<CrossPromotionRewardPopup> initWithRewardAmountAndType(int amount,
                                                                                  int type);
    static std::string rewardStringForType(int type);
    // "Thanks for completing the quest! You've been \n rewarded with <amount> <reward>".
    std::string message() const;

    int rewardAmount() const { return rewardAmount_; }
    int rewardType() const { return rewardType_; }
    const std::shared_ptr<MenuItem>& collectButton() const { return collectButton_; }

    void exitMenu() override;

private:
    void loadMenu();

    int rewardAmount_ = 0;
    int rewardType_ = kRewardNone;
    std::shared_ptr<MenuItem> collectButton_;
};

}  // namespace boutique
