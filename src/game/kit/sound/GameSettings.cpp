/*
 * Keeps one lazily made GameSettings whose setters write each switch to the user defaults as they
 * change it. The music setter also starts or stops the main theme through the SoundEngine, which
 * reads the switch back from this same instance.
 */
#include "game/kit/sound/GameSettings.h"

#include <memory>

#include "foundation/UserDefaults.h"
#include "game/kit/SystemVersion.h"
#include "game/kit/sound/SoundEngine.h"

namespace boutique {

namespace {

std::unique_ptr<GameSettings> gShared;

}  // namespace

GameSettings& GameSettings::sharedGameSettings() {
    if (!gShared) {
        // Kept before its switches are applied: applying the music switch asks the
        // sound engine, which asks this instance again.
        gShared.reset(new GameSettings());
        gShared->load();
    }
    return *gShared;
}

void GameSettings::purge() {
    gShared.reset();
}

void GameSettings::load() {
    auto& defaults = UserDefaults::standard();
    // The settingsInit key marks that switches were stored before. On the first run it is written,
    // music and effects start on, and notifications start on only where the device has them.
    if (!defaults.objectForKey(kSettingsInitKey).isNull()) {
        setGameMusic(defaults.boolForKey(kGameMusicKey));
        setSoundEffects(defaults.boolForKey(kSoundEffectsKey));
        setPushNotifications(SystemVersion::hasLocalNotifications() &&
                             defaults.boolForKey(kPushNotificationsKey));
    } else {
        defaults.setBoolForKey(true, kSettingsInitKey);
        setGameMusic(true);
        setSoundEffects(true);
        setPushNotifications(SystemVersion::hasLocalNotifications());
    }
}

void GameSettings::setGameMusic(bool on) {
    gameMusic_ = on;
    UserDefaults::standard().setBoolForKey(on, kGameMusicKey);
    // gameMusic_ is set above first, so when playMainBGMusic checks the switch it sees the new
    // value.
    if (on) {
        SoundEngine::playMainBGMusic();
    } else {
        SoundEngine::stopBGMusic();
    }
}

void GameSettings::setSoundEffects(bool on) {
    soundEffects_ = on;
    UserDefaults::standard().setBoolForKey(on, kSoundEffectsKey);
}

void GameSettings::setPushNotifications(bool on) {
    // The combined value is what gets stored, so a device without local notifications writes false
    // even for a true argument.
    pushNotifications_ = SystemVersion::hasLocalNotifications() && on;
    UserDefaults::standard().setBoolForKey(pushNotifications_, kPushNotificationsKey);
}

}  // namespace boutique
