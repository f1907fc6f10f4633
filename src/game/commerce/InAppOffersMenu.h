#pragma once
// The pop-up that sells the offer on show: its name, everything the purchase brings (the
// pack's gems or coins with the offer's extra gems, coins and items, each item with its usual
// price struck through and a "free" ribbon), the pack's price on the purchase button and a
// countdown to the end of the offer's window. An offer whose pack the store does not know, or
// whose pack brings nothing, closes its pop-up at once; a window that has ended closes it with
// "Special offer ended". The purchase button buys the pack whose price it shows (the sale
// pack, or the normal one of an offer that names no sale pack); the offer is bound to that
// payment, so its extras come even when the window ends while the payment runs.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/commerce/CommerceArt.h"
#include "game/commerce/InAppOffer.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class MenuItem;
class MultilineBitmapFontLabel;

class InAppOffersMenu : public PopUpLayer, public PurchaseWaiter {
public:
    static constexpr int kDimmerTag = 3456;
    static constexpr float kStatusInterval = 0.5f;

    static std::shared_ptr<InAppOffersMenu> initWithInAppOffer(const InAppOffer& offer);
    // Whether the pop-up closes as soon as it is made (no pack known, or a pack of no gain):
    // the HUD then shows nothing.
    bool closesAtOnce() const { return closesAtOnce_; }

    // One cell of what the purchase brings.
    struct Cell {
        std::string kind;  // "gems", "coins" or "item"
        int itemId = 0;
        int amount = 0;
    };
    // The pack the offer sells (its sale pack, else its normal one), none when the store does
    // not know it or it names neither gems nor coins, with the gems or coins its purchase
    // credits and the price the store charges; and the cells, in the order shown.
    static std::optional<CharmsPurchaseObject> packFor(const InAppOffer& offer, bool* gems);
    static std::vector<Cell> cellsFor(const InAppOffer& offer, const CharmsPurchaseObject& pack,
                                      bool gems);

    const InAppOffer& offer() const { return offer_; }
    const std::vector<Cell>& cells() const { return cells_; }
    bool inPurchase() const { return inPurchase_; }
    const std::shared_ptr<MenuItem>& exitBtn() const { return exitBtn_; }
    const std::shared_ptr<MenuItem>& purchaseBtn() const { return purchaseBtn_; }
    const std::shared_ptr<MultilineBitmapFontLabel>& timeLabel() const { return timeLabel_; }
    const commerceart::OfferFrame& frame() const { return frame_; }

    void appearFinished() override;
    void updateStatus();
    void purchaseClicked();
    void showBlack();
    void exitMenu() override;

    // PurchaseWaiter
    void purchaseCompleted() override;
    void setInPurchase(bool inPurchase) override { inPurchase_ = inPurchase; }
    void hideBlack() override;
    void setExitEnabled(bool enabled) override;

private:
    void setAppearance();
    // Whole seconds to the end of the offer's window.
    int remainingSeconds() const;

    InAppOffer offer_;
    std::vector<Cell> cells_;
    commerceart::OfferFrame frame_;
    std::shared_ptr<MenuItem> exitBtn_, purchaseBtn_;
    std::shared_ptr<MultilineBitmapFontLabel> timeLabel_;
    std::string product_;  // the pack on the purchase button
    bool inPurchase_ = false;
    bool closed_ = false;
    bool closesAtOnce_ = false;
};

}  // namespace boutique
