/*
 * Builds and runs the achievement pop-up. initWithTitle makes the layer, stores the title, then
 * lays out the art, buttons and labels on a background inside the pop-up node. The close, Facebook
 * and star buttons share one menu and call back into the layer through MenuItem::bind. While on
 * the stage the layer listens for Facebook outcomes: a finished post is counted and closes the
 * pop-up. exitMenu drops every notification observer registered for this object before the base
 * class closes it.
 */
#include "game/menus/AchievmentsMenu.h"

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/NotificationCenter.h"
#include "foundation/StringFormat.h"
#include "game/menus/FacebookFeed.h"
#include "game/play/PopUpArt.h"

namespace boutique {

std::shared_ptr<AchievmentsMenu> AchievmentsMenu::initWithTitle(const std::string& title) {
    // make_shared comes first because loadMenu calls shared_from_this for the button callbacks,
    // and that needs the layer already owned by a shared_ptr.
    auto menu = std::make_shared<AchievmentsMenu>();
    menu->setIsTouchEnabled(true);
    // The title is set before loadMenu, which draws it on the picture.
    menu->achTitle_ = title;
    menu->loadMenu();
    return menu;
}

void AchievmentsMenu::loadMenu() {
    // k places the art in picture points, e widens the labels' wrap widths, and imf scales the
    // pictures.
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float imf = ScreenProfile::getImageScaleFactor();

    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(popUpNode_->getPosition());
    background_->setScale(imf);
    popUpNode_->addChild(background_);

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0.5f));
    // The header and footer are children of the background, so their positions are in its points
    // and they scale with it.
    header->setPosition(Point(225 * k, 260 * k));
    header->setScale(imf);
    background_->addChild(header, 1);
    art::headerTitle(*header, "Congratulations");

    auto footer = art::picture("quest_footer.png");
    footer->setAnchorPoint(Point(0.5f, 0));
    footer->setPosition(Point(224 * k, 9 * k));
    background_->addChild(footer, 1);

    auto self = std::static_pointer_cast<AchievmentsMenu>(shared_from_this());
    closeButton_ = art::button("x_button_round.png", "x_button_round_selected.png",
                               MenuItem::bind(self, &AchievmentsMenu::exitMenu));
    closeButton_->setAnchorPoint(Point(0.5f, 0.5f));
    closeButton_->setPosition(Point(441 * k, 292 * k));
    closeButton_->setTutorialEnabled(true);
    facebookButton_ =
        FacebookFeed::button(MenuItem::bind(self, &AchievmentsMenu::publishOnFacebook));
    facebookButton_->setAnchorPoint(Point(0.5f, 0.5f));
    facebookButton_->setPosition(Point(230 * k, 32 * k));
    // The pink star stands for the list of every achievement, which is Game Center's.
    starButton_ = art::button("achievement_pink_small.png", "achievement_pink_small.png",
                              MenuItem::bind(self, &AchievmentsMenu::showAchievementList));
    starButton_->setAnchorPoint(Point(0.5f, 0.5f));
    starButton_->setPosition(Point(380 * k, 75 * k));
    auto menu = Menu::menuWithItems({closeButton_, facebookButton_, starButton_});
    menu->setPosition(Point(0, 0));
    // At z 20 the buttons stay above the header, footer and picture, which sit at z 1 and 2.
    background_->addChild(menu, 20);

    auto picture = art::picture("quest-zena.png");
    picture->setPosition(Point(225 * k, 145 * k));
    background_->addChild(picture, 2);
    const std::string small =
        art::font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt");
    const std::string large =
        art::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt");
    picture->addLabelWithBMFontPositionWidthAlignmentZ(
        "Congratulations! You earned an achievement!", small, Point(190 * k, 160 * k), 210 * e,
        MultilineBitmapFontLabel::kLeft, 10);
    picture->addLabelWithBMFontPositionWidthAlignmentZ(
        achTitle_, large, Point(280 * k, 130 * k), 210 * e, MultilineBitmapFontLabel::kCenter, 10);
}

void AchievmentsMenu::showAchievementList() {
    // No computer the game runs on has Game Center's list to show: the pop-up says so and
    // stays.
    art::noticeOver(*this, "Game Center", "Game Center is not available on this computer.");
}

void AchievmentsMenu::onEnter() {
    PopUpLayer::onEnter();
    // Shown again after stepping aside: listen once, not twice. A closed session or a refused
    // permission leaves the pop-up as it is.
    FacebookFeed::listen(*this, &AchievmentsMenu::showFacebookProblem,
                         &AchievmentsMenu::publishOnFacebook, nullptr,
                         &AchievmentsMenu::finishedPublish);
}

void AchievmentsMenu::publishOnFacebook() {
    // An Offline outcome closes the pop-up at once. Any other outcome leaves it open for the
    // listeners set in onEnter to answer.
    const auto outcome = FacebookFeed::publish(
        stringWithFormat("I have completed achievement %s", achTitle_.c_str()), *this);
    if (outcome == FacebookFeed::Outcome::Offline) exitMenu();
}

void AchievmentsMenu::showFacebookProblem() {
    FacebookFeed::showProblem(*this);
}

void AchievmentsMenu::finishedPublish() {
    FacebookFeed::countPublished();
    exitMenu();
}

void AchievmentsMenu::exitMenu() {
    // Removing by this object's pointer drops every observer it registered, so Facebook
    // notifications stop reaching it before the pop-up closes.
    NotificationCenter::defaultCenter().removeObserver(
        std::weak_ptr<const void>(shared_from_this()));
    PopUpLayer::exitMenu();
}

}  // namespace boutique
