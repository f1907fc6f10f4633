// The title menu: its layout without Game Center, Continue over a running game, the forum
// link through the desktop's opener, the restore decisions read from the restorer, and the
// restore overlay's watch, which reads them on the main thread.

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <ostream>
#include <set>
#include <thread>

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/ProgressOverlay.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "foundation/UserDefaults.h"
#include "game/data/UpdateClient.h"
#include "game/kit/AppStatus.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/WalkthroughManager.h"
#include "support/HudGuidesTestPeer.h"
#include "support/LogCapture.h"
#include "support/PlayFixture.h"
#include "support/QuestFixture.h"
#include "support/RunLoopPump.h"
#include "support/Stage.h"

namespace boutique::test {
namespace {

class StartMenuTest : public PlayFixture {};

std::string pictureOf(const std::shared_ptr<Node>& item) {
    auto sprite = std::dynamic_pointer_cast<SpriteMenuItem>(item);
    return sprite && sprite->getNormalImage() ? sprite->getNormalImage()->getPictureName() : "";
}

TEST_F(StartMenuTest, WithoutGameCenterPlaySitsOnTheLowerRibbon) {
    auto menu = StartMenu::create();
    auto play = menu->playButton();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(pictureOf(play), "play_button.png");
    EXPECT_FLOAT_EQ(play->getPosition().y, 110 * ScreenProfile::getVerticalScaleFactor());
    EXPECT_FLOAT_EQ(play->getPosition().x, Director::get().getWinSize().width);
    EXPECT_TRUE(AppStatus::current().blockPopups);
}

class ProfileGuideOnTheTitleTest : public QuestFixture {};

// The picture-named item of the title's menus, and its box on the screen.
std::shared_ptr<Node> titleItem(const Node& node, const std::string& picture) {
    for (const auto& child : node.getChildren()) {
        auto item = std::dynamic_pointer_cast<ImageMenuItem>(child);
        if (item && item->getNormalImage() && item->getNormalImage()->getPictureName() == picture)
            return child;
        if (auto found = titleItem(*child, picture)) return found;
    }
    return nullptr;
}
Rect onScreen(const Node& node) {
    const Point a = node.convertToWorldSpace(Point(0, 0));
    const Point b =
        node.convertToWorldSpace(Point(node.getContentSize().width, node.getContentSize().height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

// The profile walkthrough's arrow over the title points down at the Profile half of the
// settings and profile button, not at "More games" above it, and stops short of its word.
TEST_F(ProfileGuideOnTheTitleTest, TheArrowOverTheTitlePointsAtProfile) {
    useQuests({{2, 0, {{9, -1}, {12, -1}}}});
    auto& guide = WalkthroughManager::sharedWalkthroughManager();
    guide.showWalkthroughForObjectiveAtIndexGroup(0, 0);
    auto menu = StartMenu::createFromGame();
    scene->addChild(menu, StartMenu::kTagInGame);
    guide.nextStep();  // the HUD's main-menu button opened the title
    ASSERT_EQ(guide.state(), WalkthroughManager::kProfileWaitingForProfile);
    auto arrow = HudGuidesTestPeer::getArrow(hud->guides());
    ASSERT_NE(arrow, nullptr);
    ASSERT_FALSE(arrow->isFlipY()) << "pointing down";
    auto profile = titleItem(*menu, "profile_button.png");
    auto moreGames = titleItem(*menu, "moregames_button.png");
    ASSERT_TRUE(profile && moreGames);
    const Rect target = onScreen(*profile);
    const Rect drawn = onScreen(*arrow);
    // The tip: the middle of the arrow's lower edge, where it stands before it bobs.
    const Point tip(drawn.origin.x + drawn.size.width / 2, drawn.origin.y);
    EXPECT_GT(tip.x, target.origin.x);
    EXPECT_LT(tip.x, target.origin.x + target.size.width);
    // Into the pill's margin above its word, which the picture draws from 29 of its 80 rows
    // down; the bob takes the tip no lower than the word's top.
    const float top = target.origin.y + target.size.height;
    EXPECT_LT(tip.y, top);
    EXPECT_GT(tip.y, top - target.size.height * 29 / 80);
    EXPECT_FALSE(onScreen(*moreGames).containsPoint(tip)) << "the tip lies on More games";
}

TEST_F(StartMenuTest, ContinueReturnsToTheSameStoreWithoutANewScene) {
    auto scene = startScene();
    auto layer = GameLayer::get();
    auto menu = StartMenu::createFromGame();
    EXPECT_EQ(pictureOf(menu->playButton()), "continue_button.png");
    layer->setVisible(false);
    scene->addChild(menu, StartMenu::kTagInGame);
    menu->startGame();
    run(1);
    EXPECT_EQ(menu->getParent(), nullptr);
    EXPECT_TRUE(layer->isVisible());
    EXPECT_EQ(Director::get().getRunningScene(), scene);
    EXPECT_EQ(scene->getChildByTag(GameScene::kGameLayerTag), layer);
    EXPECT_FALSE(AppStatus::current().blockPopups);
}

TEST_F(StartMenuTest, PopUpsWaitBehindTheTitleMenuUntilTheGameContinues) {
    auto scene = startScene();
    auto hud = HudLayer::get();
    ASSERT_NE(hud, nullptr);
    auto menu = StartMenu::createFromGame();
    scene->addChild(menu, StartMenu::kTagInGame);
    auto waiting = std::make_shared<PopUpLayer>();
    hud->popUps().addPopUpToQueue(waiting);
    run(3);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
    EXPECT_EQ(waiting->getParent(), nullptr);
    menu->startGame();
    run(1);
    EXPECT_EQ(hud->popUps().getActivePopUp(), waiting);
}

TEST_F(StartMenuTest, PlayCrossFadesToThePlayScene) {
    auto menu = onStage(StartMenu::create());
    menu->startGame();
    run(1);
    auto scene = GameScene::get();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getChildByTag(GameScene::kGameLayerTag), GameLayer::get());
}

// A save taken back from the server replaces the loaded one, and a start spent waiting for a
// content repair loads none: Play opens the store of the save on disk.
TEST_F(StartMenuTest, PlayOpensTheSaveOnDiskWhenNoneIsLoaded) {
    state->setPlayerMoney(4321);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    GameStateBase::purge();
    auto menu = onStage(StartMenu::create());
    menu->startGame();
    run(1);
    auto scene = GameScene::get();
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->getChildByTag(GameScene::kGameLayerTag), nullptr);
    EXPECT_EQ(GameState::get()->playerMoney(), 4321);
}

// A refused forum page is logged and told to the player in a notice; an opened one is not.
TEST_F(StartMenuTest, TheForumOpensThroughTheOpenerOrLogsItsRefusal) {
    auto alerts = std::make_shared<ScriptedAlerts>();
    Alerts::set(alerts);
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opens" : "refuses");
        alerts->clear();
        std::vector<std::string> opened;
        StartMenu::setUrlOpener([&](const std::string& url) {
            opened.push_back(url);
            return opens;
        });
        auto menu = StartMenu::create();
        LogCapture log;
        menu->openForum();
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(opened[0], StartMenu::kForumUrl);
        const bool logged = log.text().find(std::string("Failed to open url:") +
                                            StartMenu::kForumUrl) != std::string::npos;
        EXPECT_EQ(logged, !opens);
        ASSERT_EQ(alerts->shown().size(), opens ? 0u : 1u);
        if (!opens) {
            EXPECT_NE(alerts->shown()[0].request.message.find("not available on this computer"),
                      std::string::npos);
        }
    }
    Alerts::set(nullptr);
}

// The desktop's opener runs beside the game: the forum link answers at once even when the
// opener waits for a browser, and a refusal it reports later still reaches the log and the
// player; an opener whose browser closes reports nothing.
TEST_F(StartMenuTest, TheDesktopsOpenerNeverHoldsTheGame) {
    const char* oldPath = std::getenv("PATH");
    const std::string path = oldPath ? oldPath : "";
    // The refusals each case's opener reported, held with the openers: each case goes on only
    // once its opener has ended and its report, if any, has run and been let go.
    auto told = std::make_shared<std::array<int, 2>>();
    const std::string refusal = std::string("Failed to open url:") + StartMenu::kForumUrl;
    for (const bool refuses : {false, true}) {
        SCOPED_TRACE(refuses ? "refuses" : "waits for its browser");
        const std::string bin =
            ::testing::TempDir() + (refuses ? "opener-refuses-bin" : "opener-waits-bin");
        std::filesystem::create_directories(bin);
        // The waiting opener's browser stays open until the test closes it (ten seconds at most).
        const std::string closed = bin + "/browser-closed";
        std::filesystem::remove(closed);
        const std::string opener = bin + "/xdg-open";
        {
            std::ofstream script(opener);
            script << "#!/bin/sh\n"
                   << (refuses ? "exit 3\n"
                               : "i=0\nwhile [ ! -e '" + closed +
                                     "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n");
        }
        std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
        LogCapture log;
        const std::size_t slot = refuses ? 1 : 0;
        setenv("PATH", (bin + ":" + path).c_str(), 1);
        const bool started =
            StartMenu::openWithDesktop(StartMenu::kForumUrl, [told, slot] { ++(*told)[slot]; });
        // The call is back while the waiting opener's browser is still open: the worker that
        // waits for the opener still holds the report (it lets go only once the opener ends,
        // which it does only when the test closes the browser below).
        if (!refuses) {
            EXPECT_GT(told.use_count(), 1) << "the call waited for the browser";
        }
        setenv("PATH", path.c_str(), 1);
        ASSERT_TRUE(started);
        if (!refuses) std::ofstream(closed) << "closed\n";
        ASSERT_TRUE(pumpUntilSoleOwner(told, 15)) << "the opener never ended";
        EXPECT_EQ(log.text().find(refusal) != std::string::npos, refuses) << log.text();
        // A refusal reaches the player once, on the game's own thread.
        EXPECT_EQ((*told)[slot], refuses ? 1 : 0);
    }
}

class Restorer : public SocialService {
public:
    int state = 10;
    bool waiting = false;
    bool completed = false;
    int savegameRestorerState() override { return state; }
    bool savegameRestorerWaitingForLogin() override { return waiting; }
    bool savegameRestorerDidCompleteRestoring() override { return completed; }
};

struct RestoreCase {
    bool asked;
    int state;
    bool waiting, completed, resolving;
    bool overlay, blocked;
    friend void PrintTo(const RestoreCase& c, std::ostream* os) {
        *os << (c.asked ? "asked" : "not asked") << ", state " << c.state
            << (c.waiting ? ", waiting" : "") << (c.completed ? ", completed" : "")
            << (c.resolving ? ", resolving" : "");
    }
};

class StartMenuRestore : public StartMenuTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(StartMenuRestore, OverlayAndBlockFollowTheRestorer) {
    const RestoreCase& c = GetParam();
    auto restorer = std::make_shared<Restorer>();
    restorer->state = c.state;
    restorer->waiting = c.waiting;
    restorer->completed = c.completed;
    GameServices::get().setSocial(restorer);
    UserDefaults::standard().setBoolForKey(c.asked, "userAskedForRestore");
    AppStatus::current().backupResolving = c.resolving;
    auto menu = std::make_shared<StartMenu>();
    EXPECT_EQ(menu->shouldDisplayHUD(), c.overlay);
    EXPECT_EQ(menu->shoulBlockButton(), c.blocked);
    AppStatus::current().backupResolving = false;
}

INSTANTIATE_TEST_SUITE_P(Table, StartMenuRestore,
                         ::testing::Values(
                             // No restorer running: free.
                             RestoreCase{false, 10, false, false, false, false, false},
                             // Asked for a restore and fetching: overlay and blocked until it ends.
                             RestoreCase{true, 4, false, false, false, true, true},
                             RestoreCase{true, 10, false, false, false, false, false},
                             RestoreCase{true, 4, false, true, false, false, false},
                             // Not asked: blocked only while logging in and waiting for it.
                             RestoreCase{false, 2, true, false, false, false, true},
                             RestoreCase{false, 2, false, false, false, false, false},
                             RestoreCase{false, 4, true, false, false, false, false},
                             // Backup resolving always shows and blocks.
                             RestoreCase{false, 10, false, true, true, true, true}));

// The restorer and the repair's progress as the title's watch reads them, noting the threads
// it asks from.
class WatchedRestorer : public Restorer {
public:
    int savegameRestorerState() override { return noted(state); }
    bool savegameRestorerWaitingForLogin() override { return noted(waiting); }
    bool savegameRestorerDidCompleteRestoring() override { return noted(completed); }
    template <class T>
    T noted(T value) {
        std::lock_guard lock(mutex);
        askedFrom.insert(std::this_thread::get_id());
        return value;
    }
    std::mutex mutex;
    std::set<std::thread::id> askedFrom;
};

class WatchedRepair : public UpdateClient {
public:
    explicit WatchedRepair(WatchedRestorer& notes) : notes_(notes) {}
    float percentDownloaded() override { return notes_.noted(percent); }
    float percent = 0;

private:
    WatchedRestorer& notes_;
};

// A restore as the title meets it: the overlay spins while the restorer fetches the save,
// follows the repair that comes after it, says "Completed" once both are over and goes two
// seconds later. Every question of the watch is asked on the main thread, where the
// restorer, the repair and the defaults change, and where this test changes them.
TEST_F(StartMenuTest, TheRestoreOverlayFollowsTheRestorerFromTheMainThread) {
    auto restorer = std::make_shared<WatchedRestorer>();
    restorer->state = 4;
    GameServices::get().setSocial(restorer);
    UserDefaults::standard().setBoolForKey(true, "userAskedForRestore");
    auto menu = onStage(StartMenu::create());
    auto top = menu->hudTop();
    ASSERT_TRUE(top);
    auto repair = std::make_shared<WatchedRepair>(*restorer);
    UpdateClient::install(repair);
    auto steps = [](float seconds) {
        for (float t = 0; t < seconds; t += 0.05f) Director::get().step(0.05f);
    };
    steps(0.3f);
    EXPECT_EQ(top->getMode(), ProgressOverlay::Mode::Indeterminate);
    EXPECT_EQ(top->getDetailsLabelText(), "Trying to restore existing savegame for Modaria");

    // The save is back; the content it needs is fetched again.
    restorer->state = 10;
    AppStatus::current().backupResolving = true;
    UserDefaults::standard().setIntegerForKey(3, "__backupResolver_currentUpdate");
    repair->percent = 0.25f;
    steps(0.3f);
    EXPECT_EQ(top->getMode(), ProgressOverlay::Mode::Determinate);
    EXPECT_EQ(top->getDetailsLabelText(), "Restoring update #3");
    EXPECT_FLOAT_EQ(top->getProgress(), 0.25f);
    EXPECT_TRUE(menu->shoulBlockButton());

    AppStatus::current().backupResolving = false;
    steps(0.3f);
    EXPECT_EQ(top->getMode(), ProgressOverlay::Mode::CustomView);
    EXPECT_EQ(top->getLabelText(), "Completed");
    EXPECT_TRUE(top->isShown());
    steps(2.0f);
    EXPECT_FALSE(top->isShown());
    EXPECT_FALSE(top->isScheduled(StartMenu::kResolvingWatch));
    {
        std::lock_guard lock(restorer->mutex);
        EXPECT_EQ(restorer->askedFrom, std::set<std::thread::id>{std::this_thread::get_id()});
    }
    UpdateClient::install(nullptr);
}

// A title let go while its restore overlay still waits takes the overlay with it: nothing is
// left over the view taking every touch.
TEST_F(StartMenuTest, ATitleLetGoHidesItsRestoreOverlay) {
    auto restorer = std::make_shared<Restorer>();
    restorer->state = 4;
    GameServices::get().setSocial(restorer);
    UserDefaults::standard().setBoolForKey(true, "userAskedForRestore");
    auto menu = StartMenu::create();
    std::shared_ptr<ProgressOverlay> top = menu->hudTop();
    ASSERT_TRUE(top);
    Director::get().step(0.06f);
    EXPECT_TRUE(top->isShown());
    menu.reset();
    Director::get().step(0.06f);
    EXPECT_FALSE(top->isShown());
}

}  // namespace
}  // namespace boutique::test
