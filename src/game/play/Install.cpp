#include "game/play/Install.h"

#include <memory>
#include <vector>

#include "game/kit/services/GameServices.h"
#include "game/play/Achievments.h"
#include "game/play/DailyRewards.h"
#include "game/play/FortuneMenu.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/HudChallenge.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/PlayProgression.h"
#include "game/play/PlayStoreViewService.h"
#include "game/play/PrizeNotificationMenu.h"
#include "game/play/Quests.h"
#include "game/play/ReputationMenu.h"
#include "game/play/RewardItemsMenu.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"
#include "game/store/FloorNotices.h"

namespace boutique::play {

namespace {

std::vector<GameState::MoneySubscription> moneySubscriptions;

void stopHearingMoney() {
    for (auto subscription : moneySubscriptions) GameState::unsubscribeFromMoney(subscription);
    moneySubscriptions.clear();
}

// A store or a floor bought: the quests count it and the achievements judge it, a store counted
// before it is judged and a floor after.
void estateBought(const GameState::MoneyChange& change) {
    if (change.kind == GameState::MoneyChange::Kind::StoreBought) {
        Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kBoughtFloorStoreOrExpansion,
                                                               25, 1);
        Achievments::estateBought(change);
    } else {
        Achievments::estateBought(change);
        Quests::updateQuestProgressWithActionObjectAndQuantity(Quests::kBoughtFloorStoreOrExpansion,
                                                               17, 1);
    }
}

// The player state announces each change of the player's money once; the achievements, the
// HUD's numbers and the quests hear it, in that order, and then the HUD hears of a level
// reached (before commerce, which is installed later) and of the level challenge it started
// or ended (announced after the level reached, so after commerce heard that), and the quests
// and achievements of a store or floor bought.
void hearMoney() {
    stopHearingMoney();
    for (auto listener :
         {&Achievments::moneyChanged, &HudLayer::moneyChanged, &Quests::moneyChanged}) {
        moneySubscriptions.push_back(GameState::subscribeToMoney(
            [listener](const GameState&, const GameState::MoneyChange& change) {
                listener(change);
            }));
    }
    moneySubscriptions.push_back(GameState::subscribeToMoney(
        [](const GameState& state, const GameState::MoneyChange& change) {
            using Kind = GameState::MoneyChange::Kind;
            if (change.kind == Kind::LevelReached)
                HudLayer::levelReached(state, change.before, change.after);
            else if (change.kind == Kind::ChallengeStarted || change.kind == Kind::ChallengeEnded)
                HudChallenge::challengeChanged(change);
            else if (change.kind == Kind::StoreBought || change.kind == Kind::FloorBought)
                estateBought(change);
        }));
}

// What the floors post for the screen goes to the store view installed with it.
FloorNotices::Subscription floorSubscription = 0;

void stopHearingFloors() {
    FloorNotices::unsubscribe(floorSubscription);
    floorSubscription = 0;
}

void hearFloors(const std::shared_ptr<PlayStoreViewService>& view) {
    stopHearingFloors();
    floorSubscription = FloorNotices::subscribe(
        [view](const FloorNotice& notice) { view->showFloorNotice(notice); });
}

}  // namespace

void install() {
    hearMoney();
    auto view = std::make_shared<PlayStoreViewService>();
    hearFloors(view);
    GameServices::get().setStoreView(view);
    GameServices::get().setProgression(std::make_shared<PlayProgression>());
    // The play part's own screens; the menus part adds its own kinds when it is installed.
    HudScreens::add(ScreenKind::FortuneMenu,
                    [](const ScreenArgs& args) { return FortuneMenu::create(args.flag); });
    HudScreens::add(ScreenKind::PrizeNotificationMenu,
                    [](const ScreenArgs&) { return PrizeNotificationMenu::create(); });
    HudScreens::add(ScreenKind::ReputationMenu,
                    [](const ScreenArgs&) { return ReputationMenu::create(); });
    HudScreens::add(ScreenKind::RewardItemsMenu,
                    [](const ScreenArgs&) { return RewardItemsMenu::create(); });
}

void uninstall() {
    stopHearingMoney();
    stopHearingFloors();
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
