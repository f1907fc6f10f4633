#include "game/commerce/PurchaseList.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "foundation/DateSpan.h"
#include "foundation/StringFormat.h"
#include "game/commerce/CommerceArt.h"
#include "game/commerce/SuperSonicManager.h"
#include "game/data/GameState.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/HudNumbers.h"
#include "game/play/PopUpArt.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"

namespace boutique {

namespace {

// The sale's end as a date: medium date style, short time style. The server may name any
// second; one past the year 9999 reads as its last day, one before 1970 as 1970's first.
std::string dateText(std::int64_t seconds) {
    const auto when =
        static_cast<std::time_t>(std::clamp<std::int64_t>(seconds, 0, DateSpan::kLastSecond));
    std::tm local{};
    localtime_r(&when, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, "%b %e, %Y, %l:%M %p", &local);
    std::string text(buffer);
    // strftime pads the day and the hour with blanks.
    for (auto at = text.find("  "); at != std::string::npos; at = text.find("  "))
        text.erase(at, 1);
    return text;
}

// A sale's seal drawn larger than its 34-point art, so that its white middle holds the
// discount at the size of the prices beside it.
constexpr float kSaleSealScale = 1.3f;
// The discount's size on the screen, in points of the seal's 34-point grid: as tall in its
// digits as the cell's price (Helvetica Bold 11) is in its own. The font asks for 10.
constexpr float kDiscountPoints = 12.5f;
constexpr float kDiscountFontPoints = 10;

}  // namespace

std::string PurchaseList::badgeForSlot(int slot, bool sale) {
    if (sale) {
        if (slot == 0) return "40_icon.png";
        if (slot >= 1 && slot <= 4) return "30_icon.png";
        return "";
    }
    if (slot == 0) return "best_icon.png";
    if (slot == 2) return "great_icon.png";
    return "";
}

std::string PurchaseList::stringFromTimeInterval(double seconds) {
    const long s = static_cast<long>(std::trunc(seconds));
    return stringWithFormat("%02ld:%02ld:%02ld", s / 3600, s / 60 - (s / 3600) * 60, s % 60);
}

std::shared_ptr<PurchaseList> PurchaseList::create(PackKind kind) {
    auto list = std::make_shared<PurchaseList>(kind);
    list->setAppearance();
    return list;
}

PurchaseList::PurchaseList(PackKind kind) : kind_(kind) {
    setIsTouchEnabled(true);
    auto& manager = InAppPurchaseManager::shared();
    manager.setIsInAppOpened(true);
    ratios_ = manager.ratiosInForce(kind);
}

PurchaseList::~PurchaseList() = default;

std::shared_ptr<MenuItem> PurchaseList::slotButton(int slot) const {
    if (!menu_) return nullptr;
    return std::dynamic_pointer_cast<MenuItem>(menu_->getChildByTag(tagForSlot(slot)));
}

void PurchaseList::setAppearance() {
    const float k = art::k(), p = art::d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const Size win = Director::get().getWinSize();
    auto& supersonic = SuperSonicManager::get();
    const bool video = gems() && supersonic.isBrandConnectAvailable();
    const bool offerWall = gems() && supersonic.isOfferWallAvailable();

    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(Point(win.width / 2, win.height / 2));
    background_->setScale(i);
    popUpNode_->addChild(background_, 0, 13);
    const Size size = background_->getContentSize();

    auto top = art::picture("rub_gornji.png");
    top->setPosition(Point(223 * k, 290 * k));
    background_->addChild(top, 2);
    auto bottom = art::picture("rub_donji.png");
    bottom->setPosition(Point(223 * k, 14 * k));
    background_->addChild(bottom, 5);
    auto header = art::picture("header_quest.png");
    header->setPosition(Point(230 * k, (gems() ? 286 : 266) * k));
    header->setScale(0.75f * i);
    background_->addChild(header, 2);
    if (auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
            gems() ? "Purchase Gems" : "Purchase Coins",
            art::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"),
            Point(170 * k, 25 * k), 300 * e, MultilineBitmapFontLabel::kCenter, 50)) {
        title->setColor(Color3B{95, 65, 80});
    }

    auto panel = art::picture("inapp_bg.png");
    panel->setAnchorPoint(Point(0.5f, 0.5f));
    panel->setPosition(
        Point(size.width / 2, size.height / 2 + ((video || offerWall) ? 20 * p : 0)));
    background_->addChild(panel, 3);

    // The note about ads, once in the player's life for each list, on a light plate of its
    // own below the packs (the dark frame would swallow its ink).
    auto state = GameState::loaded();
    auto notePlate = [&] {
        auto plate = art::picture("inapp_note_bg.png");
        plate->setAnchorPoint(Point(0.5f, 0.5f));
        plate->setPosition(Point(222 * k, 37 * k));
        background_->addChild(plate, 19);
        return plate;
    };
    if (state && gems() && !state->offerPacing.hideGemsBuyDisableAdsLbl && !video && !offerWall) {
        notePlate();
        if (auto note = background_->addLabelWithBMFontPositionWidthAlignmentZ(
                "Buying any package of gems disables ads.",
                art::font("Myriad_Pro_Semibold_11.fnt", "Myriad_Pro_Semibold_22.fnt"),
                Point(34 * k, 37 * k), 380 * e, MultilineBitmapFontLabel::kLeft, 20)) {
            note->setAnchorPoint(Point(0, 0.5f));
        }
        state->offerPacing.hideGemsBuyDisableAdsLbl = true;
    } else if (state && !gems() && !state->offerPacing.hideCoinsBuyDisableAdsLbl) {
        auto plate = notePlate();
        if (auto note = background_->addLabelWithBMFontPositionWidthAlignmentZ(
                "Buying any package of coins disables ads.",
                art::font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt"),
                Point(238 * k, 37 * k), 380 * e, MultilineBitmapFontLabel::kCenter, 20)) {
            // The line fills the plate's height on the pad, where its descenders would hang
            // over the plate's rim: it shrinks, if it must, to stand within the rim, on the
            // plate's middle.
            const float rim = 2 * ScreenProfile::getDoubleOnIpadScaleFactor();
            const Size room = plate->getContentSize() * plate->getScale();
            const Size words = note->getContentSize() * note->getScale();
            if (words.width > 0 && words.height > 0) {
                const float by = std::min({1.0f, (room.width - 2 * rim) / words.width,
                                           (room.height - 2 * rim) / words.height});
                note->setScale(note->getScale() * by);
            }
            note->setPosition(plate->getPosition());
        }
        state->offerPacing.hideCoinsBuyDisableAdsLbl = true;
    }

    exitBtn_ = art::button("x_button_round.png", "x_button_round_selected.png",
                           weakCall(&PurchaseList::exitMenu));
    exitBtn_->setAnchorPoint(Point(0, 0));
    exitBtn_->setPosition(Point(417 * k, 272 * k));
    exitBtn_->setScale(i);
    auto closeMenu = Menu::menuWithItems({exitBtn_});
    closeMenu->setPosition(Point(0, 0));
    background_->addChild(closeMenu, 5);

    auto& manager = InAppPurchaseManager::shared();
    const bool sale = manager.isSale();
    if (sale) {
        const bool local = state && state->checkForLocalSpecialOffer();
        const std::string text =
            local ? "Ends: " + stringFromTimeInterval(manager.saleEndTimestamp() -
                                                      ServerCommunicator::time())
                  : "Ends: " + dateText(manager.saleEndTimestamp());
        // The sale's ribbon and its end sit in the frame's top left corner, above the packs
        // and clear of the title; the end reads in white on the dark frame.
        auto banner = art::picture("sale_obavijest.png");
        banner->setAnchorPoint(Point(0, 1));
        banner->setPosition(Point(10 * k, 295 * k));
        banner->setScale(i);
        background_->addChild(banner, 15);
        saleEndLabel_ = TextLabel::labelWithString(text, "Helvetica-Bold", 10 * e);
        if (saleEndLabel_) {
            saleEndLabel_->setAnchorPoint(Point(0, 0.5f));
            saleEndLabel_->setPosition(Point(16 * k, 256 * k));
            saleEndLabel_->setColor(Color3B{255, 255, 255});
            saleEndLabel_->setScale(1 / i);
            background_->addChild(saleEndLabel_, 20);
        }
        if (local) {
            timeTillEnd_ = saleEndLabel_;
            scheduleMember<PurchaseList, void()>("updateTimeTillEndLbl",
                                                 &PurchaseList::updateTimeTillEndLbl, 1.0f);
        }
    }
    buildRows(*panel, sale);
    if (gems()) buildVideoArea();
}

void PurchaseList::buildRows(Node& panel, bool sale) {
    const float k = art::k(), p = art::d();
    auto self = std::static_pointer_cast<PurchaseList>(shared_from_this());
    std::vector<std::shared_ptr<MenuItem>> rows;
    for (int slot = 0; slot < kSlots; ++slot) {
        const PurchaseRatio& row = ratios_[static_cast<std::size_t>(tagForSlot(slot))];
        auto item = art::button("inapp_cell.png", "inapp_cell_selected.png",
                                MenuItem::bind(self, &PurchaseList::buyLuckyCharms));
        item->setAnchorPoint(Point(0.5f, 0.5f));
        item->setPosition(slot < 3 ? Point(99 * p, (156 - 61 * slot) * p)
                                   : Point(288 * p, (339 - 61 * slot) * p));
        item->setTag(tagForSlot(slot));
        // One line over the price, drawn smaller where the number is long.
        if (auto amount = item->addLabelWithBMFontPositionWidthAlignmentZ(
                HudNumbers::grouped(row.amount) + (gems() ? " gems" : " coins"),
                art::font("Cooper_Std_White_Regular_16.fnt", "Cooper_Std_White_Regular_32.fnt"),
                Point(62 * p, 38 * p), 300 * p, MultilineBitmapFontLabel::kLeft, 5)) {
            amount->setColor(Color3B{176, 40, 84});
            const float width = amount->getContentSize().width * amount->getScale();
            if (width > 108 * p) amount->setScale(amount->getScale() * 108 * p / width);
        }
        auto price = TextLabel::labelWithString(row.priceText, "Helvetica-Bold",
                                                11 * ScreenProfile::getFontScaleFactor());
        price->setColor(Color3B{96, 65, 80});
        price->setAnchorPoint(Point(0, 0.5f));
        price->setPosition(Point(64 * p, 19 * p));
        item->addChild(price, 5);
        // The caption sits in the middle of the dark pill the cell draws at its lower right
        // (58 of the cell's 180 wide, 16 high), on its straight middle: run into the round ends
        // it met the outline and read as "G et G ems".
        if (auto caption = item->addLabelWithBMFontPositionWidthAlignmentZ(
                gems() ? "Get Gems" : "Get Coins",
                art::font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt"),
                Point(141 * p, 18 * p), 104 * p, MultilineBitmapFontLabel::kCenter, 5)) {
            const float room = (58 - 13) * p;
            const float width = caption->getContentSize().width * caption->getScale();
            if (width > room) caption->setScale(caption->getScale() * room / width);
        }
        // The larger the pack, the larger the heap in its picture.
        auto picture = art::picture((gems() ? "diamond" : "coins") +
                                    std::to_string(tagForSlot(slot) + 2) + ".png");
        picture->setAnchorPoint(Point(0.5f, 0.5f));
        picture->setPosition(Point(31 * k, 30 * k));
        const float tall = picture->getContentSize().height;
        if (tall > 0) picture->setScale(36 * k / tall);
        item->addChild(picture, 4);
        const std::string badge = badgeForSlot(slot, sale);
        if (!badge.empty()) {
            // A sticker on the cell's lower left corner, over the picture's corner only.
            auto mark = art::picture(badge);
            mark->setAnchorPoint(Point(0.5f, 0.5f));
            mark->setPosition(Point(4 * k, 15 * k));
            item->addChild(mark, 6);
            if (sale) {
                mark->setScale(mark->getScale() * kSaleSealScale);
                writeDiscount(*mark, slot == 0 ? "40%" : "30%");
            }
        }
        rows.push_back(item);
    }
    menu_ = Menu::menuWithArray(rows);
    menu_->setPosition(Point(0, 0));
    panel.addChild(menu_, 5);
}

void PurchaseList::writeDiscount(Sprite& seal, const std::string& text) {
    auto off = seal.addLabelWithBMFontPositionWidthAlignmentZ(
        text, art::font("Myriad_Pro_White_Bold_10.fnt", "Myriad_Pro_White_Bold_20.fnt"), Point(), 0,
        MultilineBitmapFontLabel::kCenter, 1);
    if (!off || off->glyphs().empty()) return;
    off->setColor(Color3B{74, 42, 60});
    // The seal's art (promo/sale) draws its white middle as a circle of radius 12 about
    // (17, 17) of its 34 points, inside an outline under half a point wide. The discount is
    // sized in points of that grid as the seal's art stands on the cell (the seal is drawn
    // larger, its writing not), whatever the font's twin the device draws from, so that it reads at
    // one size on every phone (and at the pad's size on both pads); its words' box, its corners
    // too, stands inside that circle, on its middle, and only a discount too long for the circle is
    // drawn smaller.
    const float side = seal.getContentSize().width;
    const float grid = side / 34;
    const Point middle(side / 2, side / 2);
    const float room = 11.5f * grid;
    off->setScale(off->getScale() * kDiscountPoints * grid /
                  (kDiscountFontPoints * kSaleSealScale));
    const Rect& first = off->glyphs().front().rect;
    float left = first.minX(), right = first.maxX(), bottom = first.minY(), top = first.maxY();
    for (const auto& glyph : off->glyphs()) {
        left = std::min(left, glyph.rect.minX());
        right = std::max(right, glyph.rect.maxX());
        bottom = std::min(bottom, glyph.rect.minY());
        top = std::max(top, glyph.rect.maxY());
    }
    const float reach = std::hypot((right - left) / 2, (top - bottom) / 2);
    if (reach * off->getScale() > room) off->setScale(room / reach);
    const Size box = off->getContentSize();
    const Point fromMiddle((left + right - box.width) / 2, (bottom + top - box.height) / 2);
    off->setPosition(middle - fromMiddle * off->getScale());
}

void PurchaseList::buildVideoArea() {
    const float p = art::d();
    auto& supersonic = SuperSonicManager::get();
    const Size box = background_->boundingBox().size;
    supersonicBg_ = art::picture("supersonic_bg.png");
    supersonicBg_->setAnchorPoint(Point(0.5f, 0.5f));
    supersonicBg_->setPosition(Point(box.width / 2, 45 * p));
    supersonicBg_->setVisible(false);
    background_->addChild(supersonicBg_, 6);
    const float s = ScreenProfile::isPad() ? 0 : 15;
    auto self = std::static_pointer_cast<PurchaseList>(shared_from_this());
    auto make = [&](int tag, float x, const char* caption, float width) {
        auto button = art::button("button2.png", "button2_selected.png",
                                  MenuItem::bind(self, &PurchaseList::buyLuckyCharms));
        button->setTag(tag);
        button->setScale(0.8f);
        button->setAnchorPoint(Point(0, 0));
        button->setPosition(Point(x * p, 31 * p));
        button->setVisible(false);
        if (auto label = button->addLabelWithBMFontPositionWidthAlignmentZ(
                caption,
                art::font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt"),
                Point(58 * p, 13 * p), width * p, MultilineBitmapFontLabel::kCenter, 1)) {
            label->setColor(Color3B{91, 79, 87});
            label->setScale(label->getScale() / 0.8f);
        }
        auto menu = Menu::menuWithItems({button});
        menu->setPosition(Point(0, 0));
        background_->addChild(menu, 7);
        return button;
    };
    offerWallBtn_ = make(kOfferWallTag, 262 - s, "Offer wall", 70);
    brandConnectBtn_ = make(kVideoTag, 175 - s, "Watch video", 100);
    if (supersonic.isOfferWallAvailable()) {
        supersonicBg_->setVisible(true);
        offerWallBtn_->setVisible(true);
    }
    if (supersonic.isBrandConnectAvailable()) {
        supersonicBg_->setVisible(true);
        brandConnectBtn_->setVisible(true);
        supersonic.setBrandConnectBtn(brandConnectBtn_);
    }
}

void PurchaseList::buyLuckyCharms(MenuItem* item) {
    if (!item || closed_) return;
    const int tag = item->getTag();
    if (gems() && (tag == kOfferWallTag || tag == kVideoTag)) {
        if (!social::state().isQuorIdDefined()) {
            showShoudRegisterMenu();
        } else if (tag == kOfferWallTag) {
            SuperSonicManager::get().showOfferWall();
        } else {
            SuperSonicManager::get().showBrandConnect();
        }
        return;
    }
    if (tag < 0 || tag >= kSlots) return;
    // One payment at a time: a second press waits for the first to end.
    if (inPurchase_ || InAppPurchaseManager::shared().isPaymentRunning()) return;
    inPurchase_ = true;
    showBlack();
    setExitEnabled(false);
    selectedRatio_ = ratios_[static_cast<std::size_t>(tag)];
    auto& manager = InAppPurchaseManager::shared();
    manager.setDelegate(std::static_pointer_cast<PurchaseList>(shared_from_this()));
    if (gems())
        manager.purchaseCharms(selectedRatio_.productId);
    else
        manager.purchaseCoins(selectedRatio_.productId);
}

void PurchaseList::showBlack() {
    commerceart::showPaymentDimmer(*this, kDimmerTag);
}

void PurchaseList::hideBlack() {
    if (getChildByTag(kDimmerTag)) removeChildByTag(kDimmerTag, true);
}

void PurchaseList::setExitEnabled(bool enabled) {
    if (exitBtn_) exitBtn_->setIsEnabled(enabled);
}

void PurchaseList::showShoudRegisterMenu() {
    auto box = NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
        "Oops!", "You need to register Quorin ID to get your reward!",
        NotificationMenu::Callback(std::static_pointer_cast<PurchaseList>(shared_from_this()),
                                   &PurchaseList::openSocial),
        NotificationMenu::kOk);
    box->setPosition(Point(0, 0));
    box->setAnchorPoint(Point(0, 0));
    box->appear();
    addChild(box, 100);
}

void PurchaseList::openSocial() {
    exitMenu();
    if (auto hud = HudLayer::get()) hud->openSocial();
}

void PurchaseList::updateTimeTillEndLbl() {
    if (!timeTillEnd_) return;
    timeTillEnd_->setString(
        "Ends: " + stringFromTimeInterval(InAppPurchaseManager::shared().saleEndTimestamp() -
                                          ServerCommunicator::time()));
}

void PurchaseList::purchaseCompleted() {
    inPurchase_ = false;
    setExitEnabled(true);
    exitMenu();
}

void PurchaseList::exitMenu() {
    if (closed_) return;
    closed_ = true;
    unschedule("updateTimeTillEndLbl");
    hideBlack();
    PopUpLayer::exitMenu();
    auto& manager = InAppPurchaseManager::shared();
    // Only its own waiting: a list closed under another's payment leaves that one be.
    auto waiting = manager.delegate();
    if (!waiting || waiting.get() == static_cast<PurchaseWaiter*>(this))
        manager.setDelegate(std::weak_ptr<PurchaseWaiter>());
    manager.setIsInAppOpened(false);
    if (auto hud = HudLayer::get()) {
        if (gems())
            hud->openers().setCharmsOpen(false);
        else
            hud->openers().setCoinsOpen(false);
        hud->commerce().refreshSaleSticky();
    }
}

}  // namespace boutique
