/*
 * Creates, times and removes a collectable piece lying on the store floor. create builds the node,
 * and init gives it a tappable picture, an expiry time read from user defaults and a once-a-second
 * check. appear and disappear run the pop-in and the fade-out. Either expiry (update) or a tap
 * (collectItem) leads into remove, which the leaving_ flag lets run only once; remove destroys the
 * node after the fade. dropRewardItemNearTile picks the piece, places it on a Level and orders it
 * by depth.
 */
#include "game/play/RewardItem.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "engine/TransparentMenuItem.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/RewardGroup.h"
#include "game/play/HudLayer.h"
#include "game/store/Item.h"
#include "game/store/Level.h"

namespace boutique {

RewardItem::RewardItem(int itemId) : itemId_(itemId) {}

std::shared_ptr<RewardItem> RewardItem::create(int itemId) {
    auto piece = std::make_shared<RewardItem>(itemId);
    // init has to run after make_shared because it calls shared_from_this. A missing picture gives
    // no piece at all.
    if (!piece->init()) return nullptr;
    return piece;
}

bool RewardItem::init() {
    const std::string name = "item" + std::to_string(itemId_) + ".png";
    // Held weakly, so the menu item's callback does not keep the piece alive once it leaves the
    // floor. A tap on a destroyed piece does nothing.
    std::weak_ptr<RewardItem> self = std::static_pointer_cast<RewardItem>(shared_from_this());
    auto picture = TransparentMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage(name, "item" + std::to_string(itemId_) + "-hd.png"),
        {}, {}, [self](MenuItem*) {
            if (auto piece = self.lock()) piece->collectItem();
        });
    if (!picture) {
        log("Collections: no picture " + name + " for a dropped piece");
        return false;
    }
    setVisible(true);
    menuItem_ = picture;
    menuItem_->setScale(ScreenProfile::getReducingScaleFactor());
    auto menu = Menu::menuWithItems({menuItem_});
    menu->setPosition(Point(0, 0));
    addChild(menu);
    duration_ = static_cast<int>(UserDefaults::standard().integerForKey("rewardItemDuration"));
    // The expiry is absolute. With a duration of 30 and a clock at 1000, update removes the piece
    // on its first tick once the clock reaches 1030.
    expirationTimeInterval_ = Clock::now() + duration_;
    // The check runs once per second, so a piece can outlive its duration by up to a second.
    scheduleMember("update", &RewardItem::update, 1.0f);
    appear();
    return true;
}

void RewardItem::update(float) {
    if (expirationTimeInterval_ > Clock::now()) return;
    unschedule("update");
    remove();
}

void RewardItem::appear() {
    std::vector<std::shared_ptr<FiniteTimeAction>> pulses;
    // Sixteen 0.25 s steps make a four-second pulse, which runs alongside the two-second fade-in.
    for (int i = 0; i < 8; ++i) {
        pulses.push_back(ScaleBy::create(0.25f, 1.1f));
        pulses.push_back(ScaleBy::create(0.25f, 0.9f));
    }
    setOpacity(0);
    runAction(FadeIn::create(2.0f));
    runAction(Sequence::create(std::move(pulses)));
}

void RewardItem::disappear() {
    runAction(FadeOut::create(0.8f));
    // Both actions last 0.8 s, which matches the delay in remove before destroy.
    runAction(Sequence::create({ScaleBy::create(0.2f, 1.2f), ScaleBy::create(0.6f, 0)}));
}

void RewardItem::remove() {
    // Expiry and a tap can both reach here. The flag makes the fade and the destroy happen once,
    // and collectItem checks it too, so a tap during the fade collects nothing.
    if (leaving_) return;
    leaving_ = true;
    unschedule("update");
    // Disabled so the fading picture takes no more taps.
    if (menuItem_) menuItem_->setIsEnabled(false);
    disappear();
    std::weak_ptr<RewardItem> self = std::static_pointer_cast<RewardItem>(shared_from_this());
    runAction(Sequence::create({DelayTime::create(0.8f), CallFunc::create([self] {
                                    if (auto piece = self.lock()) piece->destroy();
                                })}));
}

void RewardItem::destroy() {
    removeFromParent(true);
}

void RewardItem::collectItem() {
    if (leaving_) return;
    // Before the saved game has loaded, the tap still removes the piece but records nothing.
    if (GameStateBase::getDidFinishLoadState()) {
        if (auto state = GameState::get()) state->rewards.collectedRewardItems.insert(itemId_);
    }
    // The hint and the arrow at the cashier keep showing until the collections menu has been
    // opened once, because that menu sets this flag. Its exitMenu hides the arrow.
    if (!UserDefaults::standard().boolForKey("rewardItemsMenuOpened")) {
        if (auto hud = HudLayer::existing()) {
            hud->guides().showToolTipWithTextAtPositionAutoHide(
                "Tap on Cash Register to view your collected items!",
                Point(240 * ScreenProfile::getHorizontalScaleFactor(),
                      160 * ScreenProfile::getVerticalScaleFactor()),
                true);
        }
        auto level = getLevel();
        if (auto cashier = level ? level->contents().getCashier() : nullptr) {
            level->arrow().showAtTileRepeat(
                Point(float(cashier->tile_position_X()), float(cashier->tile_position_Y())), 10);
        }
    }
    remove();
}

void RewardItem::setZ() {
    auto level = getLevel();
    if (!level) return;
    const float h = level->tileSize().height;
    if (h <= 0) return;
    // Lower on the screen means nearer. A floor offset of 100, y 60 and tile height 20 give z =
    // (100 − 60 + 40) / 20 = 4.
    const float z = (level->getFloorOffset() - getPosition().y + 2 * h) / h;
    setVertexZ(z);
    const Size map = level->mapSize();
    // On a 10 by 10 map that z gives the order (4 + 10 + 4) × 1000 = 18000. The reorder is skipped
    // when the order is unchanged.
    const int order = static_cast<int>((z + (map.width + map.height) * 0.5f + 4) * 1000);
    if (order != getZOrder()) level->fastReorderChild(this, order);
}

std::shared_ptr<Level> RewardItem::getLevel() const {
    auto parent = getParent();
    if (!parent) return nullptr;
    // This is null when the parent is not a Level, and then depth, the hint arrow and the cashier
    // lookup are skipped.
    return std::dynamic_pointer_cast<Level>(parent->shared_from_this());
}

std::shared_ptr<RewardItem> RewardItem::dropRewardItemNearTile(Level& level, Point tile) {
    // No collection open (a new player) or one too short to drop from: no piece, rather than
    // a piece of no collection with a picture that does not exist.
    auto group = GameProfile::get().getRandomRewardGroup();
    if (!group) return nullptr;
    auto state = GameState::loaded();
    if (!state) return nullptr;
    // Dividing by 2^31 turns a non-negative draw below 2^31 into a fraction below 1.
    const double r = double(Random::random()) / 2147483648.0;
    const auto id =
        group->getRandomRewardItem(state->playerLevel(), state->getChanceMultiplicatorForUser(), r);
    if (!id) {
        log("Collections: collection " + std::to_string(group->groupId()) +
            " has fewer than three pieces; nothing drops");
        return nullptr;
    }
    auto piece = create(*id);
    if (!piece) return nullptr;
    Point place = level.placement().getEmptyPositionNearTile(tile);
    // (-1, -1) means no empty tile was found, so the piece lies on the requested tile itself.
    if (place.x == -1 && place.y == -1) place = tile;
    level.addRewardItemToTile(piece, place);
    // setZ runs after adding because it needs the Level as the piece's parent.
    piece->setZ();
    return piece;
}

}  // namespace boutique
