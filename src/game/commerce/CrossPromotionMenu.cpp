/*
 * Builds two pop-ups. CrossPromotionMenu asks the shared CrossPromotionManager for an active
 * promotion and lays out its picture, reward row, text and three buttons only when there is one;
 * Get opens the game's link and records the promotion in the loaded game state, Skip closes and
 * completes it without reward, and a background notification, observed between onEnter and onExit,
 * closes it too. CrossPromotionRewardPopup takes the amount and type before building, shows them
 * as a message and an icon, and its Collect closes both itself and the pop-up it sits in.
 */
#include "game/commerce/CrossPromotionMenu.h"

#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/StringFormat.h"
#include "game/data/GameState.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"

namespace boutique {

namespace {

// Where the reward's row ("Reward:", its icon, its amount) begins on the footer ribbon: far
// enough left that an amount of five figures ends before "Get it" begins.
constexpr float kRewardRowX = 105;

// An image and its HD twin, by the promotion's own naming.
std::shared_ptr<Sprite> promotionPicture(const std::string& name) {
    // The name is tried as given or as its hdify twin; a picture that fails to load gives an empty
    // sprite, so the layout code never meets null.
    auto sprite = Sprite::createWithFile(
        ScreenProfile::chooseResourceHdImage(name, CrossPromotionMenu::hdify(name)));
    return sprite ? sprite : Sprite::create();
}

// The caption is centred on the button's unscaled content size, 3*d above its middle, and is a
// child at z 10, so it moves and scales with the button.
std::shared_ptr<MenuItem> captionButton(const std::string& caption, MenuItem::Callback callback) {
    const float d = art::d();
    auto button = art::button("button1.png", "button1_selected.png", std::move(callback));
    button->setAnchorPoint(Point(0.5f, 0.5f));
    button->setScale(0.83f);
    const Size size = button->getContentSize();
    auto label = TextLabel::labelWithString(caption, "BreeSerif-Regular", 14 * d);
    // Ink on the pale pink face; white would melt into it.
    label->setColor(kInkText);
    label->setAnchorPoint(Point(0.5f, 0.5f));
    label->setPosition(Point(size.width / 2, size.height / 2 + 3 * d));
    button->addChild(label, 10);
    return button;
}

}  // namespace

// Worked: "bg.png" has its first dot at 2 and no second, giving "bg" + "-hd." + "png" =
// "bg-hd.png". "a.b.c" has dots at 1 and 3, so the tail is substr(2, 1) = "b" and the result is
// "a-hd.b", dropping "c". "icon" gives "icon-hd".
std::string CrossPromotionMenu::hdify(const std::string& name) {
    const auto first = name.find('.');
    if (first == std::string::npos) return name + "-hd";
    const auto second = name.find('.', first + 1);
    return name.substr(0, first) + "-hd." +
           name.substr(first + 1,
                       second == std::string::npos ? std::string::npos : second - first - 1);
}

// An unknown game gives an empty link, which getClicked treats as nothing to open.
std::string CrossPromotionMenu::getLinkForGame(int game) {
    switch (game) {
        case kGlamourLane:
            return "https://track.boutique-game.example/glamour-lane?source=boutique";
        case kBistroBay:
            return "https://track.boutique-game.example/bistro-bay?source=boutique";
        case kCinemaDreams:
            return "https://track.boutique-game.example/cinema-dreams?source=boutique";
        default:
            return "";
    }
}

// An unknown game gives an empty name.
std::string CrossPromotionMenu::getNameForGame(int game) {
    switch (game) {
        case kGlamourLane:
            return "Glamour Lane";
        case kBistroBay:
            return "Bistro Bay";
        case kCinemaDreams:
            return "Cinema Dreams";
        default:
            return "";
    }
}

// Any type other than gems or coins gives null, and every caller here checks for it before placing
// the icon.
std::shared_ptr<Sprite> CrossPromotionMenu::getRewardOfType(int rewardType) {
    if (rewardType == kRewardGems) return art::picture("diamond.png");
    if (rewardType == kRewardCoins) return art::picture("coin_quest.png");
    return nullptr;
}

// Touch is enabled and a menu is returned even when loadMenu finds no promotion and builds
// nothing.
std::shared_ptr<CrossPromotionMenu> CrossPromotionMenu::create() {
    auto menu = std::make_shared<CrossPromotionMenu>();
    menu->setIsTouchEnabled(true);
    menu->loadMenu();
    return menu;
}

void CrossPromotionMenu::loadMenu() {
    // The promotion is kept whether or not it is null; getClicked checks it again before use.
    crossPromotion_ = CrossPromotionManager::sharedInstance().checkForActiveCrossPromotion();
    if (crossPromotion_) loadImages();
}

void CrossPromotionMenu::loadImages() {
    const float k = art::k(), d = art::d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const bool tall = ScreenProfile::isIPhone5();
    // On tall screens the reward row, artwork and text box move 10 points left. Worked: the row
    // starts at (105 - 10) * k = 95 * k, the icon at 190 * k and the amount at 230 * k, against
    // 105, 200 and 240 elsewhere.
    const float shift = tall ? -10.0f : 0.0f;
    const auto& promotion = *crossPromotion_;

    // Most parts below are children of background_ and are placed in its space; the figure alone
    // goes on popUpNode_.
    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(popUpNode_->getPosition());
    background_->setScale(ScreenProfile::getImageScaleFactor());
    popUpNode_->addChild(background_);

    auto footer = art::picture("cp_popup_footer.png");
    footer->setAnchorPoint(Point(0.5f, 0));
    footer->setPosition(Point(225 * k, 9 * k));
    footer->setScale(0.4975f);
    background_->addChild(footer);

    const auto font =
        art::font("Cooper_Std_White_Regular_16.fnt", "Cooper_Std_White_Regular_32.fnt");
    // The label is coloured only when it is created.
    if (auto caption = background_->addLabelWithBMFontPositionWidthAlignmentZ(
            "Reward:", font, Point((kRewardRowX + shift) * k, 30 * k), 280 * e,
            MultilineBitmapFontLabel::kLeft, 10)) {
        caption->setColor(Color3B{247, 222, 235});
    }
    if (auto icon = getRewardOfType(promotion.rewardType)) {
        icon->setAnchorPoint(Point(0.5f, 0.5f));
        icon->setPosition(Point((kRewardRowX + 95 + shift) * k, 33 * k));
        background_->addChild(icon, 10);
    }
    // The amount is printed in full, e.g. 500 as "500", left-aligned at (240 + shift) * k, inside
    // a 200 * e width.
    if (auto amount = background_->addLabelWithBMFontPositionWidthAlignmentZ(
            std::to_string(promotion.rewardAmount), font,
            Point((kRewardRowX + 135 + shift) * k, 30 * k), 200 * e,
            MultilineBitmapFontLabel::kLeft, 10)) {
        amount->setColor(Color3B{251, 223, 235});
    }

    auto figure = promotionPicture(promotion.characterSpriteName);
    figure->setAnchorPoint(Point(0, 0));
    figure->setScale(0.5f);
    // This one figure is lifted 20 * k, plus 40 more on a pad; every other figure stands at y 0.
    if (promotion.characterSpriteName == "cook_mina.png") {
        figure->setPosition(
            Point((tall ? 35 : 15) * k, 20 * k + (ScreenProfile::isPad() ? 40 : 0)));
    } else {
        figure->setPosition(Point((tall ? 65 : 45) * k, 0));
    }
    // On popUpNode_ rather than background_, the figure is outside background_'s scale and sits
    // under the background's z 10 children.
    popUpNode_->addChild(figure, 5);

    auto artwork = promotionPicture(promotion.artworkSpriteName);
    artwork->setAnchorPoint(Point(0.5f, 0.5f));
    artwork->setPosition(Point((280 + shift) * k, 195 * k));
    artwork->setScale(0.5f);
    background_->addChild(artwork);

    auto textBox = art::picture("text_input_box.png");
    textBox->setAnchorPoint(Point(0.5f, 0.5f));
    textBox->setPosition(Point((280 + shift) * k, 82 * k));
    textBox->setScale(0.5f);
    background_->addChild(textBox, 1);
    const Size box = textBox->getContentSize();
    // The label's box is 5/6 of the text box and is centred, leaving 1/12 of the box on each side;
    // e.g. a box 300 wide gives 250 of text and 25 of margin per side.
    auto text = TextLabel::labelWithString(
        promotion.text, Size(box.width * 5 / 6, box.height * 5 / 6), TextLabel::HAlignment::Left,
        TextLabel::LineBreak::WordWrap, "BreeSerif-Regular", 17 * d);
    text->setColor(kInkText);
    text->setAnchorPoint(Point(0.5f, 0.5f));
    text->setPosition(Point(box.width / 2, box.height / 2));
    textBox->addChild(text);

    closeButton_ = art::button("x_button_round.png", "x_button_round_selected.png",
                               weakCall(&CrossPromotionMenu::exitMenu));
    closeButton_->setAnchorPoint(Point(0, 0));
    closeButton_->setPosition(Point(420 * k, 272 * k));
    getButton_ = captionButton("Get it", weakCall(&CrossPromotionMenu::getClicked));
    // Get and Skip are placed with d, the close button with k; Get and Skip stand 70 * d apart on
    // one line.
    getButton_->setPosition(Point(333 * d, 33 * d));
    skipButton_ = captionButton("Skip", weakCall(&CrossPromotionMenu::skipCrossPromotion));
    skipButton_->setPosition(Point(403 * d, 33 * d));
    // One menu at the background's origin holds all three buttons, so their positions are in
    // background_'s space, and z 10 keeps them above the footer and artwork.
    auto menu = Menu::menuWithItems({closeButton_, getButton_, skipButton_});
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(0, 0));
    background_->addChild(menu, 10);
}

void CrossPromotionMenu::getClicked() {
    // Without a promotion the button does nothing.
    if (!crossPromotion_) return;
    const std::string link = getLinkForGame(crossPromotion_->game);
    // The promotion counts as taken whether or not the link opens.
    if (!link.empty() && !StartMenu::openUrl(link)) log("Failed to open url:" + link);
    // The promotion's id is recorded only when a game state is loaded; the menu is not closed
    // here.
    if (auto state = GameState::loaded())
        state->crossPromotion.activeCrossPromotionID = crossPromotion_->objectId;
}

void CrossPromotionMenu::skipCrossPromotion() {
    // The pop-up closes first, then the manager completes the promotion with no reward.
    exitMenu();
    CrossPromotionManager::sharedInstance().completeActiveCrossPromotionWithoutReward();
}

void CrossPromotionMenu::applicationDidEnterBackground() {
    exitMenu();
}

void CrossPromotionMenu::onEnter() {
    PopUpLayer::onEnter();
    // The observer closure holds only a weak pointer, so it does not keep the menu alive; once the
    // menu is gone the notification does nothing.
    std::weak_ptr<CrossPromotionMenu> weak =
        std::static_pointer_cast<CrossPromotionMenu>(shared_from_this());
    NotificationCenter::defaultCenter().addObserver(
        shared_from_this(), "ApplicationDidEnterBackground", [weak](const auto&...) {
            if (auto self = weak.lock()) self->applicationDidEnterBackground();
        });
}

void CrossPromotionMenu::onExit() {
    // Removal uses the same object as the key given at registration and runs before the base
    // onExit, the reverse of onEnter's order.
    NotificationCenter::defaultCenter().removeObserver(
        std::weak_ptr<const void>(shared_from_this()), "ApplicationDidEnterBackground");
    PopUpLayer::onExit();
}

// --- The reward ----------------------------------------------------------------------------

std::shared_ptr<CrossPromotionRewardPopup> CrossPromotionRewardPopup::initWithRewardAmountAndType(
    int amount, int type) {
    auto popUp = std::make_shared<CrossPromotionRewardPopup>();
    popUp->setIsTouchEnabled(true);
    // Amount and type are set before loadMenu, which reads them through message() and
    // getRewardOfType.
    popUp->rewardAmount_ = amount;
    popUp->rewardType_ = type;
    popUp->loadMenu();
    return popUp;
}

// Any other type gives an empty word, so the message ends in the amount and a space, e.g.
// "rewarded with 50 ".
std::string CrossPromotionRewardPopup::rewardStringForType(int type) {
    if (type == kRewardGems) return "gems";
    if (type == kRewardCoins) return "coins";
    return "";
}

std::string CrossPromotionRewardPopup::message() const {
    // Worked: 50 gems gives "... rewarded with 50 gems".
    return stringWithFormat("Thanks for completing the quest! You've been \n rewarded with %d %s",
                            rewardAmount_, rewardStringForType(rewardType_).c_str());
}

void CrossPromotionRewardPopup::loadMenu() {
    const float k = art::k(), d = art::d();
    auto background = art::picture("bg_big.png");
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(popUpNode_->getPosition());
    // This panel is 0.65 of the promotion pop-up's background scale.
    background->setScale(0.65f * ScreenProfile::getImageScaleFactor());
    popUpNode_->addChild(background, 10);

    collectButton_ =
        art::button("button_blue.png", "", weakCall(&CrossPromotionRewardPopup::exitMenu));
    collectButton_->setAnchorPoint(Point(0.5f, 0.5f));
    collectButton_->setPosition(Point(227 * k, 45 * k));
    collectButton_->setTutorialEnabled(true);
    auto caption = TextLabel::labelWithString("Collect", "BreeSerif-Regular", 13 * d);
    // Ink on the pale blue face, as on the promotion's own buttons.
    caption->setColor(kInkText);
    caption->setAnchorPoint(Point(0.5f, 0.5f));
    caption->setPosition(Point(55 * d, 21 * d));
    collectButton_->addChild(caption);
    auto menu = Menu::menuWithItems({collectButton_});
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(Point(0, 0));
    background->addChild(menu, 10);

    // In white on the plum panel, across its middle: the dark face of the font melts into it.
    const Size panel = background->getContentSize();
    // The message is centred across 80% of the panel's width, e.g. 320 of 400, at height 120 * d.
    background->addLabelWithBMFontPositionWidthAlignmentZ(
        message(),
        art::font("Myriad_Pro_White_Semibold_15.fnt", "Myriad_Pro_White_Semibold_30.fnt"),
        Point(panel.width / 2, 120 * d), 0.8f * panel.width, MultilineBitmapFontLabel::kCenter, 10);

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0.5f));
    header->setPosition(Point(230 * d, 260 * d));
    background->addChild(header, 2);
    auto title = TextLabel::labelWithString("Congratulations!", Size(200 * d, 30 * d),
                                            TextLabel::HAlignment::Center,
                                            TextLabel::LineBreak::WordWrap, "Lobster_1", 19 * d);
    title->setAnchorPoint(Point(0.5f, 0.5f));
    title->setPosition(Point(170 * d, 25 * d));
    title->setColor(Color3B{0, 0, 0});
    header->addChild(title, 10);

    if (auto icon = CrossPromotionMenu::getRewardOfType(rewardType_)) {
        icon->setAnchorPoint(Point(0.5f, 0.5f));
        const Size win = Director::get().getWinSize();
        // The icon goes on popUpNode_ at the window's centre, 20 * d higher; a type with no icon
        // adds nothing.
        icon->setPosition(Point(win.width / 2, win.height / 2 + 20 * d));
        popUpNode_->addChild(icon, 10);
    }
}

void CrossPromotionRewardPopup::exitMenu() {
    SoundEngine::playCashReg();
    // The parent is read before the base exitMenu runs; when it is a PopUpLayer it is closed right
    // after this one, so Collect closes both.
    auto parent = dynamic_cast<PopUpLayer*>(getParent());
    PopUpLayer::exitMenu();
    if (parent) parent->exitMenu();
}

}  // namespace boutique
