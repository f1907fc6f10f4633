/*
 * Builds the neighbour's welcome pop-up. The factory stores the avatar parts, using a fresh
 * default set when none are given, and the name. setAppearance() then lays out the frame, avatar
 * panel, header, avatar, an ok button that closes it, and the message from messageFor(). All art
 * loads through a local helper that picks the HD file and falls back to an empty sprite.
 */
#include "game/social/NeighborWelcomeMenu.h"

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/StringFormat.h"
#include "game/data/AvatarPartsObject.h"
#include "game/kit/ui/TextButton.h"
#include "game/play/PopUpArt.h"
#include "game/shows/AvatarModel.h"

namespace boutique {

namespace {

// The HD name puts "-hd" before the last dot, so "avatar_bg.png" becomes "avatar_bg-hd.png".
std::shared_ptr<Sprite> picture(const std::string& name) {
    const auto dot = name.rfind('.');
    auto sprite = Sprite::createWithFile(
        ScreenProfile::chooseResourceHdImage(name, name.substr(0, dot) + "-hd" + name.substr(dot)));
    // A missing picture leaves a gap, not a hole in the pop-up.
    return sprite ? sprite : Sprite::create();
}

}  // namespace

std::shared_ptr<NeighborWelcomeMenu> NeighborWelcomeMenu::initWithAvatarPartsAndName(
    std::shared_ptr<AvatarPartsObject> parts, std::string name) {
    auto menu = std::make_shared<NeighborWelcomeMenu>();
    menu->setIsTouchEnabled(true);
    menu->avatarParts_ = parts ? std::move(parts) : std::make_shared<AvatarPartsObject>();
    menu->name_ = std::move(name);
    menu->setAppearance();
    return menu;
}

std::string NeighborWelcomeMenu::messageFor(const std::string& name) {
    // An empty name gives the first-person line instead of "Welcome to 's shop!".
    if (name.empty()) return "Welcome to my shop!";
    return stringWithFormat("Welcome to %s's shop!", name.c_str());
}

void NeighborWelcomeMenu::setAppearance() {
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float k = E / I;

    auto frame = picture("general_pop_up_bg.png");
    frame->setAnchorPoint(Point(0.5f, 0.5f));
    frame->setPosition(popUpNode_->getPosition());
    frame->setScale(I);
    popUpNode_->addChild(frame);

    auto panel = picture("avatar_bg.png");
    panel->setAnchorPoint(Point(0, 0));
    panel->setPosition(Point(0, 0));
    frame->addChild(panel);

    auto header = picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0));
    header->setPosition(Point(240 * k, 245 * k));
    header->setScale(0.7f * I);
    frame->addChild(header);

    // A record this installation cannot draw in full gives way to the default avatar.
    avatar_ = AvatarModel::initWithAvatarPartsObjectAndClip(*avatarParts_, false);
    // When the parts cannot be drawn, they are replaced by a default set and the model is rebuilt,
    // so avatarParts() then reports the defaults actually shown. If that also fails, the panel
    // stays empty.
    if (!avatar_ || !avatar_->isLoaded()) {
        avatarParts_ = std::make_shared<AvatarPartsObject>();
        avatar_ = AvatarModel::initWithAvatarPartsObjectAndClip(*avatarParts_, false);
    }
    if (avatar_) {
        avatar_->setAnchorPoint(Point(0, 0));
        avatar_->setPosition(Point(150 * k, 151 * k));
        avatar_->setScale(0.65f);
        panel->addChild(avatar_);
    }

    auto ok = TextButton::buttonWithStringTargetSelector("ok", weakCall(&PopUpLayer::exitMenu));
    ok->setAnchorPoint(Point(0.5f, 0.5f));
    ok->setPosition(Point(315 * k, 85 * k));
    ok->setTutorialEnabled(true);
    auto menu = Menu::menuWithItems({ok});
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(0, 0));
    frame->addChild(menu);

    art::headerTitle(*header, "Welcome!");
    message_ = frame->addLabelWithBMFontPositionWidthAlignmentZ(
        messageFor(name_),
        ScreenProfile::chooseFontResourceHdImage("Myriad_Pro_White_Regular_13.fnt",
                                                 "Myriad_Pro_White_Regular_26.fnt"),
        Point(320 * E, 200 * k), 150 * E, MultilineBitmapFontLabel::kCenter, 10);
    if (message_) message_->setColor(Color3B{244, 240, 237});
}

}  // namespace boutique
