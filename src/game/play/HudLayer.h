#pragma once
// The HUD over the store view: the player's numbers and bars, the buttons along the screen
// edges, the buttons of a neighbour visit, the marks on its buttons, and the one queue through
// which every pop-up of the game reaches the screen, one at a time.
//
// One HUD lives from the first get() after start-up to the end of the run (purge() lets go
// of it between tests). Main thread only.

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Layer.h"
#include "game/data/GameState.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/HudChallenge.h"
#include "game/play/HudCommerceButtons.h"
#include "game/play/HudEditButtons.h"
#include "game/play/HudFloorMenu.h"
#include "game/play/HudGuides.h"
#include "game/play/HudMarks.h"
#include "game/play/HudOpeners.h"
#include "game/play/HudPopUpQueue.h"
#include "game/play/HudScreens.h"
#include "game/play/XpStarFlight.h"

namespace boutique {

class AvatarPartsObject;
class ExpandObject;
class ImageMenuItem;
class Item;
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
    static constexpr int kPopUpZ = HudPopUpQueue::kPopUpZ;
    static constexpr float kQueueInterval = 0.5f;
    static constexpr float kQuestButtonsInterval = 1.0f;
    static constexpr int kCurrencyMenuTag = 563;
    static constexpr int kCoinsBarTag = 601;
    static constexpr int kGemsBarTag = 602;
    static constexpr int kReputationBarTag = 603;
    static constexpr int kStoreInfoTag = 115;
    static constexpr int kHomeButtonTag = 16002;
    static constexpr int kSocialPointsTag = 16001;
    static constexpr int kLikesTag = 16003;
    static constexpr int kFloorLevelTag = 109;  // the floor on screen inside the store view
    // Screens the openers put on the HUD themselves, and the overlays.
    static constexpr int kCurrencyZ = 3;
    static constexpr int kCurrencyOverMapZ = 70;
    static constexpr int kItemLabelZ = 20;
    static constexpr int kFlyingZ = 15;
    static constexpr int kXpStarZ = 5;
    static constexpr int kToolTipZ = 50;
    static constexpr int kFlippedArrowZ = 50;
    static constexpr int kDirectScreenZ = HudOpeners::kDirectScreenZ;
    static constexpr int kCityMenuZ = 65;
    static constexpr int kTapBubbleZ = 100;
    static constexpr int kToolTipOverPopUpsZ = 300;
    static constexpr int kArrowZ = 600;
    static constexpr int kMachineMenuTag = 102;
    static constexpr int kFashionShowIntroTag = 120;
    static constexpr int kCityMenuTag = 122;

    // The HUD, made on first use; none while the start-up repair of downloaded content runs.
    static std::shared_ptr<HudLayer> get();
    // The HUD when one exists, without making it.
    static std::shared_ptr<HudLayer> existing();
    // Lets go of the HUD (between tests).
    static void purge();

    // Its bars and buttons shown over the floor, in screen points: the floor's clouds keep
    // what they say off them.
    std::vector<Rect> cloudObstacles() const;
    // Every piece that can show over the floor, at its largest, whether it shows now or not:
    // the challenge's stopwatch, the quest buttons as many as there are groups and their marks,
    // the side buttons. The same until the HUD's set of pieces or the screen changes.
    const std::vector<Rect>& cloudObstaclesAtMost() const;

    // A second HUD while one exists is a fatal assertion ("There can only be one Hud").
    HudLayer();
    ~HudLayer() override;

    // --- Pop-up queue ------------------------------------------------------------------
    HudPopUpQueue& popUps() { return popUps_; }
    const HudPopUpQueue& popUps() const { return popUps_; }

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

    // --- Marks on the buttons ----------------------------------------------------------
    HudMarks& marks() { return marks_; }
    const HudMarks& marks() const { return marks_; }

    // --- Frame and buttons -------------------------------------------------------------
    void loadArt();
    void displayHuduttons();
    void removeHuduttons();
    void displayNeighboruttons();
    void removeNeighboruttons();
    void displayStoreInfo();
    void removeStoreInfo();
    void updateQuestButtons(float dt = 0);
    // The player's money changed: the HUD on screen, if any, reads its numbers again.
    static void moneyChanged(const GameState::MoneyChange& change);
    // Experience took the player from `oldLevel` up to `level` on `state`: the level-up pop-up,
    // the quests' new marks, the customers' message on reaching level 8 and, 1.5 s later, the
    // news of a store that opens at this level. Makes the HUD if there is none yet.
    static void levelReached(const GameState& state, int oldLevel, int level);
    // The reputation shown, read again from the player state.
    void updateReputation();
    // "New store": a store of the city map opened at the new level.
    void diplayNewStoreNotification();
    // Reads the connection state; asks for a content-update check when online.
    void checkNetworkStatus(float dt = 0);
    bool getInternetActive() const { return internetActive_; }
    // The floor on screen: the store view's child tagged 109 (none without a store view).
    std::shared_ptr<Level> getLevel() const;

    // --- Level challenge -----------------------------------------------------------------
    HudChallenge& challenge() { return challenge_; }
    const HudChallenge& challenge() const { return challenge_; }

    // --- Commerce buttons ---------------------------------------------------------------
    HudCommerceButtons& commerce() { return commerce_; }
    const HudCommerceButtons& commerce() const { return commerce_; }

    // The buttons' actions.
    void openMainMenu();
    void clickFunctional();
    void catwalkButtonClicked();
    void openSocial();
    void showCityMenu();
    void openQuestMenu(MenuItem* item);
    void backToTheGoodPart();

    // --- Edit and merchandise buttons ---------------------------------------------------
    HudEditButtons& edit() { return edit_; }
    const HudEditButtons& edit() const { return edit_; }

    // --- Menu openers ------------------------------------------------------------------
    // The screens that need nothing of the HUD but a place to show them.
    HudOpeners& openers() { return openers_; }
    const HudOpeners& openers() const { return openers_; }
    // Scheduled once by the application, 10 s ahead.
    void showTapjoyMenu(float dt = 0);
    // The shop on a tab and page, its tab bar moved so the tab is in view.
    void openFunctionalTab(int tab, int page = 0);
    void removeCityMenu();
    void openSocialNormally();
    void openSocialOnFriendsTab();
    void openSocialForAskFriendsHelp(const std::shared_ptr<Node>& object);
    // The community pop-up has closed: the social button opens it again.
    static void removeSocialBlock();
    static bool isSocialBlocked();
    // Pays a store expansion and resizes the store's floors.
    void expand(const ExpandObject& record);
    void tutorialBuy();
    // The tap bubble's buy confirmation: the store view on screen buys what waits there.
    void confirmBuy();

    const std::shared_ptr<Node>& getFunctionalItemsMenu() const { return functionalItemsMenu_; }
    // The shop clears it when it leaves.
    void setFunctionalItemsMenu(std::shared_ptr<Node> menu) {
        functionalItemsMenu_ = std::move(menu);
    }

    // --- Item label, tooltip, arrows, tap bubbles -------------------------------------
    HudGuides& guides() { return guides_; }
    const HudGuides& guides() const { return guides_; }

    // --- Floating amounts and the experience star ---------------------------------------
    void displayCoinsAtPositionWithPrice(Point position, float price);
    void displayCharmsAtPositionWithPrice(Point position, float price);
    void displayXpAddedNumberWithAmount(Point position, float amount);
    void removeFlyingCoins(Node* node);
    void displayXPAddedAnimation(Point position);
    void updateXpAnimation(float dt);
    void xpAnimationAddedEnded();
    // The level-up pop-up and what comes with a new level.
    void displayNewLevelNotificationForLevel(int level);

    // --- Floor menu ----------------------------------------------------------------------
    HudFloorMenu& floorMenu() { return floorMenu_; }
    const HudFloorMenu& floorMenu() const { return floorMenu_; }
    // The left column (special offer, challenge, limited offer, cross-promotion) steps aside
    // while the floor menu is up, and comes back as the offers stand when it goes.
    void hideSideButtons();
    void refreshSideButtons();

    // Accessors.
    const std::shared_ptr<Menu>& getButtons() const { return buttons_; }
    const std::shared_ptr<Menu>& getQuestButtons() const { return questButtons_; }
    const std::shared_ptr<Menu>& getNeighborButtons() const { return neighborButtons_; }
    const std::shared_ptr<BitmapFontLabel>& getSpLbl() const { return spLbl_; }
    const std::shared_ptr<BitmapFontLabel>& getLikesLbl() const { return likesLbl_; }
    const std::shared_ptr<MenuItem>& getSocialBtn() const { return socialBtn_; }
    const std::shared_ptr<MenuItem>& getPrizeModeBtn() const { return prizeModeBtn_; }
    const std::shared_ptr<MenuItem>& getFunctionalBtn() const { return functionalBtn_; }
    const std::shared_ptr<Sprite>& getTutorialImage() const { return tutorialImage_; }

    // Whether a piece of the HUD's own frame draws at a point of the screen (world points):
    // its bars, counters, buttons and their badges, the visit's plate, on a pixel that is not
    // see-through. What passes over the floor (tooltips, guide arrows, the item label, tap
    // bubbles, flying coins) does not count.
    bool frameDrawsAt(Point worldPoint) const;

    // Touches: a targeted handler at priority 0 that swallows, asked after the HUD's menus. It
    // takes a touch that begins on a drawn piece of its frame, so that the floor hidden under
    // the piece gets none of it (no tap, no drag); any other touch goes on to the store view.
    void registerWithTouchDispatcher() override;
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void onEnter() override;

private:
    // Tests read the HUD's own labels and pictures through it.
    friend class HudLayerTestPeer;

    // The numbers and the experience bar from the player state; the money notice and the
    // HUD's own building are its only callers.
    void updateLabels();
    void init();
    // The queue's serving tick.
    void selectorForPopUpQueue(float dt);
    void queueBox(const std::shared_ptr<NotificationMenu>& box);
    void buildMainButtons();
    void buildQuestButtons();
    void buildNeighborButtons();
    void refreshOfferButtons();
    void notYetAvailable(const std::string& what);
    std::shared_ptr<MenuItem> questButton(int group) const;
    void showFlying(const std::shared_ptr<Node>& node, Point position);
    void landXpStar();
    void queueSaleGemsMenu(float dt);
    // The pieces of the frame on the HUD now (a piece taken off the HUD is left out).
    std::vector<const Node*> framePieces() const;

    // The commerce buttons work on the buttons the HUD builds with its frame.
    friend class HudCommerceButtons;
    std::shared_ptr<MenuItem> crossPromBtn_;

    HudPopUpQueue popUps_{*this};
    HudMarks marks_{*this};
    HudCommerceButtons commerce_{*this};

    // Frame and buttons.
    std::shared_ptr<Menu> buttons_;
    std::shared_ptr<Menu> questButtons_;
    // The HUD's pieces the clouds keep clear of, and what they gather.
    std::vector<const Node*> cloudPieces(bool atMost) const;
    void gatherObstacles(const Node& top, bool atMost, std::vector<Rect>& boxes) const;
    static Rect markRoom(const AffineTransform& button, Size size, std::initializer_list<int> tags);
    // The buttons the first tutorial keeps off the screen from its first step to its last (the
    // offers, the mystery box, the challenge's clock, the quests): they cannot show while it
    // runs. A walkthrough that borrows the tutorial's lock keeps them as they are.
    bool keptAwayByTheTutorial(const Node& node) const;
    struct AtMostKey {
        Size screen;
        bool tutorial = false;
        std::vector<std::pair<const Node*, std::size_t>> pieces;
        bool operator==(const AtMostKey&) const = default;
    };
    mutable AtMostKey atMostKey_;
    mutable std::optional<std::vector<Rect>> atMost_;
    // Where quest button `button` stands and at what scale in the `slot`th place of the column.
    static std::pair<Point, float> questButtonPlace(const MenuItem& button, int slot);
    std::shared_ptr<Menu> neighborButtons_;
    std::shared_ptr<Menu> currencyMenu_;
    std::shared_ptr<MenuItem> mainBtn_, functionalBtn_, specialOfferBtn_, inAppOfferBtn_,
        prizeModeBtn_, mysteryBtn_, floorBtn_, catwalkBtn_, socialBtn_, cityBtn_;
    std::shared_ptr<MenuItem> coinsMenuItem_, charmsMenuItem_, reputationMenuItem_;
    std::shared_ptr<Sprite> levelBack_;
    std::shared_ptr<ProgressTimer> xpBar_;
    std::shared_ptr<MultilineBitmapFontLabel> level_, experience_, money_, charms_, repo_;
    std::shared_ptr<Sprite> tutorialImage_;
    std::shared_ptr<BitmapFontLabel> spLbl_, likesLbl_;
    std::shared_ptr<Node> activityView_;
    bool internetActive_ = false;

    // Openers.
    std::shared_ptr<Node> functionalItemsMenu_;

    HudGuides guides_{*this};
    HudEditButtons edit_{*this};
    HudFloorMenu floorMenu_{*this};
    HudChallenge challenge_{*this};
    HudOpeners openers_{*this};

    // The experience star in flight.
    std::shared_ptr<Sprite> xpSprite_;
    std::optional<XpStarFlight> xpFlight_;
};

}  // namespace boutique
