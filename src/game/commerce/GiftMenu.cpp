#include "game/commerce/GiftMenu.h"

#include <algorithm>
#include <filesystem>

#include "engine/Actions.h"
#include "engine/Animate.h"
#include "engine/FileUtils.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/play/GameLayer.h"
#include "game/play/PopUpArt.h"

namespace boutique {

namespace {
// Text on the light plates and the rose ribbon.
constexpr Color3B kInk{74, 42, 60};
}  // namespace

std::shared_ptr<GiftMenu> GiftMenu::initWithGiftIdIsMystery(int giftId, bool isMystery,
                                                            const std::shared_ptr<Node>& package) {
    auto item = GameProfile::get().getItemWithId(giftId);
    auto state = GameState::loaded();
    if (!item || !state) {
        // Nothing can be given: the package stays on the floor for a later try.
        log("GiftMenu: no item " + std::to_string(giftId) + " to give; the gift stays");
        return nullptr;
    }
    auto menu = std::make_shared<GiftMenu>();
    menu->setIsTouchEnabled(true);
    menu->giftId_ = giftId;
    menu->isMystery_ = isMystery;
    state->addToStorage(giftId);
    // The item is in storage: only now does the package go.
    if (auto layer = GameLayer::existing()) layer->removeOpenedGift(package);
    menu->setAppearance();
    menu->openGiftAnimation();
    return menu;
}

std::string GiftMenu::collectionKey(int giftSize) {
    switch (giftSize) {
        case 0:
            return "smallGifts";
        case 1:
            return "mediumGifts";
        case 2:
            return "largeGifts";
        default:
            return stringWithFormat("giftCollection%d", giftSize);
    }
}

int GiftMenu::updateCollectedItems(int giftId, int giftSize) {
    auto& defaults = UserDefaults::standard();
    const std::string key = collectionKey(giftSize);
    Value collected = defaults.objectForKey(key);
    if (!collected.isArray()) collected = Value(Array{});
    const Array& ids = collected.asArray();
    const bool held =
        std::any_of(ids.begin(), ids.end(), [&](const Value& id) { return id.asInt() == giftId; });
    if (held) return static_cast<int>(ids.size());
    collected.push(Value(std::int64_t(giftId)));
    const int count = static_cast<int>(collected.size());
    // The item is in storage only in memory until the next save: the collection reaches the
    // file with that save.
    GameStateBase::setDefaultWithSave(std::move(collected), key);
    return count;
}

void GiftMenu::setAppearance() {
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    // A label on a picture takes its position in screen points (the picture's own scale is
    // undone for it), so it is placed with `e`; pictures on pictures are placed with `k`.
    auto item = GameProfile::get().getItemWithId(giftId_);
    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(popUpNode_->getPosition());
    background_->setScale(ScreenProfile::getImageScaleFactor());
    popUpNode_->addChild(background_);

    auto header = art::picture("header_quest.png");
    header->setAnchorPoint(Point(0, 0));
    header->setPosition(Point(60 * k, 255 * k));
    background_->addChild(header, 5);
    if (auto title = header->addLabelWithBMFontPositionWidthAlignmentZ(
            isMystery_ ? "You bought mystery item!" : "You bought special item!",
            art::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"),
            Point(171 * e, 31 * e), 300 * e, MultilineBitmapFontLabel::kCenter, 10)) {
        title->setColor(kInk);
    }

    giftBg_ = art::picture("gift_bg.png");
    giftBg_->setAnchorPoint(Point(0, 0));
    giftBg_->setPosition(Point(0, 3 * k));
    background_->addChild(giftBg_, 1);
    if (auto name = giftBg_->addLabelWithBMFontPositionWidthAlignmentZ(
            item ? item->objectName() : std::string(),
            art::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"),
            Point(308 * e, 186 * e), 200 * e, MultilineBitmapFontLabel::kCenter, 2)) {
        // Ink on the plate's cream inside.
        name->setColor(kInk);
        name->setTag(kNameTag);
        name->setVisible(false);
    }
    if (auto hint = giftBg_->addLabelWithBMFontPositionWidthAlignmentZ(
            "You can find it in the\n storage tab",
            art::font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt"),
            Point(310 * e, 140 * e), 200 * e, MultilineBitmapFontLabel::kCenter, 2)) {
        hint->setTag(kStorageHintTag);
        hint->setVisible(false);
    }
    if (!isMystery_ && item) {
        const int size = item->giftSize();
        const int collected = updateCollectedItems(giftId_, size);
        // On the plate, under its top edge, in ink.
        if (auto line = background_->addLabelWithBMFontPositionWidthAlignmentZ(
                stringWithFormat("You bought %d of %d special items in this package!", collected,
                                 GameProfile::get().numberOfGiftsForSize(size)),
                art::font("Myriad_Pro_Semibold_15.fnt", "Myriad_Pro_Semibold_30.fnt"),
                Point(220 * e, 222 * e), 600 * e, MultilineBitmapFontLabel::kCenter, 6)) {
            line->setColor(kInk);
            // One line across the plate, drawn smaller where it would run past its sides.
            art::fitWidth(*line, 400 * k);
            line->setTag(kCollectionTag);
            line->setVisible(false);
        }
    }

    gift_ = Sprite::create();
    gift_->setAnchorPoint(Point(0, 0));
    gift_->setPosition(Point(0, 30 * k));
    // The opening box comes from the sheet drawn for the phone: on the pad its picture space is
    // twice as large.
    gift_->setScale(art::d());
    giftBg_->addChild(gift_, 1);

    const std::string menuThumb = "menu_thumb" + std::to_string(giftId_) + ".png";
    const std::string found = FileUtils::fullPathFromRelativePath(
        ScreenProfile::chooseResourceHdImage(menuThumb, art::hdName(menuThumb)));
    std::error_code error;
    if (!found.empty() && std::filesystem::exists(found, error))
        thumb_ = art::picture(menuThumb);
    else
        thumb_ = CharacterProfile::getThumb(giftId_);
    if (!thumb_) thumb_ = Sprite::create();
    thumb_->setAnchorPoint(Point(0.5f, 0.5f));
    // Over the box, not on it: the box is scaled for the pad, the item's picture is not.
    thumb_->setPosition(Point(117 * k, ((isMystery_ ? 82 : 95) + 30) * k));
    thumb_->setVisible(false);
    giftBg_->addChild(thumb_, 3);

    auto close = art::button("x_button_red.png", "", weakCall(&GiftMenu::exitMenu));
    close->setAnchorPoint(Point(0.5f, 0.5f));
    close->setPosition(Point(441 * k, 291 * k));
    auto ok = art::button("button1.png", "button1_selected.png", weakCall(&GiftMenu::exitMenu));
    ok->setAnchorPoint(Point(0.5f, 0.5f));
    ok->setPosition(Point(315 * k, 70 * k));
    if (auto caption = ok->addLabelWithBMFontPositionWidthAlignmentZ(
            "ok", art::font("Cooper_Std_White_Regular_15.fnt", "Cooper_Std_White_Regular_30.fnt"),
            Point(42 * k, 13 * k), 80 * e, MultilineBitmapFontLabel::kCenter, 1)) {
        caption->setColor(kInk);
    }
    buttons_ = Menu::menuWithItems({close, ok});
    buttons_->setPosition(Point(0, 0));
    buttons_->setVisible(false);
    background_->addChild(buttons_, 10, kButtonsTag);
}

void GiftMenu::openGiftAnimation() {
    // One profile for every screen: the sheet's own lookup finds its "-hd" pictures.
    auto profile = CharacterProfile::profileWithName("gift_anim");
    auto open = profile ? profile->getAnimation("open") : nullptr;
    std::vector<std::shared_ptr<FiniteTimeAction>> steps;
    if (open) {
        steps.push_back(Animate::create(open, false));
    }
    steps.push_back(CallFunc::create(weakCall(&GiftMenu::thumbFadeIn)));
    steps.push_back(CallFunc::create(weakCall(&GiftMenu::thumbScaleUpAndDown)));
    gift_->runAction(Sequence::create(steps));
    runAction(Sequence::create(
        {DelayTime::create(kSoundDelay), CallFunc::create(weakCall(&GiftMenu::playOpeningSound))}));
}

void GiftMenu::thumbFadeIn() {
    auto fadeIn = [](const std::shared_ptr<Node>& node, float seconds) {
        if (!node) return;
        node->setVisible(true);
        node->setOpacity(0);
        node->runAction(FadeIn::create(seconds));
    };
    fadeIn(giftBg_->getChildByTag(kNameTag), 0.5f);
    fadeIn(giftBg_->getChildByTag(kStorageHintTag), 0.8f);
    fadeIn(background_->getChildByTag(kCollectionTag), 0.5f);
    fadeIn(thumb_, 0.5f);
    runAction(Sequence::create(
        {DelayTime::create(kButtonsDelay), CallFunc::create(weakCall(&GiftMenu::enableButtons))}));
}

void GiftMenu::thumbScaleUpAndDown() {
    thumb_->setScale(0.8f);
    thumb_->runAction(Sequence::create({ScaleTo::create(0.2f, 1.2f), ScaleTo::create(0.2f, 1.0f)}));
}

void GiftMenu::enableButtons() {
    if (buttons_) buttons_->setVisible(true);
}

void GiftMenu::playOpeningSound() {
    SoundEngine::playGiftOpenEffect();
}

}  // namespace boutique
