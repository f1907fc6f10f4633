// The one service registry: what a part hears before anything answers, how an answering part
// installs its service and how the registry is put back.

#include <gtest/gtest.h>

#include "foundation/UserDefaults.h"
#include "game/kit/Outside.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/GameSettings.h"
#include "game/kit/sound/SoundEngine.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeGameCenter.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// An audio output that ignores every call except playEffect, which records file names in order and
// returns the count so far as the id.
class EffectsRecorder : public AudioOutput {
public:
    void preloadBackgroundMusic(const std::string&) override {}
    void preloadEffect(const std::string&) override {}
    void setBackgroundMusicVolume(float) override {}
    void setEffectsVolume(float) override {}
    void playBackgroundMusic(const std::string&, bool) override {}
    void stopBackgroundMusic() override {}
    int playEffect(const std::string& file, bool, float, float, float) override {
        effects.push_back(file);
        return static_cast<int>(effects.size());
    }
    void stopEffect(int) override {}
    std::vector<std::string> effects;
};

// A part above kit that answers every question at once, as a test's recorder does.
class AnsweringPart : public StoreViewService,
                      public ProgressionService,
                      public MenuService,
                      public SocialService,
                      public CommerceService {
public:
    // Each answer here is the opposite of the default's, so answers() shows which services are
    // installed.
    bool getDidFinishGameLayerLoad() override { return true; }
    bool isInTutorial() override { return true; }
    bool openMainMenu() override {
        ++mainMenus;
        return true;
    }
    std::size_t friendsCount() override { return 3; }
    bool hasActiveInAppOffer() override { return true; }
    // Counts openMainMenu calls, to show whether this part or the default menu service answered.
    int mainMenus = 0;
};

class GameServicesTest : public ::testing::Test {
protected:
    // Both platform fakes and the recording output are installed before each test, so Outside and
    // SoundEngine calls land in them.
    void SetUp() override {
        Platform::get().setFacebook(facebook);
        Platform::get().setGameCenter(gameCenter);
        SoundEngine::setAudioOutput(audio);
    }

    // One part is installed as all five services; the reset test's use count shows the registry
    // holds it while installed.
    void installEverywhere(const std::shared_ptr<AnsweringPart>& part) {
        auto& services = GameServices::get();
        services.setStoreView(part);
        services.setProgression(part);
        services.setMenus(part);
        services.setSocial(part);
        services.setCommerce(part);
    }

    // What each service answers, one question per service; the defaults answer no.
    static std::vector<bool> answers() {
        // Asks the store view, progression, social and commerce services in that order; the menu
        // service is checked separately through openMainMenu.
        auto& services = GameServices::get();
        return {services.storeView().getDidFinishGameLayerLoad(),
                services.progression().isInTutorial(), services.social().friendsCount() != 0,
                services.commerce().hasActiveInAppOffer()};
    }

    TestWorld world;
    std::shared_ptr<FakeFacebook> facebook = std::make_shared<FakeFacebook>();
    std::shared_ptr<FakeGameCenter> gameCenter = std::make_shared<FakeGameCenter>();
    std::shared_ptr<EffectsRecorder> audio = std::make_shared<EffectsRecorder>();
};

TEST_F(GameServicesTest, DefaultsAnswerAsNothingAboveWereThere) {
    gameCenter->available = false;
    EXPECT_EQ(answers(), (std::vector<bool>{false, false, false, false}));
    auto& view = GameServices::get().storeView();
    EXPECT_FALSE(view.isEditing());
    EXPECT_FALSE(view.isNeighbor());
    EXPECT_EQ(view.zoom(), 1.0f);
    EXPECT_EQ(GameServices::get().social().loadedUserUDID(), "");
    EXPECT_FALSE(GameServices::get().social().allowGifts());
}

TEST_F(GameServicesTest, AnInstalledServiceAnswersAndANullOnePutsTheDefaultBack) {
    gameCenter->available = false;
    auto part = std::make_shared<AnsweringPart>();
    installEverywhere(part);
    EXPECT_EQ(answers(), (std::vector<bool>{true, true, true, true}));
    EXPECT_TRUE(GameServices::get().menus().openMainMenu());
    EXPECT_EQ(part->mainMenus, 1);

    // Null restores only that service's default, so the store view and social services still
    // answer through the part.
    GameServices::get().setProgression(nullptr);
    GameServices::get().setCommerce(nullptr);
    EXPECT_EQ(answers(), (std::vector<bool>{true, false, true, false}));
}

TEST_F(GameServicesTest, ResetPutsEveryDefaultBack) {
    gameCenter->available = false;
    auto part = std::make_shared<AnsweringPart>();
    installEverywhere(part);
    // reset drops every installed service at once. The default menu service then answers false and
    // never reaches the part's counter.
    GameServices::reset();
    EXPECT_EQ(answers(), (std::vector<bool>{false, false, false, false}));
    EXPECT_FALSE(GameServices::get().menus().openMainMenu());
    EXPECT_EQ(part->mainMenus, 0);
    // The registry holds no answering part any longer.
    EXPECT_EQ(part.use_count(), 1);
}

// Sounds and the outside services are kit's own: every part plays and asks them directly.
TEST_F(GameServicesTest, TheGameSoundsPlayThroughTheSoundEngine) {
    // Each call plays one fixed effect file, recorded in call order.
    SoundEngine::playLevelUp();
    SoundEngine::playCashReg();
    SoundEngine::playGemSocialGift();
    EXPECT_EQ(audio->effects,
              (std::vector<std::string>{"levelup.mp3", "cash_reg.mp3", "gem_gift.mp3"}));

    // With sound effects turned off in the settings, a play call reaches no output.
    GameSettings::sharedGameSettings().setSoundEffects(false);
    SoundEngine::playLevelUp();
    EXPECT_EQ(audio->effects.size(), 3u);
}

TEST_F(GameServicesTest, TheOutsideServicesAskThePlatform) {
    struct Case {
        FacebookSessionState session;
        bool open;
    };
    const Case cases[] = {
        {FacebookSessionState::Open, true},
        {FacebookSessionState::OpenTokenExtended, true},
        {FacebookSessionState::Closed, false},
        {FacebookSessionState::ClosedLoginFailed, false},
        {FacebookSessionState::CreatedTokenLoaded, false},
    };
    // Only the two open states count as open; the closed states and the loaded-token state do not.
    for (const auto& c : cases) {
        facebook->state = c.session;
        EXPECT_EQ(Outside::facebookSessionOpen(), c.open) << static_cast<int>(c.session);
    }

    // Availability and the player id are read from the fake on every call, so changing the fake
    // between calls changes the answers.
    gameCenter->available = true;
    gameCenter->playerId = "G:1234";
    EXPECT_TRUE(Outside::gameCenterAvailable());
    EXPECT_EQ(Outside::gameCenterLocalPlayerId(), "G:1234");
    gameCenter->available = false;
    EXPECT_FALSE(Outside::gameCenterAvailable());
    EXPECT_FALSE(Outside::holdsUpdateBackgroundTask());
}

}  // namespace
}  // namespace boutique::test
