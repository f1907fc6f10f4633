/*
 * Builds and runs the new-level pop-up. The static factory stores the unlocked records and the
 * level, then setAppearance lays out the background, the header labels, the exit, arrow and share
 * buttons, and a sliding grid of cards, all on the background sprite. The grid has this menu as
 * its delegate, and refreshNavigationButtons, the delegate override, shows or hides the arrows for
 * the current page. onEnter adds the particle bursts, plays the sound and connects FacebookFeed's
 * notifications to the fb handlers, which drive the share flow and hide activityView_ as results
 * arrive. exitMenu unregisters those observers by the names in kObserved before the pop-up closes.
 */
#include "game/menus/NewLevelMerchAndItemMenu.h"

#include "engine/Actions.h"
#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/ParticleSystem.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/NotificationCenter.h"
#include "foundation/StringFormat.h"
#include "game/data/CharacterProfile.h"
#include "game/data/MerchandiseObject.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/menus/FacebookFeed.h"
#include "game/play/HudLayer.h"
#include "game/play/PopUpArt.h"

namespace boutique {

namespace {

// Used for the header line, the level number and each card's name, all drawn on pink art.
constexpr Color3B kDarkPink{125, 0, 74};
// Used for "You have unlocked:", which sits on a darker part of the background.
constexpr Color3B kLightPink{248, 203, 223};

// One particle burst: the effect file for phones, the one for pads, and its z order under this
// layer.
struct Burst {
    const char* phone;
    const char* pad;
    int z;
};
// In the order they are added; their tags are kParticleTags.
constexpr Burst kBursts[3] = {
    {"new_level_particle.plist", "new_level_particle_pad.plist", 50},
    {"new_level_particle3.plist", "new_level_particle3_pad.plist", 60},
    {"new_level_particle2.plist", "new_level_particle2_pad.plist", 30},
};

// The notification names exitMenu removes this menu from, one removeObserver call per name.
const char* const kObserved[] = {"fbError",
                                 "failedToPublish",
                                 "fbSessionStateOpen",
                                 "fbPublishPermissionGranted",
                                 "fbSessionStateClosed",
                                 "fbPublishPermissionNotGranted",
                                 "finishedPublish"};

}  // namespace

// displayItems_ and level_ are set before setAppearance because it reads both. The menu is made
// with make_shared first, so shared_from_this inside setAppearance has an owner to return.
std::shared_ptr<NewLevelMerchAndItemMenu> NewLevelMerchAndItemMenu::initWithItemsToDisplayAndLevel(
    const GameProfile::ProfileList& items, int level) {
    auto menu = std::make_shared<NewLevelMerchAndItemMenu>();
    menu->setIsTouchEnabled(true);
    menu->displayItems_ = items;
    menu->level_ = level;
    menu->setAppearance();
    return menu;
}

void NewLevelMerchAndItemMenu::setAppearance() {
    // Positions below are written in art units times k. They are children of the background, which
    // is scaled by imf.
    const float k = art::k();
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float imf = ScreenProfile::getImageScaleFactor();
    const bool pad = ScreenProfile::isPad();
    const Size win = Director::get().getWinSize();

    // Every other element is added to this sprite, so the whole pop-up is centred and scaled with
    // it.
    background_ = art::picture("bg_big.png");
    background_->setAnchorPoint(Point(0.5f, 0.5f));
    background_->setPosition(Point(win.width / 2, win.height / 2));
    background_->setScale(imf);
    addChild(background_, 0);

    auto strip = art::picture("new_level_item_bg.png");
    strip->setAnchorPoint(Point(0.5f, 0.5f));
    strip->setPosition(Point(225 * k, 133 * k));
    background_->addChild(strip, 1);

    // The buttons' bindings and the grid's delegate all refer to this menu through this pointer.
    auto self = std::static_pointer_cast<NewLevelMerchAndItemMenu>(shared_from_this());
    exitBtn_ = art::button("x_button_round.png", "",
                           MenuItem::bind(self, &NewLevelMerchAndItemMenu::exitMenu));
    exitBtn_->setAnchorPoint(Point(0, 0));
    exitBtn_->setPosition(Point(420 * k, 270 * k));
    // Only this button is enabled for the tutorial, so closing is the one action left while a
    // tutorial holds its lock.
    exitBtn_->setTutorialEnabled(true);
    nextBtn_ =
        art::button("menu_next.png", "", MenuItem::bind(self, &NewLevelMerchAndItemMenu::nextPage));
    nextBtn_->setPosition(Point(420 * k, 135 * k));
    prevBtn_ =
        art::button("menu_next.png", "", MenuItem::bind(self, &NewLevelMerchAndItemMenu::prevPage));
    prevBtn_->setScaleX(-prevBtn_->getScaleX());  // the same arrow, mirrored
    prevBtn_->setPosition(Point(29 * k, 135 * k));
    facebookBtn_ =
        FacebookFeed::button(MenuItem::bind(self, &NewLevelMerchAndItemMenu::publishOnFacebook));
    facebookBtn_->setPosition(Point(236 * k, 50 * k));
    auto buttons = Menu::menuWithItems({exitBtn_, nextBtn_, prevBtn_, facebookBtn_});
    buttons->setAnchorPoint(Point(0, 0));
    buttons->setPosition(Point(0, 0));
    background_->addChild(buttons, 5);

    auto header = art::picture("header_new_level.png");
    header->setPosition(Point(235 * k, 252 * k));
    background_->addChild(header, 2);
    if (auto line = BitmapFontLabel::labelWithStringFntFile(
            "  Congratulations\nyou've reached level:",
            art::font("Cooper_Std_White_Regular_18.fnt", "Cooper_Std_White_Regular_36.fnt"))) {
        // The ribbon's pink panel stands above the picture's middle (its tails hang below):
        // the lines stand on the panel's middle, the second one's descenders clear of its
        // dark lower edge on every device's font.
        line->setPosition(Point(214 * k, 257 * k));
        line->setColor(kDarkPink);
        // Both lines within the ribbon's pink panel, left of the level's number.
        line->setScale(line->getScale() * 0.84f);
        background_->addChild(line, 3);
    }
    if (auto number = BitmapFontLabel::labelWithStringFntFile(
            stringWithFormat("%d", level_),
            art::font("Aller_Display_30.fnt", "Aller_Display_60.fnt"))) {
        number->setPosition(Point(341 * k, 254 * k));
        // On the pink header, in the header line's colour.
        number->setColor(kDarkPink);
        background_->addChild(number, 3);
    }
    if (auto unlocked = BitmapFontLabel::labelWithStringFntFile(
            "You have unlocked:",
            art::font("Cooper Std_black_white_13.fnt", "Cooper Std_black_white_26.fnt"))) {
        unlocked->setAnchorPoint(Point(0.5f, 0.5f));
        unlocked->setPosition(Point(235 * k, 200 * k));
        unlocked->setColor(kLightPink);
        background_->addChild(unlocked, 5);
    }

    // Card offsets are multiplied by e divided by the vertical image factor. For example, with e =
    // 2 and a vertical factor of 2, the thumb stays at (40, 36) inside the card.
    const float thumbFactor = e / ScreenProfile::getImageVerticalScaleFactor();
    const std::string nameFont =
        art::font("Mayrand_Pro_Regular_White_9.fnt", "Mayrand_Pro_Regular_White_18.fnt");
    SlidingMenuGrid::Items cards;
    for (std::size_t i = 0; i < displayItems_.size(); ++i) {
        const auto& record = displayItems_[i];
        auto card = art::button("item_bg.png", "",
                                MenuItem::bind(self, &NewLevelMerchAndItemMenu::itemSelected));
        // The tag is the card's index into displayItems_, which is how a card maps back to its
        // record.
        card->setTag(static_cast<int>(i));
        card->setAnchorPoint(Point(0, 0));
        // A null record still gets an empty card, so the later cards keep their indices and
        // places.
        if (record) {
            if (auto thumb = CharacterProfile::getThumb(record->objectId())) {
                thumb->setPosition(Point(40, 36) * thumbFactor);
                // Merchandise thumbnails are drawn for the shelves, twice as large.
                if (dynamic_cast<const MerchandiseObject*>(record.get())) {
                    thumb->setScale(thumb->getScale() * 0.5f * imf);
                }
                card->addChild(thumb, 3);
            }
            if (auto name =
                    BitmapFontLabel::labelWithStringFntFile(record->objectName(), nameFont)) {
                name->setPosition(Point(37 * k, 68 * k));
                name->setColor(kDarkPink);
                // A long name is drawn smaller, so that it ends on its own card.
                art::fitWidth(*name, card->getContentSize().width - 6 * art::d());
                card->addChild(name, 3);
            }
        }
        cards.push_back(card);
    }
    // The grid has kCardsPerPage columns and one row. Its start, padding and offset differ between
    // pad and phone, and it opens on page 0.
    menuGrid_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffsetPage(
        cards, kCardsPerPage, 1, pad ? Point(53, 92) * k : Point(65, 94) * k,
        pad ? Point(77, 0) : Point(79, 0), Size(324 * e, 76 * e), pad ? Point(11, 1) : Point(5, -2),
        0);
    menuGrid_->setAnchorPoint(Point(0, 0));
    menuGrid_->setBSwipeOnlyOnMenu(true);
    menuGrid_->setBClipEnabled(true);
    menuGrid_->setDelegate(std::static_pointer_cast<SlidingMenuDelegate>(self));
    // The page is set and the cards placed before refreshNavigationButtons, so the arrows match
    // the first page.
    menuGrid_->setICurrentPage(0);
    menuGrid_->repositionItemsAndMerchWithCurrentPage(0);
    background_->addChild(menuGrid_, 4);
    refreshNavigationButtons();
}

void NewLevelMerchAndItemMenu::onEnter() {
    PopUpLayer::onEnter();
    const Size win = Director::get().getWinSize();
    const bool pad = ScreenProfile::isPad();
    // An earlier burst with the same tag is removed first, so entering the stage again does not
    // stack copies.
    for (int i = 0; i < 3; ++i) {
        // Shown again after stepping aside.
        if (getChildByTag(kParticleTags[i])) removeChildByTag(kParticleTags[i], true);
        auto burst = ParticleSystem::particleWithFile(pad ? kBursts[i].pad : kBursts[i].phone);
        // A missing particle file only skips that burst; the others and the sound still run.
        if (!burst) continue;
        burst->setPositionType(ParticleSystem::PositionType::Relative);
        // Each burst is centred horizontally, 30 vertically scaled points below the top of the
        // window.
        burst->setPosition(
            Point(win.width / 2, win.height - 30 * ScreenProfile::getVerticalScaleFactor()));
        addChild(burst, kBursts[i].z, kParticleTags[i]);
    }
    SoundEngine::playQuestSolved();

    // The handlers stay connected until exitMenu removes the observers.
    FacebookFeed::listen(
        *this, &NewLevelMerchAndItemMenu::fbError, &NewLevelMerchAndItemMenu::fbSessionStateOpen,
        &NewLevelMerchAndItemMenu::hideActivityView, &NewLevelMerchAndItemMenu::finishedPublish);
}

void NewLevelMerchAndItemMenu::nextPage() {
    if (menuGrid_) menuGrid_->nextPage();
}

void NewLevelMerchAndItemMenu::prevPage() {
    if (menuGrid_) menuGrid_->previousPage();
}

// Worked cases: page 0 of 1 hides both arrows; page 0 of 3 shows only next; page 2 of 3 shows only
// prev.
void NewLevelMerchAndItemMenu::refreshNavigationButtons() {
    if (!menuGrid_) return;
    const int page = menuGrid_->getICurrentPage();
    const int pages = menuGrid_->getIPageCount();
    if (prevBtn_) prevBtn_->setVisible(page != 0);
    if (nextBtn_) nextBtn_->setVisible(pages >= 2 && page != pages - 1);
}

void NewLevelMerchAndItemMenu::itemSelected() {}

// Only the Offline outcome closes the menu here. Other outcomes leave the rest to the notification
// handlers.
void NewLevelMerchAndItemMenu::publishOnFacebook() {
    const auto outcome = FacebookFeed::publish(
        stringWithFormat("I am now at level %d. Join me and have your own Fashion Store!", level_),
        *this);
    if (outcome == FacebookFeed::Outcome::Offline) exitMenu();
}

// When the session opens, the same level message is published.
void NewLevelMerchAndItemMenu::fbSessionStateOpen() {
    publishOnFacebook();
}

// The spinner is hidden and the post counted before exitMenu removes the observers and closes.
void NewLevelMerchAndItemMenu::finishedPublish() {
    hideActivityView();
    FacebookFeed::countPublished();
    exitMenu();
}

// On an error the menu stays open after the problem is shown, so the player can try again or
// close.
void NewLevelMerchAndItemMenu::fbError() {
    hideActivityView();
    FacebookFeed::showProblem(*this);
}

// The pointer is reset after removal, so a second call returns early. That lets several paths call
// this without harm.
void NewLevelMerchAndItemMenu::hideActivityView() {
    if (!activityView_) return;
    activityView_->removeFromParent(true);
    activityView_.reset();
}

void NewLevelMerchAndItemMenu::exitMenu() {
    auto& center = NotificationCenter::defaultCenter();
    // The weak owner identifies this menu as the registered observer for each name.
    std::weak_ptr<const void> owner = shared_from_this();
    for (const char* name : kObserved) center.removeObserver(owner, name);
    hideActivityView();
    // The base exit runs only after the observers and spinner are cleaned up.
    PopUpLayer::exitMenu();
    // The HUD's own spinner goes on its next step.
    if (auto hud = HudLayer::existing()) {
        std::weak_ptr<HudLayer> weak = hud;
        // The weak capture keeps a pending action from extending the HUD's life, and it does
        // nothing if the HUD is gone.
        hud->runAction(CallFunc::create([weak] {
            if (auto shown = weak.lock()) shown->hideActivityView();
        }));
    }
}

}  // namespace boutique
