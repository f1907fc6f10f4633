/*
 * Runs the judging stage of a show, from the moment the outfit is scored to the hand-over to the
 * comments stage. The factory scores the outfit, owes the award, lays out the hall, slides the
 * layer in and schedules a timeline on the layer's own scheduler. startRating starts a chain in
 * which each judge's turn schedules the next. The third turn schedules ratingFinished, which opens
 * the comments stage and calls exit. Each judge's rating animation ends in showRating, which
 * reveals that judge's card and number. judges_, kCardPlaces, kJudgeKeys and rating_ share the
 * index 0..2, and lightsAnimation reschedules itself until exit unschedules everything.
 */
#include "game/shows/FashionShowEvent.h"

#include "engine/Animate.h"
#include "engine/BitmapFontLabel.h"
#include "engine/LayerColor.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/StringFormat.h"
#include "game/data/CharacterProfile.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/data/GameState.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/UnusedArt.h"
#include "game/shows/ColorEvaluator.h"
#include "game/shows/FashionShowArt.h"
#include "game/shows/FashionShowComments.h"
#include "game/shows/ShowModel.h"

namespace boutique {

namespace {

// The number is written in ink on the judge's white card.
constexpr Color3B kRatingColor = kInkText;
// Where each judge holds up the card, on the judges' window-sized frames (phone points from
// the bottom left): in front of the judge's chest, just over the desk.
const Point kCardPlaces[3] = {{297, 160}, {367, 160}, {437, 160}};
constexpr const char* kJudgeNames[3] = {"sudac1", "sudac2", "sudac3"};
constexpr const char* kJudgeKeys[3] = {"judge1rate", "judge2rate", "judge3rate"};

// Scales Random::random() by 2^31, so a draw in 0..2^31-1 gives a value in [0, 1). For example, a
// draw of 2^30 gives 0.5, which makes the first lights delay 2 s.
float uniform() {
    return float(double(Random::random()) / 2147483648.0);
}

// Looks up the judge's profile, picking the "-hd" resource where the screen wants it, on each
// call. index must be 0..2. setAppearance and judgeRate each call it, so a turn reads the profile
// a second time.
std::shared_ptr<CharacterProfile> judgeProfile(int index) {
    const std::string name = kJudgeNames[index];
    return CharacterProfile::profileWithName(
        ScreenProfile::chooseResourceHdImage(name, name + "-hd"));
}

}  // namespace

std::shared_ptr<FashionShowEvent> FashionShowEvent::initWithModelAndThemeObjectAndSelectedMerch(
    std::shared_ptr<ShowModel> model, std::shared_ptr<FashionShowThemeObject> theme,
    SelectedMerchandise selected) {
    auto stage = std::make_shared<FashionShowEvent>();
    stage->model_ = std::move(model);
    stage->themeObject_ = std::move(theme);
    stage->selected_ = std::move(selected);
    stage->setIsTouchEnabled(true);
    // The outfit is chosen: its grade, and so its award, is known from now on, and the award
    // is the player's, owed until the comments' OK (or the next start) pays it.
    stage->calculateGrades();
    // calculateGrades must run before this, because the owed coins and experience are read from
    // finalGrade_. With no game state, nothing is owed.
    if (auto state = GameState::get()) {
        state->oweShowAward(FashionShowGrade::coinsFor(stage->finalGrade_),
                            FashionShowGrade::xpFor(stage->finalGrade_));
    }
    // setAppearance places model_, so the fields above have to be set first.
    stage->setAppearance();
    // The layer starts one screen below and slides to the origin in kEnterTime (1 s). The rating
    // chain only begins after that, at kRatingDelay (2 s).
    stage->setPosition(showart::below());
    stage->runAction(showart::slide(kEnterTime, Point(0, 0)));
    stage->scheduleOnceMember("startRating", &FashionShowEvent::startRating, kRatingDelay);
    // The first flash comes between 1 and 3 s after creation.
    stage->scheduleOnceMember("lightsAnimation", &FashionShowEvent::lightsAnimation,
                              1.0f + 2.0f * uniform());
    // The music id is kept so ratingFinished can hand it to the comments stage.
    stage->musicId_ = SoundEngine::playShowEventMusic();
    return stage;
}

void FashionShowEvent::setAppearance() {
    using namespace showart;
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float IH = ScreenProfile::getImageHorizontalScaleFactor();
    const float IV = ScreenProfile::getImageVerticalScaleFactor();
    const Size size = win();
    std::shared_ptr<Sprite> background;
    // On the tall phone screen, offset_ shifts the desk and the model 44 points right. A
    // translucent white layer at z -5 fills the space behind the background. A blank sprite stands
    // in when the picture file fails to load.
    if (ScreenProfile::isIPhone5()) {
        offset_ = 44;
        addChild(LayerColor::create(Color4B{255, 255, 255, 220}, size.width, size.height), -5);
        background = Sprite::createWithFile("revija_background_drugi-screeen-iphone5.png");
        if (!background) background = Sprite::create();
    } else {
        background = picture("revija_background_drugi-screeen.png");
    }
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(Point(0, 0));
    background->setScaleX(IH);
    background->setScaleY(IV);
    addChild(background);

    // The judges are added from index 2 down to 0, so at equal z judge 0 is drawn over the other
    // two. Every judge is centred on the window because its frame is window-sized.
    for (int index = 2; index >= 0; --index) {
        std::shared_ptr<Sprite> judge;
        if (auto profile = judgeProfile(index)) {
            judge = Sprite::createWithSpriteFrame(profile->getSpriteFrameIndex("standing", 0));
        }
        // A blank sprite keeps the slot filled when the profile or its frame is missing. The cards
        // then have a parent, and judgeRate falls back to running the callback on the layer.
        if (!judge) judge = Sprite::create();
        judge->setAnchorPoint(Point(0.5f, 0.5f));
        judge->setPosition(Point(size.width / 2, size.height / 2));
        judge->setScale(I);
        addChild(judge);
        judges_[index] = judge;
    }
    // The judges sit behind their desk on the hall's floor beside the catwalk, each with a
    // score card that shows once the judge has rated; the model stands on the catwalk.
    auto table = picture("revija_ploca_stola.png");
    table->setAnchorPoint(Point(0, 0));
    table->setPosition(Point((offset_ + 250) * H, 98 * V));
    table->setScaleX(IH);
    table->setScaleY(IV);
    addChild(table);
    // The cards are children of judges scaled by I, so kCardPlaces times f ends up scaled by E
    // overall. For example, with E = 4 and I = 2, f = 2 and the first card sits at (594, 320) in
    // the judge's own units.
    const float f = ScreenProfile::getEnlargingScaleFactor() / I;
    for (int index = 0; index < 3; ++index) {
        auto card = picture("revija_papir_ziri.png");
        card->setAnchorPoint(Point(0.5f, 0.5f));
        card->setPosition(kCardPlaces[index] * f);
        card->setVisible(false);
        // The tag lets showRating find the card later. The card sits at z 1, under the number at z
        // 2.
        if (judges_[index]) judges_[index]->addChild(card, 1, kCardTag);
    }
    if (model_) {
        model_->setPosition(Point((offset_ + 150) * H, 205 * V));
        model_->setScale(0.8f);
        addChild(model_);
    }
    // This empty sprite only carries the flash animation. Because it is added after the model, the
    // flashes draw over the model and under the audience.
    lights_ = Sprite::create();
    lights_->setAnchorPoint(Point(0, 0));
    lights_->setPosition(Point(0, 0));
    lights_->setScaleX(H);
    lights_->setScaleY(V);
    addChild(lights_);
    // The audience silhouettes are added last, so they are drawn in front of everything else on
    // the stage.
    std::shared_ptr<Sprite> audience;
    if (ScreenProfile::isIPhone5()) {
        audience = Sprite::createWithFile("revija_siluete-ljudi-prvi-paln-iphone5.png");
        if (!audience) audience = Sprite::create();
        audience->setPosition(Point(0, 0));
    } else {
        audience = picture("revija_siluete-ljudi-prvi-paln.png");
        audience->setPosition(Point(10 * H, 7 * V));
    }
    audience->setAnchorPoint(Point(0, 0));
    audience->setScaleX(I);
    audience->setScaleY(IV);
    addChild(audience);
}

void FashionShowEvent::startRating() {
    // The one-shot entry is cleared by its key before judge 0's turn begins.
    unschedule("startRating");
    judge1rate();
}

void FashionShowEvent::calculateGrades() {
    // Without a theme, the grade and the three ratings stay 0. The award owed in the factory is
    // then the one for grade 0.
    if (!themeObject_) {
        finalGrade_ = 0;
        rating_ = {0, 0, 0};
        return;
    }
    finalGrade_ =
        FashionShowGrade::gradeOf(selected_, *themeObject_, &ColorEvaluator::testColor1AndColor2);
    // Each random bit is the low bit of an arc4random draw.
    rating_ = FashionShowGrade::ratingsFor(finalGrade_, &Random::arc4random);
}

void FashionShowEvent::judgeRate(int index) {
    // Each judge's turn is scheduled once under that judge's key in kJudgeKeys, so that key is the
    // one cleared here.
    unschedule(kJudgeKeys[index]);
    auto& judge = judges_[index];
    // The callback holds the stage weakly, so a stage already removed when the animation ends
    // shows nothing.
    auto done =
        CallFunc::create([weak = std::weak_ptr<FashionShowEvent>(
                              std::static_pointer_cast<FashionShowEvent>(shared_from_this())),
                          index] {
            if (auto stage = weak.lock()) stage->showRating(index);
        });
    std::shared_ptr<Animation> animation;
    if (auto profile = judgeProfile(index)) animation = profile->getAnimation("rating");
    // With art, the number appears when the judge's rating animation finishes. Without it, the
    // callback runs on the layer at once.
    if (judge && animation) {
        judge->runAction(Sequence::create({Animate::create(animation, false), done}));
    } else {
        runAction(done);
    }
    // Each turn is timed from the start of the previous turn, not from the end of its animation.
    // Judges start at 2, 3.5 and 5 s, and the hand-over comes 3.5 s after the third, at 8.5 s.
    if (index == 0)
        scheduleOnceMember(kJudgeKeys[1], &FashionShowEvent::judge2rate, kJudgeInterval);
    if (index == 1)
        scheduleOnceMember(kJudgeKeys[2], &FashionShowEvent::judge3rate, kJudgeInterval);
    if (index == 2) {
        scheduleOnceMember("ratingFinished", &FashionShowEvent::ratingFinished, kHandOverDelay);
    }
}

void FashionShowEvent::judge1rate() {
    judgeRate(0);
}

void FashionShowEvent::judge2rate() {
    judgeRate(1);
}

void FashionShowEvent::judge3rate() {
    judgeRate(2);
}

void FashionShowEvent::showRating(int index) {
    // This uses the same factor as the cards in setAppearance, so the number lands on its card
    // inside the judge's scaled frame.
    const float f = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    auto& judge = judges_[index];
    // This shows the judge's own entry of rating_, whatever sum the three make.
    auto label = BitmapFontLabel::labelWithStringFntFile(
        stringWithFormat("%d", rating_[std::size_t(index)]),
        showart::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"));
    // When the label or the judge is missing, neither card nor number shows, but the rating sound
    // still plays.
    if (label && judge) {
        if (auto card = judge->getChildByTag(kCardTag)) card->setVisible(true);
        label->setColor(kRatingColor);
        label->setAnchorPoint(Point(0.5f, 0.5f));
        // The (-1, 2) phone-point nudge moves the number slightly left and up from the card's
        // middle.
        label->setPosition((kCardPlaces[index] + Point(-1, 2)) * f);
        judge->addChild(label, 2, kRatingLabelTag);
    }
    SoundEngine::playShowRating();
}

void FashionShowEvent::showRating1() {
    showRating(0);
}

void FashionShowEvent::showRating2() {
    showRating(1);
}

void FashionShowEvent::showRating3() {
    showRating(2);
}

void FashionShowEvent::lightsAnimation() {
    // Each run clears its one-shot entry and then reschedules itself under the same key, 2 to 5 s
    // later. The loop ends only when exit's final step unschedules everything.
    unschedule("lightsAnimation");
    // The flash profile is looked up again on every flash, and a missing profile or animation just
    // skips that flash.
    if (auto profile = CharacterProfile::profileWithName("blicevi")) {
        if (auto animation = profile->getAnimation("lights")) {
            lights_->runAction(Animate::create(animation, false));
        }
    }
    scheduleOnceMember("lightsAnimation", &FashionShowEvent::lightsAnimation,
                       2.0f + 3.0f * uniform());
}

void FashionShowEvent::ratingFinished() {
    unschedule("ratingFinished");
    // The comments stage gets the grade to judge and the music id that is still playing.
    auto comments = FashionShowComments::initWithGradeAndMusicId(finalGrade_, musicId_);
    // The small vertexZ raise puts the comments stage in front of this layer while this layer
    // slides away.
    comments->setVertexZ(comments->getVertexZ() + 0.1f);
    // With no HUD, the comments stage is not attached, but the judging stage still leaves.
    if (auto hud = HudLayer::existing()) {
        hud->addChild(comments, showart::kJudgingZ, showart::kJudgingTag);
    }
    exit();
}

void FashionShowEvent::exit() {
    // The flag makes exit happen once, even if it is called again during the slide.
    if (exitInProgress_) return;
    exitInProgress_ = true;
    if (auto layer = GameLayer::existing()) layer->deselectObject();
    // The removal step holds the stage weakly, so a stage freed during the slide is not touched.
    std::weak_ptr<Node> weak = shared_from_this();
    runAction(
        Sequence::create({showart::slide(kLeaveTime, showart::below()), CallFunc::create([weak] {
                              if (auto stage = weak.lock()) {
                                  // Unscheduling everything here stops the lights'
                                  // self-rescheduling loop before removal.
                                  stage->unscheduleAllSelectors();
                                  stage->removeFromParent(true);
                              }
                          })}));
}

}  // namespace boutique
