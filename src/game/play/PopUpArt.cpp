/*
 * Builds the pieces pop-ups are drawn from, choosing between a resource and its "-hd" twin through
 * ScreenProfile and falling back to empty sprites or bare menu items when a file fails to load.
 * prizeFrame assembles the challenge frame and tags its gift menu and the gift with kPrizeGiftTag,
 * which is how prizeGiftRight later finds the gift on a frame that prizeFrame returned. The width
 * fitters shrink captions in place by scaling, counting any scale already set.
 */
#include "game/play/PopUpArt.h"

#include <algorithm>

#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/TextColors.h"
#include "game/play/HudLayer.h"

namespace boutique::art {

// "bg.png" becomes "bg-hd.png", "icon" becomes "icon-hd" and ".png" becomes "-hd.png".
std::string hdName(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return name + "-hd";
    return name.substr(0, dot) + "-hd" + name.substr(dot);
}

std::shared_ptr<Sprite> picture(const std::string& name) {
    auto sprite = Sprite::createWithFile(ScreenProfile::chooseResourceHdImage(name, hdName(name)));
    return sprite ? sprite : Sprite::create();
}

std::string font(const std::string& normal, const std::string& hd) {
    return ScreenProfile::chooseFontResourceHdImage(normal, hd);
}

std::shared_ptr<MenuItem> button(const std::string& normal, const std::string& selected,
                                 MenuItem::Callback callback) {
    std::shared_ptr<MenuItem> item = ImageMenuItem::itemFromNormalImage(
        ScreenProfile::chooseResourceHdImage(normal, hdName(normal)),
        selected.empty() ? std::string()
                         : ScreenProfile::chooseResourceHdImage(selected, hdName(selected)),
        callback);
    // The first call leaves callback intact, so it can still be moved into a plain item that keeps
    // the tap working without an image.
    if (!item) item = MenuItem::create(std::move(callback));
    return item;
}

float k() {
    // With an enlarging factor of 2 and an image factor of 2, k is 1.
    return ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
}

float d() {
    return ScreenProfile::getDoubleOnIpadScaleFactor();
}

void fitWidth(Node& label, float room) {
    fitWidthsTogether({&label}, room);
}

// The room 100 with captions drawn 80 and 125 wide gives by = 0.8, so they become 64 and 100. Both
// axes scale, keeping proportions. An empty list, or one that fits, answers 1 and scales by 1.
float fitWidthsTogether(const std::vector<Node*>& captions, float room) {
    float by = 1;
    for (const Node* caption : captions) {
        const float wide = caption->getContentSize().width * caption->getScaleX();
        if (wide > room) by = std::min(by, room / wide);
    }
    for (Node* caption : captions) {
        caption->setScaleX(caption->getScaleX() * by);
        caption->setScaleY(caption->getScaleY() * by);
    }
    return by;
}

// The row (points of header_quest, from its foot) a header's title stands on: the middle of
// the ribbon's band, so a title's descenders keep off the stitches along the band's foot.
constexpr float kHeaderTitleRow = 31;

void headerTitle(Sprite& header, const std::string& text) {
    const float dk = k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    auto title = header.addLabelWithBMFontPositionWidthAlignmentZ(
        text, font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
        Point(170 * dk, kHeaderTitleRow * dk), 240 * e, MultilineBitmapFontLabel::kCenter, 10);
    if (!title) return;
    title->setColor(kInkText);
    // The label's scale is divided by 0.75 after creation. Nothing is tinted or scaled when no
    // label was made.
    title->setScale(title->getScale() / 0.75f);
}

// The picture both challenge pop-ups share: background, header with its title, gift and
// ribbon. Answers the background.
std::shared_ptr<Sprite> prizeFrame(Node& popUpNode, const std::string& title, float titleX,
                                   MenuItem::Callback onGift) {
    const float dk = k(), dd = d();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float imf = ScreenProfile::getImageScaleFactor();
    auto background = picture("general_pop_up_bg.png");
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(popUpNode.getPosition());
    // The background sits at the pop-up node's own position, and the header is anchored at its
    // bottom centre on the background.
    background->setScale(imf);
    popUpNode.addChild(background);
    auto header = picture("header_quest.png");
    header->setAnchorPoint(Point(0.5f, 0));
    header->setPosition(Point(240 * dk, 225 * dk));
    header->setScale(imf * 0.7f);
    background->addChild(header);
    auto label = header->addLabelWithBMFontPositionWidthAlignmentZ(
        title, font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
        Point(titleX * dk, kHeaderTitleRow * dk), 240 * e, 0, 10);
    if (label) {
        label->setColor(kInkText);
        label->setScale(label->getScale() / 0.75f);
    }
    // The wrapped gift and its ribbon look like something to tap, and are.
    auto gift = button("gift_hot_offer_icon.png", "gift_hot_offer_icon.png", onGift);
    gift->setAnchorPoint(Point(0.5f, 0.5f));
    gift->setPosition(Point(150 * dd, 155 * dd));
    // The gift got a copy of onGift, so the callback is moved into the ribbon only afterwards.
    // Both buttons then run the same callback.
    auto ribbon = button("free_gift_lenta.png", "free_gift_lenta.png", std::move(onGift));
    ribbon->setAnchorPoint(Point(1, 0));
    ribbon->setPosition(Point(420 * dd, 42 * dd));
    gift->setTag(kPrizeGiftTag);
    auto menu = Menu::menuWithItems({gift, ribbon});
    menu->setPosition(Point(0, 0));
    // The menu and the gift carry the same tag, and the ribbon carries none, so prizeGiftRight's
    // two tag lookups reach the gift alone.
    background->addChild(menu, 0, kPrizeGiftTag);
    return background;
}

float prizeGiftRight(const Node& frame) {
    const auto menu = frame.getChildByTag(kPrizeGiftTag);
    const auto gift = menu ? menu->getChildByTag(kPrizeGiftTag) : nullptr;
    if (!gift) return 0;
    // The gift button's right edge taken through the menu that holds it to the frame's space.
    const Size size = gift->getContentSize();
    // The gift's right-middle point goes to world space and then into the frame's space, and only
    // its x is answered.
    return frame.convertToNodeSpace(gift->convertToWorldSpace(Point(size.width, size.height / 2)))
        .x;
}

void noticeOver(Node& popUp, const std::string& title, const std::string& message) {
    auto box = NotificationMenu::menuWithTitleMessageAndOptions(title, message, 1);
    box->setPosition(Point(0, 0));
    box->setAnchorPoint(Point(0, 0));
    box->appear();
    // At z 100 the box is drawn over the pop-up's own children, such as PrizeMenu's buttons at z
    // 30.
    popUp.addChild(box, 100);
}

void openStorageTab() {
    // Nothing opens when HudLayer::get() gives no HUD.
    if (auto hud = HudLayer::get()) hud->openFunctionalTab(16);
}

}  // namespace boutique::art
