/*
 * Runs the intro screen of a show. The factory stores the theme and a weak catwalk and lays out
 * the scene, with the plate placed before the heading because onPlate reads plate_. onEnter
 * animates the theme's title once, and the end of that animation reveals BEGIN. BEGIN and the
 * close button both go through beginExit, so only the first press acts. BEGIN swaps the intro for
 * the dressing stage at once. Close slides the intro out through leave.
 */
#include "game/shows/FashionShowIntro.h"

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "foundation/Log.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/play/HudLayer.h"
#include "game/shows/Catwalk.h"
#include "game/shows/FashionShowArt.h"
#include "game/shows/FashionShowSelectMenu.h"

namespace boutique {

namespace {
constexpr Color3B kTitleColor{255, 255, 255};
constexpr int kTitleZ = 9;
// Where the words stand on the plate, in shares of its drawn height above its middle: the
// heading under its top border, the theme's title a little below the middle.
constexpr float kHeadingTop = 0.45f;
constexpr float kTitleMiddle = -0.09f;
}  // namespace

Point FashionShowIntro::onPlate(float share) const {
    // By the plate's own drawn size: the screen's height grows by more than the picture on
    // the pad (2.4 against 2.13), and words placed by the screen's factor stood across the
    // plate's top border there.
    const Point middle = plate_->getPosition();
    // For example, a plate drawn at scale 2 from a 100-pixel picture, with its middle at y 400,
    // gives y 490 for kHeadingTop and y 382 for kTitleMiddle.
    return Point(middle.x, middle.y + share * plate_->height() * plate_->getScaleY());
}

std::shared_ptr<FashionShowIntro> FashionShowIntro::initWithThemeObject(
    std::shared_ptr<FashionShowThemeObject> theme, const std::shared_ptr<Catwalk>& catwalk) {
    auto intro = std::make_shared<FashionShowIntro>();
    intro->setIsTouchEnabled(true);
    intro->themeObject_ = std::move(theme);
    intro->catwalk_ = catwalk;
    intro->setAppearance();
    return intro;
}

void FashionShowIntro::setAppearance() {
    using namespace showart;
    const float H = ScreenProfile::getHorizontalScaleFactor();
    const float V = ScreenProfile::getVerticalScaleFactor();
    const float I = ScreenProfile::getImageScaleFactor();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const Size size = win();
    std::shared_ptr<Sprite> background;
    // On the tall phone screen, the pieces shift 44 points right over a translucent white layer at
    // z -5. A blank sprite stands in if the background file fails to load.
    if (ScreenProfile::isIPhone5()) {
        offset_ = 44;
        addChild(LayerColor::create(Color4B{255, 255, 255, 220}, size.width, size.height), -5);
        background = Sprite::createWithFile("revija_prvi-screen_background-iphone5.png");
        if (!background) background = Sprite::create();
    } else {
        background = picture("revija_prvi-screen_background.png");
    }
    background->setAnchorPoint(Point(0, 0));
    background->setPosition(Point(0, 0));
    background->setScaleX(ScreenProfile::getImageHorizontalScaleFactor());
    background->setScaleY(ScreenProfile::getImageVerticalScaleFactor());
    addChild(background);

    // "Your theme is:" and the theme's title read in white on a dark plate between the
    // spotlights; the beams and the curtains under them are too light and too busy for text.
    auto plate = picture("revija_theme_plate.png");
    plate->setAnchorPoint(Point(0.5f, 0.5f));
    plate->setPosition(Point((offset_ + 240) * H, 205 * V));
    plate->setScale(I);
    addChild(plate, 1);
    plate_ = plate;
    const std::string labelFont =
        font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt");
    if (auto label = BitmapFontLabel::labelWithStringFntFile("Your theme is:", labelFont)) {
        label->setAnchorPoint(Point(0.5f, 1));
        // Anchored at its top, the heading hangs down from 45% of the plate's drawn height above
        // its middle.
        label->setPosition(onPlate(kHeadingTop));
        label->setColor(kTitleColor);
        addChild(label, 2);
    }
    auto left = picture("revija_lijevo-svjetlo.png");
    left->setAnchorPoint(Point(0, 1));
    left->setPosition(Point((offset_ + 52) * H, 282 * V));
    left->setScale(I);
    // The spotlights at z 10 draw over the plate, the heading and the title (z 9). The menu at z
    // 11 sits above them all.
    addChild(left, 10);
    auto right = picture("revija_desno-svjetlo.png");
    right->setAnchorPoint(Point(1, 1));
    right->setPosition(Point((offset_ + 428) * H, 282 * V));
    right->setScale(I);
    addChild(right, 10);

    beginButton_ = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage("revija_begin_button.png",
                                             "revija_begin_button-hd.png"),
        ScreenProfile::chooseResourceHdImage("revija_begin_button.png",
                                             "revija_begin_button-hd.png"),
        weakCall(&FashionShowIntro::goToFashionShowSelectMenu));
    beginButton_->setPosition(Point((offset_ + 240) * H, 128 * V));
    beginButton_->setScale(I);
    // BEGIN stays hidden until showButton runs at the end of the title animation.
    beginButton_->setVisible(false);
    if (auto caption = BitmapFontLabel::labelWithStringFntFile("BEGIN", labelFont)) {
        caption->setAnchorPoint(Point(0.5f, 0.5f));
        caption->setPosition(Point(51 * E / I, 11 * E / I));
        beginButton_->addChild(caption, 1);
    }
    auto close = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage("x_button_red.png", "x_button_red-hd.png"), {},
        weakCall(&FashionShowIntro::exitMenu));
    close->setAnchorPoint(Point(0, 0));
    close->setPosition(Point(size.width - 33 * H, 289 * V));
    close->setScale(I);
    auto menu = Menu::menuWithItems({beginButton_, close});
    menu->setPosition(Point(0, 0));
    addChild(menu, 11);
}

void FashionShowIntro::onEnter() {
    MenuLayer::onEnter();
    // The flag keeps the title from being added and animated a second time if the layer enters
    // again.
    if (!themeShown_) {
        themeShown_ = true;
        showTheme();
    }
}

void FashionShowIntro::showTheme() {
    const float E = ScreenProfile::getEnlargingScaleFactor();
    auto done =
        CallFunc::create([weak = std::weak_ptr<FashionShowIntro>(
                              std::static_pointer_cast<FashionShowIntro>(shared_from_this()))] {
            if (auto intro = weak.lock()) intro->showButton();
        });
    titleLabel_ = MultilineBitmapFontLabel::labelWithStringFntFileWidthAlignment(
        themeObject_ ? themeObject_->title() : std::string(),
        showart::font("Cooper Std_black_pink_36.fnt", "Cooper Std_black_pink_72.fnt"), 240 * E,
        MultilineBitmapFontLabel::kCenter);
    // When the label cannot be made, BEGIN still appears after 2 * kTitleTime, the length the
    // title animation would have taken.
    if (!titleLabel_) {
        runAction(Sequence::create({DelayTime::create(2 * kTitleTime), done}));
        return;
    }
    titleLabel_->setAnchorPoint(Point(0.5f, 0.5f));
    titleLabel_->setPosition(onPlate(kTitleMiddle));
    titleLabel_->setColor(kTitleColor);
    titleLabel_->setOpacity(0);
    addChild(titleLabel_, kTitleZ);
    const float height = titleLabel_->height();
    // A title taller than 48 * E is shrunk to fit. For example, with E = 2 and a height of 128, s
    // = 96 / 128 = 0.75. It then grows to 0.85 and settles back to 0.75.
    const float s = height > 48 * E ? 48 * E / height : 1.0f;
    titleLabel_->setScale(s);
    titleLabel_->runAction(FadeIn::create(kTitleTime));
    // The fade and the pulse run together on the label. BEGIN appears when the pulse ends, after 2
    // * kTitleTime.
    titleLabel_->runAction(Sequence::create(
        {ScaleTo::create(kTitleTime, s + 0.1f), ScaleTo::create(kTitleTime, s), done}));
}

void FashionShowIntro::showButton() {
    if (beginButton_) beginButton_->setVisible(true);
}

bool FashionShowIntro::beginExit() {
    if (exitInProgress_) return false;
    exitInProgress_ = true;
    return true;
}

void FashionShowIntro::goToFashionShowSelectMenu() {
    if (!beginExit()) return;
    auto catwalk = catwalk_.lock();
    // Only a catwalk that exists but has no show due stops BEGIN. A catwalk that is gone still
    // lets the show open, uncounted.
    if (catwalk && !catwalk->isFashionShowAvailable()) {
        // The catwalk's show was held since this intro opened: nothing is due to begin.
        log("FashionShowIntro: the catwalk has no show due; BEGIN opens none");
        leave();
        return;
    }
    auto hud = HudLayer::existing();
    // Pop-ups are held back before the show opens. Without a HUD, the dressing stage is never
    // attached, but the intro is still removed.
    if (hud) hud->popUps().blockPopups();
    if (catwalk) {
        catwalk->fashionShowVisited();
    } else {
        log("FashionShowIntro: the show's catwalk is gone; the show is not counted on it");
    }
    SoundEngine::preloadFashionShowMusic();
    auto stage = FashionShowSelectMenu::initWithThemeObject(themeObject_, catwalk);
    // The small vertexZ raise puts the dressing stage in front of its neighbours.
    stage->setVertexZ(stage->getVertexZ() + 0.01f);
    stage->setAnchorPoint(Point(0, 0));
    if (hud) hud->addChild(stage, showart::kStageZ, showart::kSelectMenuTag);
    // Unlike leave, BEGIN removes the intro at once without sliding, so the dressing stage
    // replaces it directly.
    unscheduleAllSelectors();
    removeFromParent(true);
}

void FashionShowIntro::exitMenu() {
    if (!beginExit()) return;
    leave();
}

void FashionShowIntro::leave() {
    // An intro on its way out is no longer the one open: the HUD may open the next.
    setTag(kInvalidTag);
    // The removal step holds the intro weakly, so an intro freed during the slide is not touched.
    std::weak_ptr<Node> weak = shared_from_this();
    runAction(
        Sequence::create({showart::slide(kLeaveTime, showart::below()), CallFunc::create([weak] {
                              if (auto intro = weak.lock()) {
                                  intro->unscheduleAllSelectors();
                                  intro->removeFromParent(true);
                              }
                          })}));
}

}  // namespace boutique
