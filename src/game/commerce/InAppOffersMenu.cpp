/*
 * Shows a pop-up for one offer: the pack's price, a row of reward cells and a countdown to the end
 * of the offer's visible window. packFor picks the pack the offer sells and whether it credits
 * gems, and cellsFor merges the pack's gain with the offer's extras into cells. initWithInAppOffer
 * builds the appearance, then schedules updateStatus, which closes the menu once the window runs
 * out. purchaseClicked makes the menu the purchase manager's delegate and starts the payment.
 * exitMenu clears that delegate, unless another waiter holds it, and closes exactly once.
 */
#include "game/commerce/InAppOffersMenu.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "foundation/StringFormat.h"
#include "game/commerce/CommerceArt.h"
#include "game/commerce/InAppOfferController.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/ItemObject.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/play/HudLayer.h"
#include "game/social/ServerCommunicator.h"

namespace boutique {

namespace {

// A plain, case-sensitive substring test; an absent id never matches.
bool names(const std::optional<std::string>& id, const char* what) {
    return id && id->find(what) != std::string::npos;
}

std::optional<CharmsPurchaseObject> packOf(const InAppOffer& offer) {
    const auto product = InAppOfferController::productSoldBy(offer);
    if (!product) return std::nullopt;
    return InAppPurchaseManager::shared().purchaseObjectForProductId(*product);
}

std::string clockyTime(int seconds) {
    // For example, 3,725 s shows "01:02:05". Hours do not wrap at 24: 90,000 s shows "25:00:00".
    return stringWithFormat("%02d:%02d:%02d", seconds / 3600, (seconds % 3600) / 60, seconds % 60);
}

}  // namespace

std::optional<CharmsPurchaseObject> InAppOffersMenu::packFor(const InAppOffer& offer, bool* gems) {
    // The kind is guessed from "gems" or "coins" in either product id; an offer naming neither
    // gets no pack.
    const bool gemPack =
        names(offer.productIdToBuy, "gems") || names(offer.productIdToBuyOnSale, "gems");
    const bool coinPack =
        names(offer.productIdToBuy, "coins") || names(offer.productIdToBuyOnSale, "coins");
    if (!gemPack && !coinPack) return std::nullopt;
    auto pack = packOf(offer);
    if (!pack) return std::nullopt;
    // When both words appear, gems win, unless the pack tables know the product.
    bool sellsGems = gemPack;
    // The catalogue's records know gem packs alone (a coin pack's would read 10 gems at the
    // first gem pack's price): what is shown is what the purchase credits by the pack tables
    // and what the store charges for that product.
    if (const auto table = packs::packForProductId(pack->productId)) {
        pack->charmsGain = table->amount;
        sellsGems = table->kind == PackKind::Gems;
    }
    // The price text comes from the store, replacing the catalogue record's price.
    pack->price = InAppPurchaseManager::shared().priceTextForProductId(pack->productId);
    if (gems) *gems = sellsGems;
    return pack;
}

std::vector<InAppOffersMenu::Cell> InAppOffersMenu::cellsFor(const InAppOffer& offer,
                                                             const CharmsPurchaseObject& pack,
                                                             bool gems) {
    std::vector<Cell> cells;
    // A negative extra from the server is no extra.
    const int extraGems = std::max(0, offer.rewardGems);
    const int extraCoins = std::max(0, offer.rewardCoins);
    const int gain = std::max(0, pack.charmsGain);
    const int allGems = extraGems + (gems ? gain : 0);
    const int allCoins = extraCoins + (gems ? 0 : gain);
    if (allGems > 0) cells.push_back(Cell{"gems", 0, allGems});
    if (allCoins > 0) cells.push_back(Cell{"coins", 0, allCoins});
    for (const Value& reward : offer.rewards) {
        const std::int64_t amount = reward["amount"].asInt();
        const std::int64_t id = reward["item"].asInt();
        // An amount must lie between 1 and 1,000,000, and the id must name a catalogue item, or
        // the cell is skipped.
        if (amount <= 0 || amount > 1'000'000) continue;
        if (!GameProfile::get().getItemWithId(static_cast<int>(id))) continue;
        cells.push_back(Cell{"item", static_cast<int>(id), static_cast<int>(amount)});
    }
    return cells;
}

std::shared_ptr<InAppOffersMenu> InAppOffersMenu::initWithInAppOffer(const InAppOffer& offer) {
    // The menu is owned by a shared_ptr because purchaseClicked hands shared_from_this() to the
    // purchase manager.
    auto menu = std::make_shared<InAppOffersMenu>();
    menu->setIsTouchEnabled(true);
    menu->offer_ = offer;
    menu->setAppearance();
    menu->scheduleMember<InAppOffersMenu, void()>("updateStatus", &InAppOffersMenu::updateStatus,
                                                  kStatusInterval);
    return menu;
}

void InAppOffersMenu::setAppearance() {
    bool gems = true;
    const auto pack = packFor(offer_, &gems);
    // Without a pack nothing is built: timeLabel_ and the other parts stay unset, which the null
    // checks in later methods rely on.
    if (!pack) {
        closesAtOnce_ = true;
        return;
    }
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    commerceart::OfferFrameLayout layout;
    layout.title = offer_.name.value_or("Special Offer!");
    layout.figure = "special_offer_zena.png";
    layout.figureX = 45;
    layout.figureTallX = 65;
    layout.text = "Get all these items with this purchase!";
    layout.textAt = Point(55, 35);
    layout.textFont = "Myriad_Pro_White_Bold_12.fnt";
    frame_ = commerceart::offerFrame(*popUpNode_, layout, weakCall(&InAppOffersMenu::exitMenu));
    exitBtn_ = frame_.closeButton;

    // The time left on a dark ribbon in the frame's top left corner, level and whole: in the
    // middle of the ribbon's band (its upper 78 rows in a hundred, between its ends folded
    // behind it, each as wide as half the ribbon is high), where a full "00:00:00" fits.
    auto plate = art::picture("special_offer_timer.png");
    plate->setAnchorPoint(Point(0, 1));
    plate->setPosition(Point(10 * k, 295 * k));
    frame_.background->addChild(plate, 15);
    const Size plateSize = plate->getContentSize();
    const float imf = ScreenProfile::getImageScaleFactor();
    // The label is laid out with a full "00:00:00" to measure its width, then emptied. It sits at
    // 0.61 of the plate's height from its bottom.
    timeLabel_ = plate->addLabelWithBMFontPositionWidthAlignmentZ(
        "00:00:00", art::font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
        Point(plateSize.width / 2, plateSize.height * (1 - 0.78f / 2)) * imf, 200 * e,
        MultilineBitmapFontLabel::kCenter, 2);
    if (timeLabel_) {
        float scale = timeLabel_->getScale();
        // For example, a 120 × 40 plate at an image scale of 1 leaves 72 units of room, so a label
        // 90 units wide is scaled by 0.8.
        const float room = (plateSize.width - plateSize.height - 8) * imf;
        const float width = timeLabel_->getContentSize().width * scale;
        if (width > room) scale *= room / width;
        timeLabel_->setScale(scale);
        timeLabel_->setString("");
    }

    purchaseBtn_ = art::button("purchase_btn.png", "purchase_btn_selected.png",
                               weakCall(&InAppOffersMenu::purchaseClicked));
    purchaseBtn_->setAnchorPoint(Point(0.5f, 0.5f));
    purchaseBtn_->setPosition(Point(260 * k, 33 * k));
    // "Get all for" and the price on one line across the middle of the dark button.
    const Size button = purchaseBtn_->getContentSize();
    // The caption is right-anchored at 62% of the button and the price left-anchored at 65%,
    // leaving a gap between them.
    if (auto caption = purchaseBtn_->addLabelWithBMFontPositionWidthAlignmentZ(
            "Get all for",
            art::font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt"),
            Point(button.width * 0.62f, button.height / 2), button.width,
            MultilineBitmapFontLabel::kRight, 2)) {
        caption->setAnchorPoint(Point(1, 0.5f));
    }
    auto price = TextLabel::labelWithString(pack->price, "Helvetica-Bold",
                                            12 * ScreenProfile::getFontScaleFactor());
    price->setColor(Color3B{255, 255, 255});
    price->setAnchorPoint(Point(0, 0.5f));
    price->setPosition(Point(button.width * 0.65f, button.height / 2));
    purchaseBtn_->addChild(price, 2);
    frame_.menu->addChild(purchaseBtn_);
    // Whenever a pack exists this is the id packOf used, so the button buys the pack whose price
    // it shows.
    product_ = InAppOfferController::productSoldBy(offer_).value_or("");

    cells_ = cellsFor(offer_, *pack, gems);
    float x = 0;
    for (std::size_t index = 0; index < cells_.size(); ++index) {
        const Cell& cell = cells_[index];
        auto sprite = commerceart::listCell(x);
        // Each cell's tag is its index in cells_.
        sprite->setTag(static_cast<int>(index));
        frame_.list->addChild(sprite);
        const Size size = sprite->getContentSize();
        const auto amountFont =
            art::font("Myriad_pro_semibold_18.fnt", "Myriad_pro_semibold_36.fnt");
        if (cell.kind != "item") {
            auto picture = art::picture(cell.kind == "gems" ? "special_offer_diamond.png"
                                                            : "special_offer_coins.png");
            picture->setPosition(Point(size.width / 2, size.height / 2));
            sprite->addChild(picture, 1);
            sprite->addLabelWithBMFontPositionWidthAlignmentZ(
                cell.kind == "gems" ? "Gems" : "Coins",
                art::font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
                commerceart::labelAt(Point(size.width / 2, size.height * 0.9f)), size.width,
                MultilineBitmapFontLabel::kCenter, 2);
            if (auto amount = sprite->addLabelWithBMFontPositionWidthAlignmentZ(
                    stringWithFormat("+%d", cell.amount), amountFont,
                    commerceart::labelAt(Point(size.width / 2, size.height * 0.2f)), size.width,
                    MultilineBitmapFontLabel::kCenter, 2)) {
                amount->setColor(Color3B{176, 40, 84});
                art::fitWidth(*amount, size.width - 8);
            }
        } else {
            auto item = GameProfile::get().getItemWithId(cell.itemId);
            if (auto thumb = CharacterProfile::getThumb(cell.itemId)) {
                thumb->setScale(thumb->getScale() * 1.3f);
                thumb->setPosition(Point(size.width / 2, size.height / 2));
                sprite->addChild(thumb, 1);
            }
            auto ribbon = art::picture("special_offer_lenta_free.png");
            ribbon->setAnchorPoint(Point(1, 1));
            ribbon->setPosition(Point(size.width, size.height));
            sprite->addChild(ribbon, 3);
            if (auto name = sprite->addLabelWithBMFontPositionWidthAlignmentZ(
                    item->objectName(),
                    art::font("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
                    commerceart::labelAt(Point(size.width / 2, size.height * 0.9f)), 3 * size.width,
                    MultilineBitmapFontLabel::kCenter, 2)) {
                art::fitWidth(*name, size.width - 10);
            }
            // The struck-through old price is the coin price when the item has one, else its gem
            // price.
            const bool coins = item->priceCoins() >= 1;
            auto mark = art::picture(coins ? "coin.png" : "diamond.png");
            mark->setPosition(Point(size.width / 2 + 20, size.height * 0.2f));
            sprite->addChild(mark, 2);
            if (auto was = sprite->addLabelWithBMFontPositionWidthAlignmentZ(
                    stringWithFormat("%d", coins ? item->priceCoins() : item->priceGems()),
                    art::font("Myriad_Pro_White_Semibold_11.fnt",
                              "Myriad_Pro_White_Semibold_22.fnt"),
                    commerceart::labelAt(Point(size.width / 2, size.height * 0.2f)), size.width / 2,
                    MultilineBitmapFontLabel::kRight, 2)) {
                was->setColor(Color3B{86, 84, 85});
                auto strike = art::picture("crta.png");
                strike->setAnchorPoint(Point(1, 0.5f));
                strike->setPosition(Point(size.width / 2, size.height * 0.2f));
                const float width = strike->getContentSize().width;
                // The strike is stretched to the width of the price label; a zero-width picture is
                // left unscaled.
                if (width > 0) strike->setScaleX(was->getContentSize().width / width);
                sprite->addChild(strike, 3);
            }
            if (cell.amount > 1) {
                sprite->addLabelWithBMFontPositionWidthAlignmentZ(
                    stringWithFormat("x%d", cell.amount), amountFont,
                    commerceart::labelAt(Point(size.width * 0.8f, size.height * 0.35f)),
                    size.width / 2, MultilineBitmapFontLabel::kCenter, 2);
            }
        }
        x += commerceart::cellStep();
    }
    commerceart::finishRow(*frame_.list, x);
    // A pack that brings nothing is no offer.
    if (pack->charmsGain == 0) closesAtOnce_ = true;
    // The initial text is clamped so that an already past end reads "00:00:00".
    if (timeLabel_) timeLabel_->setString(clockyTime(std::max(remainingSeconds(), 0)));
}

void InAppOffersMenu::appearFinished() {
    PopUpLayer::appearFinished();
    // The list is shown only after the appear animation, and not when the menu closed during it.
    if (frame_.list && !closed_) frame_.list->setVisible(true);
}

int InAppOffersMenu::remainingSeconds() const {
    // An end years away counts down from the most an int holds.
    const double left = std::trunc(double(offer_.getFakeEndTime()) - ServerCommunicator::time());
    return static_cast<int>(std::clamp(left, double(std::numeric_limits<int>::min()),
                                       double(std::numeric_limits<int>::max())));
}

void InAppOffersMenu::updateStatus() {
    if (closed_) return;
    const int remaining = remainingSeconds();
    // Under one second left the menu closes, and exitMenu then shows the "ended" notice.
    if (remaining < 1) {
        exitMenu();
        return;
    }
    if (timeLabel_) timeLabel_->setString(clockyTime(remaining));
}

void InAppOffersMenu::purchaseClicked() {
    // Clicks are ignored during this menu's purchase, after closing, or while any payment is
    // running.
    if (inPurchase_ || closed_) return;
    if (InAppPurchaseManager::shared().isPaymentRunning()) return;
    // The pack the button's price belongs to, sale pack or not.
    if (product_.empty()) return;
    const std::string product = product_;
    // The purchase kind again comes from substrings; an id with both words buys gems.
    const bool gems = product.find("gems") != std::string::npos;
    if (!gems && product.find("coins") == std::string::npos) return;
    // Exiting is disabled and the screen dimmed until purchaseCompleted or exitMenu undoes it.
    setExitEnabled(false);
    inPurchase_ = true;
    showBlack();
    auto& manager = InAppPurchaseManager::shared();
    manager.setDelegate(std::static_pointer_cast<InAppOffersMenu>(shared_from_this()));
    if (gems)
        manager.purchaseCharms(product);
    else
        manager.purchaseCoins(product);
}

void InAppOffersMenu::showBlack() {
    commerceart::showPaymentDimmer(*this, kDimmerTag);
}

void InAppOffersMenu::hideBlack() {
    if (getChildByTag(kDimmerTag)) removeChildByTag(kDimmerTag, true);
}

void InAppOffersMenu::setExitEnabled(bool enabled) {
    if (exitBtn_) exitBtn_->setIsEnabled(enabled);
}

void InAppOffersMenu::purchaseCompleted() {
    inPurchase_ = false;
    setExitEnabled(true);
    exitMenu();
}

void InAppOffersMenu::exitMenu() {
    // closed_ makes this idempotent, so both the countdown and an outside close can call it.
    if (closed_) return;
    closed_ = true;
    // Closed because its window ended, by its own countdown or by the HUD hearing of it first.
    const bool ended = remainingSeconds() < 1;
    unschedule("updateStatus");
    if (frame_.list) frame_.list->setVisible(false);
    hideBlack();
    auto& manager = InAppPurchaseManager::shared();
    auto waiting = manager.delegate();
    // The delegate is cleared only when it is this menu or empty, so another screen's waiting
    // purchase keeps its delegate.
    if (!waiting || waiting.get() == static_cast<PurchaseWaiter*>(this))
        manager.setDelegate(std::weak_ptr<PurchaseWaiter>());
    PopUpLayer::exitMenu();
    if (!ended) return;
    if (auto hud = HudLayer::get())
        hud->displayNotificationWithTitleAndMessage("Special offer ended",
                                                    "Limited time special offer ended.");
}

}  // namespace boutique
