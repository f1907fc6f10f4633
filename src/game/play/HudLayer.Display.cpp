// The player's numbers on the HUD and what plays around them: the bar towards the next
// level, amounts of coins, gems and experience that float up where they were earned or spent,
// the star that flies to the level badge, and what a new level brings.

#include "game/play/HudLayer.h"

#include <algorithm>

#include "engine/Actions.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/services/GameServices.h"
#include "game/play/GameLayer.h"
#include "game/play/HudNumbers.h"
#include "game/play/QuickSave.h"

namespace boutique {

namespace {

constexpr float kFlyTime = 0.8f;

std::string flyFont() {
    return ScreenProfile::chooseFontResourceHdImage("Myriad_Pro_White_Bold_12.fnt",
                                                    "Myriad_Pro_White_Bold_24.fnt");
}

// A coin or gem with the signed amount beside it; the picture is scaled, its number is not.
std::shared_ptr<Node> picturedAmount(const std::string& picture, float scale, float labelY,
                                     float amount) {
    const float ef = ScreenProfile::getEnlargingScaleFactor();
    const float imf = ScreenProfile::getImageScaleFactor();
    std::shared_ptr<Node> node = Sprite::createWithFile(picture);
    if (!node) node = Node::create();
    node->setScale(imf * scale);
    auto label = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
        HudNumbers::signedAmount(amount) + " ", flyFont(), 50 * ef, 2);
    if (label) {
        label->setPosition(Point(0, labelY * ef));
        label->setScale(label->getScale() / (imf * scale));
        node->addChild(label, 10);
    }
    return node;
}

}  // namespace

void HudLayer::updateLabels() {
    if (!GameStateBase::getDidFinishLoadState()) return;
    auto state = GameState::get();
    if (!state) return;
    const int playerLevel = state->playerLevel();
    const int xp = state->playerXp();
    if (money_) money_->setString(HudNumbers::grouped(state->playerMoney()));
    if (experience_) experience_->setString(HudNumbers::grouped(xp));
    if (level_) level_->setString(std::to_string(playerLevel));
    if (charms_) charms_->setString(HudNumbers::grouped(state->playerGems()));
    if (repo_) repo_->setString(HudNumbers::grouped(state->overallReputation()));
    if (xpBar_) {
        xpBar_->setPercentage(
            HudNumbers::levelBarPercent(xp, GameState::getNextThresholdForLevel(playerLevel),
                                        GameState::getNextThresholdForLevel(playerLevel + 1)));
    }
}

void HudLayer::moneyChanged(const GameState::MoneyChange& change) {
    auto hud = existing();
    if (!hud) return;
    // The store's reputation shows once the store view has loaded (before that, the load
    // shows it).
    if (change.kind == GameState::MoneyChange::Kind::StoreReputation) {
        if (GameLayer::getDidFinishGameLayerLoad()) hud->updateReputation();
        return;
    }
    // The customers' or the community's share: only the reputation is read again.
    if (change.kind == GameState::MoneyChange::Kind::Reputation) {
        hud->updateReputation();
        return;
    }
    // The new level itself came as a Level change; what it brings is levelReached's, and the
    // level challenge is HudChallenge's; a store or floor bought was paid for already, and
    // an order's experience came as an Experience change; an invitation is the quests' only.
    using Kind = GameState::MoneyChange::Kind;
    if (change.kind == Kind::LevelReached || change.kind == Kind::ChallengeStarted ||
        change.kind == Kind::ChallengeEnded || change.kind == Kind::StoreBought ||
        change.kind == Kind::FloorBought || change.kind == Kind::OrderPlaced ||
        change.kind == Kind::InvitationReceived)
        return;
    // Whatever else changed (a purchase too, free or not), the whole bar is read again.
    hud->updateLabels();
}

void HudLayer::updateReputation() {
    if (!repo_ || !GameStateBase::getDidFinishLoadState()) return;
    if (auto state = GameState::get()) {
        repo_->setString(HudNumbers::grouped(state->overallReputation()));
    }
}

void HudLayer::levelReached(const GameState& state, int oldLevel, int level) {
    // What the level gives (a spin of the wheel, a challenge's prize) is owed in the save from
    // now on: written once what reached the level has run to its end.
    play::saveWhatIsOwedSoon("the level reached");
    if (auto hud = get()) hud->displayNewLevelNotificationForLevel(level);
    if (auto hud = existing()) hud->marks().checkForNotificationForNewQuest();
    if (oldLevel <= 7 && level >= 8) {
        if (auto hud = get()) {
            hud->displayNotificationWithTitleAndMessageAndOptions(
                "Customers",
                "Congratulations on your progress! From now on your customers will expect clothes "
                "for different occasions and they will leave your boutique unhappy if you don't "
                "have anything that can satisfy their taste!",
                1);
        }
    }
    const bool storeOpens =
        std::any_of(state.stores.begin(), state.stores.end(),
                    [level](const auto& store) { return store->unlockLevel() == level; });
    if (storeOpens) {
        RunLoop::main().callAfter(1.5, [] {
            if (auto hud = get()) hud->diplayNewStoreNotification();
        });
    }
}

void HudLayer::diplayNewStoreNotification() {
    displayNotificationWithTitleAndMessage(
        "New store",
        "New store is now available! Check the town map and expand your successful fashion  "
        "business!");
}

// --- Floating amounts --------------------------------------------------------------------

void HudLayer::showFlying(const std::shared_ptr<Node>& node, Point position) {
    const float ef = ScreenProfile::getEnlargingScaleFactor();
    node->setPosition(position);
    addChild(node, kFlyingZ);
    std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(shared_from_this());
    std::weak_ptr<Node> flying = node;
    node->runAction(Sequence::create({
        EaseInOut::create(MoveTo::create(kFlyTime, Point(position.x, position.y + 20 * ef)), 2.0f),
        CallFunc::create([weak, flying] {
            auto hud = weak.lock();
            auto gone = flying.lock();
            if (hud && gone) hud->removeFlyingCoins(gone.get());
        }),
    }));
}

void HudLayer::displayCoinsAtPositionWithPrice(Point position, float price) {
    showFlying(picturedAmount(ScreenProfile::chooseResourceHdImage("coin.png", "coin-hd.png"), 1.4f,
                              4, price),
               position);
}

void HudLayer::displayCharmsAtPositionWithPrice(Point position, float price) {
    showFlying(picturedAmount(ScreenProfile::chooseResourceHdImage("diamond.png", "diamond-hd.png"),
                              0.6f, 7, price),
               position);
}

void HudLayer::displayXpAddedNumberWithAmount(Point position, float amount) {
    auto label = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
        HudNumbers::signedAmount(amount) + " xp", flyFont(),
        50 * ScreenProfile::getEnlargingScaleFactor(), 2);
    if (!label) return;
    showFlying(label, position);
}

void HudLayer::removeFlyingCoins(Node* node) {
    if (node && node->getParent() == this) removeChild(node, false);
}

// --- The experience star -----------------------------------------------------------------

void HudLayer::displayXPAddedAnimation(Point position) {
    if (xpSprite_) {
        unschedule("updateXpAnimation");
        xpSprite_->stopAllActions();
        xpSprite_->removeFromParent(true);
        xpSprite_.reset();
        xpFlight_.reset();
    }
    auto star = Sprite::createWithFile(
        ScreenProfile::chooseResourceHdImage("XP_star.png", "XP_star-hd.png"));
    if (!star) return;
    xpSprite_ = star;
    star->setPosition(position);
    addChild(star, kXpStarZ);
    const Point badge = levelBack_ ? levelBack_->getPosition() : Point();
    xpFlight_.emplace(position, badge, ScreenProfile::getEnlargingScaleFactor());
    if (xpFlight_->isStraight()) {
        std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(shared_from_this());
        star->runAction(Sequence::create({
            MoveTo::create(xpFlight_->straightDuration(), xpFlight_->aim()),
            CallFunc::create([weak] {
                if (auto hud = weak.lock()) hud->landXpStar();
            }),
        }));
        return;
    }
    scheduleMember("updateXpAnimation", &HudLayer::updateXpAnimation, XpStarFlight::kStepInterval);
}

void HudLayer::updateXpAnimation(float) {
    if (!xpSprite_ || !xpFlight_) {
        unschedule("updateXpAnimation");
        return;
    }
    const bool arrived = xpFlight_->step();
    xpSprite_->setPosition(xpFlight_->position());
    if (!arrived) return;
    unschedule("updateXpAnimation");
    landXpStar();
}

void HudLayer::landXpStar() {
    if (!xpSprite_) return;
    std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(shared_from_this());
    xpSprite_->runAction(Sequence::create({
        ScaleTo::create(0.2f, 1.3f),
        ScaleTo::create(0.3f, 0.7f),
        CallFunc::create([weak] {
            if (auto hud = weak.lock()) hud->xpAnimationAddedEnded();
        }),
    }));
}

void HudLayer::xpAnimationAddedEnded() {
    if (!xpSprite_) return;
    xpSprite_->removeFromParent(true);
    xpSprite_.reset();
    xpFlight_.reset();
}

// --- A new level -------------------------------------------------------------------------

void HudLayer::displayNewLevelNotificationForLevel(int level) {
    const auto& profile = GameProfile::get();
    ScreenArgs args;
    args.number = level;
    if (auto unlocked = profile.getAllMerchAndItemsWithUnlockLevel(level)) {
        args.records = *unlocked;
    }
    if (auto expansion = profile.getExpandOnLevel(level)) args.records.push_back(expansion);
    if (!args.records.empty()) {
        auto popUp = HudScreens::make(ScreenKind::NewLevelMerchAndItemMenu, args);
        if (popUp) {
            popUp->setPosition(Point(0, 0));
            popUp->setAnchorPoint(Point(0, 0));
            popUp->setVertexZ(1);
            popUps_.addPopUpToQueue(popUp);
        } else {
            notYetAvailable(nameOf(ScreenKind::NewLevelMerchAndItemMenu));
        }
        if (level >= GameState::kFirstWheelLevel) openers_.showFortuneMenu();
    }
    auto& commerce = GameServices::get().commerce();
    // A level reached may be the one a sibling game's promotion waits for.
    const std::string promotion = commerce.activeCrossPromotionIcon();
    if (!promotion.empty()) commerce_.showCrossPromBtn(promotion);
    if (level != 10) return;
    auto state = GameState::loaded();
    if (!state || !commerce.isSale() || !state->isSalePopupAllowed()) return;
    commerce.requestProUpgradeProductData();
    scheduleOnceMember("queueSaleGemsMenu", &HudLayer::queueSaleGemsMenu, 6.0f);
    state->setNumOfDisplayedSalePopups(state->numOfDisplayedSalePopups() + 1);
}

void HudLayer::queueSaleGemsMenu(float) {
    openers_.addLuckyCharmsMenu();
}

}  // namespace boutique
