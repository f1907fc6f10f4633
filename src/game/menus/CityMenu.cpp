#include "game/menus/CityMenu.h"

#include <algorithm>
#include <array>

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/SpriteMenuItem.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "foundation/Log.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameState.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/menus/MenuArt.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/Quests.h"

namespace boutique {

namespace {

struct StoreLayout {
    const char* highlight;
    const char* ribbon;
    Point buyLabel, lock, badge, popUp;
};

// By store id: 0 uptown, 1 park, 2 beach, 3 center. Points of the town picture. Each BUY
// stands on its ribbon's plain band, under the band's light sheen (white letters on it do not
// read) and a point above the stitched line (on the pad, whose letters stand taller for their
// size, the park's stood on the stitches' light dashes): drawn a tenth smaller, it fits.
constexpr float kBuyScale = 0.9f;
constexpr std::array<StoreLayout, 4> kStores = {{
    {"uptown-mall.png", "lenta4.png", {111, 337}, {151, 335}, {150, 410}, {130, 390}},
    {"park-mall.png", "lenta3.png", {395, 312}, {428, 310}, {440, 410}, {400, 384}},
    {"beach-mall.png", "lenta1.png", {364, 113}, {402, 110}, {402, 220}, {350, 200}},
    {"center-mall.png", "lenta2.png", {211, 207}, {247, 205}, {260, 315}, {240, 300}},
}};

// On the phones the map's rows from the beach store's ribbon (the lowest thing a store
// draws) up to the uptown store's roof are shown whole between the bar along the screen's
// foot and the screen's top: points of the town picture from its foot, and the room kept
// clear above the bar and under the top.
constexpr float kLowestStoreRow = 96;
constexpr float kHighestStoreRow = 408;
constexpr float kStoreClearance = 2;

// A store item lights its store only while a finger rests on it: it has no normal picture,
// and its highlight is hidden otherwise.
class StoreMenuItem : public SpriteMenuItem {
public:
    void selected() override {
        SpriteMenuItem::selected();
        refresh();
    }
    void unselected() override {
        SpriteMenuItem::unselected();
        refresh();
    }
    void refresh() {
        if (getSelectedImage()) getSelectedImage()->setVisible(isSelected());
    }
};

// The town picture keeps the device's file name but holds a PNG picture, which the texture
// cache does not take under that name: read it here and cache it under its name.
std::shared_ptr<Sprite> townPicture(const std::string& name) {
    TextureCache& cache = TextureCache::get();
    auto texture = cache.textureForKey(name);
    if (!texture) {
        texture = TextureCache::loadResource(name);
        if (texture) cache.addTexture(name, texture);
    }
    if (!texture) {
        log("City map: no town picture " + name);
        return Sprite::create();
    }
    auto sprite = Sprite::createWithTexture(texture);
    // Named as a sprite read from its file is, so a dump or a script finds the map by name.
    if (sprite) sprite->setPictureName(name);
    return sprite;
}

std::shared_ptr<Sprite> frameSprite(const std::string& name) {
    auto& frames = SpriteFrameCache::get();
    return frames.hasSpriteFrame(name) ? Sprite::createWithSpriteFrameName(name) : nullptr;
}

}  // namespace

std::shared_ptr<CityMenu> CityMenu::create() {
    auto menu = std::make_shared<CityMenu>();
    menu->setIsTouchEnabled(true);
    menu->setAppearance();
    Quests::updateQuestProgressWithActionObjectAndQuantity(13, -1, 1);
    return menu;
}

void CityMenu::setAppearance() {
    using menuart::picture;
    const Size win = Director::get().getWinSize();
    const float F = ScreenProfile::getFontScaleFactor();

    background_ = townPicture(picture("city_full.pvr"));
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(win.width / 2, win.height / 2 - 5);
    addChild(background_);
    const bool pad = ScreenProfile::isPad();
    // The map is drawn a little smaller than its picture on the phones (whole on the pad); a
    // screen wider than that (the tall phone's) widens the map itself (its bar with it) about
    // its middle (below), as the layer widened from the screen's left edge left the store
    // showing down the left side. The renderers place an upright picture at whole pixels,
    // cutting its edges towards zero, so the map reaches a pixel past each side of the screen:
    // short of that, the store shows through its last pixel column.
    // On the phones the map is drawn small enough that every store shows whole above the bar,
    // the bar along the screen's foot: at the pad's 0.94 the beach store stood under the bar,
    // its ribbon drawn over it.
    const Size town = background_->getContentSize();
    const float barHeight = 44;  // the bar's 22 rows drawn twice as high
    const float scale =
        pad ? 1.0f
            : (win.height - 2 * kStoreClearance) / (kHighestStoreRow - kLowestStoreRow + barHeight);
    const float pixel = 1.0f / Director::get().getContentScaleFactor();
    const float drawnWidth = town.width * scale;
    const float wider =
        drawnWidth > 0 ? std::max(1.0f, (win.width + 2 * pixel) / drawnWidth) : 1.0f;
    float barAt = 87;
    if (!pad) {
        const float barTop = barHeight * scale;
        const float middle = barTop + kStoreClearance - (kLowestStoreRow - town.height / 2) * scale;
        background_->setPosition(win.width / 2, middle);
        barAt = town.height / 2 - middle / scale;
    }

    if (auto bar = Sprite::createWithFile(picture("city_bar_bg.png"))) {
        bar->setAnchorPoint(Point(0, 0));
        bar->setPosition(0, barAt);
        bar->setScaleY(2.0f);
        bar->setScaleX(1.15f);
        background_->addChild(bar);
    }

    // A sheet that cannot be read leaves the stores without highlights; the map still works.
    auto& frames = SpriteFrameCache::get();
    frames.addSpriteFramesWithFile(picture("city_selected.plist"));
    frames.addSpriteFramesWithFile(picture("city_lente.plist"));

    mallMenu_ = Menu::create();
    for (int id : {2, 3, 0, 1}) {
        auto item = std::make_shared<StoreMenuItem>();
        item->initFromNormalSpriteSelectedSpriteDisabledSpriteTargetSelector(
            nullptr, frameSprite(kStores[id].highlight), nullptr,
            weakCall(&CityMenu::mallSelected));
        item->refresh();
        item->setTag(id);
        item->setPosition(0, 0);
        item->setAnchorPoint(Point(0, 0));
        item->setCropToTextureRect(true);
        mallMenu_->addChild(item);
    }
    mallMenu_->setAnchorPoint(Point(0, 0));
    mallMenu_->setPosition(0, 0);
    mallMenu_->setScale(1.0f);
    background_->addChild(mallMenu_);

    background_->setScale(scale);
    background_->setScaleX(background_->getScaleX() * wider);

    auto state = GameState::get();
    if (!state) return;
    const std::string buyFont =
        menuart::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt");
    for (int id : {2, 3, 1, 0}) {
        auto store = state->getStoreWithId(id);
        if (!store) continue;
        const StoreLayout& layout = kStores[id];
        if (store->isBought()) {
            if (store->possibleEarnings() < 1) continue;
            auto badge = ImageMenuItem::itemFromNormalImage(picture("obavijest_collect_coins.png"),
                                                            {}, weakCall(&CityMenu::collectMoney));
            const Point at = layout.badge * F;
            badge->setPosition(at);
            badge->runAction(RepeatForever::create(Sequence::create({
                MoveTo::create(1.0f, at + Point(0, 5 * F)),
                MoveTo::create(1.0f, at - Point(0, 5 * F)),
            })));
            mallMenu_->addChild(badge, kBadgeZ, id);
            continue;
        }
        auto item = storeItem(id);
        auto ribbon = frameSprite(layout.ribbon);
        if (!item || !ribbon) continue;
        ribbon->setAnchorPoint(Point(0, 0));
        ribbon->setPosition(0, 0);
        item->addChild(ribbon, 1, kRibbonTag);
        if (auto label = BitmapFontLabel::labelWithStringFntFile("BUY", buyFont)) {
            label->setAnchorPoint(Point(0.5f, 0.5f));
            label->setPosition(layout.buyLabel * F);
            label->setScale(label->getScale() * kBuyScale);
            ribbon->addChild(label, 1, kBuyLabelTag);
        }
        if (state->playerLevel() < store->unlockLevel()) {
            if (auto lock = Sprite::createWithFile(picture("lokot.png"))) {
                lock->setAnchorPoint(Point(0.5f, 0.5f));
                lock->setPosition(layout.lock * F);
                ribbon->addChild(lock, 1, kLockTag);
            }
        }
    }
}

std::shared_ptr<MenuItem> CityMenu::storeItem(int storeId) const {
    if (!mallMenu_) return nullptr;
    for (const auto& child : mallMenu_->getChildren()) {
        if (child->getTag() == storeId && child->getZOrder() != kBadgeZ) {
            return std::dynamic_pointer_cast<MenuItem>(child);
        }
    }
    return nullptr;
}

std::shared_ptr<MenuItem> CityMenu::badge(int storeId) const {
    if (!mallMenu_) return nullptr;
    for (const auto& child : mallMenu_->getChildren()) {
        if (child->getTag() == storeId && child->getZOrder() == kBadgeZ) {
            return std::dynamic_pointer_cast<MenuItem>(child);
        }
    }
    return nullptr;
}

void CityMenu::mallSelected(MenuItem* item) {
    if (!item) return;
    const int id = item->getTag();
    auto state = GameState::get();
    auto store = state ? state->getStoreWithId(id) : nullptr;
    if (!store) return;
    if (store->isBought()) {
        auto layer = GameLayer::existing();
        if (layer) layer->setStoreWithId(id);
        closeMap();
        auto& defaults = UserDefaults::standard();
        if (layer && !defaults.boolForKey(kSocialHintShownKey)) {
            defaults.setBoolForKey(true, kSocialHintShownKey);
            layer->runAction(Sequence::create({
                DelayTime::create(kSocialHintDelay),
                CallFunc::create(layer->weakCall(&GameLayer::showSocialNotification)),
            }));
        }
        return;
    }
    if (state->playerLevel() < store->unlockLevel()) {
        if (auto hud = HudLayer::get()) {
            hud->displayNotificationWithTitleAndMessageAndOptions(
                "Sorry!",
                stringWithFormat("You haven't reached the level required to buy this "
                                 "store.\n It will be available at level %d.",
                                 store->unlockLevel()),
                1);
        }
        removePopUp();
        return;
    }
    if (id < 0 || id > 3) return;
    placeBuyPopup(kStores[id].popUp * ScreenProfile::getFontScaleFactor(),
                  static_cast<int>(store->priceCoins()), static_cast<int>(store->priceGems()), id);
}

void CityMenu::placeBuyPopup(Point at, int priceCoins, int priceGems, int storeId) {
    using menuart::picture;
    removePopUp();
    const float E = ScreenProfile::getEnlargingScaleFactor();
    const float F = ScreenProfile::getFontScaleFactor();
    popUpMenu_ = Sprite::createWithFile(picture("bg-pop-up-buy-store.png"));
    if (!popUpMenu_) popUpMenu_ = Sprite::create();

    popUpMenu_->addLabelWithBMFontPositionWidthAlignmentZ(
        "Do you want to open new store?",
        menuart::font("Cooper_Std_White_Regular_10.fnt", "Cooper_Std_White_Regular_20.fnt"),
        Point(115, 69) * E, 216 * F, 0, 0);
    auto icon = priceGems > 0 ? Sprite::createWithFile(picture("diamond.png"))
                              : Sprite::createWithFile(picture("coin.png"));
    if (icon) {
        if (priceGems > 0) icon->setScale(0.5f);
        icon->setPosition(Point(29, 47.5f) * F);
        popUpMenu_->addChild(icon);
    }
    popUpMenu_->addLabelWithBMFontPositionWidthAlignmentZ(
        std::to_string(priceGems > 0 ? priceGems : priceCoins),
        menuart::font("Myriad_Pro_White_Bold_11.fnt", "Myriad_Pro_White_Bold_22.fnt"),
        Point(98, 47.5f) * E, 216 * F, 2, 0);

    const std::string captionFont =
        menuart::font("Cooper Std_black_white_9.fnt", "Cooper Std_black_white_18.fnt");
    auto button = [&](const char* normal, const char* selected, MenuItem::Callback callback,
                      Point at, const char* caption, float width) {
        auto item = ImageMenuItem::itemFromNormalImage(picture(normal), picture(selected),
                                                       std::move(callback));
        item->setPosition(at * F);
        if (auto label = item->addLabelWithBMFontPositionWidthAlignmentZ(
                caption, captionFont, Point(26, 13) * F, width * F, 0, 0)) {
            label->setColor(Color3B{88, 89, 91});
        }
        return item;
    };
    auto buy = button("city_button_buy.png", "city_button_buy_selected.png",
                      weakCall(&CityMenu::buyStore), Point(135, 46), "Buy", 35);
    buy->setTag(storeId);
    auto cancel = button("city_button_cancel.png", "city_button_cancel_selected.png",
                         weakCall(&CityMenu::cancelClicked), Point(185, 46), "Cancel", 54);
    auto menu = Menu::menuWithItems({buy, cancel});
    menu->setAnchorPoint(Point(0, 0));
    menu->setPosition(0, 0);
    popUpMenu_->addChild(menu);

    popUpMenu_->setPosition(at);
    popUpMenu_->setScale(1.0f / background_->getScale());
    background_->addChild(popUpMenu_, 100);
    keepOnScreen(*popUpMenu_);
}

void CityMenu::keepOnScreen(Node& node) {
    // The question stands beside its store; over a store near the screen's edge it moves in,
    // so that the player reads it whole.
    const Node* parent = node.getParent();
    if (!parent) return;
    const Size size = node.getContentSize();
    const Point a = node.convertToWorldSpace(Point(0, 0));
    const Point b = node.convertToWorldSpace(Point(size.width, size.height));
    const Size win = Director::get().getWinSize();
    const float margin = 2 * ScreenProfile::getFontScaleFactor();
    Point shift(0, 0);
    if (std::max(a.x, b.x) > win.width - margin) shift.x = win.width - margin - std::max(a.x, b.x);
    if (std::min(a.x, b.x) + shift.x < margin) shift.x = margin - std::min(a.x, b.x);
    if (std::max(a.y, b.y) > win.height - margin)
        shift.y = win.height - margin - std::max(a.y, b.y);
    if (std::min(a.y, b.y) + shift.y < margin) shift.y = margin - std::min(a.y, b.y);
    if (shift.x == 0 && shift.y == 0) return;
    const Point here =
        parent->convertToNodeSpace(parent->convertToWorldSpace(node.getPosition()) + shift);
    node.setPosition(here);
}

void CityMenu::removePopUp() {
    if (popUpMenu_) popUpMenu_->removeFromParent(true);
    popUpMenu_.reset();
}

void CityMenu::cancelClicked() {
    removePopUp();
}

void CityMenu::buyStore(MenuItem* button) {
    if (!button) return;
    const int id = button->getTag();
    auto item = storeItem(id);
    removePopUp();
    auto state = GameState::get();
    auto store = state ? state->getStoreWithId(id) : nullptr;
    if (!store || store->isBought()) return;
    auto hud = HudLayer::existing();
    if (store->priceGems() > 0 && store->priceGems() > float(state->playerGems())) {
        if (hud) hud->openers().notEnoughGems();
        return;
    }
    if (store->priceCoins() > 0 && store->priceCoins() > float(state->playerMoney())) {
        if (hud) hud->openers().notEnoughCoins();
        return;
    }
    if (item && item->getChildByTag(kRibbonTag)) item->removeChildByTag(kRibbonTag, true);
    store->buy();
    state->purchaseStore(*store);
}

void CityMenu::collectMoney(MenuItem* badgeItem) {
    if (!badgeItem) return;
    auto state = GameState::get();
    auto store = state ? state->getStoreWithId(badgeItem->getTag()) : nullptr;
    if (!store) return;
    const int earnings = store->calculateTotalEarnings();
    badgeItem->unscheduleAllSelectors();
    badgeItem->stopAllActions();
    badgeItem->setIsEnabled(false);
    badgeItem->setVisible(false);
    state->setPlayerMoney(state->playerMoney() + earnings);
    SoundEngine::playCashReg();
}

void CityMenu::closeMap() {
    // On the HUD the map leaves through it, which also gives the coin and gem bars back.
    auto hud = HudLayer::existing();
    if (hud && getParent() == hud.get()) {
        hud->removeCityMenu();
        return;
    }
    removeFromParent(true);
}

}  // namespace boutique
