#include "game/play/FortuneMenu.h"

#include <cmath>
#include <numbers>

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Random.h"
#include "game/data/GameState.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"
#include "game/play/QuickSave.h"

namespace boutique {

namespace {

constexpr float kTickInterval = 0.02f;

// The prize table: what the wheel pays at rest between k x 45 and (k + 1) x 45 degrees of
// turn, for k = 0 to 7.
constexpr FortuneMenu::Prize kSectors[8] = {{2, 0}, {0, 500},  {4, 0}, {0, 1000},
                                            {3, 0}, {0, 1500}, {1, 0}, {0, 2000}};

std::string labelFont() {
    return art::font("Cooper Std_black_white_22.fnt", "Cooper Std_black_white_42.fnt");
}

}  // namespace

FortuneMenu::FortuneMenu() = default;

std::shared_ptr<FortuneMenu> FortuneMenu::create(bool storedSpin) {
    auto menu = std::make_shared<FortuneMenu>();
    menu->storedSpin_ = storedSpin;
    menu->init();
    return menu;
}

void FortuneMenu::init() {
    setIsTouchEnabled(true);
    isRotating_ = false;
    spinAllowed_ = true;
    coinsEarned_ = gemsEarned_ = 0;
    // A stored spin is used up when the wheel pays (displayEarnings), not when the wheel is
    // made: a wheel that waits in the queue when the game stops leaves the spin in the save.
    setAppearance();
    createWheel();
}

// The background's label helper places a label at a point divided by the screen's picture
// scale; the pictures on the background are placed at the point itself. Words meant to sit
// with those pictures (beside the wheel, over the prize's card) are handed the point
// multiplied back, or on the pad they slid towards the wheel and under the card's top.
Point FortuneMenu::onBackground(Point at) {
    return at * ScreenProfile::getImageScaleFactor();
}

void FortuneMenu::setAppearance() {
    const float k = art::k();
    const Size win = Director::get().getWinSize();
    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(Point(win.width / 2, win.height / 2));
    background_->setScale(ScreenProfile::getImageScaleFactor());
    addChild(background_, 0);

    auto panel = art::picture("smaler-bg.png");
    panel->setAnchorPoint(Point(0, 0.5f));
    panel->setPosition(Point(145 * k, 151 * k));
    background_->addChild(panel, 5);
    auto pointer = art::picture("stoper.png");
    pointer->setPosition(Point(145 * k, 257 * k));
    background_->addChild(pointer, 30);
    wheelTile_ = art::picture("wheel_tile.png");
    wheelTile_->setAnchorPoint(Point(0.5f, 0.5f));
    wheelTile_->setPosition(Point(345 * k, 156 * k));
    wheelTile_->setOpacity(0);
    background_->addChild(wheelTile_, 15);

    auto self = std::static_pointer_cast<FortuneMenu>(shared_from_this());
    auto close = art::button(
        "x_button_red.png", "",
        MenuItem::bind(std::static_pointer_cast<PopUpLayer>(self), &PopUpLayer::exitMenu));
    close->setPosition(Point(437 * k, 292 * k));
    close->setTag(kCloseTag);
    close->setVisible(false);
    buttons_ = Menu::menuWithItems({close});
    buttons_->setPosition(Point(0, 0));
    background_->addChild(buttons_, 10);

    auto addText = [&](const std::string& text, Point at, int z, int tag, bool hidden) {
        auto label = background_->addLabelWithBMFontPositionWidthAlignmentZ(
            text, labelFont(), onBackground(at), 200 * ScreenProfile::getEnlargingScaleFactor(), 0,
            z);
        if (!label) return;
        label->setTag(tag);
        label->setColor(Color3B{255, 255, 255});
        if (hidden) label->setOpacity(0);
    };
    addText("Too slow!", Point(326 * k, 215 * k), 150, kTooSlowTag, true);
    addText("Spin again!", Point(346 * k, 148 * k), 150, kSpinAgainTag, true);
    addText("Spin the wheel!", Point(315 * k, 262 * k), 25, kSpinTheWheelTag, false);
}

void FortuneMenu::createWheel() {
    const float k = art::k();
    wheel_ = art::picture("wheel.png");
    wheel_->setAnchorPoint(Point(0.5f, 0.5f));
    wheel_->setPosition(Point(145 * k, 151 * k));
    // The background it turns on is already scaled to the screen: scaled again, the pad's
    // wheel outgrew its place and its rim ran over the words beside it.
    wheel_->setRotation(static_cast<float>(Random::arc4random() % 361));
    background_->addChild(wheel_, 25);
    writePrizesOnSlices();
}

FortuneMenu::Prize FortuneMenu::prizeForAngle(int angle) {
    if (angle % 45 == 0 || angle < 0 || angle >= 360) return {};
    return kSectors[angle / 45];
}

FortuneMenu::Prize FortuneMenu::prizeOfSlice(int slice) {
    // Turned clockwise by a, the wheel shows under the pointer on its top the part of its
    // picture that lay a degrees anticlockwise from the top: the slice s spanning s x 45 to
    // (s + 1) x 45 degrees clockwise comes under it for a between 315 - s x 45 and 360 - s x 45.
    return prizeForAngle(337 - 45 * slice);
}

void FortuneMenu::writePrizesOnSlices() {
    const Size size = wheel_->getContentSize();
    const Point centre(size.width / 2, size.height / 2);
    // The slices' rim lies at 44 hundredths of the picture's width from its middle.
    const float rim = 0.44f * size.width;
    for (int slice = 0; slice < 8; ++slice) {
        const Prize prize = prizeOfSlice(slice);
        const float degrees = 45.0f * static_cast<float>(slice) + 22.5f;
        const float radians = degrees * std::numbers::pi_v<float> / 180;
        const Point outward(std::sin(radians), std::cos(radians));
        // The amount near the rim, its coin or gem nearer the middle; both read from the
        // middle outwards.
        auto holder = std::make_shared<Node>();
        holder->setPosition(centre + outward * (0.5f * rim));
        holder->setRotation(degrees);
        holder->setTag(kSliceTag + slice);
        wheel_->addChild(holder, 1);
        auto amount = BitmapFontLabel::labelWithStringFntFile(
            std::to_string(prize.gems != 0 ? prize.gems : prize.coins),
            art::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"));
        if (amount) {
            amount->setAnchorPoint(Point(0.5f, 0.5f));
            amount->setPosition(Point(0, 0.26f * rim));
            amount->setColor(kInkText);
            const float wide = amount->getContentSize().width;
            if (wide > 0.42f * rim) amount->setScale(0.42f * rim / wide);
            holder->addChild(amount, 1);
        }
        auto mark = art::picture(prize.gems != 0 ? "gem_large.png" : "coin_large.png");
        mark->setAnchorPoint(Point(0.5f, 0.5f));
        mark->setPosition(Point(0, -0.02f * rim));
        const float tall = mark->getContentSize().height;
        if (tall > 0) mark->setScale(0.22f * rim / tall);
        holder->addChild(mark, 1);
    }
}

// --- Geometry -----------------------------------------------------------------------------

float FortuneMenu::distanceBetweenPointAndPoint(Point p, Point q) {
    const double dx = double(q.x) - double(p.x), dy = double(q.y) - double(p.y);
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float FortuneMenu::linCoefBetweenPointAndPoint(Point p, Point q) {
    const float px = p.x == q.x ? p.x + 1 : p.x;
    return (q.y - p.y) / (q.x - px);
}

float FortuneMenu::angleForCoefAndCoef2(float k1, float k2) {
    return static_cast<float>(std::atan((k2 - k1) / (k1 * k2 + 1)) * 180.0 / std::numbers::pi);
}

float FortuneMenu::decelerationStep(float v) {
    if (v > 120) return -5;
    if (v > 90) return -4;
    if (v > 60) return -3;
    if (v > 30) return -2;
    if (v > 10) return -1;
    return -0.5f;
}

int FortuneMenu::restingAngle(float rotation) {
    int a = static_cast<int>(rotation);
    if (a % 45 == 0) ++a;
    return a;
}

float FortuneMenu::releaseSpeed(float distance, double seconds) {
    return distance / (static_cast<float>(seconds) * 15);
}

// --- The drag -------------------------------------------------------------------------------

Point FortuneMenu::inWheelSpace(const Touch& touch) const {
    return background_->convertToNodeSpace(touch.getLocation());
}

bool FortuneMenu::ccTouchBeganWithEvent(Touch* touch, TouchEvent*) {
    if (!spinAllowed_ || !touch) return true;
    for (int tag : {kTooSlowTag, kSpinAgainTag}) {
        if (auto label = background_->getChildByTag(tag)) {
            label->stopAllActions();
            label->setOpacity(0);
        }
    }
    isTap_ = true;
    beginLocation_ = touch->getLocation();
    newLocation_ = inWheelSpace(*touch);
    isWheelTouched_ = wheel_->boundingBox().containsPoint(newLocation_);
    // The drag is timed by its touches' own times: at a few frames a second the game sees a
    // quick stroke only some frames after it began, and would judge it slow.
    if (isWheelTouched_) beginTime_ = touch->getTimestamp();
    return true;
}

void FortuneMenu::ccTouchMovedWithEvent(Touch* touch, TouchEvent*) {
    if (!spinAllowed_ || !touch) return;
    if (isTap_) {
        if (auto label = background_->getChildByTag(kSpinTheWheelTag)) {
            label->runAction(FadeOut::create(0.4f));
        }
    }
    isTap_ = false;
    if (!isWheelTouched_) return;
    const Point centre = wheel_->getPosition();
    const Point now = inWheelSpace(*touch);
    const float k1 = linCoefBetweenPointAndPoint(centre, newLocation_);
    const float k2 = linCoefBetweenPointAndPoint(centre, now);
    // The wheel's space has y growing upwards, where a positive angle turns counter-clockwise;
    // the wheel's rotation turns clockwise for positive degrees.
    const float t = -angleForCoefAndCoef2(k1, k2);
    direction_ = t > 0 ? 1 : -1;
    wheel_->setRotation(wheel_->getRotation() + t);
    newLocation_ = now;
}

void FortuneMenu::ccTouchEndedWithEvent(Touch* touch, TouchEvent*) {
    if (!spinAllowed_ || isTap_ || !isWheelTouched_ || !touch) return;
    const float s = releaseSpeed(distanceBetweenPointAndPoint(beginLocation_, touch->getLocation()),
                                 touch->getTimestamp() - beginTime_);
    if (s >= kCountingSpeed) {
        speed_ = 60;
        spinAllowed_ = false;
    } else {
        speed_ = 20;
    }
    rotateWheel();
}

// --- The spin -------------------------------------------------------------------------------

void FortuneMenu::rotateWheel() {
    if (isRotating_) return;
    isRotating_ = true;
    soundEffectId_ = spinAllowed_ ? SoundEngine::playWheelSlowSpinEffect()
                                  : SoundEngine::playWheelFastSpinEffect();
    deceleration_ = 1.0f;
    time_ = 0;
    scheduleMember("updateRotation", &FortuneMenu::updateRotation, kTickInterval);
}

void FortuneMenu::updateRotation(float) {
    speed_ += decelerationStep(speed_);
    if (speed_ > 0) {
        wheel_->setRotation(wheel_->getRotation() + speed_ * static_cast<float>(direction_));
        return;
    }
    unschedule("updateRotation");
    rotationEnded();
}

void FortuneMenu::rotationEnded() {
    isRotating_ = false;
    int a = static_cast<int>(wheel_->getRotation());
    if (a % 45 == 0) {
        a = restingAngle(wheel_->getRotation());
        wheel_->setRotation(static_cast<float>(a));
    }
    if (spinAllowed_) {
        if (auto label = background_->getChildByTag(kTooSlowTag)) {
            label->runAction(Sequence::create({
                Spawn::create({FadeIn::create(0.4f), ScaleTo::create(0.9f, 1.2f)}),
                Spawn::create({FadeOut::create(0.9f), ScaleTo::create(0.9f, 0.6f)}),
            }));
        }
        if (auto label = background_->getChildByTag(kSpinAgainTag)) {
            label->runAction(Sequence::create({
                DelayTime::create(0.4f),
                Spawn::create({FadeIn::create(0.9f), ScaleTo::create(0.5f, 1.2f)}),
                Spawn::create({FadeOut::create(0.9f), ScaleTo::create(0.9f, 0.6f)}),
            }));
        }
        return;
    }
    coinsEarned_ = gemsEarned_ = 0;
    a %= 360;
    if (a < 0) a += 360;
    calculateEarnings(a);
    displayEarnings();
}

void FortuneMenu::calculateEarnings(int angle) {
    const Prize prize = prizeForAngle(angle);
    gemsEarned_ = prize.gems;
    coinsEarned_ = prize.coins;
}

void FortuneMenu::displayEarnings() {
    const float k = art::k();
    SoundEngine::stopEffect(soundEffectId_);
    if (auto close = buttons_->getChildByTag(kCloseTag)) close->setVisible(true);
    wheelTile_->setOpacity(255);
    std::string prizeArt;
    int amount = 0;
    auto state = GameState::loaded();
    const bool spinUsed = storedSpin_ && state && state->rewards.numOfFreeWheelSpins > 0;
    if (spinUsed) --state->rewards.numOfFreeWheelSpins;
    storedSpin_ = false;
    if (gemsEarned_ != 0) {
        prizeArt = "veliki-diamond.png";
        amount = gemsEarned_;
        if (state) state->setPlayerGems(state->playerGems() + gemsEarned_);
        SoundEngine::playWheelGemsWinEffect();
    } else if (coinsEarned_ != 0) {
        prizeArt = "veliki-coin.png";
        amount = coinsEarned_;
        if (state) state->setPlayerMoney(state->playerMoney() + coinsEarned_);
        SoundEngine::playWheelCoinsWinEffect();
    }
    if (!prizeArt.empty()) {
        auto prize = art::picture(prizeArt);
        prize->setPosition(Point(345 * k, 156 * k));
        prize->setScale(0.8f);
        background_->addChild(prize, 30);
        prize->runAction(Sequence::create(
            {DelayTime::create(0.3f), ScaleTo::create(0.3f, 1.2f), ScaleTo::create(0.3f, 1.0f)}));
    }
    const float e = ScreenProfile::getEnlargingScaleFactor();
    // The amount in ink on the prize's cream card; the words above the card, on the panel.
    if (auto number = background_->addLabelWithBMFontPositionWidthAlignmentZ(
            std::to_string(amount),
            art::font("Myriad_pro_semibold_18.fnt", "Myriad_pro_semibold_36.fnt"),
            onBackground(Point(345 * k, 111 * k)), 100 * e, 0, 30)) {
        number->setColor(kInkText);
    }
    auto won = background_->addLabelWithBMFontPositionWidthAlignmentZ(
        "You have won!",
        art::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
        onBackground(Point(345 * k, 247 * k)), 200 * e, 0, 30);
    auto self = std::static_pointer_cast<FortuneMenu>(shared_from_this());
    auto collect = art::button(
        "button1.png", "button1_selected.png",
        MenuItem::bind(std::static_pointer_cast<PopUpLayer>(self), &PopUpLayer::exitMenu));
    collect->setPosition(Point(345 * k, 70 * k));
    auto caption = collect->addLabelWithBMFontPositionWidthAlignmentZ(
        "Collect", art::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
        Point(42 * k, 13 * k), 200, 0, 20);
    if (caption) caption->setColor(kInkText);
    buttons_->addChild(collect, 30);
    if (won) {
        won->setOpacity(0);
        won->runAction(FadeIn::create(0.3f));
    }
    if (spinUsed) {
        // The spin used and its prize reach the save together, as the daily reward's Collect
        // does; the next spin owed, if any, gets its wheel.
        play::saveWhatIsOwed("the wheel's prize");
        if (auto hud = HudLayer::existing()) hud->openers().showOwedFortuneMenus();
    }
}

}  // namespace boutique
