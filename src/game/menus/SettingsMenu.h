#pragma once
// The settings menu: the game music, the sound effects and the local notifications switched on
// and off. The switches live in GameSettings, which stores and applies them; each row shows
// its on item or its off item. Opened by the title menu as its own child; the close button
// takes it away at once.

#include <memory>

#include "game/kit/ui/MenuLayerBlackBackground.h"

namespace boutique {

class MenuItem;

class SettingsMenu : public MenuLayerBlackBackground {
public:
    static std::shared_ptr<SettingsMenu> create();

    void refreshButtons();
    void changeMusicSetting();
    void changeEffectSetting();
    // Only where the device has local notifications.
    void changeNotificationSetting();
    void exitMenu();

    struct Row {
        std::shared_ptr<MenuItem> on, off;
    };
    const Row& musicRow() const { return music_; }
    const Row& effectsRow() const { return effects_; }
    const Row& notificationsRow() const { return notifications_; }

private:
    void setAppearance();

    Row music_, effects_, notifications_;
};

}  // namespace boutique
