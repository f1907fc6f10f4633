// The HUD's pointers: the name strip of the selected object, the tooltip bubble (whose
// removal is where the first-run tutorial ends), the guide arrow and the tap-again bubbles.
// Each exists at most once; showing it again replaces it.

#include "game/play/HudGuides.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <vector>

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/NeighborGameLayer.h"
#include "game/play/QuickSave.h"
#include "game/play/RewardsPopup.h"
#include "game/play/TutorialManager.h"
#include "game/store/Container.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

constexpr int kOverlayLabelZ = 21;
// The room between the tooltip bubble's edge and its text, in points of the font factor.
constexpr float kToolTipPadding = 8;
constexpr float kBob = 0.5f;
// How far the arrow bobs above and below its place.
constexpr float kBobHeight = 5;
// Over the shop the bubble keeps this far (phone points) from the screen's right edge and
// top, below the HUD's bars.
const Point kShopBubbleMargin{5, 45};
// The tooltip keeps this far (phone points) from the screen's edges when it moves out of the
// way, and from what it keeps clear of.
constexpr float kClearMargin = 4;
// How far a floor container's arrow bobs above and below its place (points of the retina
// floor, as the container draws it).
constexpr float kContainerArrowBob = 10;
// Tutorial steps in which the player is asked to tap the tooltip away.
const std::set<int> kTappableTooltipSteps{33, 34, 35, 39};
// Alerts, badges and sounds.
constexpr int kNotificationTypes = 7;

std::string pair(const std::string& normal, const std::string& large) {
    return ScreenProfile::chooseResourceHdImage(normal, large);
}

std::string fontPair(const std::string& normal, const std::string& large) {
    return ScreenProfile::chooseFontResourceHdImage(normal, large);
}

void discard(std::shared_ptr<Node>& node) {
    if (!node) return;
    node->stopAllActions();
    node->removeFromParent(true);
    node.reset();
}

template <class T>
void discard(std::shared_ptr<T>& node) {
    std::shared_ptr<Node> plain = std::move(node);
    node.reset();
    discard(plain);
}

}  // namespace

std::weak_ptr<HudLayer> HudGuides::weakHud() const {
    return std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
}

// --- Item label --------------------------------------------------------------------------

void HudGuides::showLabelForItemAtPosition(Item* item, Point position) {
    discard(infoLabel_);
    discard(nameLabel_);
    discard(itemLabelBack_);
    if (!item) return;

    std::string name;
    std::optional<std::string> info;
    if (auto* container = dynamic_cast<Container*>(item)) {
        if (const auto& lot = container->containedItem()) {
            auto merchandise = GameProfile::get().getMerchandiseWithId(lot->objectId());
            if (merchandise) name = merchandise->objectName();
            const long pieces = long(lot->available()) + long(lot->taken());
            char text[64];
            std::snprintf(text, sizeof text, "%ld unit%s", pieces, pieces > 1 ? "s" : "");
            info = text;
        } else {
            if (auto record = item->getItemObject()) name = record->objectName();
            info = "Empty";
        }
        if (container->type() == Container::kPerfumeStandType) name = "Perfumes";
    } else if (auto record = item->getItemObject()) {
        name = record->objectName();
    }

    const float ff = ScreenProfile::getFontScaleFactor();
    const float ef = ScreenProfile::getEnlargingScaleFactor();
    itemLabelBack_ = Sprite::createWithFile(pair("text_bg.png", "text_bg-hd.png"));
    if (!itemLabelBack_) itemLabelBack_ = Sprite::create();
    itemLabelBack_->setScale(1);
    itemLabelBack_->setAnchorPoint(Point(0.5f, 0.5f));
    itemLabelBack_->setPosition(position);
    itemLabelAt_ = position;
    hud_.addChild(itemLabelBack_, HudLayer::kItemLabelZ);
    // The words stand across the strip's middle and within it: on the pad the design's
    // places (50 of the phone's 100, 95 wide, by the font and enlarging factors) lie off its
    // middle and run over its sides.
    const float imf = ScreenProfile::getImageScaleFactor();
    const Size strip = itemLabelBack_->getContentSize();
    const float across = strip.width / 2 * imf;
    const float wrap = std::min(95 * ef, 0.95f * strip.width);
    nameLabel_ = itemLabelBack_->addLabelWithBMFontPositionWidthAlignmentZ(
        name, fontPair("Myriad_Pro_White_Bold_10.fnt", "Myriad_Pro_White_Bold_20.fnt"),
        Point(across, 21 * ff), wrap, 0, kOverlayLabelZ);
    if (!info && nameLabel_) {
        // Alone on the strip, the name stands in its middle: a name of two lines ("Accessories
        // Machine") then lies on the strip, not over its top edge.
        nameLabel_->setPosition(Point(nameLabel_->getPosition().x, strip.height / 2));
    }
    if (info) {
        infoLabel_ = itemLabelBack_->addLabelWithBMFontPositionWidthAlignmentZ(
            *info, fontPair("Myriad_Pro_White_Regular_10.fnt", "Myriad_Pro_White_Regular_20.fnt"),
            Point(across, 7 * ff), wrap, 0, kOverlayLabelZ);
    }
    placeItemLabel();
}

void HudGuides::keepItemLabelOver(const std::shared_ptr<Node>& screen, Rect panel) {
    itemLabelOver_ = screen;
    itemLabelOverPanel_ = panel;
    placeItemLabel();
}

void HudGuides::releaseItemLabelFrom(const Node& screen) {
    if (itemLabelOver_.lock().get() != &screen) return;
    itemLabelOver_.reset();
    placeItemLabel();
}

void HudGuides::placeItemLabel() {
    if (!itemLabelBack_) return;
    auto screen = itemLabelOver_.lock();
    if (!screen || screen->getParent() != &hud_) {
        hud_.reorderChild(itemLabelBack_.get(), HudLayer::kItemLabelZ);
        itemLabelBack_->setPosition(itemLabelAt_);
        return;
    }
    // Under the screen its backdrop would dim it and its panel cut it ("Clothing M"): above
    // it, the label says which object the screen is about.
    hud_.reorderChild(itemLabelBack_.get(), screen->getZOrder() + 1);
    const Size win = Director::get().getWinSize();
    const Size size(itemLabelBack_->width() * itemLabelBack_->getScaleX(),
                    itemLabelBack_->height() * itemLabelBack_->getScaleY());
    const float margin = kClearMargin * ScreenProfile::getVerticalScaleFactor();
    auto boxAt = [&](Point middle) {
        return Rect(middle.x - size.width / 2 - margin, middle.y - size.height / 2 - margin,
                    size.width + 2 * margin, size.height + 2 * margin);
    };
    auto onScreen = [&](Point middle) {
        // Give or take the rounding of the margin's scale.
        constexpr float kSlack = 0.5f;
        const Rect box = boxAt(middle);
        return box.minX() >= -kSlack && box.minY() >= -kSlack && box.maxX() <= win.width + kSlack &&
               box.maxY() <= win.height + kSlack;
    };
    // What the label keeps off: the screen's panel, and a tooltip drawn over it (the
    // tutorial's, across the top of the screen).
    std::vector<Rect> keepOff{itemLabelOverPanel_};
    if (toolTipMenu_ && toolTipBubble_ && toolTipMenu_->getZOrder() > screen->getZOrder())
        keepOff.push_back(toolTipBubble_->boundingBox());
    auto clear = [&](Point middle) {
        const Rect box = boxAt(middle);
        return std::none_of(keepOff.begin(), keepOff.end(), [&](const Rect& each) {
            return box.minX() < each.maxX() && each.minX() < box.maxX() &&
                   box.minY() < each.maxY() && each.minY() < box.maxY();
        });
    };
    // Kept on the screen across, then off what it keeps off by the shortest way that stays on
    // the screen.
    Point at = itemLabelAt_;
    const float halfW = size.width / 2 + margin, halfH = size.height / 2 + margin;
    at.x = std::clamp(at.x, halfW, std::max(halfW, win.width - halfW));
    at.y = std::clamp(at.y, halfH, std::max(halfH, win.height - halfH));
    if (!clear(at)) {
        std::optional<Point> best;
        for (const Rect& each : keepOff) {
            for (const Point place :
                 {Point(at.x, each.maxY() + halfH), Point(at.x, each.minY() - halfH),
                  Point(each.minX() - halfW, at.y), Point(each.maxX() + halfW, at.y)}) {
                if (!onScreen(place) || !clear(place)) continue;
                if (!best || std::hypot(place.x - at.x, place.y - at.y) <
                                 std::hypot(best->x - at.x, best->y - at.y))
                    best = place;
            }
        }
        if (best) at = *best;
    }
    itemLabelBack_->setPosition(at);
}

// --- Tooltip -----------------------------------------------------------------------------

void HudGuides::showToolTip(const std::string& text, Point position, bool autoHide, int z,
                            bool wide) {
    // The old bubble goes at once, and its pending auto-hide with it.
    discard(toolTipLabel_);
    if (toolTipBubble_) toolTipBubble_->stopAllActions();
    toolTipBubble_.reset();
    discard(toolTipMenu_);

    std::weak_ptr<HudLayer> weak = weakHud();
    auto hide = [weak](MenuItem*) {
        if (auto hud = weak.lock()) hud->guides().hideToolTip();
    };
    const std::string picture = wide ? pair("tutorial_text_wide.png", "tutorial_text_wide-hd.png")
                                     : pair("tutorial_text_bg2.png", "tutorial_text_bg2-hd.png");
    std::shared_ptr<MenuItem> bubble = ImageMenuItem::itemFromNormalImage(picture, picture, hide);
    if (!bubble) bubble = MenuItem::create(hide);
    bubble->setScale(1);
    bubble->setOpacity(0);
    bubble->setPosition(position);
    const auto& tutorial = TutorialManager::sharedTutorialManager();
    if (tutorial.isInTutorial() && kTappableTooltipSteps.count(tutorial.state())) {
        bubble->setTutorialEnabled(true);
    }
    toolTipBubble_ = bubble;
    toolTipMenu_ = Menu::menuWithItems({bubble});
    toolTipMenu_->setPosition(Point(0, 0));
    hud_.addChild(toolTipMenu_, z);

    const float ff = ScreenProfile::getFontScaleFactor();
    // The wide bubble's text runs across it, within its rim.
    const float across = bubble->getContentSize().width;
    toolTipLabel_ = bubble->addLabelWithBMFontPositionWidthAlignmentZ(
        text, fontPair("Myriad_Pro_White_Bold_12.fnt", "Myriad_Pro_White_Bold_24.fnt"),
        wide ? Point(across / 2, bubble->getContentSize().height / 2) : Point(110 * ff, 70 * ff),
        wide ? across - 4 * kToolTipPadding * ff : 170 * ScreenProfile::getEnlargingScaleFactor(),
        0, kOverlayLabelZ);
    if (toolTipLabel_) {
        toolTipLabel_->setColor(kInkText);
        toolTipLabel_->setOpacity(0);
        // A text of several lines grows round the label's middle: its first line keeps clear
        // of the bubble's top edge, and a text as tall as the bubble sits in its middle.
        const float pad = kToolTipPadding * ff;
        const float tall = toolTipLabel_->height() * toolTipLabel_->getScaleY();
        const float room = bubble->height();
        if (tall / 2 > room - pad - toolTipLabel_->getPosition().y) {
            const float y = tall > room - 2 * pad ? room / 2 : room - pad - tall / 2;
            toolTipLabel_->setPosition(Point(toolTipLabel_->getPosition().x, y));
        }
    }

    if (autoHide) {
        bubble->runAction(Sequence::create({
            FadeIn::create(0.2f),
            DelayTime::create(5.0f),
            CallFunc::create([weak] {
                if (auto hud = weak.lock()) hud->guides().hideToolTip();
            }),
        }));
    } else {
        bubble->runAction(FadeTo::create(0.2f, 210));
    }
    if (!wide) keepToolTipClear();
    placeItemLabel();
}

void HudGuides::showToolTipWithTextAtPositionAutoHide(const std::string& text, Point,
                                                      bool autoHide) {
    // Always the upper right, whatever point the caller has in mind.
    const Size win = Director::get().getWinSize();
    showToolTip(text,
                Point(win.width - 165 * ScreenProfile::getHorizontalScaleFactor(),
                      220 * ScreenProfile::getVerticalScaleFactor()),
                autoHide, HudLayer::kToolTipZ);
}

void HudGuides::showToolTipOverPopUpsWithTextAtPositionAutoHide(const std::string& text,
                                                                Point position, bool autoHide) {
    showToolTip(text, position, autoHide, HudLayer::kToolTipOverPopUpsZ);
}

void HudGuides::raiseToolTipOverTheShop() {
    if (!toolTipMenu_ || !toolTipBubble_) return;
    hud_.reorderChild(toolTipMenu_.get(), HudLayer::kToolTipOverPopUpsZ);
    const Size win = Director::get().getWinSize();
    const Size bubble = toolTipBubble_->getContentSize();
    toolTipBubble_->setPosition(
        Point(win.width - bubble.width / 2 -
                  kShopBubbleMargin.x * ScreenProfile::getHorizontalScaleFactor(),
              win.height - bubble.height / 2 -
                  kShopBubbleMargin.y * ScreenProfile::getVerticalScaleFactor()));
}

void HudGuides::raiseToolTipOverPopUps() {
    if (!toolTipMenu_ || !toolTipBubble_ || !toolTipLabel_) return;
    const std::string text = toolTipLabel_->getString();
    showToolTip(text, Point(), false, HudLayer::kToolTipOverPopUpsZ, true);
    const Size win = Director::get().getWinSize();
    const float high = toolTipBubble_->getContentSize().height * toolTipBubble_->getScaleY();
    toolTipBubble_->setPosition(
        Point(win.width / 2,
              win.height - high / 2 - kClearMargin * ScreenProfile::getVerticalScaleFactor() / 2));
    placeItemLabel();
}

void HudGuides::keepToolTipClear() {
    if (!toolTipBubble_) return;
    // What the player is shown to tap, in the HUD's space.
    std::vector<Rect> shown;
    auto boxOf = [this](const Node& node, float bob) {
        const Point low = hud_.convertToNodeSpace(node.convertToWorldSpace(Point(0, 0)));
        const Point high =
            hud_.convertToNodeSpace(node.convertToWorldSpace(Point(node.width(), node.height())));
        return Rect(std::min(low.x, high.x), std::min(low.y, high.y) - bob,
                    std::abs(high.x - low.x), std::abs(high.y - low.y) + 2 * bob);
    };
    if (tapMenu_) {
        for (const auto& bubble : tapMenu_->getChildren()) shown.push_back(boxOf(*bubble, 0));
    }
    auto layer = GameLayer::existing();
    if (auto level = layer ? layer->gameLevel() : nullptr) {
        for (const auto& item : level->contents().itemsOnLevel()) {
            auto* container = dynamic_cast<Container*>(item.get());
            if (!container || !container->arrowSprite() || !container->arrowSprite()->isVisible() ||
                !container->isVisible())
                continue;
            const auto& arrow = *container->arrowSprite();
            // The bob, in the HUD's points: the arrow's own height stands for the scale.
            const float bob = kContainerArrowBob * ScreenProfile::getReducingScaleFactor() *
                              (boxOf(arrow, 0).size.height / std::max(arrow.height(), 1.0f));
            shown.push_back(boxOf(arrow, bob));
        }
    }
    if (shown.empty()) return;

    const Size win = Director::get().getWinSize();
    const Size bubble(toolTipBubble_->getContentSize().width * toolTipBubble_->getScaleX(),
                      toolTipBubble_->getContentSize().height * toolTipBubble_->getScaleY());
    const float margin = kClearMargin * ScreenProfile::getVerticalScaleFactor();
    auto clearAt = [&](Point middle) {
        const Rect box(middle.x - bubble.width / 2 - margin, middle.y - bubble.height / 2 - margin,
                       bubble.width + 2 * margin, bubble.height + 2 * margin);
        // On the screen, give or take the rounding of the margin's scale.
        constexpr float kSlack = 0.5f;
        if (box.minX() < -kSlack || box.minY() < -kSlack || box.maxX() > win.width + kSlack ||
            box.maxY() > win.height + kSlack)
            return false;
        return std::none_of(shown.begin(), shown.end(),
                            [&](const Rect& each) { return box.intersectsRect(each); });
    };
    const Point now = toolTipBubble_->getPosition();
    if (clearAt(now)) return;
    const float top = win.height - bubble.height / 2 - margin;
    const float bottom = bubble.height / 2 + margin;
    const float otherSide = win.width - now.x;
    for (const Point place : {Point(now.x, top), Point(otherSide, now.y), Point(otherSide, top),
                              Point(now.x, bottom), Point(otherSide, bottom)}) {
        if (clearAt(place)) {
            toolTipBubble_->setPosition(place);
            return;
        }
    }
}

void HudGuides::hideToolTip() {
    if (!toolTipBubble_) return;
    std::weak_ptr<HudLayer> weak = weakHud();
    toolTipBubble_->stopAllActions();
    toolTipBubble_->runAction(Sequence::create({
        FadeOut::create(0.2f),
        CallFunc::create([weak] {
            if (auto hud = weak.lock()) hud->guides().removeToolTip();
        }),
    }));
}

void HudGuides::removeToolTip() {
    discard(toolTipLabel_);
    if (toolTipBubble_) toolTipBubble_->stopAllActions();
    toolTipBubble_.reset();
    discard(toolTipMenu_);

    // After the tutorial's last step it ends here, once: the tutorial answers whether it did.
    // A walkthrough that borrows the lock afterwards finds it no longer running and ends
    // nothing. The last step saved the tutorial as done, with all it pays
    // (TutorialManager::stepFinish): what is left here are the holds it lifts.
    if (!TutorialManager::sharedTutorialManager().finishTutorial()) return;
    if (auto layer = GameLayer::existing()) layer->checkForObstaclesAfterEditExit();
    auto& application = Platform::get().application();
    if (application.respondsToRegisterUserNotificationSettings()) {
        application.registerUserNotificationSettings(kNotificationTypes);
    } else {
        application.registerForRemoteNotifications(kNotificationTypes, {});
    }
    // The day's reward held back while the tutorial ran.
    RewardsPopup::create()->checkForReward();
    // The first quick save, now rather than 45 s on: the first save the neighbours are sent.
    play::quickSave();
}

// --- Guide arrows ------------------------------------------------------------------------

Point HudGuides::guidePoint(Point design, float tallShift) {
    return Point(design.x * ScreenProfile::getHorizontalScaleFactor() +
                     (ScreenProfile::isIPhone5() ? tallShift : 0.0f),
                 design.y * ScreenProfile::getVerticalScaleFactor());
}

void HudGuides::showArrow(Point position, bool flipped, int z, int bobs) {
    if (arrow_) {
        arrow_->stopAllActions();
        arrow_->removeFromParent(true);
        arrow_.reset();
    }
    auto arrow = Sprite::createWithFile(fontPair("arrow-small.png", "arrow-small-hd.png"));
    if (!arrow) arrow = Sprite::create();
    arrow_ = arrow;
    arrow->setScale(ScreenProfile::getImageScaleFactor());
    arrow->setFlipY(flipped);
    arrow->setPosition(position);
    arrow->setVisible(true);
    hud_.addChild(arrow, z);
    if (bobs == 0) return;
    auto bob = Sequence::create({
        MoveTo::create(kBob, Point(position.x, position.y + kBobHeight)),
        MoveTo::create(kBob, Point(position.x, position.y - kBobHeight)),
    });
    if (bobs < 0) {
        arrow->runAction(RepeatForever::create(bob));
        return;
    }
    std::weak_ptr<HudLayer> weak = weakHud();
    arrow->runAction(Sequence::create({
        Repeat::create(bob, static_cast<unsigned>(bobs)),
        CallFunc::create([weak] {
            if (auto hud = weak.lock()) hud->guides().hideArrow();
        }),
    }));
}

void HudGuides::showFlipedArrowAtPosition(Point position) {
    showArrow(position, true, HudLayer::kFlippedArrowZ, 10);
}

void HudGuides::showForeverFlipedArrowAtPosition(Point position) {
    showArrow(position, true, HudLayer::kFlippedArrowZ, -1);
}

void HudGuides::showArrowAtPositionWithAnimation(Point position, bool animate) {
    showArrow(position, false, HudLayer::kArrowZ, animate ? -1 : 0);
}

void HudGuides::showArrowUnder(Point top) {
    // Its height is the arrow's own, as this screen scales its picture: shown once to be
    // measured, then again where it bobs.
    showArrowAtPositionWithAnimation(top, true);
    const float half = arrow_->getContentSize().height * arrow_->getScaleY() / 2;
    showArrowAtPositionWithAnimation(Point(top.x, top.y - kBobHeight - half), true);
}

void HudGuides::showArrowOver(Point target) {
    showArrowAtPositionWithAnimation(target, true);
    const float half = arrow_->getContentSize().height * arrow_->getScaleY() / 2;
    showArrowAtPositionWithAnimation(Point(target.x, target.y + kBobHeight + half), true);
}

void HudGuides::showArrowOverPicture(const Sprite& picture, float reach) {
    const Rect drawn = picture.drawnBox();
    if (drawn.size.width <= 0) return;
    const Point tip((drawn.minX() + drawn.maxX()) / 2, drawn.maxY() - reach * drawn.size.height);
    showArrowOver(hud_.convertToNodeSpace(picture.convertToWorldSpace(tip)));
}

void HudGuides::showArrowOnCard(const Node& card, const Node& name) {
    const Point cardLow = hud_.convertToNodeSpace(card.convertToWorldSpace(Point(0, 0)));
    const Point cardHigh =
        hud_.convertToNodeSpace(card.convertToWorldSpace(Point(card.width(), card.height())));
    const float nameFoot = hud_.convertToNodeSpace(name.convertToWorldSpace(Point(0, 0))).y;
    const float x = cardLow.x + 0.45f * (cardHigh.x - cardLow.x);
    const float breath = 0.02f * (cardHigh.y - cardLow.y);
    showArrowUnder(Point(x, nameFoot - breath));
}

void HudGuides::hideArrow() {
    if (!arrow_) return;
    arrow_->stopAllActions();
    arrow_->setVisible(false);
}

// --- Tap bubbles -------------------------------------------------------------------------

void HudGuides::showTapWithString1String2OnPosition(const std::string& first,
                                                    const std::string& second, Point position) {
    discard(tapMenu_);
    auto self = std::static_pointer_cast<HudLayer>(hud_.shared_from_this());
    std::shared_ptr<MenuItem> bubble =
        ImageMenuItem::itemFromNormalImage(pair("tap_again_blank.png", "tap_again_blank-hd.png"),
                                           "", MenuItem::bind(self, &HudLayer::confirmBuy));
    if (!bubble) bubble = MenuItem::create(MenuItem::bind(self, &HudLayer::confirmBuy));
    bubble->setAnchorPoint(Point(0.5f, 0));
    bubble->setPosition(position);
    bubble->setTutorialEnabled(true);
    const float k = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    const std::string font =
        fontPair("Cooper Std_black_white_13.fnt", "Cooper Std_black_white_26.fnt");
    auto line = [&](const std::string& text, float y) {
        auto label = BitmapFontLabel::labelWithStringFntFile(text, font);
        if (!label) return;
        label->setColor(Color3B{148, 48, 97});
        label->setAnchorPoint(Point(0.5f, 0));
        label->setPosition(Point(49 * k, y * k));
        bubble->addChild(label);
    };
    line(first, 34);
    line(second, 21);
    tapMenu_ = Menu::menuWithItems({bubble});
    tapMenu_->setPosition(Point(0, 0));
    tapMenu_->setAnchorPoint(Point(0, 0));
    hud_.addChild(tapMenu_, HudLayer::kTapBubbleZ);
    keepToolTipClear();
}

void HudGuides::showTapToPlaceOnPosition(Point position) {
    showTapWithString1String2OnPosition("tap again", "to place", position);
}

void HudGuides::showTapToBuyOnPosition(Point position) {
    showTapWithString1String2OnPosition("tap again", "to buy", position);
}

void HudGuides::showTapToHireOnPosition(Point position) {
    showTapWithString1String2OnPosition("tap again", "to hire", position);
}

void HudGuides::showTapToLikeOnPosition(Point position) {
    discard(tapMenu_);
    auto like = [](MenuItem*) {
        // The like bubble of a visit likes the item it stands over.
        if (auto visit = GameScene::getNeighborLayer()) visit->like();
    };
    std::shared_ptr<MenuItem> bubble = ImageMenuItem::itemFromNormalImage(
        pair("like_tap_again.png", "like_tap_again-hd.png"), "", like);
    if (!bubble) bubble = MenuItem::create(like);
    bubble->setAnchorPoint(Point(0.5f, 0));
    bubble->setPosition(position);
    bubble->setTutorialEnabled(true);
    tapMenu_ = Menu::menuWithItems({bubble});
    tapMenu_->setPosition(Point(0, 0));
    tapMenu_->setAnchorPoint(Point(0, 0));
    hud_.addChild(tapMenu_, HudLayer::kTapBubbleZ);
}

void HudGuides::hideTapToBuy() {
    discard(tapMenu_);
}

}  // namespace boutique
