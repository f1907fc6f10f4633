#include "game/play/Install.h"

#include <memory>

#include "game/kit/services/GameServices.h"
#include "game/play/Achievments.h"
#include "game/play/DailyRewards.h"
#include "game/play/FortuneMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/PlayProgression.h"
#include "game/play/PlayStoreViewService.h"
#include "game/play/PrizeNotificationMenu.h"
#include "game/play/ReputationMenu.h"
#include "game/play/RewardItemsMenu.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"

namespace boutique::play {

void install() {
    GameServices::get().setStoreView(std::make_shared<PlayStoreViewService>());
    GameServices::get().setProgression(std::make_shared<PlayProgression>());
    // The visit's Home button ends the visit.
    HudLayer::SceneControls controls;
    controls.backToTheGoodPart = [] { GameScene::switchBackToGameLayer(); };
    // The Design button and the tap bubble reach the store view as it stands.
    controls.setEditing = [](bool editing) {
        if (auto layer = GameLayer::existing()) layer->setEditing(editing);
    };
    controls.confirmBuy = [] {
        if (auto layer = GameLayer::existing()) layer->confirmBuy();
    };
    controls.checkForObstaclesAfterEditExit = [] {
        if (auto layer = GameLayer::existing()) layer->checkForObstaclesAfterEditExit();
    };
    HudLayer::setSceneControls(std::move(controls));
    // The play part's own screens; the menus part adds its own kinds when it is installed.
    HudScreens::add(ScreenKind::FortuneMenu,
                    [](const ScreenArgs&) { return FortuneMenu::create(); });
    HudScreens::add(ScreenKind::PrizeNotificationMenu,
                    [](const ScreenArgs&) { return PrizeNotificationMenu::create(); });
    HudScreens::add(ScreenKind::ReputationMenu,
                    [](const ScreenArgs&) { return ReputationMenu::create(); });
    HudScreens::add(ScreenKind::RewardItemsMenu,
                    [](const ScreenArgs&) { return RewardItemsMenu::create(); });
}

void uninstall() {
    HudLayer::setSceneControls({});
    HudLayer::removeSocialBlock();
    HudScreens::clear();
    GameServices::get().setStoreView(nullptr);
    GameServices::get().setProgression(nullptr);
    HudLayer::purge();
    GameLayer::purge();
    WalkthroughManager::reset();
    WalkthroughManager::setUrlOpener(nullptr);
    GameScene::resetVisitFlag();
    TutorialManager::purge();
    Achievments::purge();
    DailyRewards::setDayOf({});
    DailyRewards::setCutPointForTesting({});
}

}  // namespace boutique::play
