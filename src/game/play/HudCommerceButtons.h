#pragma once
// The HUD's commerce buttons: the special offers, the limited-time offer with its pop-up, the
// cross-promotion, the mystery box, the sale stickers on the coin and gem bars, and the
// Design button's new-items mark. The HUD builds the buttons with the rest of its frame and
// owns this object; the offers, sales and promotions themselves belong to commerce. Main
// thread only.

#include <memory>
#include <string>

namespace boutique {

class HudLayer;
class MenuItem;
class Sprite;

class HudCommerceButtons {
public:
    static constexpr int kShopMarkTag = 14;
    static constexpr int kInAppOfferMenuTag = 3342;
    // The tag of a button's bounce action.
    static constexpr int kBounceActionTag = 7701;
    // The mystery button's picture.
    static constexpr int kMysterySpriteTag = 1010;

    explicit HudCommerceButtons(HudLayer& hud) : hud_(hud) {}
    HudCommerceButtons(const HudCommerceButtons&) = delete;
    HudCommerceButtons& operator=(const HudCommerceButtons&) = delete;

    // Starts the button's endless bounce when the user-defaults flag `key` is YES, else stops
    // it at rest (0.5 for the cross-promotion button, 1.0 for the others).
    void manageMenuItemBounceWithKey(MenuItem* button, const std::string& key);
    // The special-offer and limited-time offer buttons show while their offers run.
    void refreshOfferButtons();
    // The sale stickers on the coin and gem bars while the sale runs outside the tutorial.
    void refreshSaleSticky();
    void initSaleSticky();
    void removeSaleSticky(float dt = 0);
    // The timed offers changed: the offer's button and pop-up follow.
    void refreshInAppOffers(float dt = 0);
    // Queues the offer pop-up unless one is on screen or waiting in the queue.
    void showInAppOfferMenu();
    void hideInAppOfferMenu();
    void showInAppOfferButton();
    void hideInAppOfferButton();
    // The cross-promotion button with the promotion's icon.
    void showCrossPromBtn(const std::string& iconSpriteName);
    void hideCrossPromBtn();
    // The button of the promotion running, bouncing; hidden when none runs.
    void refreshCrossPromotion();
    void openCrossPromotionMenu();
    // Shows the mystery button from the level of the setting "mysteryStartLevel".
    void showMysteryButton(float dt = 0);
    void animateMysteryButton();
    void stopMysteryBtnAnimation();
    // The pulsing new-items mark on the Design button.
    void showExclamationOnShopMenu();
    void hideExclamatiOnShopMenu();

    // The buttons' actions.
    void clickSpecialOffer();
    void clickInAppOffer();
    void openMysteryBoxMenu();

private:
    friend class HudCommerceButtonsTestPeer;

    bool isInAppOfferMenuWaiting() const;
    // The offer buttons the HUD built.
    const std::shared_ptr<MenuItem>& specialOfferBtn() const;
    const std::shared_ptr<MenuItem>& inAppOfferBtn() const;

    HudLayer& hud_;
    std::shared_ptr<Sprite> saleSticky_, saleStickyCoins_;
};

}  // namespace boutique
