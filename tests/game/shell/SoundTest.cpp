/*
 * Tests the sound settings and the sound engine against a recording audio output. The fixture's
 * services come up, RecordingAudio is installed, and each test reads the shared call log to see
 * which music and effect calls reached the output. The settings singleton applies stored or
 * first-start switches when first fetched, and the music and effects switches gate different
 * calls. The last test sets no output, so the engine's own audio is used instead of the recorder.
 */
#include "engine/AudioEngine.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "game/kit/sound/GameSettings.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/ShellFixture.h"

using namespace boutique;

namespace {

// Every output call becomes one log line. Volumes go through std::to_string, which prints six
// decimals, so 0.5 logs "musicVolume 0.500000".
class RecordingAudio : public AudioOutput {
public:
    explicit RecordingAudio(std::shared_ptr<CallLog> log) : log_(std::move(log)) {}
    void preloadBackgroundMusic(const std::string& f) override { log_->add("preloadMusic " + f); }
    void preloadEffect(const std::string& f) override { log_->add("preloadEffect " + f); }
    void setBackgroundMusicVolume(float v) override {
        log_->add("musicVolume " + std::to_string(v));
    }
    void setEffectsVolume(float v) override { log_->add("effectsVolume " + std::to_string(v)); }
    void playBackgroundMusic(const std::string& f, bool loop) override {
        log_->add("playMusic " + f + (loop ? " loop" : ""));
    }
    void stopBackgroundMusic() override { log_->add("stopMusic"); }
    int playEffect(const std::string& f, bool, float, float, float) override {
        log_->add("playEffect " + f);
        // Ids count up from 1, one per played effect, so a played effect's id is above 0, which
        // the tests check with EXPECT_GT.
        return ++lastId;
    }
    void stopEffect(int id) override { log_->add("stopEffect " + std::to_string(id)); }
    int lastId = 0;

private:
    std::shared_ptr<CallLog> log_;
};

}  // namespace

class SoundTest : public test::ShellFixture {
protected:
    void SetUp() override {
        // The base SetUp runs first so the platform and services are in place. The output is then
        // set before any test fetches GameSettings, whose first fetch already plays or stops
        // music.
        ShellFixture::SetUp();
        SoundEngine::setAudioOutput(audio);
    }
    // Base members are built first, so log already exists here, and sound calls share one sequence
    // with the other fakes.
    std::shared_ptr<RecordingAudio> audio = std::make_shared<RecordingAudio>(log);
};

TEST_F(SoundTest, FirstStartTurnsEverythingOnAndStartsTheTheme) {
    auto& settings = GameSettings::sharedGameSettings();
    EXPECT_TRUE(settings.gameMusic());
    EXPECT_TRUE(settings.soundEffects());
    EXPECT_TRUE(settings.pushNotifications());
    // A first start writes the settingsInit marker and the push switch to defaults, and starts the
    // looping theme exactly once.
    EXPECT_TRUE(defaults().boolForKey("settingsInit"));
    EXPECT_TRUE(defaults().boolForKey("pushNotifications"));
    EXPECT_EQ(log->count("playMusic fashion_2_enhanced.mp3 loop"), 1u);
}

TEST_F(SoundTest, WithoutLocalNotificationsTheirSwitchStaysOff) {
    // With the system version text at "3.1", the push switch reads off and stays off when set. Its
    // key is still written, holding false.
    application->systemVersionText = "3.1";
    auto& settings = GameSettings::sharedGameSettings();
    EXPECT_FALSE(settings.pushNotifications());
    settings.setPushNotifications(true);
    EXPECT_FALSE(settings.pushNotifications());
    EXPECT_FALSE(defaults().boolForKey("pushNotifications"));
    EXPECT_FALSE(defaults().objectForKey("pushNotifications").isNull());
}

TEST_F(SoundTest, StoredSwitchesAreApplied) {
    // With settingsInit stored, the switches come from defaults and a missing key reads as off, so
    // the theme is stopped rather than played.
    defaults().setBoolForKey(true, "settingsInit");
    defaults().setBoolForKey(true, "soundEffects");  // "gameMusic" absent: off
    defaults().setBoolForKey(true, "pushNotifications");
    auto& settings = GameSettings::sharedGameSettings();
    EXPECT_FALSE(settings.gameMusic());
    EXPECT_TRUE(settings.soundEffects());
    EXPECT_TRUE(settings.pushNotifications());
    EXPECT_FALSE(log->contains("playMusic fashion_2_enhanced.mp3 loop"));
    EXPECT_TRUE(log->contains("stopMusic"));
}

TEST_F(SoundTest, MusicSwitchStopsAndRestartsTheTheme) {
    auto& settings = GameSettings::sharedGameSettings();
    SoundEngine::playShowMenuMusic();
    // Clearing the log here leaves only the switch's own call to check.
    log->clear();
    settings.setGameMusic(false);
    EXPECT_EQ(log->calls(), std::vector<std::string>{"stopMusic"});
    SoundEngine::playShowMenuMusic();
    EXPECT_EQ(SoundEngine::playShowEventMusic(), SoundEngine::kNoSound);  // effects still on
    // With music off, neither menu music nor event music reaches the output, so stopMusic remains
    // the only entry.
    EXPECT_EQ(log->calls().size(), 1u);
    // Turning music back on restarts the theme at once and stores the key.
    settings.setGameMusic(true);
    EXPECT_EQ(log->calls().back(), "playMusic fashion_2_enhanced.mp3 loop");
    EXPECT_FALSE(defaults().objectForKey("gameMusic").isNull());
}

TEST_F(SoundTest, EffectsSwitch) {
    auto& settings = GameSettings::sharedGameSettings();
    log->clear();
    // With effects on, each effect call plays one file; the fast spin uses spinning_ok.mp3.
    EXPECT_GT(SoundEngine::playWheelFastSpinEffect(), 0);
    SoundEngine::playClick();
    EXPECT_EQ(log->calls(),
              (std::vector<std::string>{"playEffect spinning_ok.mp3", "playEffect click.mp3"}));

    // After effects go off, none of the click, cash register or wheel calls reach the output, and
    // those that return an id give kNoSound.
    settings.setSoundEffects(false);
    log->clear();
    SoundEngine::playClick();
    SoundEngine::playCashReg();
    EXPECT_EQ(SoundEngine::playWheelCoinsWinEffect(), SoundEngine::kNoSound);
    EXPECT_EQ(SoundEngine::playWheelGemsWinEffect(), SoundEngine::kNoSound);
    EXPECT_EQ(SoundEngine::playWheelSlowSpinEffect(), SoundEngine::kNoSound);
    EXPECT_TRUE(log->calls().empty());
    // Music is the other switch: the show's event track still plays.
    EXPECT_GT(SoundEngine::playShowEventMusic(), 0);
}

TEST_F(SoundTest, MenuItemsClickOnceTheGameHasLaunched) {
    // The delegate is launched before any item is made, and GameSettings is fetched before the log
    // is cleared, so its start-up music calls are not counted.
    AppDelegate::sharedAppDelegate()->applicationDidFinishLaunching();
    auto item = MenuItem::create([](MenuItem*) {});
    GameSettings::sharedGameSettings();
    log->clear();
    item->activate();
    EXPECT_EQ(log->calls(), std::vector<std::string>{"playEffect click.mp3"});
    tutorial(true);  // an item the tutorial has not opened does nothing
    log->clear();
    item->activate();
    EXPECT_TRUE(log->calls().empty());
    // Purging the delegate and the director keeps these singletons from carrying into later tests.
    AppDelegate::purge();
    Director::purge();
}

TEST_F(SoundTest, PreloadsInOrderWithTheVolumes) {
    SoundEngine::preload();
    // The order is checked: the music first, then nine effects, then music volume 0.5 and effects
    // volume 1.0.
    std::vector<std::string> expected = {"preloadMusic fashion_2_enhanced.mp3"};
    for (const char* f :
         {"shutter.mp3", "cash_reg.mp3", "click.mp3", "merch_put.mp3", "levelup.mp3",
          "sew_machine_2.mp3", "quest_solved.mp3", "gift_kv2.mp3", "gem_gift.mp3"})
        expected.push_back(std::string("preloadEffect ") + f);
    expected.push_back("musicVolume 0.500000");
    expected.push_back("effectsVolume 1.000000");
    EXPECT_EQ(log->calls(), expected);

    // The engine's own audio, silent here without a sound device: the sounds still
    // load and effects still get their ids.
    SoundEngine::setAudioOutput(nullptr);
    // With no output set, the engine's own AudioEngine takes the calls, so nothing reaches the log
    // while its volume and current track still change.
    log->clear();
    SoundEngine::preload();
    EXPECT_FLOAT_EQ(AudioEngine::get().backgroundMusicVolume(), 0.5f);
    SoundEngine::playMainBGMusic();
    EXPECT_EQ(AudioEngine::get().currentBackgroundMusic(), "fashion_2_enhanced.mp3");
    EXPECT_GT(SoundEngine::playWheelGemsWinEffect(), 0);
    EXPECT_TRUE(log->calls().empty());
    // Ending the engine here keeps its state from carrying into later tests.
    AudioEngine::end();
}
