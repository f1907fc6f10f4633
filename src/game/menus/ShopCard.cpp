/*
 * Builds one card of the shop's catalogue grid and keeps the lock rules that the card and its
 * information button read. The rule methods each read a ShopCardContext. isUnlocked and
 * isTooBigForStore feed isAvailable, which decides the locked look, and hasPadlock and
 * isInfoBtnAvailable narrow that further. build stacks the card's layers by z order: the locked
 * look at 0, words and price marks at 10 to 25, the picture at 20, the padlock at 26 and the
 * information menu at 50. Because the card itself is scaled by the image factor at the end, its
 * children are placed in card units times s.
 */
#include "game/menus/ShopCard.h"

#include <string>

#include "engine/BitmapFontLabel.h"
#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CatalogueWords.h"
#include "game/data/CharacterProfile.h"
#include "game/data/ItemObject.h"
#include "game/kit/ui/TextColors.h"
#include "game/menus/MenuArt.h"
#include "game/menus/ShopCatalogue.h"
#include "game/play/HudNumbers.h"
#include "game/play/TutorialManager.h"

namespace boutique {

namespace {

constexpr Color3B kCardNameColor{132, 87, 110};
constexpr Color3B kPriceColor = kInkText;
// The widths (card units) a card's name may take: the card less its rounded corners; on a
// wide card, up to its class icon.
constexpr float kNameRoom = 70;
constexpr float kWideNameRoom = 96;
// The coin before a price, and where the price starts after it.
constexpr float kCoinScale = 0.8f;
constexpr float kPriceLeft = 23;

// Null when the entry is not an ItemObject, so every item-only part of the card checks the result
// before using it.
const ItemObject* asItem(const ProfileObject& entry) {
    return dynamic_cast<const ItemObject*>(&entry);
}

// Answers false for any entry that is not an item, and compares the class name without regard to
// case.
bool hasClass(const ProfileObject& entry, const char* className) {
    const ItemObject* item = asItem(entry);
    return item && CatalogueWords::equalsIgnoringCase(item->className(), className);
}

// menuart::font is given the same face in two files, the second twice the size of the first.
std::string smallFont() {
    return menuart::font("Cooper Std_black_white_9.fnt", "Cooper Std_black_white_18.fnt");
}

std::string boostFont() {
    return menuart::font("Cooper Std_black_white_11.fnt", "Cooper Std_black_white_22.fnt");
}

// A machine's class icon by the merchandise it sews; none for a class the catalogue lacks.
std::string machineClassIcon(int merchClass) {
    // Tops and bottoms share the clothes icon. Any other class gets an empty name, and build then
    // adds no icon.
    switch (merchClass) {
        case kMerchClassTops:
        case kMerchClassBottoms:
            return "type_clothes.png";
        case kMerchClassShoes:
            return "type_shoes.png";
        case kMerchClassAccessories:
            return "type_accessories.png";
        case kMerchClassPerfume:
            return "type_perfumes.png";
        default:
            return {};
    }
}

// The card's words on its cream are the name's colour: the fonts are white.
void addCardWords(ImageMenuItem& card, const std::string& text, const std::string& font, Point at,
                  float width) {
    // The words are right-aligned within `width`. When the label cannot be made, the card simply
    // goes without them.
    if (auto words = card.addLabelWithBMFontPositionWidthAlignmentZ(
            text, font, at, width, MultilineBitmapFontLabel::kRight, 10)) {
        words->setColor(kCardNameColor);
    }
}

// One line across the card's top, above the picture: a second line would run over the card's
// top or under its picture. A name too long for the title face is set in the same face a size
// smaller, and only what still overflows that is shrunk: the title face shrunk that far loses
// thin strokes (the stem and dot of an "i") at the phone's size.
void addCardName(ImageMenuItem& card, const std::string& text, Point at, float room) {
    const std::string faces[] = {
        menuart::font("Myriad_Pro_White_Semibold_11.fnt", "Myriad_Pro_White_Semibold_22.fnt"),
        menuart::font("Myriad_Pro_Semibold_White_9.fnt", "Myriad_Pro_Semibold_White_18.fnt")};
    // The first face is kept only if the name fits `room`. The second face is always kept and is
    // then shrunk to fit. If a face gives no label, the next one is tried; if neither does, the
    // card has no name.
    for (const std::string& face : faces) {
        auto name = card.addLabelWithBMFontPositionWidthAlignmentZ(
            text, face, at, 0, MultilineBitmapFontLabel::kCenter, 10);
        if (!name) continue;
        name->setColor(kCardNameColor);
        // The 0.9 horizontal squeeze comes before the measurement, so a name is judged at its
        // squeezed width.
        name->setScaleX(name->getScaleX() * 0.9f);
        // The address comparison tells the second face from the first. For example, with room 70 ×
        // s, a name 80 × s wide after the squeeze is taken out and set again in the smaller face.
        if (&face != &faces[0] || name->getContentSize().width * name->getScaleX() <= room) {
            art::fitWidth(*name, room);
            return;
        }
        // The label that failed is removed, so only one name is ever left on the card.
        card.removeChild(name);
    }
}

// A speed gain wins over a quantity boost. For example, timeReduceFactor 0.75 gives percent(0.25)
// = 25 and the words "25%" and "faster". A factor of 1 with quantityBoost 1.2 gives "20% more
// units". A boost of 0 reads "Basic".
void addMachineSpeed(ImageMenuItem& card, const ItemObject& machine, float s, float e) {
    const int faster = ShopCatalogue::percent(1.0f - machine.timeReduceFactor());
    if (faster != 0) {
        addCardWords(card, std::to_string(faster) + "%", boostFont(), Point(119 * s, 26 * s),
                     50 * e);
        addCardWords(card, "faster", smallFont(), Point(119 * s, 16 * s), 50 * e);
    } else if (machine.quantityBoost() == 0) {
        addCardWords(card, "Basic", smallFont(), Point(119 * s, 16 * s), 50 * e);
    } else {
        const int more = ShopCatalogue::percent(machine.quantityBoost() - 1.0f);
        addCardWords(card, std::to_string(more) + "% more units", smallFont(),
                     Point(118 * s, 24 * s), 40 * e);
    }
}

}  // namespace

// For example, an entry with unlockLevel 12 is locked for a level-10 player unless it was bought
// early.
bool ShopCard::isUnlocked(const ProfileObject& entry, int playerLevel) {
    return playerLevel >= entry.unlockLevel() || entry.unlocked();
}

// On the Machines tab every entry counts as a machine, even one that is not an ItemObject.
bool ShopCard::isMachine(const ProfileObject& entry, int tab) {
    return tab == ShopCatalogue::kMachines || hasClass(entry, "Machine");
}

// Only the exact starter sum 16 (the 7 × 9 floor) blocks the machine. A machine with unlock level
// 0 fits any floor.
bool ShopCard::isTooBigForStore(const ProfileObject& entry, const ShopCardContext& context) {
    return isMachine(entry, context.tab) && context.floorSizeSum == kStarterFloorSizeSum &&
           entry.unlockLevel() > 0;
}

// Without a counter the count is 0, so the limit then blocks only when machineLimit is 0 or less.
int ShopCard::machineCountOf(const ProfileObject& entry, const ShopCardContext& context) {
    return context.machineCount ? context.machineCount(entry.objectId()) : 0;
}

// All four conditions must hold. The count check is not limited to machines: it reads the counter
// for any entry's id.
bool ShopCard::isAvailable(const ProfileObject& entry, const ShopCardContext& context) {
    return isUnlocked(entry, context.playerLevel) && (!entry.fbLock() || context.connectedWithFB) &&
           !isTooBigForStore(entry, context) &&
           machineCountOf(entry, context) < context.machineLimit;
}

bool ShopCard::hasPadlock(const ProfileObject& entry, const ShopCardContext& context) {
    // A Facebook lock never gets the padlock, even when the level also locks the entry. On narrow
    // cards every other unavailable entry gets it.
    if (isAvailable(entry, context) || entry.fbLock()) return false;
    if (!ShopCatalogue::isWideTab(context.tab)) return true;
    // A machine waiting for a level is locked whatever the store: it shows the padlock, so
    // that it reads as locked before the player taps it.
    if (!isUnlocked(entry, context.playerLevel)) return true;
    // For a wide card already unlocked by level, the lock that remains is the floor or the limit.
    // A card stopped by either one fails this test, so it shows the locked look without a padlock.
    return machineCountOf(entry, context) < context.machineLimit &&
           context.floorSizeSum != kStarterFloorSizeSum;
}

bool ShopCard::isInfoBtnAvailable(const ProfileObject& entry, const ShopCardContext& context) {
    // These four checks are those of isAvailable, so a Machines card has the button only when it
    // can be had and has a description.
    if (context.tab == ShopCatalogue::kMachines) {
        if (!isUnlocked(entry, context.playerLevel)) return false;
        if (entry.fbLock() && !context.connectedWithFB) return false;
        if (isTooBigForStore(entry, context)) return false;
        if (machineCountOf(entry, context) >= context.machineLimit) return false;
    }
    return entry.hasObjectDescription();
}

std::shared_ptr<ImageMenuItem> ShopCard::build(const std::shared_ptr<ProfileObject>& entry,
                                               int index, const ShopCardContext& context,
                                               MenuItem::Callback buy, MenuItem::Callback info) {
    // s = e / i. The card is scaled by i at the end, so a child placed at 119 × s lands at 119 × e
    // on screen.
    const float e = ScreenProfile::getEnlargingScaleFactor();
    const float i = ScreenProfile::getImageScaleFactor();
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    const float s = e / i;
    const bool wide = ShopCatalogue::isWideTab(context.tab);
    const ItemObject* item = asItem(*entry);

    // A tap on the card fires `buy`. The card's size, read below for the picture, comes from this
    // background.
    auto card = ImageMenuItem::itemFromNormalImage(
        menuart::picture(wide ? "machine_bg.png" : "item_bg.png"), {}, std::move(buy));

    // The locked art sits at the origin under everything else, at z 0.
    if (!isAvailable(*entry, context)) {
        auto locked =
            menuart::pictureOrBlank(wide ? "machine_bg_locked.png" : "item_bg_locked.png");
        locked->setAnchorPoint(Point(0, 0));
        locked->setPosition(Point(0, 0));
        card->addChild(locked, 0);
        if (hasPadlock(*entry, context)) {
            auto padlock = menuart::pictureOrBlank("lokot2.png");
            padlock->setAnchorPoint(Point(0, 0));
            padlock->setPosition(Point(-2 * s, -1 * s));
            // Over the machine's picture as over an item's.
            card->addChild(padlock, 26);
        }
    }

    // While the tutorial waits for a rack to be picked, only the card of the tutorial's rack id is
    // marked.
    if (context.inTutorial && context.tutorialState == TutorialManager::kPickRack &&
        entry->objectId() == TutorialManager::kRackId) {
        card->setTutorialEnabled(true);
    }

    const Size size = card->getContentSize();
    // A mystery item, or any entry that is not an item, keeps its picture's own scale; other items
    // shrink to 0.7 × i. On a wide card the picture moves 20 × d left of centre, clear of the
    // class icon and the words at x 105 to 119.
    if (auto thumb = CharacterProfile::getThumb(entry->objectId())) {
        if (item && !CatalogueWords::equalsIgnoringCase(item->category(), "mystery")) {
            thumb->setScale(thumb->getScale() * 0.7f * i);
        }
        thumb->setAnchorPoint(Point(0.5f, 0.5f));
        thumb->setPosition(wide ? Point(size.width / 2 - 20 * d, size.height / 2)
                                : Point(size.width / 2, size.height / 2 - 3 * d));
        card->addChild(thumb, 20);
    }

    const bool unlocked = isUnlocked(*entry, context.playerLevel);
    std::string nameText;
    // Every card locked by level says the level it waits for, perfume counters too.
    if (unlocked) {
        nameText = entry->objectName();
    } else {
        nameText = "Level " + std::to_string(entry->unlockLevel());
    }
    addCardName(*card, nameText, wide ? Point(55 * s, 68 * s) : Point(38 * s, 67 * s),
                (wide ? kWideNameRoom : kNameRoom) * s);

    // A Facebook mark takes the price's place, even on an unlocked entry. Level-locked entries and
    // the Expand tab show no price.
    if (entry->fbLock()) {
        auto mark = menuart::pictureOrBlank("f_connect.png");
        mark->setAnchorPoint(Point(0, 0));
        mark->setPosition(Point(5 * s, 5 * s));
        card->addChild(mark, 10);
    } else if (unlocked && context.tab != ShopCatalogue::kExpand) {
        // A coin price of 1 or more shows coins. Otherwise the gem price shows with a diamond at
        // half scale; for example, priceCoins 0 and priceGems 25 show the diamond and "25".
        const bool coins = entry->priceCoins() >= 1;
        auto icon = menuart::pictureOrBlank(coins ? "coin.png" : "diamond.png");
        icon->setScale(coins ? kCoinScale : 0.5f);
        icon->setAnchorPoint(Point(0, 0));
        icon->setPosition(Point(5 * s, 5 * s));
        card->addChild(icon, 10);
        if (auto amount = card->addLabelWithBMFontPositionWidthAlignmentZ(
                HudNumbers::grouped(coins ? entry->priceCoins() : entry->priceGems()),
                menuart::font("Myriad_Pro_Semibold_White_9.fnt",
                              "Myriad_Pro_Semibold_White_18.fnt"),
                Point(kPriceLeft * s, 13 * s), 0, MultilineBitmapFontLabel::kLeft, 25)) {
            // Beside the coin, level with its middle, above the gold bar of a card unlocked
            // at this level and short of the info button, on the card's cream.
            amount->setColor(kPriceColor);
            art::fitWidth(*amount, ((wide ? 62 : 50) * d - kPriceLeft * s));
        }
    }

    // The unlocked ribbon and glow, shown when "kSortingType" is 1 and the entry unlocks at
    // exactly the player's level, take the place of the new badge. There is no badge when no isNew
    // test is given.
    if (context.sortingType == 1 && entry->unlockLevel() == context.playerLevel) {
        auto ribbon = menuart::pictureOrBlank("unlocked_lenta.png");
        ribbon->setAnchorPoint(Point(0, 0));
        ribbon->setPosition(Point(-5 * s, 43 * s));
        card->addChild(ribbon, 22);
        auto glow =
            menuart::pictureOrBlank(wide ? "machine_bg_unlocked.png" : "item_bg_unlocked.png");
        glow->setAnchorPoint(Point(0, 0));
        glow->setPosition(Point(0, 0));
        card->addChild(glow, 19);
    } else if (context.isNew && context.isNew(entry->objectId())) {
        auto badge = menuart::pictureOrBlank("new.png");
        badge->setAnchorPoint(Point(0, 0));
        badge->setScale(0.5f);
        badge->setPosition(Point(50 * s, 8 * s));
        card->addChild(badge, 22);
    }

    // A machine whose class has no icon still gets its speed words.
    if (context.tab == ShopCatalogue::kMachines && item) {
        const std::string icon = machineClassIcon(item->merchClass());
        if (!icon.empty()) {
            auto classIcon = menuart::pictureOrBlank(icon);
            classIcon->setAnchorPoint(Point(0, 0));
            classIcon->setPosition(Point(105 * s, 51 * s));
            card->addChild(classIcon, 10);
        }
        addMachineSpeed(*card, *item, s, e);
    }

    // A seller's text shows only when the item has a nonzero sale boost.
    if (context.tab == ShopCatalogue::kSellers && item && item->saleBoost() != 0) {
        addCardWords(*card, entry->shopDescription(), smallFont(), Point(118 * s, 24 * s), 40 * e);
    }
    // Air fresheners get their rounded boost on any tab, not only on the Enhancement tab.
    if (item && CatalogueWords::equalsIgnoringCase(item->className(), "AirFreshener")) {
        if (auto boost = BitmapFontLabel::labelWithStringFntFile(
                std::to_string(ShopCatalogue::calculateSaleBoost(*item)) + "%", boostFont())) {
            boost->setAnchorPoint(Point(0, 0));
            boost->setPosition(Point(99 * s, 51 * s));
            boost->setColor(kCardNameColor);
            card->addChild(boost, 10);
        }
        addCardWords(*card, "sale boost", boostFont(), Point(119 * s, 16 * s), 50 * e);
    }
    if (item && CatalogueWords::equalsIgnoringCase(item->className(), "Pet")) {
        if (auto words = card->addLabelWithBMFontPositionWidthAlignmentZ(
                "+" + std::to_string(item->extraXP()) + " xp per hour", boostFont(),
                Point(104 * s, 20 * s), 40 * e, MultilineBitmapFontLabel::kCenter, 10)) {
            words->setColor(kCardNameColor);
        }
    }

    card->setAnchorPoint(Point(0, 0));
    card->setScale(i);
    // The card and its information button carry the same tag, `index`, so both callbacks can find
    // the same entry.
    card->setTag(index);
    if (isInfoBtnAvailable(*entry, context)) {
        // The button's touch area is 30 × d square with its picture centred in it. It sits in its
        // own menu at z 50, above every other layer. Enhancement cards, though wide, take the
        // narrow cards' position.
        auto button = MenuItem::create(std::move(info));
        button->setContentSize(Size(30 * d, 30 * d));
        auto sprite = menuart::pictureOrBlank(
            context.tab == ShopCatalogue::kMachines ? "info_btn_machines.png" : "info_btn.png");
        sprite->setAnchorPoint(Point(0.5f, 0.5f));
        sprite->setPosition(Point(15 * d, 15 * d));
        button->addChild(sprite);
        button->setAnchorPoint(Point(0, 0));
        if (context.tab == ShopCatalogue::kMachines) {
            button->setPosition(Point(62 * d, 0));
        } else if (context.tab == ShopCatalogue::kSellers) {
            button->setPosition(Point(62 * d, -3 * d));
        } else {
            button->setPosition(Point(50 * d, -3 * d));
        }
        button->setTag(index);
        auto menu = Menu::menuWithItems({button});
        menu->setPosition(Point(0, 0));
        menu->setAnchorPoint(Point(0, 0));
        card->addChild(menu, 50);
    }
    return card;
}

}  // namespace boutique
