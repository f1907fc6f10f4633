/*
 * The last stage of a fashion show, built from the grade and the id of the show music that is
 * playing. Creation works out the reward and the comments, lays out three judge rows with hidden
 * labels, and slides the layer up from below. A chain of one-shot timers then runs: showComment1
 * at 1.5 s, each comment revealing its label and scheduling the next one 1 s later, and the third
 * scheduling showAward. The award panel's OK button calls exit. Exit pays the owed award once,
 * lets pop-ups through again, restores the store music, reports the owed quest steps and slides
 * the layer down before removing it.
 */
#include "game/shows/FashionShowComments.h"

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "foundation/Random.h"
#include "foundation/StringFormat.h"
#include "game/data/FashionShowCommentObject.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"
#include "game/play/UnusedArt.h"
#include "game/shows/FashionShowArt.h"
#include "game/shows/FashionShowGrade.h"

namespace boutique {

namespace {
constexpr Color3B kCommentColor = kInkText;
// Each key both schedules and unschedules the one-shot for comment i, so the same string must be
// used at both ends.
constexpr const char* kCommentKeys[3] = {"showComment1", "showComment2", "showComment3"};
}  // namespace

std::shared_ptr<FashionShowComments> FashionShowComments::initWithGradeAndMusicId(int grade,
                                                                                  int musicId) {
    auto stage = std::make_shared<FashionShowComments>();
    stage->setIsTouchEnabled(true);
    stage->finalGrade_ = grade;
    stage->fashionEventMusicId_ = musicId;
    // The reward and comments are worked out before setAppearance because the bubble labels are
    // built from comments_.
    stage->generateCommentsAndCoinsWon(FashionShowGrade::rewardLevel(grade));
    stage->setAppearance();
    // The layer starts one screen-height below and eases to the origin over kEnterTime.
    stage->setPosition(showart::below());
    stage->runAction(showart::slide(kEnterTime, Point(0, 0)));
    stage->scheduleOnceMember(kCommentKeys[0], &FashionShowComments::showComment1, kFirstComment);
    return stage;
}

void FashionShowComments::generateCommentsAndCoinsWon(int level) {
    // For example, reward level 3 gives 300 coins and 3 experience.
    coinsWon_ = 100 * level;
    xpWon_ = level;
    comments_.clear();
    auto found = GameProfile::get().getFashionShowCommentsForGrade(level);
    // With no comments for the level, comments_ stays empty and every bubble later gets an empty
    // label, while the reward still stands.
    if (!found) return;
    // A working copy is taken so that each picked entry can be erased, which keeps later draws
    // from choosing the same entry again.
    auto remaining = *found;
    while (!remaining.empty() && static_cast<int>(comments_.size()) < kMaxComments) {
        const double u = double(Random::random()) / 2147483648.0;
        auto at = static_cast<std::size_t>(double(remaining.size()) * u);
        // The clamp keeps the index valid even if the scaled draw reaches the list size.
        if (at >= remaining.size()) at = remaining.size() - 1;
        comments_.push_back(remaining[at]->text());
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

void FashionShowComments::setAppearance() {
    using namespace showart;
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float f = E / I;
    const Size size = win();
    std::shared_ptr<Sprite> background;
    if (ScreenProfile::isIPhone5()) {
        addChild(LayerColor::create(Color4B{255, 255, 255, 200}, size.width, size.height), -5);
        background = Sprite::createWithFile("commenst_bg_iphone5.png");
        // A missing tall-screen background falls back to an empty sprite, so the rest of the
        // layout still runs.
        if (!background) background = Sprite::create();
    } else {
        background = picture("comments_background.png");
        // On other screens the background is stretched separately in width and height to cover the
        // window.
        background->setScaleX(ScreenProfile::getImageHorizontalScaleFactor());
        background->setScaleY(ScreenProfile::getImageVerticalScaleFactor());
    }
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(Point(0, 0));
    addChild(background);

    // Each judge's portrait with a speech bubble beside it; the words are ink on the cream
    // bubble, large enough to read at a glance, and wrap inside it. On the tall screen the
    // rows move in from the edge as the rest of the show's screens do.
    const float offset = ScreenProfile::isIPhone5() ? 44 : 0;
    const std::string commentFont =
        font("Cooper Std_black_white_13.fnt", "Cooper Std_black_white_26.fnt");
    // Bottom edges of the three rows in design units, top to bottom and 92 apart; each bubble is
    // centred 40 units above its row's bottom.
    const float rows[3] = {212, 120, 28};
    const char* portraits[3] = {"sudac1.png", "sudac2.png", "sudac3.png"};
    for (int i = 0; i < 3; ++i) {
        auto portrait = picture(portraits[i]);
        portrait->setAnchorPoint(Point(0, 0));
        portrait->setPosition(Point((offset + 14) * H, rows[i] * V));
        portrait->setScale(I);
        addChild(portrait);
        auto bubble = picture("screen-za-komentare.png");
        bubble->setAnchorPoint(Point(0, 0.5f));
        bubble->setPosition(Point((offset + 94) * H, (rows[i] + 40) * V));
        bubble->setScale(I);
        addChild(bubble);
        // When fewer than three comments were drawn, the remaining bubbles get empty labels.
        const std::string text =
            static_cast<std::size_t>(i) < comments_.size() ? comments_[std::size_t(i)] : "";
        auto label = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
            text, commentFont, 160 * f, MultilineBitmapFontLabel::kLeft);
        if (label) {
            label->setAnchorPoint(Point(0, 0.5f));
            label->setPosition(Point(20 * f, 36 * f));
            label->setColor(kCommentColor);
            const float height = label->getContentSize().height;
            // Labels taller than 56 design units are shrunk to fit; one 84 * f tall is scaled to
            // 2/3.
            if (height > 56 * f) label->setScale(56 * f / height);
            // Each label stays hidden until its timer reveals it.
            label->setVisible(false);
            bubble->addChild(label, 1);
        }
        // The slot is filled even when no label was made; showComment checks for null before using
        // it.
        commentLabels_[i] = label;
    }
}

void FashionShowComments::showComment(int index) {
    // Removes the timer that called this method, using the same key it was scheduled under.
    unschedule(kCommentKeys[index]);
    if (commentLabels_[index]) commentLabels_[index]->setVisible(true);
    // The chain runs 0 to 1 to 2 to the award, so the comments appear at 1.5, 2.5 and 3.5 s and
    // the award at 4.5 s after creation.
    if (index < 2) {
        scheduleOnceMember(
            kCommentKeys[index + 1],
            index == 0 ? &FashionShowComments::showComment2 : &FashionShowComments::showComment3,
            kCommentInterval);
    } else {
        scheduleOnceMember("showAward", &FashionShowComments::showAward, kCommentInterval);
    }
}

void FashionShowComments::showComment1() {
    showComment(0);
}

void FashionShowComments::showComment2() {
    showComment(1);
}

void FashionShowComments::showComment3() {
    showComment(2);
}

void FashionShowComments::showAward() {
    unschedule("showAward");
    // A second call returns here, so no second panel or sound is added.
    if (awardPanel_) return;
    using namespace showart;
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float f = E / I;
    awardPanel_ = picture("screen-obavjest-o-nagradi.png");
    awardPanel_->setAnchorPoint(Point(0.5f, 0.5f));
    // The panel's centre sits 102 design units in from the right edge of the window.
    awardPanel_->setPosition(Point(win().width - 102 * H, 158 * V));
    awardPanel_->setScale(I);
    addChild(awardPanel_, 5);

    const std::string smallFont =
        font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt");
    const std::string bigFont =
        font("Cooper Std_black_white_13.fnt", "Cooper Std_black_white_26.fnt");
    auto label = [&](const std::string& text, const std::string& face, Point anchor, Point at) {
        if (auto l = BitmapFontLabel::labelWithStringFntFile(text, face)) {
            l->setAnchorPoint(anchor);
            l->setPosition(at);
            awardPanel_->addChild(l, 1);
        }
    };
    // The headline across the panel's middle.
    label("CONGRATULATIONS!", smallFont, Point(0.5f, 0),
          Point(awardPanel_->getContentSize().width / 2, 130 * f));
    label("You have won:", smallFont, Point(0, 0), Point(17 * f, 115 * f));
    // The amount is right-anchored at x 80 and the coin left-anchored at x 85, so a wider number
    // grows leftwards and the 5-unit gap stays.
    label(stringWithFormat("%d", coinsWon_), bigFont, Point(1, 0.5f), Point(80 * f, 102 * f));
    auto coin = picture("coin.png");
    coin->setAnchorPoint(Point(0, 0.5f));
    coin->setPosition(Point(85 * f, 104 * f));
    coin->setScale(I);
    awardPanel_->addChild(coin, 1);
    const std::string okPicture = ScreenProfile::chooseResourceHdImage(
        "green_basic_button_medium.png", "green_basic_button_medium-hd.png");
    // The same picture serves as both the normal and the selected image.
    okButton_ = ImageMenuItem::itemFromNormalImage(okPicture, okPicture,
                                                   weakCall(&FashionShowComments::exit));
    okButton_->setAnchorPoint(Point(0, 0));
    okButton_->setPosition(Point(28 * f, 49 * f));
    okButton_->setScale(I);
    if (auto caption = BitmapFontLabel::labelWithStringFntFile("OK", bigFont)) {
        caption->setAnchorPoint(Point(0.5f, 0.5f));
        caption->setPosition(Point(48 * f, 15 * f));
        okButton_->addChild(caption, 1);
    }
    auto menu = Menu::menuWithItems({okButton_});
    menu->setPosition(Point(0, 0));
    awardPanel_->addChild(menu, 2);
    awardPanel_->runAction(
        Sequence::create({ScaleTo::create(0.4f, 1.05f * I), ScaleTo::create(0.2f, I)}));

    switch (FashionShowGrade::soundFor(finalGrade_)) {
        case FashionShowGrade::Sound::Success:
            SoundEngine::playShowSuccess();
            break;
        case FashionShowGrade::Sound::Failure:
            SoundEngine::playShowFailure();
            break;
        case FashionShowGrade::Sound::None:
            break;
    }
}

int FashionShowComments::applyAward() {
    int questSteps = 0;
    // Without a game state nothing is paid and 0 steps are returned, but the cash register sound
    // still plays.
    if (auto state = GameState::get()) {
        state->payOwedShowAward(coinsWon_, xpWon_);
        questSteps = state->takeShowQuestStepsOwed();
    }
    SoundEngine::playCashReg();
    return questSteps;
}

void FashionShowComments::exit() {
    // The flag makes exit run once, so further taps on "OK" during the slide pay nothing more.
    if (exitInProgress_) return;
    exitInProgress_ = true;
    if (auto hud = HudLayer::existing()) hud->popUps().allowPopups();
    // The award is paid here, before the slide starts, rather than in the removal callback.
    const int questSteps = applyAward();
    if (auto layer = GameLayer::existing()) layer->deselectObject();
    SoundEngine::stopEffect(fashionEventMusicId_);
    SoundEngine::playMainBGMusic();
    // The callback holds only a weak pointer, so it does nothing if the layer is already gone by
    // the time the slide ends.
    std::weak_ptr<Node> weak = shared_from_this();
    runAction(
        Sequence::create({showart::slide(kLeaveTime, showart::below()), CallFunc::create([weak] {
                              if (auto stage = weak.lock()) {
                                  stage->unscheduleAllSelectors();
                                  stage->removeFromParent(true);
                                  dropUnusedArtSoon();
                              }
                          })}));
    // The step judging owed with the award, taken off the debt as the award was paid: the
    // next save holds both paid, and a save written before it both still owed.
    if (questSteps > 0) {
        // The quest update runs only when the game state reported owed steps, with their count as
        // the quantity.
        Quests::updateQuestProgressWithActionObjectAndQuantity(kFinishedShowAction, -1, questSteps);
    }
}

}  // namespace boutique
