#include "game/menus/ScrollableMachineMenu.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "engine/Actions.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CharacterProfile.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/data/UpdateCommunicator.h"
#include "game/kit/sound/SoundEngine.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/UnlockEarly.h"
#include "game/play/Achievments.h"
#include "game/play/GameLayer.h"
#include "game/play/HudLayer.h"
#include "game/play/HudNumbers.h"
#include "game/play/PopUpArt.h"
#include "game/play/TutorialManager.h"
#include "game/play/UnusedArt.h"
#include "game/play/WalkthroughManager.h"
#include "game/store/Machine.h"

namespace boutique {

namespace {

// Achievement counters of an order, by the piece's class.
constexpr int kCounterClothes = 9;
constexpr int kCounterShoes = 10;
constexpr int kCounterAccessories = 11;

constexpr float kPageBuildDelay = 0.6f;

// White on the dark selected tab, ink on the pale ones.
constexpr Color3B kSelectedTabColor = Color3B::white();
constexpr Color3B kTabColor = kInkText;
constexpr Color3B kSelectedTabShade{205, 205, 205};
constexpr Color3B kCardNumberColor = kInkText;
constexpr Color3B kTimeColor{125, 0, 74};
// The width (card units) a card's name may take, up to its price.
constexpr float kMachineNameRoom = 76;
// A card's experience and takings stand right-aligned at its right inside edge (card units),
// each on one line in the room right of the piece's picture; a locked card's level is centred
// at kLevelMiddle in that room. Card units are the phone's points, k to a point of the card's
// picture, widths as well as places: a width left in the phone's points wraps "Level 7" and
// lets "+16xp" run over the card's edge on the pad.
constexpr float kNumberRight = 147;
constexpr float kNumberRoom = 60;
constexpr float kLevelMiddle = 112;

// The share of an occasion tab's width its title may take.
constexpr float kTabTitleRoom = 0.78f;

const char* const kTabTitles[] = {"Casual", "Formal", "Sport", "Glamour", "Other", "All"};

std::shared_ptr<MultilineBitmapFontLabel> label(Node& parent, const std::string& text,
                                                const std::string& font, Point at, float width,
                                                int alignment, int z = 10) {
    return MultilineBitmapFontLabel::addToNode(parent, text, font, at, width, alignment, z);
}

void colour(const std::shared_ptr<MultilineBitmapFontLabel>& label, Color3B c) {
    if (label) label->setColor(c);
}

std::string classIcon(int merchClass) {
    switch (merchClass) {
        case kMerchClassShoes:
            return "catalog_icon_shoes.png";
        case kMerchClassAccessories:
            return "catalog_icon_accessories.png";
        case kMerchClassPerfume:
            return "catalog_icon_perfumes.png";
        default:
            return "catalog_icon_clothes.png";
    }
}

// The remembered page and tabs of the machines of one group; none for a class outside them.
struct Memory {
    int* page;
    int* gender;
    int* occasion;
};

std::optional<Memory> memoryFor(MenuMemory& m, int merchClass) {
    switch (merchClass) {
        case kMerchClassTops:
        case kMerchClassBottoms:
            return Memory{&m.clothesMenuPage, &m.clothesMenuTabGender, &m.clothesMenuTabOccasion};
        case kMerchClassShoes:
            return Memory{&m.shoesMenuPage, &m.shoesMenuTabGender, &m.shoesTabOccasion};
        case kMerchClassAccessories:
            return Memory{&m.accessoriesMenuPage, &m.accessoriesMenuTabGender,
                          &m.accessoriesMenuTabOccasion};
        case kMerchClassPerfume:
            return Memory{&m.perfumeMenuPage, &m.perfumeMenuTabGender, &m.perfumeMenuTabOccasion};
        default:
            return std::nullopt;
    }
}

}  // namespace

// --- Rules ------------------------------------------------------------------------------------

std::string ScrollableMachineMenu::stringForTimeValue(int s, std::string& unit) {
    if (s <= 59) {
        unit = "sec";
        return stringWithFormat("%d", s);
    }
    if (s <= 3599) {
        unit = "min";
        return stringWithFormat("%d", s / 60);
    }
    unit = "hrs";
    const int h = s / 3600;
    const int r = s % 3600;
    if (r < 60) return stringWithFormat("%d", h);
    return stringWithFormat("%d:%02d", h, r / 60);
}

int ScrollableMachineMenu::occasionForTab(int tab) {
    if (tab == kLastOccasionTab) return -1;
    if (tab >= kFirstOccasionTab && tab < kLastOccasionTab) return tab - kFirstOccasionTab;
    return 0;
}

int ScrollableMachineMenu::genderForTab(int tab) {
    if (tab == 2) return 0;
    if (tab == 1) return 1;
    return -1;
}

// --- Opening ----------------------------------------------------------------------------------

std::shared_ptr<ScrollableMachineMenu> ScrollableMachineMenu::initWithMachine(
    const std::shared_ptr<Machine>& machine) {
    auto menu = std::make_shared<ScrollableMachineMenu>();
    menu->machine_ = machine;
    menu->restorePosition();
    menu->init(machine);
    return menu;
}

std::shared_ptr<ScrollableMachineMenu> ScrollableMachineMenu::initWithMachineCurrentPageSelectedTab(
    const std::shared_ptr<Machine>& machine, int page, int tab) {
    auto menu = std::make_shared<ScrollableMachineMenu>();
    menu->machine_ = machine;
    menu->currentPage_ = page;
    menu->activeTabOccasion_ = tab;
    menu->activeTabGender_ = 0;
    menu->init(machine);
    return menu;
}

ScrollableMachineMenu::~ScrollableMachineMenu() = default;

void ScrollableMachineMenu::init(const std::shared_ptr<Machine>& machine) {
    setIsTouchEnabled(true);
    machine_ = machine;
    exitInProgress_ = false;
    setAppearance();
    loadData();
    // A content update may rebuild the catalogue while the menu is open: an order must cost,
    // bring and take what the new records say, not what the cards were made from.
    std::weak_ptr<ScrollableMachineMenu> weak =
        std::static_pointer_cast<ScrollableMachineMenu>(shared_from_this());
    GameProfile::callOnRebuild(weak);
}

void ScrollableMachineMenu::catalogueRebuilt() {
    const auto before = merchandiseObjects_;
    loadData();
    for (const auto& merch : before) {
        const int id = merch->objectId();
        const bool kept = std::any_of(merchandiseObjects_.begin(), merchandiseObjects_.end(),
                                      [id](const auto& now) { return now->objectId() == id; });
        if (!kept) {
            log(
                stringWithFormat("Machine menu: piece %d is no longer offered after the content "
                                 "update; its card is gone",
                                 id));
        }
    }
}

int ScrollableMachineMenu::merchClass() const {
    auto record = machine_ ? machine_->machineItemObject() : nullptr;
    return record ? record->merchClass() : -1;
}

bool ScrollableMachineMenu::isPerfume() const {
    return merchClass() == kMerchClassPerfume;
}

void ScrollableMachineMenu::restorePosition() {
    currentPage_ = 0;
    activeTabGender_ = 0;
    activeTabOccasion_ = 0;
    auto state = GameState::loaded();
    if (!state) return;
    if (auto memory = memoryFor(state->menuMemory, merchClass())) {
        currentPage_ = *memory->page;
        activeTabGender_ = *memory->gender;
        activeTabOccasion_ = *memory->occasion;
    }
}

void ScrollableMachineMenu::savePosition() const {
    auto state = GameState::loaded();
    if (!state) return;
    if (auto memory = memoryFor(state->menuMemory, merchClass())) {
        *memory->page = currentPage_;
        *memory->gender = activeTabGender_;
        *memory->occasion = activeTabOccasion_;
    }
}

void ScrollableMachineMenu::hideWalkthrough() {
    auto& walkthrough = WalkthroughManager::sharedWalkthroughManager();
    if (walkthrough.isWalkthroughActive()) walkthrough.hideWalkthrough();
}

// --- The panel --------------------------------------------------------------------------------

void ScrollableMachineMenu::setAppearance() {
    const float k = art::k();
    const float imf = ScreenProfile::getImageScaleFactor();
    const Size win = Director::get().getWinSize();

    bg_ = art::picture("catalog_bg.png");
    bg_->setAnchorPoint(Point(0.5f, 0.5f));
    bg_->setPosition(Point(win.width / 2, win.height / 2));
    bg_->setScale(imf);
    addChild(bg_, 0, kBackgroundTag);

    // The machine's name tag hangs on the panel's left edge, below the HUD's coin bar, which
    // the tag would cover at the panel's corner; a few points in from the picture's edge, which
    // is the screen's on the phone and the pad: there the tag's word met the screen's side.
    auto icon = art::picture(classIcon(merchClass()));
    icon->setAnchorPoint(Point(0, 1));
    icon->setPosition(Point(4, 283) * k);
    bg_->addChild(icon);

    auto self = std::static_pointer_cast<ScrollableMachineMenu>(shared_from_this());
    auto exit =
        art::button("x_button_red.png", "", MenuItem::bind(self, &ScrollableMachineMenu::exitMenu));
    exit->setAnchorPoint(Point(0, 0));
    exit->setPosition(Point(448, 289) * k);

    nextBtn_ =
        art::button("menu_next.png", "", MenuItem::bind(self, &ScrollableMachineMenu::nextPage));
    nextBtn_->setAnchorPoint(Point(0, 0));
    nextBtn_->setPosition(Point(431, 132) * k);
    nextBtn_->setScale(imf);

    previousBtn_ = art::button("menu_next.png", "",
                               MenuItem::bind(self, &ScrollableMachineMenu::previousPage));
    if (auto sprite = std::dynamic_pointer_cast<SpriteMenuItem>(previousBtn_)) {
        if (sprite->getNormalImage()) sprite->getNormalImage()->setFlipX(true);
    }
    previousBtn_->setAnchorPoint(Point(0, 0));
    previousBtn_->setPosition(Point(23, 132) * k);
    previousBtn_->setScale(imf);

    std::vector<std::shared_ptr<MenuItem>> items{exit, nextBtn_, previousBtn_};
    tabs_.clear();
    if (isPerfume()) {
        auto tab = art::button("perfume_tab_selected.png", "", {});
        tab->setAnchorPoint(Point(0, 0));
        tab->setPosition(Point(64.5f, 265.5f) * k);
        tab->setScale(0.999f);
        tab->setTag(0);
        colour(label(*tab, "Perfumes",
                     art::font("Cooper Std_black_white_16.fnt", "Cooper Std_black_white_32.fnt"),
                     Point(47, 16) * k, 120, MultilineBitmapFontLabel::kCenter),
               kSelectedTabColor);
        tabs_.push_back(tab);
    } else {
        for (int number = kFirstOccasionTab; number <= kLastOccasionTab; ++number) {
            const bool selected = number == activeTabOccasion_;
            auto tab = art::button(selected ? "catalog_tab_selected.png" : "catalog_tab.png", "",
                                   MenuItem::bind(self, &ScrollableMachineMenu::changeTab));
            tab->setAnchorPoint(Point(0, 0));
            tab->setPosition(Point(120.5f + float(number - 4) * 58.5f, 267) * k);
            tab->setTag(number);
            if (auto title = label(
                    *tab, kTabTitles[number - kFirstOccasionTab],
                    art::font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt"),
                    Point(31, 11) * k, 120, MultilineBitmapFontLabel::kCenter)) {
                title->setTag(kTabLabelTag);
            }
            tabs_.push_back(tab);
        }
        // One size for the bar, off the tabs' edges: the longest title sets it.
        std::vector<Node*> titles;
        for (const auto& tab : tabs_) {
            if (auto title = tab->getChildByTag(kTabLabelTag)) titles.push_back(title.get());
        }
        tabTitleScale_ =
            art::fitWidthsTogether(titles, kTabTitleRoom * tabs_.front()->getContentSize().width);
        for (const auto& tab : tabs_) markTab(*tab, tab->getTag() == activeTabOccasion_);
    }
    items.insert(items.end(), tabs_.begin(), tabs_.end());
    buttons_ = Menu::menuWithArray(items);
    buttons_->setAnchorPoint(Point(0, 0));
    buttons_->setPosition(Point(0, 0));
    bg_->addChild(buttons_, 33);
}

void ScrollableMachineMenu::markTab(MenuItem& tab, bool selected) {
    const float k = art::k();
    if (auto sprite = dynamic_cast<SpriteMenuItem*>(&tab)) {
        auto picture = art::picture(selected ? "catalog_tab_selected.png" : "catalog_tab.png");
        // The selected tab a shade deeper, for its white title.
        if (selected) picture->setColor(kSelectedTabShade);
        if (picture->getContentSize().width > 0) sprite->setNormalImage(picture);
    }
    if (auto title = tab.getChildByTag(kTabLabelTag)) {
        title->setColor(selected ? kSelectedTabColor : kTabColor);
        title->setScale(tabTitleScale_);
        // On the tab's middle, so the longest title keeps off both its edges.
        title->setPosition(Point(tab.getContentSize().width / 2, (selected ? 16.0f : 11.0f) * k));
    }
}

// --- Loading ----------------------------------------------------------------------------------

void ScrollableMachineMenu::loadData() {
    if (menuGrid_) {
        menuGrid_->removeAllChildren(true);
        menuGrid_->removeFromParent(true);
        menuGrid_.reset();
    }
    menuItems_.clear();
    dropUnusedArt();

    auto record = machine_ ? machine_->machineItemObject() : nullptr;
    quantityFactor_ = record && record->quantityBoost() != 0 ? record->quantityBoost() : 1.0f;
    const int occasion = isPerfume() ? -1 : occasionForTab(activeTabOccasion_);
    auto found = GameProfile::get().getAllMerchandiseWithMerchClassOccasionTypeGender(
        merchClass(), occasion, genderForTab(activeTabGender_));
    merchandiseObjects_ =
        found ? GameProfile::removeHiddenObjects(*found) : GameProfile::MerchandiseList{};

    maxItems_ = static_cast<int>(merchandiseObjects_.size());
    maxPages_ = lastPageFor(maxItems_);
    // Tops and bottoms machines share one memory but not one list, and a walkthrough may ask
    // for any page: the page is held to the pages this list has.
    currentPage_ = std::clamp(currentPage_, 0, maxPages_);

    const int first = std::max(0, (currentPage_ - 1) * kItemsPerPage);
    const int last = std::min(maxItems_, (currentPage_ + 2) * kItemsPerPage);
    for (int i = first; i < last; ++i) menuItems_.push_back(makeCard(i, true));

    const bool pad = ScreenProfile::isPad();
    const float k = art::k();
    const Point origin = pad ? Point(70, 15) * k : Point(79, 20) * k;
    const Point padding = pad ? Point(157, 115) : Point(162, 120);
    const Size size(324 * ScreenProfile::getHorizontalScaleFactor(),
                    240 * ScreenProfile::getEnlargingScaleFactor());
    const Point offset = pad ? Point(10, 7) : Point(2, 0);
    menuGrid_ = SlidingMenuGrid::menuWithArrayColsRowsPositionPaddingSizeOffset(
        menuItems_, 2, 2, origin, padding, size, offset);
    menuGrid_->setDelegate(std::static_pointer_cast<ScrollableMachineMenu>(shared_from_this()));
    menuGrid_->setAnchorPoint(Point(0, 0));
    menuGrid_->setBSwipeOnlyOnMenu(true);
    menuGrid_->setBClipEnabled(true);
    bg_->addChild(menuGrid_, 3);

    menuGrid_->setIPageCount(maxPages_ + 1);
    menuGrid_->setICurrentPage(currentPage_);
    menuGrid_->moveToCurrentPageWithDuration(0);
    refreshNavigationButtons();
    menuGrid_->repositionMerchWithCurrentPage(currentPage_);
}

std::vector<std::shared_ptr<MenuItem>> ScrollableMachineMenu::loadPage(int page) {
    std::vector<std::shared_ptr<MenuItem>> cards;
    const int last = std::min((page + 1) * kItemsPerPage, maxItems_);
    for (int i = page * kItemsPerPage; i < last; ++i) cards.push_back(makeCard(i, false));
    return cards;
}

void ScrollableMachineMenu::addPage(int page) {
    if (!menuGrid_ || page < 0 || page >= menuGrid_->getIPageCount()) return;
    menuGrid_->addExtraPageFromArray(page, loadPage(page));
}

std::shared_ptr<MenuItem> ScrollableMachineMenu::makeCard(int index, bool fromLoad) {
    const auto& merch = merchandiseObjects_[static_cast<std::size_t>(index)];
    const float k = art::k();
    const float d = art::d();
    const float imf = ScreenProfile::getImageScaleFactor();
    auto self = std::static_pointer_cast<ScrollableMachineMenu>(shared_from_this());
    auto state = GameState::loaded();
    const bool open = merch->unlocked() || (state && state->playerLevel() >= merch->unlockLevel());

    auto card = open ? art::button("catalog_item_bg.png", "",
                                   MenuItem::bind(self, &ScrollableMachineMenu::selectMerch))
                     : art::button("catalog_item_bg_locked.png", "",
                                   MenuItem::bind(self, &ScrollableMachineMenu::unlockMerch));
    card->setTag(index);
    card->setAnchorPoint(Point(0, 0));
    const bool tutorialCard = fromLoad && merch->objectId() == TutorialManager::kRedPantsId &&
                              TutorialManager::sharedTutorialManager().isInTutorial();
    if (tutorialCard) card->setTutorialEnabled(true);

    if (auto thumb = CharacterProfile::getThumb(merch->objectId())) {
        thumb->setAnchorPoint(Point(0.5f, 0.5f));
        thumb->setPosition(Point(open ? 60.0f : 52.0f, 52.0f) * k);
        thumb->setScale(fromLoad ? 0.7f * imf * thumb->getScale() : 0.75f * imf);
        card->addChild(thumb, 1);
    }
    const std::string nameFont =
        art::font("Myriad_Pro_Semibold_11.fnt", "Myriad_Pro_Semibold_22.fnt");
    // One line left of the price: a long name shrinks rather than wrapping onto the pieces'
    // count below it.
    if (auto name = label(*card, merch->objectName(), nameFont, Point(15, 105) * k, 0,
                          MultilineBitmapFontLabel::kLeft)) {
        art::fitWidth(*name, kMachineNameRoom * k);
        if (tutorialCard) TutorialManager::sharedTutorialManager().pointAtCard(card, name);
        auto& guide = WalkthroughManager::sharedWalkthroughManager();
        if (fromLoad && guide.guidedCard() == merch->objectId()) guide.pointAtCard(card, name);
    }

    if (!open) {
        auto level =
            label(*card, stringWithFormat("Level %d", merch->unlockLevel()),
                  art::font("Cooper Std_black_white_9.fnt", "Cooper Std_black_white_18.fnt"),
                  Point(kLevelMiddle, 82) * k, 0, MultilineBitmapFontLabel::kCenter);
        colour(level, kInkText);
        if (level) art::fitWidth(*level, 2 * (kNumberRight - kLevelMiddle) * k);
    } else {
        // The price ends clear of its coin: at 134 its last digit met the coin's rim.
        label(*card, HudNumbers::grouped(merch->priceCoins()), nameFont, Point(131, 105) * k,
              40 * k, MultilineBitmapFontLabel::kRight);
        auto coin = art::picture("coin.png");
        coin->setPosition(Point(142, 106) * k);
        card->addChild(coin, 10);

        const std::string numberFont =
            art::font("Myriad_Pro_White_Semibold_11.fnt", "Myriad_Pro_White_Semibold_22.fnt");
        const auto pieces = static_cast<std::int64_t>(quantityFactor_ * merch->numPerShipment());
        colour(label(*card, "x" + HudNumbers::grouped(pieces), numberFont, Point(12, 89) * k,
                     40 * k, MultilineBitmapFontLabel::kLeft),
               kCardNumberColor);
        const auto value = static_cast<std::int64_t>(
            quantityFactor_ * static_cast<float>(merch->itemSalePrice() * merch->numPerShipment()));
        const std::pair<std::string, float> numbers[] = {
            {"+" + HudNumbers::grouped(merch->xpAdded()) + "xp", 81},
            {"+" + HudNumbers::grouped(value), 61}};
        for (const auto& [text, y] : numbers) {
            auto number = label(*card, text, numberFont, Point(kNumberRight, y) * k, 0,
                                MultilineBitmapFontLabel::kRight);
            colour(number, kCardNumberColor);
            if (number) art::fitWidth(*number, kNumberRoom * k);
        }

        const std::string timeFont =
            art::font("Myriad_Pro_Semibold_White_9.fnt", "Myriad_Pro_Semibold_White_18.fnt");
        std::string unit;
        const int seconds = static_cast<int>(merch->productionTime());
        colour(label(*card, stringForTimeValue(seconds, unit), timeFont, Point(16, 24) * k, 25 * k,
                     MultilineBitmapFontLabel::kCenter),
               kTimeColor);
        colour(label(*card, unit, timeFont, Point(18, 15) * k, 25 * k,
                     MultilineBitmapFontLabel::kCenter),
               kTimeColor);

        const float factor = machine_ && machine_->machineItemObject()
                                 ? machine_->machineItemObject()->timeReduceFactor()
                                 : 1.0f;
        if (factor != 1.0f) {
            auto back = art::picture("time_bg.png");
            back->setPosition(Point(18, 48) * d);
            card->addChild(back, 20);
            auto crossed = art::picture("time_crossed.png");
            crossed->setPosition(Point(20, 20) * d);
            card->addChild(crossed, 20);
            const int faster = static_cast<int>(merch->productionTime() * factor);
            colour(label(*card, stringForTimeValue(faster, unit), timeFont, Point(16, 52) * k,
                         25 * k, MultilineBitmapFontLabel::kCenter, 21),
                   kTimeColor);
            colour(label(*card, unit, timeFont, Point(18, 43) * k, 25 * k,
                         MultilineBitmapFontLabel::kCenter, 21),
                   kTimeColor);
        }
    }
    if (UpdateCommunicator::get().checkIfIdNew(merch->objectId())) {
        auto ribbon = art::picture("new_lenta_catalog.png");
        ribbon->setPosition(Point(60, 13) * k);
        card->addChild(ribbon, 50);
    }
    return card;
}

// --- Paging -----------------------------------------------------------------------------------

void ScrollableMachineMenu::nextPage() {
    if (menuGrid_) menuGrid_->nextPage();
}

void ScrollableMachineMenu::previousPage() {
    if (menuGrid_) menuGrid_->previousPage();
}

void ScrollableMachineMenu::refreshNavigationButtons() {
    hideWalkthrough();
    if (!menuGrid_) return;
    const int page = menuGrid_->getICurrentPage();
    const int count = menuGrid_->getIPageCount();
    if (previousBtn_) previousBtn_->setVisible(page != 0);
    if (nextBtn_) nextBtn_->setVisible(count >= 2 && page != count - 1);
    if (page == currentPage_) return;
    const bool back = page < currentPage_;
    currentPage_ = page;
    std::weak_ptr<ScrollableMachineMenu> weak =
        std::static_pointer_cast<ScrollableMachineMenu>(shared_from_this());
    // The grid's pages are rebuilt once its slide has ended; a menu gone by then does nothing.
    runAction(Sequence::create({
        DelayTime::create(kPageBuildDelay),
        CallFunc::create([weak, page, back] {
            auto menu = weak.lock();
            if (!menu) return;
            if (back) {
                menu->previousAddRemovePage(page);
            } else {
                menu->nextAddRemovePage(page);
            }
        }),
    }));
}

void ScrollableMachineMenu::previousAddRemovePage(int page) {
    addPage(page - 1);
    if (menuGrid_) menuGrid_->removePage(page + 2);
}

void ScrollableMachineMenu::nextAddRemovePage(int page) {
    addPage(page + 1);
    if (menuGrid_) menuGrid_->removePage(page - 2);
}

// --- Tabs, orders, unlocking ------------------------------------------------------------------

void ScrollableMachineMenu::changeTab(MenuItem* item) {
    hideWalkthrough();
    if (!item) return;
    const int tag = item->getTag();
    if (tag < kFirstOccasionTab || tag == activeTabOccasion_) return;
    for (const auto& tab : tabs_) {
        if (tab->getTag() == activeTabOccasion_) markTab(*tab, false);
    }
    markTab(*item, true);
    activeTabOccasion_ = tag;
    currentPage_ = 0;
    loadData();
}

void ScrollableMachineMenu::selectMerch(MenuItem* card) {
    if (!card || card->getTag() < 0 ||
        card->getTag() >= static_cast<int>(merchandiseObjects_.size())) {
        return;
    }
    // The menu may close below; it stays alive until this tap is done.
    auto keep = shared_from_this();
    auto merch = merchandiseObjects_[static_cast<std::size_t>(card->getTag())];
    auto order = std::make_shared<OrderedItem>(merch->objectId(), SaveRange::stamp(Clock::now()));
    auto state = GameState::loaded();
    if (state && machine_) {
        if (state->playerMoney() < merch->priceCoins()) {
            if (auto hud = HudLayer::existing()) hud->openers().notEnoughCoins();
        } else if (machine_->startProduction(order)) {
            state->setPlayerMoney(state->playerMoney() - merch->priceCoins());
            state->setPlayerXp(state->playerXp() +
                               static_cast<int>(std::floor(merch->xpAdded() * 0.5)));
            SoundEngine::playMachineSewEffect();
            switch (merch->merchClass()) {
                case kMerchClassTops:
                case kMerchClassBottoms:
                    Achievments::updateAchievement(kCounterClothes);
                    break;
                case kMerchClassShoes:
                    Achievments::updateAchievement(kCounterShoes);
                    break;
                case kMerchClassAccessories:
                    Achievments::updateAchievement(kCounterAccessories);
                    break;
                default:
                    break;
            }
            exitMenu();
        }
    }
    auto& tutorial = TutorialManager::sharedTutorialManager();
    if (tutorial.isInTutorial()) tutorial.nextStep();
}

void ScrollableMachineMenu::unlockMerch(MenuItem* card) {
    hideWalkthrough();
    if (!card || card->getTag() < 0 ||
        card->getTag() >= static_cast<int>(merchandiseObjects_.size())) {
        return;
    }
    auto popUp = UnlockMerchMenu::initWithMerchandiseObject(
        merchandiseObjects_[static_cast<std::size_t>(card->getTag())]);
    // Once unlocked, the card is built again as an open one.
    popUp->setOnUnlocked(weakCall(&ScrollableMachineMenu::loadData));
    popUp->setAnchorPoint(Point(0, 0));
    popUp->setPosition(Point(0, 0));
    addChild(popUp, UnlockMerchMenu::kZ);
}

// --- Closing ----------------------------------------------------------------------------------

void ScrollableMachineMenu::exitMenu() {
    if (exitInProgress_) return;
    exitInProgress_ = true;
    savePosition();
    auto keep = shared_from_this();
    if (hostExit_) hostExit_();
    if (auto layer = GameLayer::existing()) layer->deselectObject();
}

}  // namespace boutique
