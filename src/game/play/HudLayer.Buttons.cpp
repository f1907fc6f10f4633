// The HUD's frame: the coin, gem and reputation bars, the level bar, the numbers, the main
// buttons of the own store, the quest buttons, the buttons of a neighbour visit and the
// neighbour's name strip. The edit buttons are built here in their turn, by their own object.

#include "game/play/HudLayer.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/LazyTextureSprite.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ProgressTimer.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextLabel.h"
#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/kit/services/GameServices.h"
#include "game/play/GameLayer.h"
#include "game/play/HudButtonArt.h"
#include "game/play/TutorialManager.h"
#include "game/store/FashionShowVenue.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/NeighborEngine.h"

namespace boutique {

namespace {

using hudart::addCaption;
using hudart::image;
using hudart::imageButton;
using hudart::kFadedButton;

// Every number the HUD draws on its bars (level, experience, coins, gems, reputation) is tinted
// with this colour, and only when its label could be made.
constexpr Color3B kNumberColor{35, 1, 61};
// The depth of those numbers within the bar or button that holds them.
constexpr int kNumberZ = 8;

// The screen's factors and window, read once per build.
struct Frame {
    // Each factor and the window size are read when a Frame is made, so a `const Frame f` at the
    // top of a method uses the values of that moment, not those of an earlier build.
    float e = ScreenProfile::getEnlargingScaleFactor();
    float i = ScreenProfile::getImageScaleFactor();
    float x = ScreenProfile::getHorizontalScaleFactor();
    float y = ScreenProfile::getVerticalScaleFactor();
    float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    Size win = Director::get().getWinSize();
};

// ScreenProfile picks one of the two font files for the screen; the same font is used for every
// number made in one loadArt call.
std::string hudFont() {
    return ScreenProfile::chooseFontResourceHdImage("Myriad_Pro_HUD_10.fnt",
                                                    "Myriad_Pro_HUD_20.fnt");
}

// Plain decimal with no grouping: 12500 gives "12500", and a negative value keeps its minus sign.
std::string numberText(long value) {
    return std::to_string(value);
}

// The Floors buttons' action, the own store's and a visit's alike.
MenuItem::Callback toggleFloorMenu(const std::shared_ptr<HudLayer>& hud) {
    // The button holds the HUD only weakly, so a tap after the HUD is gone does nothing instead of
    // keeping it alive.
    return [weak = std::weak_ptr<HudLayer>(hud)](MenuItem*) {
        if (auto live = weak.lock()) live->floorMenu().openCloseFloorMenu();
    };
}

}  // namespace

// Must run on a HudLayer already owned by a shared_ptr, because shared_from_this is taken below.
// displayHuduttons comes first: on its first call it builds the main buttons, and the merchandise
// buttons with them through edit_.buildMerchButtons, so the two hide calls find them.
void HudLayer::loadArt() {
    const Frame f;
    displayHuduttons();
    edit_.hideManageMerchButtons();
    edit_.hideCancelPlaceMerchButton();

    auto self = std::static_pointer_cast<HudLayer>(shared_from_this());
    coinsMenuItem_ = imageButton(
        "coins_bar.png", "coins_bar_selected.png",
        [weak = std::weak_ptr<HudLayer>(self)](MenuItem*) {
            if (auto hud = weak.lock()) hud->openers().addCoinsMenu();
        },
        Point(0, 0), Point(-2 * f.e, f.win.height - 45 * f.e), kCoinsBarTag);
    charmsMenuItem_ = imageButton(
        "gems_bar.png", "gems_bar_selected.png",
        [weak = std::weak_ptr<HudLayer>(self)](MenuItem*) {
            if (auto hud = weak.lock()) hud->openers().addLuckyCharmsMenu();
        },
        Point(0, 0), Point(108 * f.e, f.win.height - 45 * f.e), kGemsBarTag);
    reputationMenuItem_ = imageButton(
        "satisfacion_bar.png", "satisfacion_bar_selected.png",
        [weak = std::weak_ptr<HudLayer>(self)](MenuItem*) {
            if (auto hud = weak.lock()) hud->openers().openReputationInfo();
        },
        Point(0, 0), Point(294 * f.e, f.win.height - 46 * f.e), kReputationBarTag);
    // The three bars share one menu at depth 3, so a tap on any of them goes through that menu.
    currencyMenu_ = Menu::menuWithItems({coinsMenuItem_, charmsMenuItem_, reputationMenuItem_});
    currencyMenu_->setPosition(Point(0, 0));
    currencyMenu_->setAnchorPoint(Point(0, 0));
    addChild(currencyMenu_, 3, kCurrencyMenuTag);

    levelBack_ = Sprite::createWithFile(image("level_bar_back.png"));
    // An empty sprite stands in when the art is missing, so levelBack_ is never null for the
    // labels added to it below.
    if (!levelBack_) levelBack_ = Sprite::create();
    levelBack_->setScale(f.i);
    levelBack_->setAnchorPoint(Point(0, 0.5f));
    levelBack_->setPosition(Point(207 * f.e, f.win.height - 23 * f.e));
    addChild(levelBack_, 3);
    xpBar_ = ProgressTimer::progressWithFile(image("level_bar_progress.png"));
    // The progress bar can fail to load; then the level bar simply has no fill.
    if (xpBar_) {
        xpBar_->setType(ProgressTimer::Type::HorizontalBarLR);
        xpBar_->setAnchorPoint(Point(0, 0));
        // The bar is a child of levelBack_, which is scaled by f.i, so the offset is divided by
        // f.i to land 39 * e screen points in: with e = 2 and i = 0.5 the local x is 156, drawn as
        // 78.
        xpBar_->setPosition(Point(39 * f.e / f.i, 14 * f.e / f.i));
        levelBack_->addChild(xpBar_, 4);
    }

    // All five values stay 0 until the saved state has loaded, so an early HUD shows zeros instead
    // of reading a missing state.
    int playerLevel = 0, xp = 0, coins = 0, gems = 0, reputation = 0;
    if (GameStateBase::getDidFinishLoadState()) {
        if (auto state = GameState::get()) {
            playerLevel = state->playerLevel();
            xp = state->playerXp();
            coins = state->playerMoney();
            gems = state->playerGems();
            reputation = state->overallReputation();
        }
    }
    const std::string font = hudFont();
    // The labels are added to the given bar or button, so they move and scale with it; a label
    // that could not be made is returned null and left uncoloured.
    auto number = [&](auto& parent, long value, Point position, float width, int alignment) {
        auto label = parent.addLabelWithBMFontPositionWidthAlignmentZ(
            numberText(value), font, position, width, alignment, kNumberZ);
        if (label) label->setColor(kNumberColor);
        return label;
    };
    level_ = number(*levelBack_, playerLevel, Point(19 * f.e, 19 * f.e), 15 * f.e, 0);
    experience_ = number(*levelBack_, xp, Point(80 * f.e, 19 * f.e), 50 * f.e, 2);
    // Positions on the currency buttons use f.d while their widths use f.e, unlike the level bar,
    // whose positions also use f.e.
    money_ = number(*coinsMenuItem_, coins, Point(86 * f.d, 19 * f.d), 60 * f.e, 2);
    repo_ = number(*reputationMenuItem_, reputation, Point(51 * f.d, 19 * f.d), 60 * f.e, 2);
    charms_ = number(*charmsMenuItem_, gems, Point(74 * f.d, 19 * f.d), 60 * f.e, 2);
    updateLabels();

    // The edit menu is built last, after every bar and number exists.
    edit_.buildEditMenu();
}

// Reached only from displayHuduttons, on its first call, while buttons_ is still null; a second
// build would make a second set of buttons.
void HudLayer::buildMainButtons() {
    const Frame f;
    auto self = std::static_pointer_cast<HudLayer>(shared_from_this());
    const float w = f.win.width, h = f.win.height;
    const Point centre(0.5f, 0.5f), corner(0, 0);
    // The same offset is used for every caption on the round lower buttons; like the xp bar's
    // offset it is divided by f.i.
    const Point captionAt(29 * f.e / f.i, 39 * f.e / f.i);

    mainBtn_ = imageButton("main_meni_button.png", "main_meni_button.png",
                           MenuItem::bind(self, &HudLayer::openMainMenu), corner,
                           Point(w - 126 * f.e, h - 39 * f.e), 2);
    functionalBtn_ = imageButton("edit_button.png", "edit_button.png",
                                 MenuItem::bind(self, &HudLayer::clickFunctional), centre,
                                 Point(w - 30 * f.e, 30 * f.e), 1);
    // The design button is left enabled during the tutorial and drawn faded like the other lower
    // buttons.
    functionalBtn_->setTutorialEnabled(true);
    functionalBtn_->setOpacity(kFadedButton);
    addCaption(*functionalBtn_, "Design", captionAt);
    const std::weak_ptr<HudLayer> weak = self;
    specialOfferBtn_ = imageButton(
        "special_offer_icon.png", "special_offer_icon_selected.png",
        [weak](MenuItem*) {
            if (auto hud = weak.lock()) hud->commerce().clickSpecialOffer();
        },
        centre, Point(30 * f.x, 143 * f.y), 7);
    // The bounce flags are set on every build; displayHuduttons later hands both keys to
    // manageMenuItemBounceWithKey with the matching button.
    UserDefaults::standard().setBoolForKey(true, "specialOfferBounce");
    inAppOfferBtn_ = imageButton(
        "limited_time_offer_icon.png", "limited_time_offer_icon_selected.png",
        [weak](MenuItem*) {
            if (auto hud = weak.lock()) hud->commerce().clickInAppOffer();
        },
        centre, Point(30 * f.x, 88 * f.y), 0);
    UserDefaults::standard().setBoolForKey(true, "inAppOfferBounce");
    prizeModeBtn_ = imageButton(
        "timer_button.png", "timer_button_selected.png",
        [weak = std::weak_ptr<HudLayer>(self)](MenuItem*) {
            if (auto hud = weak.lock()) hud->challenge().clickPrizeBtn();
        },
        centre, Point(30 * f.x, 198 * f.y), 0);
    // The challenge countdown is built onto the prize button itself, so it shows and hides with
    // that button.
    challenge_.buildCountdown(*prizeModeBtn_);

    // The mystery button has no art of its own: it is an empty 70 x 86 (times d) hit area, hidden
    // at first, whose picture is the child sprite added below.
    mysteryBtn_ = MenuItem::create([weak](MenuItem*) {
        if (auto hud = weak.lock()) hud->commerce().openMysteryBoxMenu();
    });
    mysteryBtn_->setContentSize(Size(70 * f.d, 86 * f.d));
    mysteryBtn_->setAnchorPoint(centre);
    mysteryBtn_->setPosition(Point(30 * f.x, 250 * f.y));
    mysteryBtn_->setTag(0);
    mysteryBtn_->setVisible(false);
    // The frames are loaded before the check; when "mb0.png" is still missing, the button keeps
    // its hit area with no picture and the log records why.
    SpriteFrameCache::get().addSpriteFramesWithFile(
        ScreenProfile::chooseResourceHdImage("MysteryButton.plist", "MysteryButton-hd.plist"));
    if (SpriteFrameCache::get().hasSpriteFrame("mb0.png")) {
        auto box = LazyTextureSprite::createWithSpriteFrameName("mb0.png");
        if (box) {
            box->setAnchorPoint(centre);
            box->setPosition(Point(35 * f.d, 43 * f.d));
            mysteryBtn_->addChild(box, 0, HudCommerceButtons::kMysterySpriteTag);
        }
    } else {
        log("HUD: no frame mb0.png for the mystery button");
    }

    // An empty second file name gives this button no separate pressed art.
    floorBtn_ = imageButton("floor_hud.png", "", toggleFloorMenu(self), centre,
                            Point(30 * f.e, 30 * f.e), 5);
    floorBtn_->setOpacity(kFadedButton);
    addCaption(*floorBtn_, "Floors", captionAt);
    catwalkBtn_ = imageButton("fashion_show_button.png", "",
                              MenuItem::bind(self, &HudLayer::catwalkButtonClicked), centre,
                              Point(93 * f.e, 30 * f.e), 8);
    catwalkBtn_->setOpacity(kFadedButton);
    addCaption(*catwalkBtn_, "Show", captionAt);
    socialBtn_ = imageButton("social_button.png", "social_button.png",
                             MenuItem::bind(self, &HudLayer::openSocial), corner,
                             Point(w - 83 * f.e, h - 39 * f.e), 3);
    cityBtn_ = imageButton("town_button.png", "town_button.png",
                           MenuItem::bind(self, &HudLayer::showCityMenu), corner,
                           Point(w - 41 * f.e, h - 39 * f.e), 0);
    // The merchandise buttons are built here so that their delete and cancel buttons can join the
    // same menu as the rest.
    const auto merch = edit_.buildMerchButtons();

    // The quest picture is added straight to the HUD, not to the menu, so it never takes taps; it
    // starts hidden.
    tutorialImage_ = Sprite::createWithFile(image("quest_button_0.png"));
    if (!tutorialImage_) tutorialImage_ = Sprite::create();
    tutorialImage_->setScale(f.i);
    tutorialImage_->setAnchorPoint(centre);
    tutorialImage_->setPosition(Point(w - 31 * f.x, 240 * f.y));
    tutorialImage_->setVisible(false);
    addChild(tutorialImage_);

    // All twelve buttons share one menu, which displayHuduttons adds at depth 1.
    buttons_ = Menu::menuWithItems({cityBtn_, mainBtn_, functionalBtn_, specialOfferBtn_,
                                    inAppOfferBtn_, prizeModeBtn_, mysteryBtn_, floorBtn_,
                                    catwalkBtn_, merch.deleteMerch, merch.cancel, socialBtn_});
    buttons_->setPosition(Point(0, 0));
}

// Four buttons, one per quest group 0 to 3, each tagged with its group so that questButton(group)
// finds it. All start hidden at one spot; updateQuestButtons shows and places them on its
// schedule.
void HudLayer::buildQuestButtons() {
    const Frame f;
    auto self = std::static_pointer_cast<HudLayer>(shared_from_this());
    std::vector<std::shared_ptr<MenuItem>> items;
    for (int group = 0; group < 4; ++group) {
        const std::string n = std::to_string(group);
        auto button =
            imageButton("quest_button_" + n + ".png", "quest_button_" + n + "_selected.png",
                        MenuItem::bind(self, &HudLayer::openQuestMenu), Point(0.5f, 0.5f),
                        Point(f.win.width - 31 * f.x, 245 * f.y), group);
        button->setVisible(false);
        items.push_back(button);
    }
    questButtons_ = Menu::menuWithArray(items);
    questButtons_->setPosition(Point(0, 0));
    scheduleMember("updateQuestButtons", &HudLayer::updateQuestButtons, kQuestButtonsInterval);
}

void HudLayer::refreshOfferButtons() {
    commerce_.refreshOfferButtons();
    bool prizeActive = false, prizeNoticed = false;
    if (GameStateBase::getDidFinishLoadState()) {
        if (auto state = GameState::get()) {
            prizeActive = state->prizeMode.isPrizeModeActive;
            prizeNoticed = state->prizeMode.prizeNotificationDisplayed;
        }
    }
    // Until the state has loaded, the prize button stays hidden and its mark stays off.
    prizeModeBtn_->setVisible(prizeActive);
    // A challenge saved running comes back with its button and its countdown.
    if (prizeActive) challenge_.resumePrizeMode();
    // The exclamation mark shows only while a challenge is running and its notice has not yet been
    // shown.
    if (prizeNoticed || !prizeActive) {
        marks_.hideExclamationMarkPrize();
    } else {
        marks_.showExclamationMarkPrize();
    }
}

void HudLayer::displayHuduttons() {
    // buttons_ is null only before the first display, so this tells the first call from the later
    // ones.
    const bool first = !buttons_;
    if (first) buildMainButtons();
    if (first) buildQuestButtons();
    // removeHuduttons takes both menus off; each later display puts back whichever one is missing.
    if (!questButtons_->getParent()) addChild(questButtons_, 1);
    refreshOfferButtons();
    if (!buttons_->getParent()) addChild(buttons_, 1);
    commerce_.animateMysteryButton();
    if (UserDefaults::standard().boolForKey("newItemsInShopMenu")) {
        commerce_.showExclamationOnShopMenu();
    }
    commerce_.refreshSaleSticky();
    commerce_.manageMenuItemBounceWithKey(specialOfferBtn_.get(), "specialOfferBounce");
    commerce_.manageMenuItemBounceWithKey(inAppOfferBtn_.get(), "inAppOfferBounce");
    // The mystery-button timer is set up only on the first display, so repeated displays never add
    // it twice.
    if (first) {
        std::weak_ptr<HudLayer> weak = std::static_pointer_cast<HudLayer>(shared_from_this());
        schedule("showMysteryButton", [weak](float dt) {
            if (auto hud = weak.lock()) hud->commerce().showMysteryButton(dt);
        });
    }
}

void HudLayer::removeHuduttons() {
    floorMenu_.setIsFloorMenuOpened(false);
    // Both menus are removed only while this HUD is their parent, so a repeated call, or one
    // before any display, does nothing.
    if (buttons_ && buttons_->getParent() == this) removeChild(buttons_, true);
    if (questButtons_ && questButtons_->getParent() == this) removeChild(questButtons_, false);
}

std::shared_ptr<MenuItem> HudLayer::questButton(int group) const {
    if (!questButtons_) return nullptr;
    // Null when the quest menu is not built yet or the tagged child is not a MenuItem.
    return std::dynamic_pointer_cast<MenuItem>(questButtons_->getChildByTag(group));
}

void HudLayer::updateQuestButtons(float) {
    // During the tutorial the buttons are left exactly as they were.
    if (TutorialManager::sharedTutorialManager().isInTutorial()) return;
    if (!questButtons_) return;
    int i = 0;
    for (int group = 0; group < 4; ++group) {
        auto button = questButton(group);
        if (!button) continue;
        auto quest = GameStateBase::getDidFinishLoadState()
                         ? GameProfile::get().getActiveQuestForGroup(group)
                         : nullptr;
        if (!quest) {
            button->setVisible(false);
            continue;
        }
        button->setVisible(true);
        // Slots count only the buttons shown: if groups 0 and 2 have quests, group 0 takes slot 0
        // and group 2 slot 1, so no gap is left.
        const auto [at, scale] = questButtonPlace(*button, i);
        button->setScale(scale);
        button->setPosition(at);
        ++i;
    }
}

std::pair<Point, float> HudLayer::questButtonPlace(const MenuItem& button, int slot) {
    const Frame f;
    // On a pad the place is fixed in points, 100 apart from y 600 down, with scale 0.8: slot 1 is
    // at y 500.
    if (ScreenProfile::isPad()) return {Point(f.win.width - 55, 600 - 100.0f * float(slot)), 0.8f};
    // Elsewhere each slot is 50 design points lower, starting at 245: slot 2 sits at 145 * y, and
    // the button keeps its current scale.
    return {Point(f.win.width - 31 * f.x, f.y * (245 - 50.0f * float(slot))), button.getScale()};
}

void HudLayer::buildNeighborButtons() {
    const Frame f;
    auto self = std::static_pointer_cast<HudLayer>(shared_from_this());
    const float w = f.win.width;
    const Point centre(0.5f, 0.5f);
    auto home = imageButton("home.png", "", MenuItem::bind(self, &HudLayer::backToTheGoodPart),
                            centre, Point(w - 30 * f.e, 30 * f.e), kHomeButtonTag);
    addCaption(*home, "Home", Point(29 * f.e / f.i, 38 * f.e / f.i));
    auto guestBook = imageButton(
        "wall_button.png", "",
        [weak = std::weak_ptr<HudLayer>(self)](MenuItem*) {
            if (auto hud = weak.lock()) hud->openers().openGuestBookMenu();
        },
        centre, Point(w - 90 * f.e, 30 * f.e), 0);
    // The points and likes icons do nothing when tapped; they only carry the numbers added below.
    auto points = imageButton(
        "social_points_icon.png", "", [](MenuItem*) {}, centre, Point(w - 35 * f.e, 96 * f.e),
        kSocialPointsTag);
    auto likes = imageButton(
        "like_number_icon.png", "", [](MenuItem*) {}, centre, Point(w - 35 * f.e, 170 * f.e),
        kLikesTag);
    // A separate Floors button from the own store's, with the same action through toggleFloorMenu.
    auto floors = imageButton("floor_hud.png", "", toggleFloorMenu(self), centre,
                              Point(30 * f.e, 30 * f.e), 5);
    floors->setOpacity(kFadedButton);
    addCaption(*floors, "Floors", Point(29 * f.e / f.i, 39 * f.e / f.i));

    const std::string font = ScreenProfile::chooseFontResourceHdImage(
        "Myriad_Pro_White_Bold_26.fnt", "Myriad_Pro_White_Bold_52.fnt");
    auto numberOn = [&](MenuItem& icon, Point at) {
        auto label = BitmapFontLabel::labelWithStringFntFile("0", font);
        // A label that could not be made is returned null and attached to nothing, so spLbl_ or
        // likesLbl_ can be null.
        if (!label) return label;
        label->setAnchorPoint(centre);
        label->setPosition(at);
        icon.addChild(label);
        return label;
    };
    spLbl_ = numberOn(*points, Point(27 * f.e / f.i, 45 * f.e / f.i));
    likesLbl_ = numberOn(*likes, Point(27 * f.e / f.i, 31 * f.e / f.i));
    if (likesLbl_) {
        // The likes count is read once, when the buttons are built; the social points are
        // refreshed on every display.
        likesLbl_->setString(
            numberText(UserDefaults::standard().integerForKey("__quorsocial_likesRemaining")));
    }
    neighborButtons_ = Menu::menuWithItems({floors, home, guestBook, points, likes});
    neighborButtons_->setPosition(Point(0, 0));
}

void HudLayer::displayNeighboruttons() {
    // The visit buttons are built once and reused on every later visit.
    if (!neighborButtons_) buildNeighborButtons();
    if (spLbl_) spLbl_->setString(numberText(GameServices::get().social().socialPoints()));
    if (!neighborButtons_->getParent()) addChild(neighborButtons_, 1);
}

void HudLayer::removeNeighboruttons() {
    if (neighborButtons_ && neighborButtons_->getParent() == this) {
        removeChild(neighborButtons_, true);
    }
}

void HudLayer::displayStoreInfo() {
    const Frame f;
    // Any earlier strip is removed first, so repeated calls leave a single strip.
    if (getChildByTag(kStoreInfoTag)) removeChildByTag(kStoreInfoTag, true);
    auto strip = LayerColor::create(Color4B{0, 0, 0, 128}, 230 * f.x, 20 * f.y);
    strip->setAnchorPoint(Point(0, 0));
    strip->setPosition(Point(115 * f.x, 0));
    std::string name = "Store";
    if (auto engine = NeighborEngine::get()) {
        const auto& state = engine->neighborState();
        // "Store" stays when there is no neighbour engine, no neighbour state, or a missing or
        // empty store name.
        if (state && state->profile.boutiqueName && !state->profile.boutiqueName->empty()) {
            name = *state->profile.boutiqueName;
        }
    }
    auto label = TextLabel::labelWithString(name, "Helvetica-Bold", 12 * f.e);
    if (label) {
        label->setAnchorPoint(Point(0.5f, 0.5f));
        // The strip is 230 * x wide, so x = 115 * x puts the name at its middle.
        label->setPosition(Point(115 * f.x, 9 * f.y));
        strip->addChild(label, 10);
    }
    addChild(strip, 0, kStoreInfoTag);
}

void HudLayer::removeStoreInfo() {
    if (getChildByTag(kStoreInfoTag)) removeChildByTag(kStoreInfoTag, true);
}

// --- What the buttons open ---------------------------------------------------------------
// The menus behind most buttons come with later screens; until they exist a button says so
// in the log and nothing else happens. The edit and merchandise buttons are HudEditButtons.

void HudLayer::catwalkButtonClicked() {
    // The first catwalk whose show is due opens it; else the last one met offers the instant
    // show.
    std::shared_ptr<FashionShowVenue> last;
    // With no game layer the loop runs over an empty list and falls through to the purchase
    // pop-up.
    auto layer = GameLayer::existing();
    for (const auto& floor : layer ? layer->floors() : std::vector<std::shared_ptr<Level>>{}) {
        if (!floor) continue;
        for (const auto& item : floor->contents().catwalksOnLevel()) {
            auto venue = std::dynamic_pointer_cast<FashionShowVenue>(item);
            if (!venue) continue;
            // The first venue whose show is due opens at once, and no later floor is searched.
            if (venue->isFashionShowAvailable()) {
                venue->goToFashionShow();
                return;
            }
            // Only venues whose show is not due get here, so after the loop this is the last one
            // met.
            last = venue;
        }
    }
    if (last) {
        last->goToFashionShow();
        return;
    }
    // No catwalk in the store: the pop-up says which catwalk the player could buy.
    int minLevel = 100;
    bool reachable = false;
    const auto state = GameState::loaded();
    // Before the state has loaded the player counts as level 0, so only catwalks that unlock at
    // level 0 or below are reachable.
    const int playerLevel = state ? state->playerLevel() : 0;
    if (auto catwalks = GameProfile::get().getAllItemsOfCategory("catwalks")) {
        for (const auto& item : *catwalks) {
            minLevel = std::min(minLevel, item->unlockLevel());
            // The loop stops at the first reachable catwalk, so minLevel covers only the items up
            // to it: for unlock levels 5, 3 and 8 at player level 4, it ends at 3 with reachable
            // true and never looks at 8.
            if (item->unlockLevel() <= playerLevel) {
                reachable = true;
                break;
            }
        }
    }
    openers_.showCatwalkMenuWithMinLevel(reachable, minLevel);
}

}  // namespace boutique
