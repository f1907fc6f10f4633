/*
 * Builds the profile menu and runs its rename and avatar flows. create copies the stored boutique
 * name into name_, then setAppearance builds the background, panel, avatar frame, name plate,
 * level sash, change and close buttons, and a hidden TextField. Tapping the plate raises the
 * keyboard. Each edit goes through textFieldDidChange, which rejects text that is too wide and
 * stores accepted text in GameState. Done or closing the menu ends editing through endEditing.
 * changeAvatar opens the dressing room as a child, and updateAvatar rebuilds the avatar on its
 * frame. exitMenu and the destructor both detach the field.
 */
#include "game/menus/ProfileMenu.h"

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/TextWidth.h"
#include "foundation/Log.h"
#include "game/data/GameState.h"
#include "game/menus/MenuArt.h"
#include "game/play/HudScreens.h"
#include "game/play/Quests.h"
#include "game/play/UnusedArt.h"
#include "game/play/WalkthroughManager.h"
#include "platform/TextInput.h"

namespace boutique {

namespace {
// The colour of the title, the level label and the "change" label.
constexpr Color3B kLabelColor{95, 65, 80};
}  // namespace

std::shared_ptr<ProfileMenu> ProfileMenu::create() {
    auto menu = std::make_shared<ProfileMenu>();
    menu->setIsTouchEnabled(true);
    // With no game state, or no stored name, the menu starts with an empty name.
    if (auto state = GameState::get()) menu->name_ = state->profile.boutiqueName.value_or("");
    menu->setAppearance();
    return menu;
}

ProfileMenu::~ProfileMenu() {
    // A menu dropped without its close button still leaves the field unable to reach it.
    if (nameField_) {
        nameField_->detach();
        TextInput::get().resignFirstResponder(nameField_.get());
    }
}

void ProfileMenu::setAppearance() {
    using menuart::picture;
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float k = E / I;
    const Size win = Director::get().getWinSize();
    const std::string titleFont =
        menuart::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt");

    auto background = Sprite::createWithFile(picture("bg_big.png"));
    // A missing picture falls back to an empty sprite, so the children still have a parent to
    // attach to.
    if (!background) background = Sprite::create();
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(I);
    addChild(background);

    auto panel = Sprite::createWithFile(picture("bg-comunitiy.png"));
    if (!panel) panel = Sprite::create();
    panel->setAnchorPoint(Point(0, 0));
    panel->setPosition(26 * k, 9 * k);
    background->addChild(panel);
    avatarBg_ = Sprite::createWithFile(picture("avatar_profile_bg.png"));
    if (avatarBg_) {
        avatarBg_->setAnchorPoint(Point(0, 0));
        avatarBg_->setPosition(12 * k, 16 * k);
        panel->addChild(avatarBg_);
    }
    // Called after avatarBg_ is made, because updateAvatar returns early without a frame.
    updateAvatar();

    if (auto header = Sprite::createWithFile(picture("header_profile.png"))) {
        header->setPosition(223 * k, 272 * k);
        background->addChild(header);
        if (auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
                "Profile", titleFont, Point(130 * k, 21 * k), 200 * E, 0, 10)) {
            title->setColor(kLabelColor);
        }
    }

    plate_ = ImageMenuItem::itemFromNormalImage(picture("boutique_name.png"), {},
                                                weakCall(&ProfileMenu::displayKeyboard));
    plate_->setAnchorPoint(Point(0, 0));
    // Inside the panel's right edge, beside the avatar.
    plate_->setPosition(205 * k, 180 * k);
    if (auto caption = TextLabel::labelWithString("Boutique Name", "Helvetica-Bold", 10 * E)) {
        caption->setAnchorPoint(Point(0.5f, 0));
        caption->setPosition(92 * k, 41 * k);
        plate_->addChild(caption);
    }

    if (auto ribbon = Sprite::createWithFile(picture("level_lenta.png"))) {
        ribbon->setAnchorPoint(Point(0, 0));
        ribbon->setPosition(216 * k, 11 * k);
        panel->addChild(ribbon);
        auto state = GameState::get();
        // With no game state the sash reads "Level 0".
        const int level = state ? state->playerLevel() : 0;
        if (auto label = BitmapFontLabel::labelWithStringFntFile("Level " + std::to_string(level),
                                                                 titleFont)) {
            label->setAnchorPoint(Point(0.5f, 0.5f));
            // Along the middle of the sash's band (content/art/ui.svg: its corners at 20-99 %
            // of the picture's width, rising at 41 degrees).
            label->setPosition(89 * k, 53 * k);
            // 319 = 360 - 41, which tilts the label to rise along the sash's 41-degree band.
            label->setRotation(319);
            label->setColor(kLabelColor);
            ribbon->addChild(label);
        }
    }

    auto change = change_ =
        ImageMenuItem::itemFromNormalImage(picture("button3.png"), picture("button3_selected.png"),
                                           weakCall(&ProfileMenu::changeAvatar));
    change->setAnchorPoint(Point(0, 0));
    change->setPosition(169 * k, 27 * k);
    if (auto label = BitmapFontLabel::labelWithStringFntFile(
            "change",
            menuart::font("Cooper Std_black_white_13.fnt", "Cooper Std_black_white_26.fnt"))) {
        label->setAnchorPoint(Point(0.5f, 0));
        label->setPosition(36 * k, 10 * k);
        label->setColor(kLabelColor);
        change->addChild(label);
    }

    auto close = ImageMenuItem::itemFromNormalImage(picture("x_button_round.png"),
                                                    picture("x_button_round_selected.png"),
                                                    weakCall(&ProfileMenu::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(419 * k, 273 * k);

    // The profile walkthrough makes the control it leads to usable under its lock.
    auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
    // A profileFlag of 1 enables the plate and 2 enables "change"; any other value enables
    // neither. Outside the walkthrough, neither flag is touched.
    if (walkthrough.isWalkthroughActive()) {
        plate_->setTutorialEnabled(walkthrough.profileFlag() == 1);
        change->setTutorialEnabled(walkthrough.profileFlag() == 2);
    }

    auto menu = Menu::menuWithItems({close, plate_, change});
    menu->setPosition(0, 0);
    background->addChild(menu, 20);

    // The hidden field: what the keyboard types lands here and the label mirrors it.
    nameField_ = std::make_shared<TextField>();
    // The field starts with the current name, so typing edits it rather than replacing it.
    nameField_->setText(name_);
    nameField_->onEditingChanged = weakCall(&ProfileMenu::textFieldDidChange);
    // If the menu is gone, the field still returns true, so the keyboard can close.
    nameField_->onShouldReturn = [weak = weak_from_this()] {
        auto self = std::static_pointer_cast<ProfileMenu>(weak.lock());
        return self ? self->textFieldShouldReturn() : true;
    };

    // Text wider than 150 * E points is clipped rather than wrapped.
    boutiqueName_ =
        TextLabel::labelWithString(name_, Size(150 * E, 17 * E), TextLabel::HAlignment::Left,
                                   TextLabel::LineBreak::Clip, "Helvetica-Bold", 13 * E);
    boutiqueName_->setAnchorPoint(Point(0, 0.5f));
    boutiqueName_->setPosition(29 * k, 21 * k);
    plate_->addChild(boutiqueName_);
}

void ProfileMenu::displayKeyboard() {
    if (!nameField_) return;
    // nameBeforeEditing_ is captured only on the first tap of a session, so tapping the plate
    // again keeps the original name to compare with.
    if (!editing_) {
        editing_ = true;
        nameBeforeEditing_ = name_;
    }
    TextInput::get().becomeFirstResponder(nameField_);
}

void ProfileMenu::textFieldDidChange() {
    if (!nameField_) return;
    const std::string& text = nameField_->text();
    // An over-wide text loses its last character, and name_, the label and the saved name keep
    // their earlier value.
    if (textWidthInPoints(text, kNameFont, kNameFontSize) > kMaxNameWidth) {
        nameField_->deleteLastCharacter();
        return;
    }
    name_ = text;
    if (boutiqueName_) boutiqueName_->setString(name_);
    // Every accepted keystroke is written to the state at once, not only when typing ends.
    changeBoutiqueName();
}

bool ProfileMenu::textFieldShouldReturn() {
    if (nameField_) TextInput::get().resignFirstResponder(nameField_.get());
    endEditing();
    return true;
}

void ProfileMenu::changeBoutiqueName() {
    if (auto state = GameState::get()) state->profile.boutiqueName = name_;
}

void ProfileMenu::endEditing() {
    if (!editing_) return;
    editing_ = false;
    // For example, "Shop" edited to "Shops" and back to "Shop" matches nameBeforeEditing_, so
    // nothing counts. An empty name never counts either.
    if (!name_.empty() && name_ != nameBeforeEditing_) {
        Quests::updateQuestProgressWithActionObjectAndQuantity(9, -1, 1);
        auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
        if (walkthrough.isWalkthroughActive()) walkthrough.nextStep();
    }
}

void ProfileMenu::changeAvatar() {
    auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
    if (walkthrough.isWalkthroughActive()) walkthrough.nextStep();
    dropUnusedArt();
    auto room = HudScreens::make(ScreenKind::AvatarMenu);
    // Without a dressing room the menu logs the fact and stays as it is; the walkthrough has
    // already advanced.
    if (!room) {
        log("Profile menu: no dressing room to open");
        return;
    }
    room->setVertexZ(room->getVertexZ() + 0.03f);
    room->setAnchorPoint(Point(0, 0));
    addChild(room, kDressingRoomZ);
}

void ProfileMenu::updateAvatar() {
    if (!avatarBg_) return;
    // The old avatar is removed before a new one is made, so the frame holds at most one.
    if (avatar_) avatarBg_->removeChild(avatar_.get(), true);
    avatar_ = HudScreens::make(ScreenKind::AvatarModel);
    // If no avatar can be made, avatar_ stays null and the frame is left empty.
    if (!avatar_) return;
    const float k = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    avatar_->setAnchorPoint(Point(0.5f, 0.5f));
    avatar_->setPosition(65 * k, 110 * k);
    avatar_->setScale(0.73f);
    avatarBg_->addChild(avatar_);
}

void ProfileMenu::exitMenu() {
    if (nameField_) {
        TextInput::get().resignFirstResponder(nameField_.get());
        // Ending the editing here lets a new name typed before closing still count for quests.
        endEditing();
        // The field may still be typed into after the menu closed: it reaches nobody now.
        nameField_->detach();
    }
    // The menu leaves its parent only after the field has been released and detached.
    removeFromParent(true);
}

}  // namespace boutique
