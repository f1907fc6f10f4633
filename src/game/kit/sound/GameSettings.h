#pragma once
// The player's switches: music, sound effects and local notifications, kept in
// the user defaults. One instance lives for the whole process.

namespace boutique {

class GameSettings {
public:
    static constexpr const char* kSettingsInitKey = "settingsInit";
    static constexpr const char* kGameMusicKey = "gameMusic";
    static constexpr const char* kSoundEffectsKey = "soundEffects";
    static constexpr const char* kPushNotificationsKey = "pushNotifications";

    // Made on first use; making it applies the stored switches, so the main theme
    // starts when the music switch is on.
    static GameSettings& sharedGameSettings();
    // Forgets the instance (between tests); the next use reads the defaults again.
    static void purge();

    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    bool gameMusic() const { return gameMusic_; }
    bool soundEffects() const { return soundEffects_; }
    bool pushNotifications() const { return pushNotifications_; }

    void setGameMusic(bool on);
    void setSoundEffects(bool on);
    // Stays NO where the device has no local notifications.
    void setPushNotifications(bool on);

private:
    GameSettings() = default;
    void load();

    bool gameMusic_ = false;
    bool soundEffects_ = false;
    bool pushNotifications_ = false;
};

}  // namespace boutique
