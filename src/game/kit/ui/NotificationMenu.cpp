#include "game/kit/ui/NotificationMenu.h"

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/ui/TextButton.h"
#include "game/kit/ui/TextColors.h"

namespace boutique {

namespace {

// The title is drawn in the deep ink of the other ribbons' titles: a lighter plum does not
// read on the pink ribbon at the title's size.
constexpr Color3B kTitleColor = kInkText;
constexpr Color3B kMessageColor{244, 240, 237};
constexpr int kTextZ = 10;

std::shared_ptr<Sprite> picture(const std::string& normal, const std::string& pad) {
    auto sprite = Sprite::createWithFile(ScreenProfile::chooseResourceHdImage(normal, pad));
    return sprite ? sprite : Sprite::create();
}

}  // namespace

NotificationMenu::NotificationMenu(Text title, Text message, int buttonOption, bool coins,
                                   Callback yes, Callback no)
    : title_(std::move(title)),
      message_(std::move(message)),
      buttonOption_(buttonOption),
      coins_(coins),
      yes_(std::move(yes)),
      no_(std::move(no)) {
    setIsTouchEnabled(true);
}

std::shared_ptr<NotificationMenu> NotificationMenu::build(Text title, Text message, int option,
                                                          bool coins, Callback yes, Callback no) {
    auto box = std::make_shared<NotificationMenu>(std::move(title), std::move(message), option,
                                                  coins, std::move(yes), std::move(no));
    box->setAppearance();
    return box;
}

std::shared_ptr<NotificationMenu> NotificationMenu::create() {
    return build(std::nullopt, std::nullopt, 0, false, {}, {});
}

std::shared_ptr<NotificationMenu> NotificationMenu::menuWithTitleAndMessage(Text title,
                                                                            Text message) {
    return build(std::move(title), std::move(message), kOk, false, {}, {});
}

std::shared_ptr<NotificationMenu> NotificationMenu::menuWithTitleAndMessageAndCoins(Text title,
                                                                                    Text message,
                                                                                    bool coins) {
    return build(std::move(title), std::move(message), kOk, coins, {}, {});
}

std::shared_ptr<NotificationMenu> NotificationMenu::menuWithTitleMessageAndOptions(Text title,
                                                                                   Text message,
                                                                                   int options) {
    return build(std::move(title), std::move(message), options, false, {}, {});
}

std::shared_ptr<NotificationMenu> NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
    Text title, Text message, Callback yes, int options) {
    return build(std::move(title), std::move(message), options, false, std::move(yes), {});
}

std::shared_ptr<NotificationMenu>
NotificationMenu::menuWithTitleMessageTargetYesSelectorYesTargetNoSelectorNo(Text title,
                                                                             Text message,
                                                                             Callback yes,
                                                                             Callback no) {
    return build(std::move(title), std::move(message), kYesNo, false, std::move(yes),
                 std::move(no));
}

void NotificationMenu::setAppearance() {
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const float r = e / i;

    background_ = picture("general_pop_up_bg.png", "general_pop_up_bg-hd.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(popUpNode_->getPosition());
    background_->setScale(i);
    popUpNode_->addChild(background_);

    header_ = picture("header_quest.png", "header_quest-hd.png");
    header_->setAnchorPoint(Point(0.5f, 0));
    header_->setPosition(Point(240 * r, 215 * r));
    header_->setScale(0.75f);
    background_->addChild(header_);

    // The box's art is laid out in the phone's points, r to a point of the pictures (the
    // pad's pictures are drawn at twice the phone's). The words go straight into the pictures'
    // space: a sprite's own label helper would divide their places by the image scale again,
    // which on the pad set them left of the middle and, in the ribbon, low.
    if (title_) {
        std::string font = ScreenProfile::chooseFontResourceHdImage(
            "Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt");
        // In the middle of the ribbon's band, its upper 42 of 56 points.
        titleLabel_ =
            MultilineBitmapFontLabel::addToNode(*header_, *title_, font, Point(170 * r, 35 * r),
                                                240 * r, MultilineBitmapFontLabel::kCenter, kTextZ);
        if (titleLabel_) {
            titleLabel_->setColor(kTitleColor);
            // The ribbon is drawn at 0.75; the title keeps its own size.
            titleLabel_->setScale(titleLabel_->getScale() / 0.75f);
        }
    }

    buttonMenu_ = Menu::create();
    buttonMenu_->setAnchorPoint(Point(0, 0));
    buttonMenu_->setPosition(Point(0, 0));
    background_->addChild(buttonMenu_);

    auto firstOperation =
        yes_ ? &NotificationMenu::exitWithYesSelector : &NotificationMenu::exitMenu;
    auto secondOperation =
        no_ ? &NotificationMenu::exitWithNoSelector : &NotificationMenu::exitMenu;
    if (buttonOption_ == kOk) {
        firstButton_ = TextButton::buttonWithStringTargetSelector("ok", weakCall(firstOperation));
        firstButton_->setAnchorPoint(Point(0.5f, 0.5f));
        firstButton_->setPosition(Point(240 * r, 80 * r));
        buttonMenu_->addChild(firstButton_);
    } else {
        bool yesNo = buttonOption_ == kYesNo;
        firstButton_ = TextButton::buttonWithStringTargetSelector(yesNo ? "Yes" : "ok",
                                                                  weakCall(firstOperation));
        firstButton_->setAnchorPoint(Point(0, 0.5f));
        firstButton_->setPosition(Point(155 * r, 80 * r));
        buttonMenu_->addChild(firstButton_);
        secondButton_ = TextButton::buttonWithStringTargetSelector(yesNo ? "No" : "cancel",
                                                                   weakCall(secondOperation));
        secondButton_->setAnchorPoint(Point(1, 0.5f));
        secondButton_->setPosition(Point(325 * r, 80 * r));
        buttonMenu_->addChild(secondButton_);
    }
    if (GameServices::get().progression().isInTutorial()) {
        for (const auto& button : {firstButton_, secondButton_}) {
            if (button) button->setTutorialEnabled(true);
        }
    }

    if (coins_) {
        coinPicture_ = picture("welcome_back_coins.png", "welcome_back_coins-hd.png");
        coinPicture_->setAnchorPoint(Point(0, 0));
        coinPicture_->setPosition(Point(90 * r, 90 * r));
        background_->addChild(coinPicture_);
    }

    if (message_) {
        std::string font = ScreenProfile::chooseFontResourceHdImage(
            "Myriad_Pro_White_Regular_11.fnt", "Myriad_Pro_White_Regular_22.fnt");
        // In the middle of the panel (its art spans 70 to 410), or of the room right of the
        // coins (from 190).
        Point position = coins_ ? Point(300 * r, 155 * r) : Point(240 * r, 175 * r);
        float width = (coins_ ? 190 : 280) * r;
        messageLabel_ =
            MultilineBitmapFontLabel::addToNode(*background_, *message_, font, position, width,
                                                MultilineBitmapFontLabel::kCenter, kTextZ);
        if (messageLabel_) messageLabel_->setColor(kMessageColor);
    }
}

void NotificationMenu::exitMenu() {
    removeMenu();
}

void NotificationMenu::exitWithYesSelector() {
    // Taken before the removal, which may drop the last owner of the box.
    auto keep = shared_from_this();
    Callback callback = yes_;
    exitMenu();
    callback();
}

void NotificationMenu::exitWithNoSelector() {
    auto keep = shared_from_this();
    Callback callback = no_;
    exitMenu();
    callback();
}

}  // namespace boutique
