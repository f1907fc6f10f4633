/*
 * Catwalk drives the catwalk item's lights and show timing. Its set-up adds kLightCount light
 * sprites, tagged by index, and an upper rig, then starts a check every 2 seconds. When the show
 * is due, the check starts one of the CatwalkLights animations. The controller plays one step of
 * command strings per tick, and every 15 seconds a flag asks it to pick a new animation once its
 * cycle wraps to step 0. nextShow_ is the time used on screen. While a begun show is not yet
 * counted, nextShowSaved_ holds the earlier time that the save writes instead.
 */
#include "game/shows/Catwalk.h"

#include <cmath>

#include "engine/Actions.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/UserDefaults.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/ItemObject.h"
#include "game/data/SaveRange.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/play/Achievments.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"

namespace boutique {

namespace {

// Timer keys let each schedule be cancelled by name; the last key is a user-defaults key for the
// theme counter.
constexpr const char* kCheckKey = "checkForNewFashionShow";
constexpr const char* kControllerKey = "animationController";
constexpr const char* kChangeKey = "changeAnimation";
constexpr const char* kInstantKey = "goToFashionShow";
constexpr const char* kThemeNumberKey = "currentFashionShowThemeNumber";

// The catwalk's picture, in points of its 1x drawing: a frame this wide, drawn from the middle
// of its footprint, its top (the wooden stage) 10 points above the floor and 16 points from its
// middle to each long edge, 32 to each end. The lights stand in two rows along the long edges,
// seven a row, from one end of the stage to the other.
constexpr float kPictureWidth = 128;
constexpr float kStageHeight = 10;
constexpr float kEdge = 15;
// Along the stage, the first light pair stands 27 points before the middle, and each following
// pair stands 9 points further on.
constexpr float kFirstLight = -27;
constexpr float kLightStep = 9;
// A light's drawn width in 1x points; setLightsPositions scales each light sprite to this width.
constexpr float kLightSize = 14;

}  // namespace

// Worked example: index 0 gives a = -15 and b = -27, so x = 12 and y = 10 + 21 = 31. Index 13
// gives a = 15 and b = 27, so (-12, -11). Mirroring negates x only.
Point Catwalk::lightPlace(int index, bool mirrored) {
    // Across (a) and along (b) the stage; the drawing's projection puts (a, b) at
    // (a - b, (a + b) / 2) below the stage's height, and the node's y runs up.
    const float a = index % 2 == 0 ? -kEdge : kEdge;
    // Integer halving pairs the lights: indices 2k and 2k+1 share b and sit on opposite edges.
    const float b = kFirstLight + kLightStep * float(index / 2);
    const float x = a - b;
    const float y = kStageHeight - (a + b) / 2;
    return Point(mirrored ? -x : x, y);
}

// Valid only once the catwalk is owned by a shared_ptr, since shared_from_this needs an owner.
std::shared_ptr<Catwalk> Catwalk::self() {
    return std::static_pointer_cast<Catwalk>(shared_from_this());
}

// --- Creation and archive ----------------------------------------------------------------

void Catwalk::initWithId(int id) {
    Item::initWithId(id);
    for (int i = 0; i < CatwalkLights::kLightCount; ++i) {
        auto light = Sprite::createWithFile("light.png");
        // An empty sprite stands in for a missing image, so every tag 0..kLightCount-1 still
        // exists for light().
        if (!light) light = Sprite::create();
        light->setOpacity(0);
        // The tag is the light's index; light() finds it by tag. The rig's tag 100 lies outside
        // that range.
        addChild(light, kLightZ, i);
    }
    upperLights_ = Sprite::createWithFile("piste_gornja_svjetla.png");
    if (!upperLights_) upperLights_ = Sprite::create();
    upperLights_->setAnchorPoint(Point(0.5f, 0));
    addChild(upperLights_, kUpperLightsZ, kUpperLightsTag);
    // Set before setLightsPositions, so later setSprite calls move the lights too.
    lightsBuilt_ = true;
    animationRunning_ = false;
    // A new catwalk is due as soon as the clock passes this moment.
    nextShow_ = Clock::now();
    setLightsPositions(currentDir());
    turnLightsOff();
    scheduleCheck();
}

void Catwalk::encodeWithCoder(KeyedArchiver& coder) const {
    // While a show is under way, the time from before the visit is written, so a reload finds that
    // show still due.
    coder.encodeValue(Value(Date::fromUnix(nextShowSaved_.value_or(nextShow_))), "nextShow");
    Item::encodeWithCoder(coder);
}

void Catwalk::initWithCoder(KeyedUnarchiver& coder) {
    Item::initWithCoder(coder);
    // On a failed decode, nextShow_ keeps the value set before.
    if (coder.failed()) return;
    // No date, or a moment no date can name: the show is due.
    if (auto stored = SaveRange::date(coder, "nextShow")) nextShow_ = *stored;
}

void Catwalk::setSprite(int direction) {
    Item::setSprite(direction);
    // Item's set-up shows the picture before the lights exist.
    if (lightsBuilt_) setLightsPositions(direction);
}

void Catwalk::setLightsPositions(int direction) {
    const bool odd = direction % 2 != 0;
    // The picture is mirrored on even directions (Item::showFrameForDirection), and the lights
    // with it. Its points are the picture's own: its frame's width over its drawing's.
    float scale = 1.0f / ScreenProfile::getRetinaScaleFactor();
    if (sprite() && sprite()->getContentSize().width > 0) {
        scale = sprite()->getContentSize().width / kPictureWidth;
    }
    for (int i = 0; i < CatwalkLights::kLightCount; ++i) {
        if (auto sprite = light(i)) {
            // Example: a frame 256 wide gives scale 2. Light 0 on an even direction then sits at
            // (-24, 62), and a 28-wide light texture is scaled to 1.0.
            sprite->setPosition(lightPlace(i, !odd) * scale);
            const float width = sprite->getContentSize().width;
            if (width > 0) sprite->setScale(kLightSize * scale / width);
        }
    }
    if (upperLights_) {
        upperLights_->setFlipX(!odd);
        upperLights_->setPosition(odd ? spriteAlignment() : spriteAlignmentFlip());
        // The rig is drawn on a frame of the picture's size from the same middle of the
        // footprint: at the picture's width it stands on the stage on every screen.
        const float width = upperLights_->getContentSize().width;
        if (width > 0) upperLights_->setScale(kPictureWidth * scale / width);
    }
}

std::shared_ptr<Sprite> Catwalk::light(int index) const {
    // Out-of-range indices yield none, so every light operation ignores them.
    if (index < 0 || index >= CatwalkLights::kLightCount) return nullptr;
    return std::dynamic_pointer_cast<Sprite>(getChildByTag(index));
}

// --- Shows -------------------------------------------------------------------------------

int Catwalk::fashionShowPeriodSeconds() const {
    auto record = GameProfile::get().getItemWithId(objectId());
    // An unknown id gives period 0: a visited show is due again once the clock moves on.
    return record ? record->fashionShowPeriodSeconds() : 0;
}

bool Catwalk::isFashionShowAvailable() const {
    // Equal times are not yet available.
    return Clock::now() > nextShow_;
}

void Catwalk::goToFashionShow() {
    auto hud = HudLayer::existing();
    if (isFashionShowAvailable()) {
        // The theme is fetched once and kept until a visit or a placement clears it, so reopening
        // shows the same theme.
        if (!nextTheme_) nextTheme_ = GameProfile::get().getNextFashionShowTheme();
        if (!nextTheme_) {
            log("Catwalk: the catalogue has no fashion-show theme; no show opens");
        } else if (hud) {
            hud->openers().showFashionShowMenuWithThemeObject(nextTheme_, self());
        }
    } else if (hud) {
        hud->openers().showInstantFashionShowMenu(self());
    }
    // Deselects in every branch, even when no menu opened.
    if (auto layer = GameLayer::existing()) layer->deselectObject();
}

void Catwalk::fashionShowVisited() {
    // Only the first visit before counting stores the saved time; later visits keep it.
    if (!nextShowSaved_) nextShowSaved_ = nextShow_;
    nextTheme_.reset();
    // Example: a period of 3600 puts the next show an hour from now.
    nextShow_ = Clock::now() + fashionShowPeriodSeconds();
    stopLightsAnimation();
}

void Catwalk::fashionShowCounted() {
    // Without a pending visit, nothing is counted, so repeated calls count once.
    if (!nextShowSaved_) return;
    nextShowSaved_.reset();
    Achievments::updateAchievement(kShowVisitedCounter);
    const auto theme = UserDefaults::standard().integerForKey(kThemeNumberKey);
    // Example: a stored theme number of 4 becomes 5, written through the save.
    GameStateBase::setDefaultWithSave(Value(theme + 1), kThemeNumberKey);
}

void Catwalk::placeFromStorage() {
    nextTheme_.reset();
    // Integer halving: a period of 3601 waits 1800 seconds.
    nextShow_ = Clock::now() + fashionShowPeriodSeconds() / 2;
    stopLightsAnimation();
}

void Catwalk::instantFashionShow() {
    auto state = GameState::get();
    if (!state) return;
    // Checked before anything changes, so a short balance leaves gems, XP and timing untouched.
    if (state->playerGems() < kInstantShowGems) {
        if (auto hud = HudLayer::existing()) {
            auto me = self();
            hud->displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
                "Not enough Gems", "You don't have enough Gems. Do you want to buy more Gems?",
                HudLayer::Callback::guardedBy(me,
                                              [weak = std::weak_ptr<Catwalk>(me)] {
                                                  // The weak pointer makes a tap after the catwalk is
                                                  // gone do nothing.
                                                  if (auto catwalk = weak.lock())
                                                      catwalk->showBuyGemsMenu();
                                              }),
                NotificationMenu::kYesNo);
        }
        return;
    }
    // This makes the show due once the clock passes now; the show itself opens through the
    // delayed, keyed call below.
    nextShow_ = Clock::now();
    state->setPlayerGems(state->playerGems() - kInstantShowGems);
    state->setPlayerXp(state->playerXp() + kInstantShowXp);
    SoundEngine::playCashReg();
    scheduleOnceMember(kInstantKey, &Catwalk::goToFashionShow, kInstantShowDelay);
}

void Catwalk::showBuyGemsMenu() {
    if (auto hud = HudLayer::existing()) hud->openers().addLuckyCharmsMenu();
}

// --- Edit mode ---------------------------------------------------------------------------

void Catwalk::editingModeEnter() {
    Item::editingModeEnter();
    stopLightsAnimation();
    // Editing stops the lights and the periodic check; exiting checks at once, then reschedules.
    unschedule(kCheckKey);
}

void Catwalk::editingModeExit() {
    Item::editingModeExit();
    checkForNewFashionShow();
    scheduleCheck();
}

// --- Lights ------------------------------------------------------------------------------

void Catwalk::scheduleCheck() {
    scheduleMember<Catwalk, void()>(kCheckKey, &Catwalk::checkForNewFashionShow, kCheckInterval);
}

void Catwalk::checkForNewFashionShow() {
    // An animation already running is not restarted.
    if (!isFashionShowAvailable() || animationRunning_) return;
    auto layer = GameLayer::existing();
    if (layer && layer->isEditing()) return;
    startNewLightsAnimation();
}

void Catwalk::startNewLightsAnimation() {
    // Both timers are cancelled first, so a restart never leaves duplicates.
    unschedule(kControllerKey);
    unschedule(kChangeKey);
    const auto& all = CatwalkLights::animations();
    const double u = double(Random::random()) / 2147483648.0;
    // The random value is scaled by 2^31, its thousandths are taken, and the result wraps by the
    // count of animations. Example: u = 0.4567 gives 456 % 2 = 0, the sweep.
    currentAnimation_ = static_cast<int>(static_cast<unsigned>(u * 1000) % all.size());
    shouldChangeAnimation_ = false;
    currentStep_ = 0;
    animationRunning_ = true;
    scheduleMember<Catwalk, void()>(kControllerKey, &Catwalk::animationController,
                                    all[std::size_t(currentAnimation_)].stepInterval);
    scheduleMember<Catwalk, void()>(kChangeKey, &Catwalk::changeAnimation,
                                    kChangeAnimationInterval);
}

void Catwalk::animationController() {
    // A requested change waits for the cycle to wrap to step 0, so an animation is never cut
    // mid-cycle.
    if (currentStep_ == 0 && shouldChangeAnimation_) {
        startNewLightsAnimation();
        return;
    }
    const auto& animation = CatwalkLights::animations()[std::size_t(currentAnimation_)];
    if (animation.steps.empty()) return;
    for (const std::string& text : animation.steps[std::size_t(currentStep_)]) {
        // Commands that do not parse are skipped; the rest of the step still plays.
        if (auto command = CatwalkLights::parse(text)) {
            applyToLight(command->light, command->show, command->fade, command->duration);
        }
    }
    // Wraps to 0 after the last step, which is where a pending change takes effect.
    if (++currentStep_ >= static_cast<int>(animation.steps.size())) currentStep_ = 0;
}

void Catwalk::changeAnimation() {
    shouldChangeAnimation_ = true;
}

void Catwalk::stopLightsAnimation() {
    unschedule(kControllerKey);
    unschedule(kChangeKey);
    turnLightsOff();
    animationRunning_ = false;
}

void Catwalk::turnLightsOff() {
    for (int i = 0; i < CatwalkLights::kLightCount; ++i) turnLightOff(i);
}

void Catwalk::turnLightsOn() {
    for (int i = 0; i < CatwalkLights::kLightCount; ++i) turnLightOn(i);
}

void Catwalk::turnLightOn(int index) {
    if (auto sprite = light(index)) {
        // Running fades are stopped, so they cannot override the set opacity.
        sprite->stopAllActions();
        sprite->setOpacity(255);
    }
}

void Catwalk::turnLightOff(int index) {
    if (auto sprite = light(index)) {
        sprite->stopAllActions();
        sprite->setOpacity(0);
    }
}

void Catwalk::fadeInLight(int index, float duration) {
    if (auto sprite = light(index)) {
        sprite->stopAllActions();
        // Fades always start from fully off or fully on, whatever the light showed before.
        sprite->setOpacity(0);
        sprite->runAction(FadeIn::create(duration));
    }
}

void Catwalk::fadeOutLight(int index, float duration) {
    if (auto sprite = light(index)) {
        sprite->stopAllActions();
        sprite->setOpacity(255);
        sprite->runAction(FadeOut::create(duration));
    }
}

void Catwalk::applyToLight(int index, bool show, bool fade, float duration) {
    if (show && fade) {
        fadeInLight(index, duration);
    } else if (show) {
        turnLightOn(index);
    } else if (fade) {
        fadeOutLight(index, duration);
    } else {
        turnLightOff(index);
    }
}

}  // namespace boutique
