#pragma once
// The HUD over the store view: the player's numbers and bars, the buttons along the screen
// edges, the buttons of a neighbour visit, the marks on its buttons, and the one queue through
// which every pop-up of the game reaches the screen, one at a time.
//
// One HUD lives from the first get() after start-up to the end of the run (purge() lets go
// of it between tests). Main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "engine/Layer.h"
#include "game/kit/ui/NotificationMenu.h"

namespace boutique {

class ImageMenuItem;
class Level;
class LayerColor;
class Menu;
class MenuItem;
class MultilineBitmapFontLabel;
class BitmapFontLabel;
class PopUpLayer;
class ProgressTimer;
class Sprite;

class HudLayer : public Layer {
public:
    // Where the play scene puts the HUD, and where the HUD puts what it shows.
    static constexpr int kTag = 101;
    static constexpr int kZ = 100;
    static constexpr float kVertexZ = 200;
    static constexpr int kPopUpZ = 250;
    static constexpr float kQueueInterval = 0.5f;
    static constexpr float kQuestButtonsInterval = 1.0f;
    static constexpr int kCurrencyMenuTag = 563;
    static constexpr int kCoinsBarTag = 601;
    static constexpr int kGemsBarTag = 602;
    static constexpr int kReputationBarTag = 603;
    static constexpr int kStoreInfoTag = 115;
    static constexpr int kMysterySpriteTag = 1010;
    static constexpr int kHomeButtonTag = 16002;
    static constexpr int kSocialPointsTag = 16001;
    static constexpr int kLikesTag = 16003;
    static constexpr int kFloorLevelTag = 109;  // the floor on screen inside the store view
    // Marks on the buttons.
    static constexpr int kQuestCompletedMarkTag = 24;
    static constexpr int kNewQuestMarkTag = 13;
    static constexpr int kSocialMarkTag = 14;
    static constexpr int kPrizeMarkTag = 17;

    // The HUD, made on first use; none while the start-up repair of downloaded content runs.
    static std::shared_ptr<HudLayer> get();
    // The HUD when one exists, without making it.
    static std::shared_ptr<HudLayer> existing();
    // Lets go of the HUD (between tests).
    static void purge();

    // A second HUD while one exists is a fatal assertion ("There can only be one Hud").
    HudLayer();
    ~HudLayer() override;

    // --- Pop-up queue ------------------------------------------------------------------
    // Appends a pop-up; nil and nodes that are no pop-up are refused.
    void addPopUpToQueue(const std::shared_ptr<Node>& popUp);
    // Puts a pop-up at the head, to be shown next; the same refusals.
    void addPopUpToQueueFront(const std::shared_ptr<Node>& popUp);
    // Drops the head without showing it.
    void removeFirstFromPopUpQueue();
    // The serving tick (every 0.5 s): shows the head when nothing is shown and nothing holds
    // pop-ups back.
    void selectorForPopUpQueue(float dt);
    // The shown pop-up has closed: it leaves the HUD with clean-up.
    void removeCallBack(Node* popUp);
    // The shown pop-up steps aside for `next`: it goes back to the head without clean-up (its
    // state kept), `next` in front of it when it is a pop-up.
    void removeCallBackAndPush(Node* popUp, const std::shared_ptr<Node>& next);
    // The shown pop-up leaves for good and `next` takes the head.
    void removeCallBackWithCleanupAndPush(Node* popUp, const std::shared_ptr<Node>& next);
    void blockPopups();
    void allowPopups();

    const std::deque<std::shared_ptr<PopUpLayer>>& getPopUpQueue() const { return popUpQueue_; }
    bool getPopUpActive() const { return popUpActive_; }
    // The pop-up the queue has on screen (none when popUpActive is NO).
    std::shared_ptr<PopUpLayer> getActivePopUp() const { return activePopUp_.lock(); }

    // --- Message boxes -----------------------------------------------------------------
    using Callback = NotificationMenu::Callback;
    void displayNotificationWithTitleAndMessage(const std::string& title,
                                                const std::string& message);
    void displayNotificationWithTitleAndMessageAndOptions(const std::string& title,
                                                          const std::string& message, int option);
    void displayNotificationWithTitleAndMessageTargetSelectorAndOptions(const std::string& title,
                                                                        const std::string& message,
                                                                        Callback yes, int option);
    void displayNotificationWithTitleAndMessageTargetYesSelectorYesTargetNoSelectorNo(
        const std::string& title, const std::string& message, Callback yes, Callback no);
    // "Good to have you back!" with the coins earned while away.
    void displayUpdateEarnings(long coins);

    // --- Spinner -----------------------------------------------------------------------
    void showActivityView();
    void hideActivityView();
    bool isActivityViewShown() const { return activityView_ != nullptr; }

    // --- Marks on the buttons ----------------------------------------------------------
    void showCompletionMarkingForQuestGroup(int group);
    void hideCompletionMarkingForQuestGroup(int group);
    void showExclamationMarkForQuestGroup(int group);
    void hideExclamationMarkForQuestGroup(int group);
    void showExclamationMarkSocial();
    void hideExclamationMarkSocial();
    void showExclamationMarkPrize();
    void hideExclamationMarkPrize();
    void checkForNotificationForNewQuest();
    void checkForCompletedActiveQuest();
    void selectorForQuests(float dt);
    static bool isSpecialOfferActive();
    static bool isLimitedOfferActive();

    // --- Frame and buttons -------------------------------------------------------------
    void loadArt();
    void displayHuduttons();
    void removeHuduttons();
    void displayNeighboruttons();
    void removeNeighboruttons();
    void displayStoreInfo();
    void removeStoreInfo();
    void updateQuestButtons(float dt = 0);
    // The numbers and the experience bar from the player state.
    void updateLabels();
    void updateReputation();
    // "New store": a store of the city map opened at the new level.
    void diplayNewStoreNotification();
    // Reads the connection state; asks for a content-update check when online.
    void checkNetworkStatus(float dt = 0);
    bool getInternetActive() const { return internetActive_; }
    // The floor on screen: the store view's child tagged 109 (none without a store view).
    std::shared_ptr<Level> getLevel() const;

    // The buttons' actions.
    void openMainMenu();
    void clickFunctional();
    void clickSpecialOffer();
    void clickInAppOffer();
    void clickPrizeBtn();
    void openMysteryBoxMenu();
    void openCloseFloorMenu();
    void catwalkButtonClicked();
    void openSocial();
    void showCityMenu();
    void deleteMerch();
    void cancelPlaceMerch();
    void addCoinsMenu();
    void addLuckyCharmsMenu();
    void openReputationInfo();
    void openQuestMenu(MenuItem* item);
    void backToTheGoodPart();
    void openGuestBookMenu();
    void rotateItem();
    void sellItemClicked();
    void storeItem();
    void hideManageMerchButtons();
    void hideCancelPlaceMerchButton();

    // What the buttons ask of the play scene and its store view, which install them: the
    // floor menu and the way home from a neighbour visit. Unset, the button says in the log
    // that it has nothing to open.
    struct SceneControls {
        std::function<void()> openCloseFloorMenu;
        std::function<bool()> isFloorMenuOpened;
        std::function<void()> backToTheGoodPart;
    };
    static void setSceneControls(SceneControls controls);

    // Accessors.
    const std::shared_ptr<Menu>& getButtons() const { return buttons_; }
    const std::shared_ptr<Menu>& getQuestButtons() const { return questButtons_; }
    const std::shared_ptr<Menu>& getNeighborButtons() const { return neighborButtons_; }
    const std::shared_ptr<Menu>& getEditButtons() const { return editButtons_; }
    const std::shared_ptr<Menu>& getCurrencyMenu() const { return currencyMenu_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& getLevelLabel() const { return level_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& getExperience() const { return experience_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& getMoney() const { return money_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& getCharms() const { return charms_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& getRepo() const { return repo_; }
    const std::shared_ptr<ProgressTimer>& getXpBar() const { return xpBar_; }
    const std::shared_ptr<BitmapFontLabel>& getSpLbl() const { return spLbl_; }
    const std::shared_ptr<BitmapFontLabel>& getLikesLbl() const { return likesLbl_; }
    const std::shared_ptr<MenuItem>& getSocialBtn() const { return socialBtn_; }
    const std::shared_ptr<MenuItem>& getPrizeModeBtn() const { return prizeModeBtn_; }
    const std::shared_ptr<MenuItem>& getFunctionalBtn() const { return functionalBtn_; }
    const std::shared_ptr<MenuItem>& getFloorBtn() const { return floorBtn_; }
    const std::shared_ptr<MenuItem>& getMysteryBtn() const { return mysteryBtn_; }
    const std::shared_ptr<MenuItem>& getSpecialOfferBtn() const { return specialOfferBtn_; }
    const std::shared_ptr<MenuItem>& getInAppOfferBtn() const { return inAppOfferBtn_; }
    const std::shared_ptr<MenuItem>& getDeleteMerchBtn() const { return deleteMerchBtn_; }
    const std::shared_ptr<MenuItem>& getCancelAddingMerchBtn() const {
        return cancelAddingMerchBtn_;
    }
    const std::shared_ptr<Sprite>& getTutorialImage() const { return tutorialImage_; }
    bool getIsFloorMenuOpened() const;
    void setIsFloorMenuOpened(bool opened) { isFloorMenuOpened_ = opened; }

    // Touches: a targeted handler at priority 0 that swallows, claiming none itself.
    void registerWithTouchDispatcher() override;
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void onEnter() override;

private:
    void init();
    bool acceptsPopUp(const std::shared_ptr<Node>& node, std::shared_ptr<PopUpLayer>* popUp) const;
    bool isActiveChild(Node* popUp) const;
    void queueBox(const std::shared_ptr<NotificationMenu>& box);
    void buildMainButtons();
    void buildQuestButtons();
    void buildNeighborButtons();
    void refreshOfferButtons();
    void notYetAvailable(const std::string& what);
    std::shared_ptr<MenuItem> questButton(int group) const;
    void showMark(Node* button, int tag, const std::string& normal, const std::string& pad,
                  Point anchor, Point position, int z, bool pulse);
    void hideMark(Node* button, int tag);
    void addCaption(MenuItem& button, const std::string& caption, Point position);

    // Pop-up queue.
    std::deque<std::shared_ptr<PopUpLayer>> popUpQueue_;
    bool popUpActive_ = false;
    std::weak_ptr<PopUpLayer> activePopUp_;

    // Frame and buttons.
    std::shared_ptr<Menu> buttons_;
    std::shared_ptr<Menu> questButtons_;
    std::shared_ptr<Menu> neighborButtons_;
    std::shared_ptr<Menu> editButtons_;
    std::shared_ptr<Menu> currencyMenu_;
    std::shared_ptr<MenuItem> mainBtn_, functionalBtn_, specialOfferBtn_, inAppOfferBtn_,
        prizeModeBtn_, mysteryBtn_, floorBtn_, catwalkBtn_, socialBtn_, cityBtn_, deleteMerchBtn_,
        cancelAddingMerchBtn_;
    std::shared_ptr<MenuItem> coinsMenuItem_, charmsMenuItem_, reputationMenuItem_;
    std::shared_ptr<MenuItem> rotateBtn_, sellBtn_, storeBtn_;
    std::shared_ptr<Sprite> levelBack_;
    std::shared_ptr<ProgressTimer> xpBar_;
    std::shared_ptr<MultilineBitmapFontLabel> level_, experience_, money_, charms_, repo_;
    std::shared_ptr<MultilineBitmapFontLabel> prizeModeTimeLeftLbl_;
    std::shared_ptr<Sprite> tutorialImage_;
    std::shared_ptr<BitmapFontLabel> spLbl_, likesLbl_;
    std::shared_ptr<Node> activityView_;
    bool internetActive_ = false;
    bool isFloorMenuOpened_ = false;
    bool initialised_ = false;
};

}  // namespace boutique
