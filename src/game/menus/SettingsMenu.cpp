/*
 * Builds the settings panel and keeps its switches in step with GameSettings. setAppearance lays
 * out a background, a titled header, a close button and a tile with three rows; each row has a
 * label and an on and an off item at the same spot, both calling the row's toggle. Each toggle
 * flips one GameSettings flag and then calls refreshButtons, which shows exactly one item of each
 * pair. create runs setAppearance, which ends with refreshButtons, so the menu opens showing the
 * current settings.
 */
#include "game/menus/SettingsMenu.h"

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "game/kit/SystemVersion.h"
#include "game/kit/sound/GameSettings.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/MenuArt.h"

namespace boutique {

namespace {
constexpr Color3B kSettingsLabelColor = kInkText;
}  // namespace

std::shared_ptr<SettingsMenu> SettingsMenu::create() {
    auto menu = std::make_shared<SettingsMenu>();
    menu->setIsTouchEnabled(true);
    menu->setAppearance();
    return menu;
}

void SettingsMenu::setAppearance() {
    using menuart::picture;
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float k = E / I;
    const Size win = Director::get().getWinSize();

    auto background = Sprite::createWithFile(picture("bg_big.png"));
    // A missing image still gives an empty sprite, so the children below always have a parent to
    // attach to.
    if (!background) background = Sprite::create();
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(win.width / 2, win.height / 2);
    background->setScale(I);
    addChild(background);

    if (auto header = Sprite::createWithFile(picture("header_quest.png"))) {
        header->setAnchorPoint(Point(0.5f, 0.5f));
        header->setPosition(223 * k, 255 * k);
        background->addChild(header);
        if (auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
                "Game settings",
                menuart::font("Cooper Std_black_white_18.fnt", "Cooper Std_black_white_36.fnt"),
                Point(176 * k, 31 * k), 240 * E, 0, 10)) {
            title->setColor(kSettingsLabelColor);
        }
    }

    auto close = ImageMenuItem::itemFromNormalImage(picture("x_button_round.png"),
                                                    picture("x_button_round_selected.png"),
                                                    weakCall(&SettingsMenu::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(419 * k, 273 * k);
    auto closeMenu = Menu::menuWithItems({close});
    closeMenu->setPosition(0, 0);
    background->addChild(closeMenu, 20);

    if (auto panel = Sprite::createWithFile(picture("bg-comunitiy.png"))) {
        panel->setAnchorPoint(Point(0.5f, 0));
        panel->setPosition(223 * k, 22 * k);
        panel->setScaleY(0.8f);
        background->addChild(panel);
    }
    auto tile = Sprite::createWithFile(picture("settings_tile.png"));
    if (!tile) tile = Sprite::create();
    tile->setAnchorPoint(Point(0.5f, 0));
    tile->setPosition(223 * k, 46 * k);
    background->addChild(tile);

    // One entry per row: the label and where it goes, where the on/off pair goes, the member
    // toggled by either item, and the Row that receives the created items.
    struct RowLayout {
        const char* label;
        Point labelAt, itemsAt;
        void (SettingsMenu::*toggle)();
        Row* row;
    };
    const RowLayout rows[] = {
        {"Game Music", {45, 121}, {260, 123}, &SettingsMenu::changeMusicSetting, &music_},
        {"Sound Effects", {45, 72}, {260, 74}, &SettingsMenu::changeEffectSetting, &effects_},
        {"Notifications",
         {45, 24},
         {260, 26},
         &SettingsMenu::changeNotificationSetting,
         &notifications_},
    };
    auto items = Menu::create();
    items->setPosition(0, 0);
    const std::string rowFont =
        menuart::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt");
    for (const auto& r : rows) {
        if (auto label = tile->addLabelWithBMFontPositionWidthAlignmentZ(
                r.label, rowFont, r.labelAt * E, 150 * E, 1, 10)) {
            label->setColor(kSettingsLabelColor);
        }
        // Both items call the same toggle; which one the player sees is decided only by
        // refreshButtons, so they can share one position.
        r.row->on =
            ImageMenuItem::itemFromNormalImage(picture("on_button.png"), {}, weakCall(r.toggle));
        r.row->off =
            ImageMenuItem::itemFromNormalImage(picture("off_button.png"), {}, weakCall(r.toggle));
        for (const auto& item : {r.row->on, r.row->off}) {
            item->setPosition(r.itemsAt * k);
            items->addChild(item);
        }
    }
    tile->addChild(items, 10);
    // Without this call both items of every row would be visible until the first toggle.
    refreshButtons();
}

void SettingsMenu::refreshButtons() {
    auto& settings = GameSettings::sharedGameSettings();
    // Null items are skipped, so this can run before the rows exist.
    auto show = [](const Row& row, bool on) {
        if (row.on) row.on->setVisible(on);
        if (row.off) row.off->setVisible(!on);
    };
    show(music_, settings.gameMusic());
    show(effects_, settings.soundEffects());
    show(notifications_, settings.pushNotifications());
}

void SettingsMenu::changeMusicSetting() {
    auto& settings = GameSettings::sharedGameSettings();
    settings.setGameMusic(!settings.gameMusic());
    refreshButtons();
}

void SettingsMenu::changeEffectSetting() {
    auto& settings = GameSettings::sharedGameSettings();
    settings.setSoundEffects(!settings.soundEffects());
    refreshButtons();
}

void SettingsMenu::changeNotificationSetting() {
    // On devices without local notifications the tap changes nothing and the row keeps showing the
    // stored value.
    if (!SystemVersion::hasLocalNotifications()) return;
    auto& settings = GameSettings::sharedGameSettings();
    settings.setPushNotifications(!settings.pushNotifications());
    refreshButtons();
}

void SettingsMenu::exitMenu() {
    removeFromParent(true);
}

}  // namespace boutique
