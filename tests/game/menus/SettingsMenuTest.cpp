// The settings menu: each switch shown and toggled through GameSettings, kept across a reload
// of the stored switches, and the notifications row inert without local notifications.

#include <gtest/gtest.h>

#include <ostream>

#include "engine/MenuItem.h"
#include "foundation/UserDefaults.h"
#include "game/kit/sound/GameSettings.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "platform/Platform.h"
#include "platform/fake/FakeApplication.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

// One switch described by member pointers: the menu's row accessor, the GameSettings getter, the
// stored key, and the menu's toggle method, so a single test body drives music, effects and
// notifications alike.
struct SwitchCase {
    const char* name;
    const SettingsMenu::Row& (SettingsMenu::*row)() const;
    bool (GameSettings::*value)() const;
    const char* key;
    void (SettingsMenu::*toggle)();
    friend void PrintTo(const SwitchCase& c, std::ostream* os) { *os << c.name; }
};

class SettingsSwitches : public PlayFixture, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // True only when the on image alone is visible for on, or the off image alone for off; both
    // visible or both hidden fails.
    static bool shows(const SettingsMenu::Row& row, bool on) {
        return row.on->isVisible() == on && row.off->isVisible() == !on;
    }
};

TEST_P(SettingsSwitches, ATapFlipsTheSwitchAndItsItemAndTheChoiceSurvivesAReload) {
    const SwitchCase& c = GetParam();
    auto scene = startScene();
    auto title = StartMenu::create();
    HudLayer::get()->addChild(title, StartMenu::kTagInGame);
    title->showSettings();
    // A zero-length step runs one frame without advancing time, so what showSettings added is in
    // place before the children are searched; the last SettingsMenu child found is used.
    Director::get().step(0);
    std::shared_ptr<SettingsMenu> menu;
    for (const auto& child : title->getChildren()) {
        if (auto m = std::dynamic_pointer_cast<SettingsMenu>(child)) menu = m;
    }
    ASSERT_NE(menu, nullptr);

    auto& settings = GameSettings::sharedGameSettings();
    const bool before = (settings.*c.value)();
    EXPECT_TRUE(shows((menu.get()->*c.row)(), before));
    const auto& row = (menu.get()->*c.row)();
    auto shown = before ? row.on : row.off;
    // The visible image's position is converted to world space through its parent and tapped, so
    // the flip goes through touch handling rather than a direct toggle call.
    tapAt(shown->getParent()->convertToWorldSpace(shown->getPosition()));
    EXPECT_EQ((settings.*c.value)(), !before);
    EXPECT_TRUE(shows(row, !before));

    // The stored switches read again, as at the next start.
    UserDefaults::standard().synchronize();
    UserDefaults::resetStandard();
    GameSettings::purge();
    EXPECT_EQ(UserDefaults::standard().boolForKey(c.key), !before);
    EXPECT_EQ((GameSettings::sharedGameSettings().*c.value)(), !before);
    // A menu built after the reload must show the stored choice, not the state left in the first
    // menu.
    auto again = SettingsMenu::create();
    EXPECT_TRUE(shows((again.get()->*c.row)(), !before));

    // Tapping again turns it back; closing keeps it as last set.
    (again.get()->*c.toggle)();
    EXPECT_EQ((GameSettings::sharedGameSettings().*c.value)(), before);
    // Closing the first menu detaches it and must leave the setting as the second menu last set
    // it.
    menu->exitMenu();
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_EQ((GameSettings::sharedGameSettings().*c.value)(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsSwitches,
    ::testing::Values(SwitchCase{"music", &SettingsMenu::musicRow, &GameSettings::gameMusic,
                                 GameSettings::kGameMusicKey, &SettingsMenu::changeMusicSetting},
                      SwitchCase{"effects", &SettingsMenu::effectsRow, &GameSettings::soundEffects,
                                 GameSettings::kSoundEffectsKey,
                                 &SettingsMenu::changeEffectSetting},
                      SwitchCase{"notifications", &SettingsMenu::notificationsRow,
                                 &GameSettings::pushNotifications,
                                 GameSettings::kPushNotificationsKey,
                                 &SettingsMenu::changeNotificationSetting}));

class SettingsOnAnOldDevice : public PlayFixture {};

TEST_F(SettingsOnAnOldDevice, TheNotificationsRowChangesNothing) {
    // The fake application reports system version "3.1" and GameSettings is purged, so the
    // settings and the menu are built again under that application.
    auto application = std::make_shared<FakeApplication>(std::make_shared<CallLog>());
    application->systemVersionText = "3.1";
    Platform::get().setApplication(application);
    GameSettings::purge();
    auto menu = SettingsMenu::create();
    ASSERT_FALSE(GameSettings::sharedGameSettings().pushNotifications());
    // Toggling must leave notifications off and the row still showing its off image.
    menu->changeNotificationSetting();
    EXPECT_FALSE(GameSettings::sharedGameSettings().pushNotifications());
    EXPECT_FALSE(menu->notificationsRow().on->isVisible());
    EXPECT_TRUE(menu->notificationsRow().off->isVisible());
}

}  // namespace
}  // namespace boutique::test
