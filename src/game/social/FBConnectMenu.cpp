/*
 * Runs the Facebook Connect pop-up: setAppearance builds a frame centred on the window with the
 * header, sign, question and three buttons, and onEnter subscribes the pop-up to the sign-in's
 * notifications. The subscription is keyed to the pop-up itself, so removing that key clears every
 * handler at once. The close button and cancel both lead to exitMenu, the one way out. It sets
 * closed_, unsubscribes and removes the pop-up. closed_ also keeps a later onEnter from
 * subscribing again. Connect disables the connect and cancel buttons until a notification gives
 * them back, and the close button stays live throughout.
 */
#include "game/social/FBConnectMenu.h"

#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/actions/CallFunc.h"
#include "foundation/NotificationCenter.h"
#include "game/data/GameState.h"
#include "game/kit/Outside.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/PopUpArt.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

// The captions take the deep ink that reads on the pink buttons at their size.
constexpr Color3B kCaption = kInkText;
constexpr Color3B kQuestionColor{244, 240, 237};

// Puts the caption on a button, in the button's own coordinates, so it moves and scales with it;
// the label is coloured only when addToNode returns one.
void caption(MenuItem& button, const std::string& text) {
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto label = MultilineBitmapFontLabel::addToNode(
        button, text,
        art::font("Cooper_Std_White_Regular_12.fnt", "Cooper_Std_White_Regular_24.fnt"),
        Point(42 * k, 14 * k), 100 * e, MultilineBitmapFontLabel::kCenter, 10);
    if (label) label->setColor(kCaption);
}

}  // namespace

std::shared_ptr<FBConnectMenu> FBConnectMenu::create() {
    auto menu = std::make_shared<FBConnectMenu>();
    menu->setIsTouchEnabled(true);
    menu->setAppearance();
    return menu;
}

// The frame is scaled by the image scale factor, and its children are placed in the frame's
// unscaled coordinates in k units, so they scale with it.
void FBConnectMenu::setAppearance() {
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const Size win = Director::get().getWinSize();

    frame_ = art::picture("general_pop_up_bg.png");
    frame_->setAnchorPoint(Point(0.5f, 0.5f));
    frame_->setPosition(win.width / 2, win.height / 2);
    frame_->setScale(i);
    addChild(frame_, 0);

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0));
    header->setPosition(Point(240 * k, 215 * k));
    header->setScale(0.75f * i);
    frame_->addChild(header);
    art::headerTitle(*header, "Facebook Connect");

    auto sign = art::picture("facebook_sign.png");
    sign->setPosition(Point(240 * k, 175 * k));
    sign->setScale(ScreenProfile::getImageHorizontalScaleFactor());
    frame_->addChild(sign);

    // The question is added to the layer, not the frame: it is placed in window coordinates,
    // centred horizontally, and gets no frame scaling.
    if (auto question = MultilineBitmapFontLabel::addToNode(
            *this, kQuestion,
            art::font("Myriad_Pro_White_Regular_11.fnt", "Myriad_Pro_White_Regular_22.fnt"),
            Point(win.width / 2, 120 * ScreenProfile::getVerticalScaleFactor()), 250 * e,
            MultilineBitmapFontLabel::kCenter, 5)) {
        question->setColor(kQuestionColor);
    }

    exitBtn_ =
        art::button("x_button_red.png", "x_button_red.png", weakCall(&FBConnectMenu::exitMenu));
    exitBtn_->setTag(kExitTag);
    exitBtn_->setPosition(Point(410 * k, 272 * k));
    okBtn_ =
        art::button("button1.png", "button1_selected.png", weakCall(&FBConnectMenu::okClicked));
    okBtn_->setPosition(Point(180 * k, 70 * k));
    caption(*okBtn_, "connect");
    cancelBtn_ =
        art::button("button1.png", "button1_selected.png", weakCall(&FBConnectMenu::exitMenu));
    cancelBtn_->setPosition(Point(300 * k, 70 * k));
    caption(*cancelBtn_, "cancel");

    // The menu sits at the frame's origin so that each button's position is read in frame
    // coordinates; z 5 keeps the buttons above the header and sign.
    auto buttons = Menu::menuWithItems({exitBtn_, okBtn_, cancelBtn_});
    buttons->setPosition(Point(0, 0));
    buttons->setAnchorPoint(Point(0, 0));
    frame_->addChild(buttons, 5);
}

void FBConnectMenu::onEnter() {
    MenuLayerBlackBackground::onEnter();
    // A pop-up that has already closed does not subscribe again if it is entered a second time.
    if (closed_) return;
    auto& center = NotificationCenter::defaultCenter();
    std::weak_ptr<const void> owner = shared_from_this();
    // Clears any earlier subscription first, so entering twice leaves one handler per name rather
    // than two.
    center.removeObserver(owner);
    // Handlers hold only a weak pointer, so the notification centre never keeps a removed pop-up
    // alive; a notice that arrives after it is gone does nothing.
    std::weak_ptr<FBConnectMenu> weak = std::static_pointer_cast<FBConnectMenu>(shared_from_this());
    auto on = [&](const char* name, void (FBConnectMenu::*handler)()) {
        center.addObserver(owner, name, [weak, handler](const Notification&) {
            if (auto menu = weak.lock()) ((*menu).*handler)();
        });
    };
    on("fbError", &FBConnectMenu::fbError);
    on("fbSessionStateOpen", &FBConnectMenu::fbSessionStateOpen);
    on("fbSessionStateClosed", &FBConnectMenu::fbSessionStateClosed);
}

void FBConnectMenu::onExit() {
    // Off the stage the sign-in reaches it no more, however it left.
    stopObserving();
    MenuLayerBlackBackground::onExit();
}

void FBConnectMenu::stopObserving() {
    NotificationCenter::defaultCenter().removeObserver(
        std::weak_ptr<const void>(shared_from_this()));
}

void FBConnectMenu::showActivityView(bool shown) {
    // With no HUD there is no indicator to change, and the call does nothing.
    auto hud = HudLayer::existing();
    if (!hud) return;
    std::weak_ptr<HudLayer> weak = hud;
    hud->runAction(CallFunc::create([weak, shown] {
        auto h = weak.lock();
        if (!h) return;
        if (shown) {
            h->showActivityView();
        } else {
            h->hideActivityView();
        }
    }));
}

void FBConnectMenu::okClicked() {
    // Offline, the player is only told, and both buttons stay enabled for another try.
    if (!Platform::get().reachability().isReachable()) {
        if (auto hud = HudLayer::existing()) {
            hud->displayNotificationWithTitleAndMessage(
                "Internet Required",
                "Internet connection is required to use the Facebook feature. Check your Mobile "
                "or Wifi connection and then try again.");
        }
        return;
    }
    // Both buttons stay disabled until a session notice arrives; the close button remains usable
    // while waiting.
    okBtn_->setIsEnabled(false);
    cancelBtn_->setIsEnabled(false);
    showActivityView(true);
    Outside::openFacebookSession(true);
}

void FBConnectMenu::fbSessionStateOpen() {
    showActivityView(false);
    // Marks the player connected even when no game state exists to reload a shop for.
    if (auto state = GameState::get()) state->setConnectedWithFB(true);
    auto hud = HudLayer::existing();
    // The shop is reloaded only when this pop-up sits directly on the HUD and the HUD's functional
    // items menu is a ShopScreen; elsewhere the pop-up just closes.
    if (hud && getParent() == hud.get()) {
        if (auto shop = std::dynamic_pointer_cast<ShopScreen>(hud->getFunctionalItemsMenu())) {
            shop->loadData();
        }
    }
    exitMenu();
}

void FBConnectMenu::fbSessionStateClosed() {
    showActivityView(false);
    // A closed session gives back both buttons, so the player may try again or cancel.
    okBtn_->setIsEnabled(true);
    cancelBtn_->setIsEnabled(true);
}

void FBConnectMenu::fbError() {
    showActivityView(false);
    if (auto hud = HudLayer::existing()) {
        hud->displayNotificationWithTitleAndMessage("Facebook problem",
                                                    "There was a problem connecting to Facebook!");
    }
    // After an error only cancel comes back; connect stays disabled until a closed-session notice
    // arrives.
    cancelBtn_->setIsEnabled(true);
}

void FBConnectMenu::exitMenu() {
    // Guards against a second close, for example a cancel tap and an open-session notice in the
    // same moment.
    if (closed_) return;
    closed_ = true;
    stopObserving();
    showActivityView(false);
    // Holds a strong reference while removing, since the parent may hold the last one and the
    // object must outlive its own removeFromParent call.
    auto self = shared_from_this();
    removeFromParent(true);
}

}  // namespace boutique
