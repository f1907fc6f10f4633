#pragma once
// The two purchase lists of the shop: "Purchase Gems" (PurchaseCharmsMenu) with the six gem
// packs, and "Purchase Coins" (PurchaseCoinsMenu) with the six coin packs, largest pack top
// left. Each row shows the amount, the store's price and a badge; a running sale adds its
// banner and the end of the sale (a live countdown during a local special offer). The gem list
// also offers the offer wall and a rewarded video when the service has them, to a player with
// a Quorin ID. Pressing a pack starts its payment; the list then waits, dimmed and without its
// close button, until the purchase ends: a completed one closes it, a failed one gives it back.
// A second press while a payment runs does nothing. The list is built once, with the prices
// and sale of the moment it was made.

#include <memory>
#include <string>

#include "game/commerce/InAppPurchaseManager.h"
#include "game/commerce/PackTables.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class Menu;
class MenuItem;
class Sprite;
class TextLabel;

class PurchaseList : public PopUpLayer, public PurchaseWaiter {
public:
    static constexpr int kDimmerTag = 2312;
    static constexpr int kOfferWallTag = 6;
    static constexpr int kVideoTag = 7;
    static constexpr int kSlots = 6;

    // Slot d (0 to 5, the left column top to bottom, then the right one) shows table row
    // 6 - d counted from 1; its button carries 5 - d, that row's index from 0.
    static int rowForSlot(int slot) { return kSlots - slot; }
    static int tagForSlot(int slot) { return kSlots - 1 - slot; }
    // "40_icon.png" in slot 0 and "30_icon.png" in slots 1-4 during a sale; else
    // "best_icon.png" in slot 0 and "great_icon.png" in slot 2; "" for none.
    static std::string badgeForSlot(int slot, bool sale);
    // Whole seconds (cut toward zero) as "%02ld:%02ld:%02ld", each field keeping its sign;
    // hours are not limited to two digits.
    static std::string stringFromTimeInterval(double seconds);

    static std::shared_ptr<PurchaseList> create(PackKind kind);
    explicit PurchaseList(PackKind kind);
    ~PurchaseList() override;

    PackKind kind() const { return kind_; }
    const std::array<PurchaseRatio, packs::kPacks>& ratios() const { return ratios_; }
    const PurchaseRatio& selectedRatio() const { return selectedRatio_; }
    bool inPurchase() const { return inPurchase_; }
    const std::shared_ptr<MenuItem>& exitBtn() const { return exitBtn_; }
    // The row button of a slot.
    std::shared_ptr<MenuItem> slotButton(int slot) const;
    const std::shared_ptr<MenuItem>& offerWallBtn() const { return offerWallBtn_; }
    const std::shared_ptr<MenuItem>& brandConnectBtn() const { return brandConnectBtn_; }
    const std::shared_ptr<TextLabel>& timeTillEnd() const { return timeTillEnd_; }
    // The sale's end text, none when no sale ran when the list was built.
    const std::shared_ptr<TextLabel>& saleEndLabel() const { return saleEndLabel_; }
    const std::shared_ptr<Sprite>& background() const { return background_; }

    // A row, offer-wall or video button was pressed (buyLuckyCharms: / buyCoins:).
    void buyLuckyCharms(MenuItem* item);
    void showBlack();
    void showShoudRegisterMenu();
    void openSocial();
    void updateTimeTillEndLbl();
    void exitMenu() override;

    // PurchaseWaiter
    void purchaseCompleted() override;
    void setInPurchase(bool inPurchase) override { inPurchase_ = inPurchase; }
    void hideBlack() override;
    void setExitEnabled(bool enabled) override;

private:
    void setAppearance();
    void buildRows(Node& panel, bool sale);
    void buildVideoArea();
    // Writes a sale's discount on the white middle of its seal.
    static void writeDiscount(Sprite& seal, const std::string& text);
    bool gems() const { return kind_ == PackKind::Gems; }

    PackKind kind_;
    std::array<PurchaseRatio, packs::kPacks> ratios_{};
    PurchaseRatio selectedRatio_;
    bool inPurchase_ = false;
    bool closed_ = false;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<Menu> menu_;
    std::shared_ptr<MenuItem> exitBtn_;
    std::shared_ptr<Sprite> supersonicBg_;
    std::shared_ptr<MenuItem> offerWallBtn_, brandConnectBtn_;
    std::shared_ptr<TextLabel> timeTillEnd_, saleEndLabel_;
};

}  // namespace boutique
