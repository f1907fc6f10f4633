// The HUD's commerce buttons: the bounces of the offer and cross-promotion buttons, the sale
// stickers on the coin and gem bars, the special offers and the limited-time offer's button and
// pop-up, the cross-promotion button, the mystery-box button's animation and visibility, and
// the Design button's new-items mark.

#include "game/play/HudCommerceButtons.h"

#include <cmath>
#include <exception>
#include <vector>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/Animation.h"
#include "engine/FileUtils.h"
#include "engine/LazyTextureSprite.h"
#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "foundation/Log.h"
#include "foundation/PropertyList.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/PopUpArt.h"
#include "game/play/TutorialManager.h"

namespace boutique {

namespace {

// The user-defaults key of the cross-promotion bounce; isCrossProm also uses it to choose that
// button's smaller scales.
constexpr const char* kCrossPromBounce = "crossPromBounce";

bool isCrossProm(const std::string& key) {
    return key == kCrossPromBounce;
}

// The special offers the server's last reply left in the user defaults.
bool isSpecialOfferActive() {
    // Any entry counts as active; clickSpecialOffer reads the keys as offer ids.
    return !UserDefaults::standard().dictionaryForKey("currentOffersDict").empty();
}

bool isLimitedOfferActive() {
    // The timed-offer scheduler answers through the commerce service once it exists.
    return GameServices::get().commerce().hasActiveInAppOffer();
}

}  // namespace

void HudCommerceButtons::manageMenuItemBounceWithKey(MenuItem* button, const std::string& key) {
    if (!button) return;
    const bool crossProm = isCrossProm(key);
    if (UserDefaults::standard().boolForKey(key)) {
        // One bounce a button, however often its buttons come back (a visit that failed
        // shows the player's own buttons again).
        if (button->getActionByTag(kBounceActionTag)) return;
        // The cross-promotion button rests at 0.5 and swings between 0.45 and 0.55; the others
        // swing between 0.95 and 1.05, half a second each way.
        const float up = crossProm ? 0.55f : 1.05f, down = crossProm ? 0.45f : 0.95f;
        auto bounce = RepeatForever::create(
            Sequence::create({ScaleTo::create(0.5f, up), ScaleTo::create(0.5f, down)}));
        bounce->setTag(kBounceActionTag);
        button->runAction(bounce);
        return;
    }
    // This stops every action on the button, not only the bounce, then puts it back at its rest
    // scale.
    button->stopAllActions();
    button->setScale(crossProm ? 0.5f : 1.0f);
}

// --- Sale stickers ---------------------------------------------------------------------------

void HudCommerceButtons::refreshSaleSticky() {
    if (GameServices::get().commerce().isSale() &&
        !TutorialManager::sharedTutorialManager().isInTutorial()) {
        initSaleSticky();
    } else {
        removeSaleSticky();
    }
}

void HudCommerceButtons::initSaleSticky() {
    // Removing first means a repeated call leaves one sticker per bar, never two.
    removeSaleSticky();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    auto sticker = [&](MenuItem* bar) {
        auto made = art::picture("sale_oznaka.png");
        made->setScale(i);
        made->setAnchorPoint(Point(0, 1));
        // The offset is divided by the image factor: with e = 2 and i = 2 it is (27, 9) in the
        // bar's own units.
        made->setPosition(Point(27 * e / i, 9 * e / i));
        // With a null bar the sticker is still made and kept, though it is attached nowhere.
        if (bar) bar->addChild(made);
        return made;
    };
    saleSticky_ = sticker(hud_.charmsMenuItem_.get());
    saleStickyCoins_ = sticker(hud_.coinsMenuItem_.get());
}

void HudCommerceButtons::removeSaleSticky(float) {
    for (auto* sticker : {&saleSticky_, &saleStickyCoins_}) {
        // Each sticker is detached if attached, and the pointer is always dropped.
        if (*sticker && (*sticker)->getParent()) (*sticker)->removeFromParent(true);
        sticker->reset();
    }
    // A pending "removeSaleSticky" timer is cancelled, so a scheduled removal does not run again
    // after this one.
    hud_.unschedule("removeSaleSticky");
}

// --- Special offers --------------------------------------------------------------------------

void HudCommerceButtons::refreshOfferButtons() {
    if (hud_.specialOfferBtn_) hud_.specialOfferBtn_->setVisible(isSpecialOfferActive());
    if (hud_.inAppOfferBtn_) hud_.inAppOfferBtn_->setVisible(isLimitedOfferActive());
}

void HudCommerceButtons::clickSpecialOffer() {
    // The flag is cleared before the call below, so that call takes its stop branch.
    UserDefaults::standard().setBoolForKey(false, "specialOfferBounce");
    // The bounce stops with the button at its rest scale.
    manageMenuItemBounceWithKey(hud_.specialOfferBtn_.get(), "specialOfferBounce");
    std::vector<int> ids;
    for (const auto& [key, value] :
         UserDefaults::standard().dictionaryForKey("currentOffersDict")) {
        (void)value;
        try {
            // std::stoi parses a leading number: "12" and "12abc" both give 12. A key like "abc"
            // (invalid_argument) or one out of int range (out_of_range) is logged and skipped.
            ids.push_back(std::stoi(key));
        } catch (const std::exception&) {
            log("HUD: a special offer with the id '" + key + "' is no number; left out");
        }
    }
    // In the tutorial the bounce still stops, but no menu opens.
    if (TutorialManager::sharedTutorialManager().isInTutorial()) return;
    hud_.openers().showSpecialOfferMenu(ids);
}

// --- The limited-time offer ------------------------------------------------------------------

void HudCommerceButtons::refreshInAppOffers(float) {
    // Its own timer key is cancelled, so a scheduled refresh runs once.
    hud_.unschedule("refreshInAppOffers");
    if (GameServices::get().commerce().hasActiveInAppOffer()) {
        // In the tutorial only the button shows; the pop-up waits for a later refresh.
        if (!TutorialManager::sharedTutorialManager().isInTutorial()) showInAppOfferMenu();
        showInAppOfferButton();
    } else {
        // With no active offer, both the button and any pop-up on screen go.
        hideInAppOfferButton();
        hideInAppOfferMenu();
    }
}

bool HudCommerceButtons::isInAppOfferMenuWaiting() const {
    if (hud_.getChildByTag(kInAppOfferMenuTag)) return true;
    // A copy still waiting in the queue counts too: the offer is shown once.
    for (const auto& waiting : hud_.popUps().getPopUpQueue()) {
        if (waiting && waiting->getTag() == kInAppOfferMenuTag) return true;
    }
    return false;
}

void HudCommerceButtons::showInAppOfferMenu() {
    if (!isInAppOfferMenuWaiting()) {
        // make can return null; the notice shows only when the kind is not known to HudScreens at
        // all, so a known screen that failed to build shows nothing.
        if (auto menu = HudScreens::make(ScreenKind::InAppOffersMenu)) {
            menu->setPosition(Point(0, 0));
            menu->setAnchorPoint(Point(0, 0));
            menu->setTag(kInAppOfferMenuTag);
            // appear runs only when the screen is a PopUpLayer; it is queued either way.
            if (auto popUp = std::dynamic_pointer_cast<PopUpLayer>(menu)) popUp->appear();
            hud_.popUps().addPopUpToQueue(menu);
        } else if (!HudScreens::has(ScreenKind::InAppOffersMenu)) {
            hud_.notYetAvailable(nameOf(ScreenKind::InAppOffersMenu));
        }
    }
    // Whether or not a pop-up was made now, the offer was put before the player.
    GameServices::get().commerce().reportInAppOfferShown();
}

void HudCommerceButtons::hideInAppOfferMenu() {
    // Only the pop-up already on screen is closed; a copy still waiting in the queue is left
    // there.
    if (auto popUp =
            std::dynamic_pointer_cast<PopUpLayer>(hud_.getChildByTag(kInAppOfferMenuTag))) {
        popUp->exitMenu();
    }
}

void HudCommerceButtons::showInAppOfferButton() {
    if (hud_.inAppOfferBtn_) hud_.inAppOfferBtn_->setVisible(true);
}

void HudCommerceButtons::hideInAppOfferButton() {
    if (hud_.inAppOfferBtn_) hud_.inAppOfferBtn_->setVisible(false);
}

void HudCommerceButtons::clickInAppOffer() {
    if (GameServices::get().commerce().hasActiveInAppOffer()) {
        showInAppOfferMenu();
        UserDefaults::standard().setBoolForKey(false, "inAppOfferBounce");
        manageMenuItemBounceWithKey(hud_.inAppOfferBtn_.get(), "inAppOfferBounce");
        return;
    }
    // A tap after the offer ended gets a notice and hides the button, with no pop-up.
    hud_.displayNotificationWithTitleAndMessage("Special offer ended",
                                                "Limited time special offer ended.");
    hideInAppOfferButton();
}

// --- Cross-promotion -------------------------------------------------------------------------

void HudCommerceButtons::showCrossPromBtn(const std::string& iconSpriteName) {
    auto& button = hud_.crossPromBtn_;
    // A visible button is kept as it is; a hidden one is removed and rebuilt with the given icon.
    if (button && button->isVisible()) return;
    if (button && button->getParent()) button->removeFromParent(true);
    std::weak_ptr<HudLayer> self = std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
    button = art::button(iconSpriteName, iconSpriteName, [self](MenuItem* item) {
        auto hud = self.lock();
        if (!hud || !item) return;
        UserDefaults::standard().setBoolForKey(false, kCrossPromBounce);
        hud->commerce().manageMenuItemBounceWithKey(item, kCrossPromBounce);
        // The call above has just reset the scale to 0.5, so shrink = |0.5 − 0.8| / 0.2 × 0.1 =
        // 0.15 s down to 0.4, then 0.2 s easing back to 0.5 before the menu opens.
        const float s = item->getScale();
        const float shrink = std::abs(s - 0.8f) / 0.2f * 0.1f;
        item->runAction(Sequence::create({
            ScaleTo::create(shrink, 0.4f),
            EaseBackOut::create(ScaleTo::create(0.2f, 0.5f)),
            CallFunc::create([self] {
                if (auto h = self.lock()) h->commerce().openCrossPromotionMenu();
            }),
        }));
    });
    button->setScale(0.5f);
    UserDefaults::standard().setBoolForKey(true, kCrossPromBounce);
    manageMenuItemBounceWithKey(button.get(), kCrossPromBounce);
    button->setAnchorPoint(Point(0.5f, 0.5f));
    // Placed at 30 × the horizontal and 180 × the vertical scale factor; it is attached only when
    // the HUD's button menu exists.
    button->setPosition(Point(30 * ScreenProfile::getHorizontalScaleFactor(),
                              180 * ScreenProfile::getVerticalScaleFactor()));
    button->setVisible(true);
    if (hud_.buttons_) hud_.buttons_->addChild(button);
    manageMenuItemBounceWithKey(button.get(), kCrossPromBounce);
}

void HudCommerceButtons::hideCrossPromBtn() {
    if (hud_.crossPromBtn_) hud_.crossPromBtn_->setVisible(false);
}

void HudCommerceButtons::refreshCrossPromotion() {
    const std::string promotion = GameServices::get().commerce().activeCrossPromotionIcon();
    // An empty icon name means no promotion runs.
    if (promotion.empty()) {
        hideCrossPromBtn();
        return;
    }
    showCrossPromBtn(promotion);
    // showCrossPromBtn may have returned early on a visible button, so visibility and the bounce
    // flag are set again here; the bounce tag check keeps the bounce from stacking.
    if (!hud_.crossPromBtn_) return;
    hud_.crossPromBtn_->setVisible(true);
    UserDefaults::standard().setBoolForKey(true, kCrossPromBounce);
    manageMenuItemBounceWithKey(hud_.crossPromBtn_.get(), kCrossPromBounce);
}

void HudCommerceButtons::openCrossPromotionMenu() {
    // The button is hidden before the screen is made, so it stays hidden even when the menu is
    // unavailable.
    hideCrossPromBtn();
    auto menu = HudScreens::make(ScreenKind::CrossPromotionMenu);
    if (!menu) {
        hud_.notYetAvailable(nameOf(ScreenKind::CrossPromotionMenu));
        return;
    }
    hud_.popUps().addPopUpToQueue(menu);
}

// --- Mystery box -----------------------------------------------------------------------------

void HudCommerceButtons::openMysteryBoxMenu() {
    auto menu = HudScreens::make(ScreenKind::MysteryBoxMenu);
    if (!menu) {
        hud_.notYetAvailable(nameOf(ScreenKind::MysteryBoxMenu));
        return;
    }
    if (auto popUp = std::dynamic_pointer_cast<PopUpLayer>(menu)) popUp->appear();
    hud_.popUps().addPopUpToQueue(menu);
}

void HudCommerceButtons::showMysteryButton(float) {
    // A one-shot timer: its key is cancelled on entry. Until the state has finished loading the
    // call does nothing.
    hud_.unschedule("showMysteryButton");
    if (!hud_.mysteryBtn_ || !GameStateBase::getDidFinishLoadState()) return;
    auto state = GameState::get();
    if (!state) return;
    const Value setting = QuorSettings::settingForValue("mysteryStartLevel");
    // A missing setting gives 0, so the button shows at any level. This method only ever shows it,
    // never hides it.
    const auto startLevel = setting.isNull() ? 0 : setting.asInt();
    if (state->playerLevel() >= startLevel) hud_.mysteryBtn_->setVisible(true);
}

void HudCommerceButtons::animateMysteryButton() {
    if (!hud_.mysteryBtn_) return;
    auto picture =
        std::dynamic_pointer_cast<Sprite>(hud_.mysteryBtn_->getChildByTag(kMysterySpriteTag));
    if (!picture) return;
    // Earlier actions are stopped, so repeated calls do not stack animations.
    picture->stopAllActions();
    auto& frames = SpriteFrameCache::get();
    frames.addSpriteFramesWithFile(
        ScreenProfile::chooseResourceHdImage("MysteryButton.plist", "MysteryButton-hd.plist"));
    const auto profile =
        PropertyList::readFile(FileUtils::fullPathFromRelativePath("MysteryButton profile.plist"));
    if (!profile) {
        log("HUD: no MysteryButton profile.plist; the mystery button stands still");
        return;
    }
    // The profile's animations.bounce entry gives frameCount, delay and format.
    const Value bounce = (*profile)["animations"]["bounce"];
    const auto count = bounce["frameCount"].asInt();
    const double delay = bounce["delay"].asDouble();
    const std::string format = bounce["format"].asString();
    std::vector<std::shared_ptr<SpriteFrame>> list;
    // At most 1000 frames are read, whatever frameCount says.
    for (std::int64_t n = 0; n < count && n < 1000; ++n) {
        std::string name = format;
        if (auto at = name.find("%d"); at != std::string::npos) {
            // Only the first "%d" is replaced by the index: a format "f%d.png" with a count of 3
            // gives f0.png, f1.png, f2.png.
            name.replace(at, 2, std::to_string(n));
        }
        auto frame = frames.spriteFrameByName(name);
        if (!frame) {
            log("HUD: the mystery button's frame " + name + " is missing");
            // A single missing frame abandons the whole animation and leaves the picture as it is.
            return;
        }
        list.push_back(std::move(frame));
    }
    if (list.empty()) return;
    auto animation = std::make_shared<Animation>(std::move(list), static_cast<float>(delay));
    // Plays the frames once, pauses one second, and repeats for good.
    picture->runAction(RepeatForever::create(
        Sequence::create({Animate::create(animation), DelayTime::create(1.0f)})));
}

void HudCommerceButtons::stopMysteryBtnAnimation() {
    if (!hud_.mysteryBtn_) return;
    // The animated picture is removed outright, not just stopped.
    if (auto old = hud_.mysteryBtn_->getChildByTag(kMysterySpriteTag)) {
        old->stopAllActions();
        old->removeFromParent(true);
    }
    if (!SpriteFrameCache::get().hasSpriteFrame("mb0.png")) return;
    auto still = LazyTextureSprite::createWithSpriteFrameName("mb0.png");
    if (!still) return;
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    still->setAnchorPoint(Point(0.5f, 0.5f));
    still->setPosition(Point(35 * d, 43 * d));
    // The still frame takes the same tag, so animateMysteryButton finds it again; when "mb0.png"
    // is not cached, the button is left with no picture.
    hud_.mysteryBtn_->addChild(still, 0, kMysterySpriteTag);
}

// --- The Design button's new-items mark ------------------------------------------------------

void HudCommerceButtons::showExclamationOnShopMenu() {
    // Any earlier mark is removed first, so only one pulses.
    hideExclamatiOnShopMenu();
    if (!hud_.functionalBtn_) return;
    auto mark = art::picture("quest_button_upitnik.png");
    mark->setAnchorPoint(Point(0.5f, 0.5f));
    const Size size = hud_.functionalBtn_->getContentSize();
    // Placed at 80 % of the button's width and height, pulsing in opposite x and y squashes of 0.3
    // s each.
    mark->setPosition(Point(size.width * 0.8f, size.height * 0.8f));
    hud_.functionalBtn_->addChild(mark, 0, kShopMarkTag);
    mark->runAction(RepeatForever::create(
        Sequence::create({ScaleTo::create(0.3f, 0.9f, 1.1f), ScaleTo::create(0.3f, 1.1f, 0.9f)})));
}

void HudCommerceButtons::hideExclamatiOnShopMenu() {
    if (hud_.functionalBtn_ && hud_.functionalBtn_->getChildByTag(kShopMarkTag)) {
        hud_.functionalBtn_->removeChildByTag(kShopMarkTag, true);
    }
}

const std::shared_ptr<MenuItem>& HudCommerceButtons::specialOfferBtn() const {
    // A reference to the HUD's own pointer, valid while the HUD lives; it reflects any rebuild of
    // the button.
    return hud_.specialOfferBtn_;
}

const std::shared_ptr<MenuItem>& HudCommerceButtons::inAppOfferBtn() const {
    return hud_.inAppOfferBtn_;
}

}  // namespace boutique
