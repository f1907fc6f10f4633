#pragma once
// A test of the application delegate on top of the shell fixture: a fresh
// delegate, director and switches, helpers to bring the game to a state, and the real play
// scene (store view and HUD) the shell asks once the store view has loaded.

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/TextureCache.h"
#include "game/kit/sound/GameSettings.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/RewardsPopup.h"
#include "game/shell/AppDelegate.h"
#include "game/shell/LoadingScene.h"
#include "game/shell/ShellFixture.h"
#include "game/store/Container.h"
#include "game/store/Level.h"
#include "game/store/Merchandise.h"
#include "support/Stage.h"

namespace boutique::test {

class AppDelegateFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        app = AppDelegate::sharedAppDelegate();
        // The gem packs' screen belongs to the in-game shop, which has no part yet: the HUD
        // opens a plain pop-up in its place.
        HudScreens::add(ScreenKind::PurchaseCharmsMenu, [this](const ScreenArgs&) {
            ++gemPacksOpened;
            return PopUpLayer::create();
        });
    }

    // The game after start-up, with the play scene running and its store view loaded (or
    // the store view not loaded yet). The tutorial stays as the test set it.
    void started(bool storeViewLoaded = true) {
        app->startApp();
        if (storeViewLoaded) showStoreView();
        log->clear();
    }
    // A fresh play scene on the director, its store view loaded (a new game unless one is
    // loaded already).
    void showStoreView() {
        if (!GameState::loaded()) GameState::loadState();
        const bool inTutorial = TutorialManager::sharedTutorialManager().isInTutorial();
        GameLayer::purge();
        HudLayer::purge();
        Director::purge();
        scene = stage(GameScene::create());
        // A new game's store view starts the tutorial: the lock stays as the test set it.
        TutorialManager::purge();
        tutorial(inTutorial);
        ASSERT_TRUE(GameLayer::getDidFinishGameLayerLoad());
    }
    // The floor on screen stocked and left three hours ago: earnings are due.
    void awayForThreeHours() {
        for (const auto& item : floor().contents().itemsOnLevel()) {
            if (auto table = std::dynamic_pointer_cast<Container>(item)) {
                table->setNewContainedItem(Merchandise::create(kShoes, 500));
                break;
            }
        }
        floor().setLastEarningsTime(Clock::now() - 3 * 3600);
    }
    // The calls between two marks of the log, for order checks.
    std::vector<std::string> callsFrom(std::size_t start) const {
        const auto& all = log->calls();
        return {all.begin() + static_cast<long>(std::min(start, all.size())), all.end()};
    }

    // The store view's HUD and the floor on screen.
    static HudLayer& hud() { return *HudLayer::get(); }
    static Level& floor() { return *GameLayer::existing()->getLevel(); }
    // The play scene's periodic quick save is scheduled (its first save and the interval).
    bool quickSaveScheduled() const {
        return scene && scene->isScheduled("quickSaveOnce") && scene->isScheduled("quickSave");
    }
    // The message boxes waiting in the HUD's queue, as "title | message | button option".
    static std::vector<std::string> queuedBoxes() {
        std::vector<std::string> boxes;
        auto queue = HudLayer::existing();
        if (!queue) return boxes;
        for (const auto& popUp : queue->popUps().getPopUpQueue()) {
            if (auto box = std::dynamic_pointer_cast<NotificationMenu>(popUp)) {
                boxes.push_back(box->getTitle().value_or("") + " | " +
                                box->getMessage().value_or("") + " | " +
                                std::to_string(box->getButtonOption()));
            }
        }
        return boxes;
    }
    // The daily reward pop-ups waiting in the HUD's queue.
    static int queuedRewards() {
        int n = 0;
        if (auto queue = HudLayer::existing()) {
            for (const auto& popUp : queue->popUps().getPopUpQueue())
                if (std::dynamic_pointer_cast<RewardsPopup>(popUp)) ++n;
        }
        return n;
    }

    static constexpr int kShoes = 10201;  // merchandise for tables

    std::shared_ptr<AppDelegate> app;
    std::shared_ptr<GameScene> scene;
    int gemPacksOpened = 0;  // the HUD's gem packs screens made
};

}  // namespace boutique::test
