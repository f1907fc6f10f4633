/*
 * Runs a pop-up's life cycle. Entering the stage plays appear, which fades the backdrop in and
 * scales popUpNode up from 0 through an overshoot. exitMenu turns touches off, plays disappear
 * and, after kRemoveDelay, calls removeMenu, which hands the layer to the HUD or detaches it.
 * onExit also plays disappear, so a pop-up taken off the stage keeps those actions until the next
 * appear stops them.
 */
#include "game/kit/ui/PopUpLayer.h"

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/Sprite.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"

namespace boutique {

PopUpLayer::PopUpLayer()
    : backColor_(MenuLayerBlackBackground::makeBackdrop()), popUpNode_(Node::create()) {
    setIsTouchEnabled(true);
    addChild(backColor_, MenuLayerBlackBackground::kBackdropZ);
    Size win = Director::get().getWinSize();
    popUpNode_->setContentSize(win);
    popUpNode_->setAnchorPoint(Point(0.5f, 0.5f));
    // popUpNode is window-sized and anchored at its centre, so scaling it shrinks or grows the
    // content about the window's middle.
    popUpNode_->setPosition(win.width / 2, win.height / 2);
    addChild(popUpNode_, 0);
}

void PopUpLayer::appear() {
    // A pop-up that stepped aside and comes back still holds the disappearance its exit
    // started, paused: it must not play against the new appearance.
    backColor_->stopAllActions();
    popUpNode_->stopAllActions();
    // Starting from 0 each time, the backdrop always fades the full way up to 180, not from
    // wherever an earlier fade stopped.
    backColor_->setOpacity(0);
    backColor_->runAction(FadeTo::create(kBackdropFadeIn, kShownBackdropOpacity));

    Size win = Director::get().getWinSize();
    popUpNode_->setScale(0);
    popUpNode_->setPosition(win.width / 2, win.height / 2);
    // The scale goes from 0 to 1.1 in 0.18 s and then to 1.0 in 0.05 s, so appearFinished runs
    // about 0.23 s after appear.
    popUpNode_->runAction(Sequence::create({
        ScaleTo::create(kScaleUp, kOvershoot),
        ScaleTo::create(kScaleSettle, 1.0f),
        CallFunc::create(weakCall(&PopUpLayer::appearFinished)),
    }));
    // This fade runs at the same time as the scale sequence on the same node and lasts as long as
    // the growth.
    popUpNode_->runAction(FadeIn::create(kScaleUp));
}

void PopUpLayer::appearFinished() {}

void PopUpLayer::disappear() {
    backColor_->runAction(FadeTo::create(kDisappear, 0));
    popUpNode_->runAction(ScaleTo::create(kDisappear, 0));
    popUpNode_->runAction(FadeOut::create(kDisappear));
}

void PopUpLayer::exitMenu() {
    setIsTouchEnabled(false);
    disappear();
    // The 0.5 s delay is longer than the 0.18 s disappearance, so removal comes after it has
    // finished. Because the call goes through weakCall, the action does not hold the layer itself.
    runAction(Sequence::create({
        DelayTime::create(kRemoveDelay),
        CallFunc::create(weakCall(&PopUpLayer::removeMenu)),
    }));
}

void PopUpLayer::removeMenu() {
    // Keep the layer alive while it leaves: the parent may hold its last reference.
    auto self = shared_from_this();
    // When the HUD accepts the pop-up, the HUD alone removes it and the layer does not detach
    // itself a second time.
    if (GameServices::get().storeView().removePopUpFromHud(*this)) return;
    removeFromParent(true);
}

void PopUpLayer::onEnter() {
    appear();
    MenuLayer::onEnter();
}

void PopUpLayer::onExit() {
    disappear();
    MenuLayer::onExit();
}

}  // namespace boutique
