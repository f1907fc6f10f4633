#pragma once
// The play scene's and the store view's one door to the HUD above them: message boxes, the
// numbers, the welcome-back pop-up, the buy prompts, the arrow. Each call reaches the HUD when
// one is on screen; without it the call is logged, so a headless run still tells of it.

#include <functional>
#include <memory>
#include <string>

#include "foundation/Geometry.h"

namespace boutique {

class Item;
class Machine;
class Node;

class PlayHud {
public:
    // A message box with one closing button, queued.
    static void message(const std::string& title, const std::string& text);
    // A Yes/No message box whose Yes runs `onYes`, queued.
    static void question(const std::string& title, const std::string& text,
                         std::function<void()> onYes);
    // A Yes/No message box whose buttons run `onYes` and `onNo`, queued.
    static void question(const std::string& title, const std::string& text,
                         std::function<void()> onYes, std::function<void()> onNo);
    // The reputation shown read again. Changes of money reach the HUD's numbers by
    // themselves; the reputation also moves with time (the likes count per ten days), so the
    // store view's earnings pass asks for it.
    static void updateReputation();
    // "Good to have you back!" with the coins earned while away.
    static void displayUpdateEarnings(int coins);
    // At the start of play: what the last run showed the player as hers and ended before she
    // took it. A won challenge's prize pop-up comes again, and the wheel of a spin owed; a
    // fashion show's award is paid with a word, and its step toward the show quests counted.
    static void settleWhatTheLastRunOwed();
    static void notEnough(bool gems);
    // The "Buy Coins?" / "Buy Gems?" question, whose Yes opens the purchase list.
    static void askToBuy(bool gems);
    static void closeShop();
    static void showFlipedArrowAtPosition(Point point);

    // What the store view's modes and buying show on the HUD.
    enum class Bubble { Buy, Place, Hire };
    // The "tap again" bubble over an object waiting to be bought, placed or hired.
    static void showTapBubble(Bubble kind, Point screenPoint);
    static void hideTapToBuy();
    static void hideItemLabel();
    static void showBuyButtons();
    // Edit buttons for the selected object; a shop assistant gets neither rotate nor storage.
    static void showEditButtons(bool sellerSelected);
    static void hideEditButtons();
    static void showManageMerchButtons();
    static void hideManageMerchButtons();
    // Lets go of the selection, on the player's floor or a neighbour's: the object is drawn as
    // it stands again (neither selected nor edited, untinted), the selection is emptied, and
    // the item's label and the edit and goods buttons go. Nothing without a selection.
    static void releaseSelection(std::weak_ptr<Item>& selection);
    // While a machine's goods are being placed the Cancel button stands for the Design one.
    static void showCancelPlaceMerchButton();
    static void hideCancelPlaceMerchButton();
    // The shop and its storage view shrink out of the way of the floor.
    static void minimizeShop();
    // A price paid flies up from the screen point: gems when it costs gems, else coins.
    static void priceFlyUp(Point screenPoint, int coins, int gems);
    // Coins fly up from the screen point: earned when positive, paid when negative.
    static void coinsFlyUp(Point screenPoint, float coins);
    // The experience star flies up from the screen point.
    static void xpFlyUp(Point screenPoint);
    // A tooltip at the screen point; `autoHide` takes it away by itself.
    static void toolTip(const std::string& text, Point screenPoint, bool autoHide);
    // A machine's ordering menu, or what it makes and when, for one the player selected.
    static void showMachineMenu(Machine& machine);
    static void showMerchStatusMenu(Machine& machine);
    // A tile or wallpaper design the player can no longer pay for: the shop comes back.
    static void notEnoughMoney();
    static void tutorialBuy();
    static void removeToolTip();
    // The tooltip moves off the arrows and bubbles just shown to the player.
    static void keepToolTipClear();
    // The pop-up of a gift on the floor, with what it holds. The gift stays on the floor: the
    // pop-up takes it away once its content was received.
    static void showGiftMenu(int itemId, bool mystery, const std::shared_ptr<Node>& gift);
    static void openRewardItemsMenu();

    // The play scene's HUD: added to the scene at its tag and z.
    static void addToScene(Node& scene, int tag, int z);
    // The visit's switches of the HUD.
    static void showNeighborButtons(bool allowGifts);
    static void showOwnButtons();
    // Takes the floor menu away at once (HudFloorMenu::hideFloorMenuItems).
    static void hideFloorMenu();
    // Opens the floor menu, or closes it when it is open.
    static void openCloseFloorMenu();
    // Closes the floor menu when it is open.
    static void closeFloorMenu();
    static void setMainButtonsVisible(bool visible);
    static void hideActivityView();
    static void showStoreInfo();
    static void removeStoreInfo();
    static void openSocial();
};

}  // namespace boutique
