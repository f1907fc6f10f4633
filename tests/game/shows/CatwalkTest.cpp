// The catwalk on the HUD's stage: when its show is due by the game clock, its lights, the
// instant show for gems, a catwalk out of storage, and the pop-ups it opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/UserDefaults.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/data/GameProfile.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/shows/Catwalk.h"
#include "game/shows/CatwalkLights.h"
#include "game/shows/CatwalkMenu.h"
#include "game/shows/FashionShowIntro.h"
#include "game/shows/FashionShowSelectMenu.h"
#include "game/shows/InstantFashionShowPopUp.h"
#include "game/store/ItemClasses.h"
#include "support/CatalogueIds.h"
#include "support/LogCapture.h"
#include "support/ShowsFixture.h"

namespace boutique::test {
namespace {

// Each test starts with a fresh catwalk with the catalogue's catwalk id, added to the fixture's
// scene at z 1, with one frame stepped before the test begins.
class CatwalkTest : public ShowsFixture {
protected:
    void SetUp() override {
        ShowsFixture::SetUp();
        catwalk = Item::create<Catwalk>(kCatwalkId);
        scene->addChild(catwalk, 1);
        stepFrames(1);
    }
    // The message box the HUD's queue holds or shows, by title ("" when none).
    std::string queuedBoxTitle() const {
        // The active pop-up is checked first, then the first NotificationMenu in the queue. An
        // untitled box also gives "" through value_or.
        auto active = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
        if (active) return active->getTitle().value_or("");
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp))
                return box->getTitle().value_or("");
        }
        return "";
    }
    // This is the same search as queuedBoxTitle but by type: the active pop-up wins over the
    // queue.
    template <class T>
    std::shared_ptr<T> queued() const {
        if (auto active = std::dynamic_pointer_cast<T>(hud->popUps().getActivePopUp()))
            return active;
        for (const auto& popUp : hud->popUps().getPopUpQueue()) {
            if (auto found = std::dynamic_pointer_cast<T>(popUp)) return found;
        }
        return nullptr;
    }
    // The catwalk as a save writes it, read back.
    static std::shared_ptr<Catwalk> archivedAndRead(const Catwalk& catwalk) {
        // The catwalk is read back allowing only the classes ItemClasses registers. A failed read
        // fails the calling test with the unarchiver's error text and returns nullptr.
        const Data data = KeyedArchiver::archivedDataWithRootObject(catwalk);
        KeyedUnarchiver::AllowedClasses classes;
        ItemClasses::addArchiveClasses(classes);
        std::string error;
        auto restored = std::dynamic_pointer_cast<Catwalk>(
            KeyedUnarchiver::unarchiveObjectWithData(data, classes, &error));
        EXPECT_NE(restored, nullptr) << error;
        return restored;
    }
    // Any opacity above 0 counts as lit, so a light that is still fading counts too.
    int litLights() const {
        int lit = 0;
        for (int i = 0; i < CatwalkLights::kLightCount; ++i)
            lit += catwalk->light(i)->getOpacity() > 0;
        return lit;
    }

    std::shared_ptr<Catwalk> catwalk;
};

// A show is due strictly after nextShow: at the same time as the clock it is not due, and 1 ms
// later it is.
TEST_F(CatwalkTest, AShowIsDueOnlyOnceTheClockHasPassedNextShow) {
    catwalk->setNextShow(Clock::now());
    EXPECT_FALSE(catwalk->isFashionShowAvailable()) << "at the very moment it is not yet";
    Clock::advance(0.001);
    EXPECT_TRUE(catwalk->isFashionShowAvailable());
}

// A new catwalk starts dark and is running its animation by 2.1 s. placeFromStorage then stops the
// animation, puts every light out and sets the show 1800 s ahead, and 10 s later the lights are
// still out.
TEST_F(CatwalkTest, ANewCatwalkLightsUpWithinTwoSecondsAndOneFromStorageStaysDark) {
    EXPECT_EQ(litLights(), 0);
    advance(2.1f);
    EXPECT_TRUE(catwalk->animationRunning());
    advance(1.0f);
    EXPECT_GT(litLights(), 0);

    const double now = Clock::now();
    catwalk->placeFromStorage();
    EXPECT_DOUBLE_EQ(catwalk->nextShow(), now + 1800) << "half of the 3600 s period";
    EXPECT_FALSE(catwalk->animationRunning());
    EXPECT_EQ(litLights(), 0);
    advance(10);
    EXPECT_EQ(litLights(), 0);
}

TEST_F(CatwalkTest, TheLightsLeaveTheLikeHeartAndTheRigAlone) {
    // One pending like shows the heart. Its running actions are counted before the lights run and
    // compared after every light call, so the light commands must leave the heart and the upper
    // rig as they were.
    catwalk->setLikesPending(1);
    catwalk->refreshLikeButton();
    auto heart = catwalk->likeButton();
    ASSERT_NE(heart, nullptr);
    const auto actions = heart->numberOfRunningActions();
    advance(3);
    ASSERT_TRUE(catwalk->animationRunning());
    catwalk->stopLightsAnimation();
    catwalk->turnLightsOn();
    catwalk->turnLightsOff();
    EXPECT_TRUE(heart->isVisible());
    EXPECT_EQ(heart->getOpacity(), 255);
    EXPECT_EQ(heart->numberOfRunningActions(), actions) << "the heart keeps its beat";
    EXPECT_EQ(catwalk->upperLights()->getOpacity(), 255);
    EXPECT_EQ(litLights(), 0);
}

// A command reads light:show:fade:duration. Lights 0 to 13 are taken, while 14, -1, 100 and a
// letter are refused. s and S show, and other letters such as H or q hide. f and F fade; any other
// letter means no fade, and the fourth field is then not read, so "7:S:x" parses. A fade needs a
// number, so "3:s:f" and "3:s:f:soon" fail.
TEST_F(CatwalkTest, TheLightCommandsAsTheAnimationsWriteThem) {
    struct Case {
        const char* text;
        std::optional<LightCommand> command;
    };
    const Case cases[] = {
        {"0:s:f:0.3", LightCommand{0, true, true, 0.3f}},
        {"13:H:F:1.5", LightCommand{13, false, true, 1.5f}},
        {"7:S:x", LightCommand{7, true, false, 0}},
        {"7:S:n:not read", LightCommand{7, true, false, 0}},
        {"2:q:f:0", LightCommand{2, false, true, 0}},
        {"14:s:f:0.3", std::nullopt},
        {"-1:s:f:0.3", std::nullopt},
        {"100:s:f:0.3", std::nullopt},
        {"a:s:f:0.3", std::nullopt},
        {"3:s", std::nullopt},
        {"3:s:f", std::nullopt},
        {"3:s:f:soon", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto parsed = CatwalkLights::parse(c.text);
        ASSERT_EQ(parsed.has_value(), c.command.has_value()) << c.text;
        if (!parsed) continue;
        EXPECT_EQ(parsed->light, c.command->light) << c.text;
        EXPECT_EQ(parsed->show, c.command->show) << c.text;
        EXPECT_EQ(parsed->fade, c.command->fade) << c.text;
        EXPECT_FLOAT_EQ(parsed->duration, c.command->duration) << c.text;
    }
    // Every command of both animations is one the catwalk can follow.
    const auto& animations = CatwalkLights::animations();
    // The first animation has 14 steps and the second has 2. A step may hold several commands, and
    // each one is checked on its own.
    ASSERT_EQ(animations.size(), 2u);
    EXPECT_EQ(animations[0].steps.size(), 14u);
    EXPECT_EQ(animations[1].steps.size(), 2u);
    for (const auto& animation : animations)
        for (const auto& step : animation.steps)
            for (const auto& command : step) EXPECT_TRUE(CatwalkLights::parse(command)) << command;
}

// BEGIN uses the show on screen at once; the save keeps it due until the show is counted (here
// by leaving the dressing stage; judging counts it too).
TEST_F(CatwalkTest, ADueShowOpensItsThemeIntroAndLeavingItsDressingCountsIt) {
    // One second on the clock makes the fresh catwalk's show due, so goToFashionShow opens the
    // intro rather than the countdown.
    Clock::advance(1);
    auto& defaults = UserDefaults::standard();
    // The theme number is read first, because it must not move until the show is counted.
    const auto themeNumber = defaults.integerForKey("currentFashionShowThemeNumber");
    catwalk->goToFashionShow();
    auto intro = std::dynamic_pointer_cast<FashionShowIntro>(hud->getChildByTag(120));
    ASSERT_NE(intro, nullptr);
    const auto theme = catwalk->nextTheme();
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(intro->themeObject(), theme);

    // Closed without BEGIN: still due, the same theme next time.
    intro->exitMenu();
    // A second exitMenu on a closing intro must not break anything. After 0.6 s the intro has left
    // the HUD, and the show and its theme are still due.
    intro->exitMenu();
    advance(0.6f);
    EXPECT_EQ(hud->getChildByTag(120), nullptr);
    EXPECT_TRUE(catwalk->isFashionShowAvailable());
    catwalk->goToFashionShow();
    intro = std::dynamic_pointer_cast<FashionShowIntro>(hud->getChildByTag(120));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->themeObject(), theme);

    // 1.1 s lets the title finish growing so that BEGIN is visible and can be tapped.
    advance(1.1f);
    ASSERT_TRUE(intro->beginButton()->isVisible()) << "BEGIN shows once the title has grown";
    const double due = catwalk->nextShow();
    const double now = Clock::now();
    tapNode(*intro->beginButton());
    // BEGIN moves nextShow a full 3600 s period past the tap, clears the next theme, blocks
    // pop-ups and replaces the intro with the dressing stage.
    EXPECT_DOUBLE_EQ(catwalk->nextShow(), now + 3600);
    EXPECT_FALSE(catwalk->isFashionShowAvailable());
    EXPECT_EQ(catwalk->nextTheme(), nullptr);
    EXPECT_TRUE(state->offerPacing.blockPopups) << "pop-ups wait until the show ends";
    EXPECT_EQ(hud->getChildByTag(120), nullptr);
    auto stage = std::dynamic_pointer_cast<FashionShowSelectMenu>(hud->getChildByTag(116));
    ASSERT_NE(stage, nullptr) << "the dressing stage";
    // Begun, not yet counted: what a save would hold is the show still due, its theme to come.
    EXPECT_TRUE(catwalk->showUnderWay());
    // A copy archived now still holds the old due time, and the theme number is unchanged. The
    // show counts only once the stage is left or judged, so a save taken mid-show keeps it due.
    EXPECT_NEAR(archivedAndRead(*catwalk)->nextShow(), due, 1e-3);
    EXPECT_EQ(defaults.integerForKey("currentFashionShowThemeNumber"), themeNumber);

    // Left without judging: counted, once.
    stage->exitMenu();
    // The second exitMenu must not count the show again: the counter ends at 1 and the theme
    // number moves by exactly one.
    stage->exitMenu();
    EXPECT_FALSE(catwalk->showUnderWay());
    EXPECT_NEAR(archivedAndRead(*catwalk)->nextShow(), now + 3600, 1e-3);
    EXPECT_EQ(defaults.integerForKey("currentFashionShowThemeNumber"), themeNumber + 1);
    EXPECT_EQ(state->gameCenter.achievementsCounters.getInt(
                  std::to_string(Catwalk::kShowVisitedCounter), 0),
              1);
}

TEST_F(CatwalkTest, WithoutAThemeNoIntroOpens) {
    // An empty themes list, with the theme number set to 99, leaves no theme to show. A due
    // catwalk then opens no intro and logs instead.
    writeText("list-of-themes.plist",
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
              "<key>themes</key><array/></dict></plist>\n");
    UserDefaults::standard().setIntegerForKey(99, "currentFashionShowThemeNumber");
    Clock::advance(1);
    LogCapture log;
    catwalk->goToFashionShow();
    EXPECT_EQ(hud->getChildByTag(120), nullptr);
    EXPECT_NE(log.text().find("no fashion-show theme"), std::string::npos) << log.text();
}

// Whatever year the clock shows: past 2038 too, where dates outgrow 32-bit seconds.
TEST_F(CatwalkTest, TheSaveKeepsWhenTheNextShowIsDue) {
    // 2'180'000'000 s is past 2'147'483'647, the largest signed 32-bit count, so nextShow must
    // pass through the archive in a wider type. The .5 also checks that sub-second precision is
    // kept to within 1 ms.
    for (const double clock : {Clock::now(), 2'180'000'000.0}) {
        SCOPED_TRACE(clock);
        Clock::set(clock);
        catwalk->setNextShow(clock + 1234.5);
        auto restored = archivedAndRead(*catwalk);
        ASSERT_NE(restored, nullptr);
        EXPECT_NEAR(restored->nextShow(), clock + 1234.5, 1e-3);
        EXPECT_EQ(restored->objectId(), kCatwalkId);
        // The read-back catwalk builds its lights as well, and light 13, the last of the 14, is
        // dark.
        ASSERT_NE(restored->light(13), nullptr) << "a loaded catwalk has its lights";
        EXPECT_EQ(restored->light(13)->getOpacity(), 0);
    }
}

TEST_F(CatwalkTest, AnUnknownCatwalkHasNoPeriod) {
    // An object id missing from the catalogue has a period of 0, so visiting sets the next show to
    // now, not later.
    catwalk->setObjectId(424242);
    EXPECT_EQ(catwalk->fashionShowPeriodSeconds(), 0);
    const double now = Clock::now();
    catwalk->fashionShowVisited();
    EXPECT_DOUBLE_EQ(catwalk->nextShow(), now);
}

TEST_F(CatwalkTest, TheInstantShowCostsFiveGemsAndOpensTheShow) {
    // 3725 s is 1 h 2 min 5 s, shown as 01:02:05, and after one watched second it reads 01:02:04.
    // Hours are not cut to two digits, so 100 hours prints as 100:00:00.
    catwalk->setNextShow(Clock::now() + 3725);
    catwalk->goToFashionShow();
    auto popUp = queued<InstantFashionShowPopUp>();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(InstantFashionShowPopUp::countdownText(3725), "Time remaining:   01:02:05");
    EXPECT_EQ(InstantFashionShowPopUp::countdownText(100 * 3600), "Time remaining:   100:00:00");
    watch(1);
    ASSERT_EQ(hud->popUps().getActivePopUp(), popUp);
    EXPECT_EQ(popUp->timeRemainingLabel()->getString(), "Time remaining:   01:02:04");

    // With exactly 5 gems, the first tap spends them all and adds 5 XP. The second tap must not
    // charge again. After it the show is due now or already past, and the intro follows 0.6 s
    // later.
    state->setPlayerGems(5);
    const int xp = state->playerXp();
    tapNode(*popUp->skipBtn());
    tapNode(*popUp->skipBtn());
    EXPECT_EQ(state->playerGems(), 0) << "a double tap buys once";
    EXPECT_EQ(state->playerXp(), xp + 5);
    EXPECT_TRUE(catwalk->isFashionShowAvailable() || catwalk->nextShow() == Clock::now());
    advance(0.7f);
    EXPECT_NE(hud->getChildByTag(120), nullptr) << "the intro 0.6 s later";
}

TEST_F(CatwalkTest, AnInstantShowOpensOneIntroWhateverIsTappedBeforeItOpens) {
    // instantFashionShow pays 5 of the 10 gems and makes the show due. The two taps during the 0.8
    // s before the intro appears must neither open a second intro nor pay again.
    catwalk->setNextShow(Clock::now() + 600);
    state->setPlayerGems(10);
    catwalk->instantFashionShow();
    // The show is due at once; taps on the catwalk before the intro opens by itself.
    advance(0.1f);
    catwalk->goToFashionShow();
    advance(0.2f);
    catwalk->goToFashionShow();
    advance(0.5f);
    // Intros are counted over all HUD children, not by tag, so a second intro under any tag would
    // still be caught.
    int intros = 0;
    for (const auto& child : hud->getChildren())
        intros += std::dynamic_pointer_cast<FashionShowIntro>(child) != nullptr;
    EXPECT_EQ(intros, 1);
    EXPECT_EQ(state->playerGems(), 5) << "paid once";

    // Closed, the intro no longer counts as open even while it slides away.
    auto first = onHud<FashionShowIntro>();
    ASSERT_NE(first, nullptr);
    // After exitMenu, the next tap must open a new intro and must not be blocked by the one that
    // is still sliding out.
    first->exitMenu();
    catwalk->goToFashionShow();
    auto second = std::dynamic_pointer_cast<FashionShowIntro>(hud->getChildByTag(120));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
}

TEST_F(CatwalkTest, BeginOnAShowAlreadyHeldOpensNothingAndCountsNothing) {
    // The intro is opened for a due show, and the show is then held through fashionShowVisited
    // before BEGIN. BEGIN finds nothing due: nextShow and the theme number stay the same, no stage
    // opens, pop-ups stay unblocked, and the intro leaves within 0.6 s.
    Clock::advance(1);
    catwalk->goToFashionShow();
    auto intro = std::dynamic_pointer_cast<FashionShowIntro>(hud->getChildByTag(120));
    ASSERT_NE(intro, nullptr);
    advance(1.1f);
    // Held meanwhile: the next show is a period ahead.
    catwalk->fashionShowVisited();
    auto& defaults = UserDefaults::standard();
    const auto themeNumber = defaults.integerForKey("currentFashionShowThemeNumber");
    const double nextShow = catwalk->nextShow();
    tapNode(*intro->beginButton());
    EXPECT_DOUBLE_EQ(catwalk->nextShow(), nextShow);
    EXPECT_EQ(defaults.integerForKey("currentFashionShowThemeNumber"), themeNumber);
    EXPECT_EQ(hud->getChildByTag(116), nullptr) << "no dressing stage";
    EXPECT_FALSE(state->offerPacing.blockPopups);
    advance(0.6f);
    EXPECT_EQ(onHud<FashionShowIntro>(), nullptr) << "the intro has left";
}

TEST_F(CatwalkTest, TheCountdownCountsANextShowBeyondThirtyTwoBits) {
    // Three thousand million seconds ahead: more than 32 bits count.
    catwalk->setNextShow(Clock::now() + 3e9);
    catwalk->goToFashionShow();
    auto popUp = queued<InstantFashionShowPopUp>();
    ASSERT_NE(popUp, nullptr);
    watch(1);
    ASSERT_EQ(hud->popUps().getActivePopUp(), popUp) << "still open after its refreshes";
    // 3e9 s is 833333 h 20 min, so one watched second later the label shows 833333:19:59. 2^40 s
    // is 1099511627776 s, which is 305419896 h 36 min 16 s.
    EXPECT_EQ(popUp->timeRemainingLabel()->getString(), "Time remaining:   833333:19:59");
    EXPECT_EQ(InstantFashionShowPopUp::countdownText(std::int64_t(1) << 40),
              "Time remaining:   305419896:36:16");
}

// Four gems is one short of the 5 the instant show costs. No gems are taken, a "Not enough Gems"
// box is queued and the show stays not due.
TEST_F(CatwalkTest, FourGemsAreNotEnough) {
    catwalk->setNextShow(Clock::now() + 600);
    state->setPlayerGems(4);
    catwalk->instantFashionShow();
    EXPECT_EQ(state->playerGems(), 4);
    EXPECT_EQ(queuedBoxTitle(), "Not enough Gems");
    EXPECT_FALSE(catwalk->isFashionShowAvailable());
}

// A countdown 3 s from due closes on its own once the clock passes it: it is still open after 1 s
// watched and gone after 3 more.
TEST_F(CatwalkTest, TheCountdownClosesItselfWhenTheShowBecomesDue) {
    catwalk->setNextShow(Clock::now() + 3);
    catwalk->goToFashionShow();
    watch(1);
    auto popUp = queued<InstantFashionShowPopUp>();
    ASSERT_EQ(hud->popUps().getActivePopUp(), popUp);
    watch(3);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
}

TEST_F(CatwalkTest, TheCatwalkNoticeBelowItsLevelIsLocked) {
    // Below its level the notice shows "Level 8" and a locked text naming the level, with no buy
    // button. An available notice has a buy button and no level label.
    auto locked = CatwalkMenu::initWithCatwalkAvailableAndMinLevel(false, 8);
    ASSERT_NE(locked->levelLabel(), nullptr);
    EXPECT_EQ(locked->levelLabel()->getString(), "Level 8");
    ASSERT_NE(locked->lockedText(), nullptr);
    EXPECT_NE(locked->lockedText()->getString().find("reach level 8 "), std::string::npos);
    EXPECT_EQ(locked->buyButton(), nullptr);

    auto open = CatwalkMenu::initWithCatwalkAvailableAndMinLevel(true, 5);
    EXPECT_NE(open->buyButton(), nullptr);
    EXPECT_EQ(open->levelLabel(), nullptr);
}

// The catwalk's picture (furniture.svg, "catwalk") is a wooden stage 10 points high on its 2 x 1
// footprint: 16 points from its middle to each long edge and 32 to each end, in the floor's
// projection. Each light stands on that stage, in the picture's own points on every screen,
// mirrored with the picture, and the two rows reach from one end of the stage to the other.
TEST_F(CatwalkTest, TheLightsLineTheStageInEveryDirection) {
    // For each direction, light positions are scaled back to picture points by width/128, mirrored
    // back when the picture is flipped, and unprojected with across = (sum + x)/2 and along = (sum
    // - x)/2. For example, a light at (0, 10) gives sum 0, so across 0 and along 0, the middle of
    // the stage.
    for (int direction = 0; direction < 4; ++direction) {
        SCOPED_TRACE("direction " + std::to_string(direction));
        catwalk->setDirection(direction);
        const auto picture = catwalk->sprite();
        ASSERT_TRUE(picture);
        const float width = picture->getContentSize().width;
        ASSERT_GT(width, 0) << "the catwalk's picture is drawn";
        const float scale = width / 128;
        float nearest = 1e9f, farthest = -1e9f;
        for (int i = 0; i < CatwalkLights::kLightCount; ++i) {
            const auto light = catwalk->light(i);
            ASSERT_TRUE(light);
            const Point at = light->getPosition() * (1 / scale);
            const float x = picture->isFlipX() ? -at.x : at.x;
            // Back from the projection: x = a - b, y = 10 - (a + b) / 2.
            const float sum = 2 * (10 - at.y);
            const float across = (sum + x) / 2;
            const float along = (sum - x) / 2;
            EXPECT_LE(std::abs(across), 16.0f) << "light " << i << " off the stage's side";
            EXPECT_LE(std::abs(along), 32.0f) << "light " << i << " past the stage's end";
            nearest = std::min(nearest, along);
            farthest = std::max(farthest, along);
            EXPECT_NEAR(light->getContentSize().width * light->getScale() / scale, 14.0f, 0.5f)
                << "light " << i << " keeps its size against the picture";
        }
        // Along the 64-point stage, the lights must reach at least -24 and 24, so the rows come
        // within 8 points of each end.
        EXPECT_LE(nearest, -24.0f);
        EXPECT_GE(farthest, 24.0f);
    }
}

}  // namespace
}  // namespace boutique::test
