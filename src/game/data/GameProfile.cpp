/*
 * Reads the catalogue files into the one live GameProfile and answers lookups and filtered queries
 * over the lists it builds. get() creates the profile on first use, and the constructor runs init,
 * which reads every list in a fixed order; purge() destroys the profile so that the next get()
 * reads the files again. Most queries combine the sorted lists with the player's state from
 * CatalogueEnvironment::current(). Mystery boxes, the theme order and the featured-items hash also
 * keep state in UserDefaults, and the values that must reach the save are written through
 * GameStateBase::setDefaultWithSave. Gift items and gift merchandise are kept in gifts_, apart
 * from the main lists, and the id lookups fall back to it.
 */
#include "game/data/GameProfile.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>

#include "foundation/Clock.h"
#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Random.h"
#include "foundation/RandomStream.h"
#include "foundation/UserDefaults.h"
#include "game/data/CatalogueEnvironment.h"
#include "game/data/CatalogueResources.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/CatalogueWords.h"
#include "game/data/GameStateBase.h"
#include "game/data/QuorSettings.h"

namespace boutique {

namespace {

constexpr const char* kThemesFile = "list-of-themes.plist";
// The stored seed alone fixes the order of themes_; see shuffleThemes.
constexpr const char* kSeedKey = "fashionShowSeed";
// Read as an index into the shuffled themes_.
constexpr const char* kThemeNumberKey = "currentFashionShowThemeNumber";

// Quest actions and object codes the catalogue credits by itself.
constexpr int kActionBuy = 1;
constexpr int kActionBuyFloorOrStore = 6;
constexpr int kActionInstallGame = 14;
constexpr int kActionSocialLogin = 15;
constexpr int kActionNewFriends = 16;
constexpr int kActionInvitationReceived = 17;
constexpr int kKindMachine = 7;
constexpr int kObjectFloor = 17;
constexpr int kObjectStore = 25;
constexpr int kObjectExpansion = 26;
constexpr int kSocialGroup = 2;

// A function-local static, so the holder exists on first use from any file; get() fills it and
// purge() empties it.
std::unique_ptr<GameProfile>& shared() {
    static std::unique_ptr<GameProfile> profile;
    return profile;
}
// Set by the constructor and cleared by the destructor, so a second construction while one profile
// is alive stops the game, but purge() followed by get() is allowed.
bool instanceExists = false;

// A catalogue file the game cannot run without.
Value readRequired(const char* name) {
    std::optional<Value> file =
        CatalogueResources::readList(name, [](const Value& v) { return v.size() > 0; });
    // A file that is missing or empty stops the game through fatalAssertion.
    if (!file || file->size() == 0) {
        fatalAssertion(std::string("The file '") + name + "' must exist in the bundle resources");
    }
    return *file;
}

template <class T>
RecordList<T> buildList(const Value& array) {
    RecordList<T> list;
    // Entries that are not dictionaries are skipped, so one malformed entry does not abort the
    // list; the other entries keep their file order.
    for (const Value& dict : array.asArray()) {
        if (dict.isDictionary()) list.push_back(std::make_shared<T>(dict));
    }
    return list;
}

template <class T>
void sortByUnlockLevel(RecordList<T>& list) {
    // A stable sort keeps file order among records with the same unlock level, and first-match
    // lookups such as getCategoryOnLevel depend on that order.
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
        return a->unlockLevel() < b->unlockLevel();
    });
}

template <class List>
auto findById(const List& list, int id) -> typename List::value_type {
    for (const auto& record : list) {
        if (record->objectId() == id) return record;
    }
    return nullptr;
}

// The first record of the wanted kind with that id in the gift list.
template <class T>
std::shared_ptr<T> findGift(const GameProfile::ProfileList& gifts, int id) {
    for (const auto& record : gifts) {
        if (record->objectId() != id) continue;
        // gifts_ mixes items and merchandise, so a record with the id but of the other kind is
        // passed over; an item gift and a merchandise gift with the same id are each found under
        // their own kind.
        if (auto typed = std::dynamic_pointer_cast<T>(record)) return typed;
    }
    return nullptr;
}

// The records of `list` that `keep` accepts, in list order.
template <class T, class Predicate>
RecordList<T> select(const RecordList<T>& list, Predicate keep) {
    RecordList<T> found;
    std::copy_if(list.begin(), list.end(), std::back_inserter(found), keep);
    return found;
}

template <class List>
std::optional<List> noneWhenEmpty(List list) {
    // An empty selection becomes nullopt, so the optional-returning queries report "none" instead
    // of an empty list.
    if (list.empty()) return std::nullopt;
    return list;
}

bool contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string sizeKey(const char* format, int size) {
    char key[64];
    // Called only with this file's "%d" key formats; a key such as "numOfMysteryBoxesSize3" fits
    // the 64-byte buffer easily.
    std::snprintf(key, sizeof key, format, size);
    return key;
}

}  // namespace

GameProfile& GameProfile::get() {
    if (!shared()) shared().reset(new GameProfile());
    return *shared();
}

void GameProfile::purge() {
    shared().reset();
}

GameProfile::GameProfile() {
    // Only one live instance is allowed; get() is the way to reach it.
    if (instanceExists) fatalAssertion("There can only be one GameProfile");
    instanceExists = true;
    init();
}

GameProfile::~GameProfile() {
    instanceExists = false;
}

// ---------------------------------------------------------------------------
// Loading

void GameProfile::init() {
    // A reload must not leave the old observer behind.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    // Removes the observer left by an earlier init on this same profile, so a reload does not
    // register saveFeaturedItemsHash twice.
    if (observerOwner_) center.removeObserver(std::weak_ptr<const void>(observerOwner_));
    // A fresh token identifies this registration; the callback captures this and recomputes the
    // featured hash whenever the analytics settings are refreshed.
    observerOwner_ = std::make_shared<int>(0);
    center.addObserver(std::weak_ptr<const void>(observerOwner_), "quorAnalyticsRefreshed",
                       [this](const Notification&) { saveFeaturedItemsHash(); });

    // Order matters: loadItems clears gifts_ and then adds the item gifts, and loadMerchandise
    // appends the merchandise gifts after them; reading the merchandise first would lose its
    // gifts.
    loadParameters();
    loadItems();
    customers_ = buildList<CustomerObject>(readRequired("list-of-customers.plist")["customers"]);
    invitations_ =
        buildList<InvitationObject>(readRequired("list-of-invitations.plist")["invitations"]);
    loadThemes();
    comments_ =
        buildList<FashionShowCommentObject>(readRequired("list-of-comments.plist")["comments"]);
    loadMerchandise();
    // Updates and expansions come from one file under two keys.
    Value updates = readRequired("list-of-updates.plist");
    updates_ = buildList<UpdateObject>(updates["updates"]);
    expand_ = buildList<ExpandObject>(updates["expand"]);
    loadQuests(readRequired("list-of-quests.plist")["quests"]);
}

void GameProfile::loadParameters() {
    // The groups are cleared first, so a missing parameters file leaves no groups from an earlier
    // load.
    rewardGroups_.clear();
    std::optional<Value> parameters = CatalogueResources::readList("list-of-parameters.plist");
    // Unlike the other lists, this file is optional: without it, the defaults keep their earlier
    // values and there are no reward groups.
    if (!parameters) return;
    UserDefaults& defaults = UserDefaults::standard();
    // The list may come from a downloaded package and shares the user defaults with the
    // game's own book-keeping (the save digest switch, the update version, the offers): only
    // the parameters the game reads from this list are taken from it.
    static constexpr std::string_view kParameterKeys[] = {
        "customerTimeInterval", "minglerMultiplicator", "rewardGroups",
        "rewardItemDuration",   "soldItemsBoost",       "spenderMultiplicator",
        "whaleMultiplicator",   "zombieMultiplicator"};
    // Each key is checked against kParameterKeys; known keys overwrite the default of the same
    // name, and unknown keys are logged and skipped.
    for (const auto& [key, value] : parameters->asDictionary()) {
        if (std::find(std::begin(kParameterKeys), std::end(kParameterKeys), key) ==
            std::end(kParameterKeys)) {
            log("Parameter \"" + key + "\" ignored: not one of the game's parameters");
            continue;
        }
        defaults.setObjectForKey(value, key);
    }
    // The reward groups are built from the same list that was also copied into the defaults above.
    rewardGroups_ = buildList<RewardGroup>((*parameters)["rewardGroups"]);
}

void GameProfile::loadItems() {
    Value file = readRequired("list-of-items.plist");
    // The gift list restarts here; loadMerchandise appends to it later in init.
    gifts_.clear();
    tiles_ = buildList<TileWallObject>(file["tiles"]);
    walls_ = buildList<TileWallObject>(file["walls"]);
    ItemList items;
    ItemList itemGifts;
    for (auto& item : buildList<ItemObject>(file["items"])) {
        // Both ends of the id range are included; records inside it go to the gift list instead of
        // items_.
        bool gift = item->objectId() >= CatalogueIds::kFirstGiftItem &&
                    item->objectId() <= CatalogueIds::kLastGiftItem;
        (gift ? itemGifts : items).push_back(std::move(item));
    }
    sortByUnlockLevel(items);
    sortByUnlockLevel(itemGifts);
    items_ = std::move(items);
    // The item gifts come first in gifts_, each part sorted by unlock level.
    gifts_.insert(gifts_.end(), itemGifts.begin(), itemGifts.end());
}

void GameProfile::loadThemes() {
    themes_ = buildList<FashionShowThemeObject>(readRequired(kThemesFile)["themes"]);
    shuffleThemes(static_cast<std::uint32_t>(UserDefaults::standard().integerForKey(kSeedKey)));
}

void GameProfile::loadMerchandise() {
    Value file = readRequired("list-of-merch.plist");
    merchCategories_ = buildList<CategoryObject>(file["categories"]);
    // Categories are sorted by unlock level like the other lists, which sets the order of
    // getAllCategoriesToLevel and getAllCategoriesFromLevel.
    sortByUnlockLevel(merchCategories_);
    MerchandiseList merchandise;
    MerchandiseList merchGifts;
    for (auto& piece : buildList<MerchandiseObject>(file["merchandise"])) {
        bool gift = piece->objectId() >= CatalogueIds::kFirstGiftMerchandise &&
                    piece->objectId() <= CatalogueIds::kLastGiftMerchandise;
        (gift ? merchGifts : merchandise).push_back(std::move(piece));
    }
    sortByUnlockLevel(merchandise);
    sortByUnlockLevel(merchGifts);
    merchandise_ = std::move(merchandise);
    gifts_.insert(gifts_.end(), merchGifts.begin(), merchGifts.end());
    for (auto& category : merchCategories_) {
        // Each category gets the non-gift merchandise whose collectionId equals its own id, in
        // unlock-level order; gift merchandise is never part of a category.
        category->setMerch(select(merchandise_, [&](const auto& piece) {
            return piece->collectionId() == category->objectId();
        }));
    }
}

void GameProfile::loadQuests(const Value& list) {
    quests_.clear();
    for (auto& quest : buildList<QuestObject>(list)) {
        // Each quest is inserted before the first quest with a higher unlock level, which keeps
        // file order among equal levels: levels 3, 1, 3 become 1, 3, 3 with the two 3s in file
        // order.
        auto later = std::find_if(quests_.begin(), quests_.end(), [&](const auto& other) {
            return other->unlockLevel() > quest->unlockLevel();
        });
        quests_.insert(later, std::move(quest));
    }
}

// The order of the themes follows from the stored seed alone, so it stays the same
// across restarts until the list is used up; a private stream keeps the shared one
// untouched.
void GameProfile::shuffleThemes(std::uint32_t seed) {
    RandomStream stream(seed);
    // Fisher–Yates from the back: for each i, j lies in [0, i], so every record can land anywhere,
    // and the same seed always gives the same order.
    for (std::size_t i = themes_.size(); i-- > 1;) {
        std::size_t j = static_cast<std::uint32_t>(stream.random()) % (i + 1);
        std::swap(themes_[i], themes_[j]);
    }
}

// ---------------------------------------------------------------------------
// Tiles, walls and items

template <class T>
RecordList<T> GameProfile::sortedBySetting(const RecordList<T>& list) const {
    // With sorting type 0, catalogue order is kept. Otherwise the records unlocking exactly at the
    // player's level come first, each group keeping its order: at level 5, the levels 1, 5, 3, 5
    // become 5, 5, 1, 3.
    if (QuorSettings::settingForValue("kSortingType").asInt() == 0) return list;
    int level = CatalogueEnvironment::current()->playerLevel();
    RecordList<T> sorted;
    for (const auto& record : list) {
        if (record->unlockLevel() == level) sorted.push_back(record);
    }
    for (const auto& record : list) {
        if (record->unlockLevel() != level) sorted.push_back(record);
    }
    return sorted;
}

std::shared_ptr<TileWallObject> GameProfile::getTileWithId(int id) const {
    return findById(tiles_, id);
}

std::shared_ptr<TileWallObject> GameProfile::getWallWithId(int id) const {
    return findById(walls_, id);
}

GameProfile::TileList GameProfile::getAllTiles() const {
    return sortedBySetting(tiles_);
}

GameProfile::TileList GameProfile::getAllWalls() const {
    return sortedBySetting(walls_);
}

std::shared_ptr<ItemObject> GameProfile::getItemWithId(int id) const {
    // The main list is searched first, so an id in both the main list and the gifts gives the main
    // record.
    if (auto item = findById(items_, id)) return item;
    return findGift<ItemObject>(gifts_, id);
}

std::optional<GameProfile::ItemList> GameProfile::getAllItemsOfCategory(
    std::string_view category) const {
    auto environment = CatalogueEnvironment::current();
    // Items that isFBItemUsed reports are hidden from the category.
    return noneWhenEmpty(select(items_, [&](const auto& item) {
        return CatalogueWords::equalsIgnoringCase(item->category(), category) &&
               !environment->isFBItemUsed(item->objectId());
    }));
}

std::optional<GameProfile::ItemList> GameProfile::getAllItemsOfClass(
    std::string_view className) const {
    return noneWhenEmpty(select(items_, [&](const auto& item) {
        return CatalogueWords::equalsIgnoringCase(item->className(), className);
    }));
}

GameProfile::ItemList GameProfile::getAllUnlockedItemsOfCatergory(std::string_view category) const {
    auto environment = CatalogueEnvironment::current();
    int level = environment->playerLevel();
    return sortedBySetting(select(items_, [&](const auto& item) {
        // An item counts as unlocked when the player's level has reached it or when it carries its
        // own unlocked flag.
        return CatalogueWords::equalsIgnoringCase(item->category(), category) &&
               !environment->isFBItemUsed(item->objectId()) &&
               (item->unlockLevel() <= level || item->unlocked());
    }));
}

GameProfile::ItemList GameProfile::getAllLockedItemsOfCatergory(std::string_view category) const {
    auto environment = CatalogueEnvironment::current();
    int level = environment->playerLevel();
    // This is the complement of the unlocked query within the category; unlike it, the result is
    // not reordered by the sorting setting.
    return select(items_, [&](const auto& item) {
        return CatalogueWords::equalsIgnoringCase(item->category(), category) &&
               !environment->isFBItemUsed(item->objectId()) && item->unlockLevel() > level &&
               !item->unlocked();
    });
}

GameProfile::ItemList GameProfile::getAllUnlockedAndLockedItemsOfCategory(
    std::string_view category) const {
    // The unlocked items, ordered by the sorting setting, come first and the locked ones follow.
    ItemList all = getAllUnlockedItemsOfCatergory(category);
    ItemList locked = getAllLockedItemsOfCatergory(category);
    all.insert(all.end(), locked.begin(), locked.end());
    return all;
}

// ---------------------------------------------------------------------------
// Collections and merchandise

std::shared_ptr<CategoryObject> GameProfile::getCategoryWithId(int id) const {
    return findById(merchCategories_, id);
}

std::shared_ptr<CategoryObject> GameProfile::getCategoryOnLevel(int level) const {
    for (const auto& category : merchCategories_) {
        // Returns the first category at that level in sorted order, or nullptr.
        if (category->unlockLevel() == level) return category;
    }
    return nullptr;
}

std::optional<GameProfile::CategoryList> GameProfile::getAllCategoriesToLevel(int level) const {
    return noneWhenEmpty(select(merchCategories_, [&](const auto& category) {
        // A category flagged as unlocked counts even above the given level.
        return category->unlockLevel() <= level || category->unlocked();
    }));
}

std::optional<GameProfile::CategoryList> GameProfile::getAllCategoriesFromLevel(int level) const {
    return noneWhenEmpty(select(merchCategories_, [&](const auto& category) {
        // Locked categories are listed only when showMe is set.
        return category->unlockLevel() > level && !category->unlocked() && category->showMe();
    }));
}

std::shared_ptr<MerchandiseObject> GameProfile::getMerchandiseWithId(int id) const {
    if (auto piece = findById(merchandise_, id)) return piece;
    return findGift<MerchandiseObject>(gifts_, id);
}

std::optional<GameProfile::MerchandiseList> GameProfile::getAllMerchandiseWithCategoryId(
    int id) const {
    auto category = getCategoryWithId(id);
    if (!category) return std::nullopt;
    // An unknown category gives nullopt; a known category with no merchandise gives an empty list,
    // not nullopt.
    return category->merch();
}

GameProfile::MerchandiseList GameProfile::getAllMerchandiseWithMerchClass(int merchClass) const {
    return select(merchandise_, [&](const auto& piece) {
        // Only merchandise meant for store usage is listed; this list is never turned into
        // nullopt.
        return piece->merchClass() == merchClass && piece->isForMerchUsage(kMerchUsageStore);
    });
}

std::optional<GameProfile::MerchandiseList>
GameProfile::getAllMerchandiseWithMerchClassOccasionTypeGender(int merchClass, int occasion,
                                                               int gender) const {
    // -1 means "any" for occasion or gender. When both are -1, the plain list is wrapped as it is,
    // so an empty result comes back as an empty list rather than nullopt.
    if (occasion == -1 && gender == -1) return getAllMerchandiseWithMerchClass(merchClass);
    if (occasion == -1) return getAllMerchandiseWithMerchClassGender(merchClass, gender);
    if (gender == -1) return getAllMerchandiseWithMerchClassOccasionType(merchClass, occasion);
    return noneWhenEmpty(select(merchandise_, [&](const auto& piece) {
        return piece->merchClass() == merchClass && piece->isForOccasion(occasion) &&
               piece->gender() == gender && piece->isForMerchUsage(kMerchUsageStore);
    }));
}

std::optional<GameProfile::MerchandiseList>
GameProfile::getAllMerchandiseWithMerchClassOccasionType(int merchClass, int occasion) const {
    return noneWhenEmpty(select(merchandise_, [&](const auto& piece) {
        return piece->merchClass() == merchClass && piece->isForOccasion(occasion) &&
               piece->isForMerchUsage(kMerchUsageStore);
    }));
}

std::optional<GameProfile::MerchandiseList> GameProfile::getAllMerchandiseWithMerchClassGender(
    int merchClass, int gender) const {
    return noneWhenEmpty(select(merchandise_, [&](const auto& piece) {
        return piece->merchClass() == merchClass && piece->gender() == gender &&
               piece->isForMerchUsage(kMerchUsageStore);
    }));
}

std::optional<GameProfile::MerchandiseList> GameProfile::getMerchandiseForShow() const {
    return noneWhenEmpty(select(merchandise_, [&](const auto& piece) {
        return piece->isForMerchUsage(kMerchUsageFashionShow);
    }));
}

std::optional<GameProfile::MerchandiseList> GameProfile::getMerchandiseForAvatar() const {
    return noneWhenEmpty(select(merchandise_, [&](const auto& piece) {
        return piece->isForMerchUsage(kMerchUsageAvatar);
    }));
}

std::optional<GameProfile::ProfileList> GameProfile::getAllMerchAndItemsWithUnlockLevel(
    int level) const {
    ProfileList found;
    // Merchandise comes before items; gift records are not searched.
    for (const auto& piece : merchandise_) {
        if (piece->unlockLevel() == level) found.push_back(piece);
    }
    for (const auto& item : items_) {
        if (item->unlockLevel() == level) found.push_back(item);
    }
    return noneWhenEmpty(std::move(found));
}

// ---------------------------------------------------------------------------
// Gifts and mystery boxes

std::shared_ptr<ProfileObject> GameProfile::getGiftWithId(int id) const {
    return findById(gifts_, id);
}

std::shared_ptr<ItemObject> GameProfile::getRandomGiftOfSize(int size) const {
    ItemList candidates;
    for (const auto& item : items_) {
        // Gifts for this draw are items in the main list whose category is "gifts", not the
        // records in gifts_.
        if (item->category() == "gifts" && item->giftSize() == size) candidates.push_back(item);
    }
    if (candidates.empty()) return nullptr;
    // Every candidate of the size can be drawn, and nullptr comes back when there is none.
    return candidates[Random::arc4random() % candidates.size()];
}

int GameProfile::numberOfGiftsForSize(int size) const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [&](const auto& item) {
        return item->category() == "gifts" && item->giftSize() == size;
    }));
}

GameProfile::ItemList GameProfile::getMysteryArray(int size) const {
    return select(items_, [&](const auto& item) {
        return item->category() == "mystery" && item->giftSize() == size;
    });
}

// The first box of a size gives a random item; later boxes give the items not given
// yet, in catalogue order; once each was given, every box gives a random one.
std::shared_ptr<ItemObject> GameProfile::getMysteryBoxOfSize(int size) const {
    // The mystery items of the size, in catalogue order; the stored list holds the ids already
    // given.
    ItemList mystery = getMysteryArray(size);
    if (mystery.empty()) return nullptr;
    UserDefaults& defaults = UserDefaults::standard();
    std::string key = sizeKey("mystery%d", size);
    Value stored = defaults.objectForKey(key);
    Array given = stored.asArray();
    // Once as many ids are stored as there are items, every box draws at random and the stored
    // list is no longer changed.
    if (stored.isArray() && given.size() == mystery.size()) {
        return mystery[Random::arc4random() % mystery.size()];
    }
    std::shared_ptr<ItemObject> chosen;
    // When no list is stored yet, the first box draws at random; that item's id then starts the
    // list.
    if (!stored.isArray()) {
        chosen = mystery[Random::arc4random() % mystery.size()];
    } else {
        for (const auto& item : mystery) {
            bool wasGiven = std::any_of(given.begin(), given.end(), [&](const Value& id) {
                return id.asInt() == item->objectId();
            });
            if (!wasGiven) {
                chosen = item;
                break;
            }
        }
        // The drawn list may hold ids a catalogue update took away, so that every item left
        // was drawn although the list is shorter than the items: the box still holds one of
        // its size, drawn at random, and the list stays as it is.
        if (!chosen) return mystery[Random::arc4random() % mystery.size()];
    }
    // The id is appended so that the next box gives a different item, as long as some remain.
    given.push_back(chosen->objectId());
    // The item goes into storage: the list reaches the file with the save that holds it.
    GameStateBase::setDefaultWithSave(Value(std::move(given)), key);
    return chosen;
}

bool GameProfile::isMysteryBoxAvailable(int size) const {
    std::int64_t owned =
        UserDefaults::standard().integerForKey(sizeKey("numOfMysteryBoxesSize%d", size));
    // Boxes stay available while the owned count differs from the number of mystery items of the
    // size: with 3 items and 3 boxes owned, the answer is false.
    return owned != static_cast<std::int64_t>(getMysteryArray(size).size());
}

// The count tells of boxes on the floors of the save: it reaches the file with the save.
void GameProfile::reportBuyMysteryBox(int size) const {
    std::string key = sizeKey("numOfMysteryBoxesSize%d", size);
    GameStateBase::setDefaultWithSave(Value(UserDefaults::standard().integerForKey(key) + 1), key);
}

void GameProfile::reportSellMysteryBox(int size) const {
    std::string key = sizeKey("numOfMysteryBoxesSize%d", size);
    std::int64_t owned = UserDefaults::standard().integerForKey(key);
    // The count never goes below zero: selling with none recorded changes nothing.
    if (owned != 0) GameStateBase::setDefaultWithSave(Value(owned - 1), key);
}

// ---------------------------------------------------------------------------
// Updates and expansions

std::shared_ptr<UpdateObject> GameProfile::getUpdateForLevel(int level) const {
    for (const auto& update : updates_) {
        if (update->level() == level) return update;
    }
    return nullptr;
}

std::shared_ptr<ExpandObject> GameProfile::getExpandWithId(int id) const {
    return findById(expand_, id);
}

GameProfile::RecordNow GameProfile::getRecordNow(const ProfileObject& taken) const {
    const int id = taken.objectId();
    std::shared_ptr<ProfileObject> record;
    // The dynamic type of the taken record picks the list to search again by id, so the result is
    // the record as the current catalogue holds it.
    if (dynamic_cast<const TileWallObject*>(&taken)) {
        // Tiles and walls share one record kind; their ids lie apart.
        record = getTileWithId(id);
        if (!record) record = getWallWithId(id);
    } else if (dynamic_cast<const ItemObject*>(&taken)) {
        record = getItemWithId(id);
    } else if (dynamic_cast<const MerchandiseObject*>(&taken)) {
        record = getMerchandiseWithId(id);
    } else if (dynamic_cast<const ExpandObject*>(&taken)) {
        record = getExpandWithId(id);
    } else if (dynamic_cast<const CategoryObject*>(&taken)) {
        record = getCategoryWithId(id);
    }
    // A record that is not found, or is hidden, is reported as not offered.
    const bool offered = record && !record->isHidden();
    return {std::move(record), offered};
}

std::optional<GameProfile::ExpandList> GameProfile::getAllAvailableExpand() const {
    // Plain names, not structured bindings: clang 14 does not let a lambda capture those.
    const auto mapSize = CatalogueEnvironment::current()->currentFloorMapSize();
    const float width = mapSize.first, height = mapSize.second;
    return noneWhenEmpty(select(expand_, [&](const auto& expansion) {
        // Only expansions larger than the current floor map in both width and height are listed.
        return expansion->size().width > width && expansion->size().height > height;
    }));
}

std::optional<GameProfile::ExpandList> GameProfile::getAllAvailableExpandWithDifferntSize() const {
    // The subset of the available expansions whose gem price is zero.
    return noneWhenEmpty(
        select(getAllAvailableExpand().value_or(ExpandList{}),
               [&](const auto& expansion) { return expansion->priceGems() == 0; }));
}

std::shared_ptr<ExpandObject> GameProfile::getCoinsExpandObjectWithSize(float width,
                                                                        float height) const {
    for (const auto& expansion : expand_) {
        // Returns the first expansion of exactly that size with a coin price; the gem variant
        // below works the same way with gem prices.
        if (expansion->size() == FloorSize{width, height} && expansion->priceCoins() != 0) {
            return expansion;
        }
    }
    return nullptr;
}

std::shared_ptr<ExpandObject> GameProfile::getGemsExpandObjectWithSize(float width,
                                                                       float height) const {
    for (const auto& expansion : expand_) {
        if (expansion->size() == FloorSize{width, height} && expansion->priceGems() != 0) {
            return expansion;
        }
    }
    return nullptr;
}

std::shared_ptr<ExpandObject> GameProfile::getExpandOnLevel(int level) const {
    for (const auto& expansion : expand_) {
        // Returns the first expansion whose minimum level equals the level, or nullptr.
        if (expansion->minLevel() == level) return expansion;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Customers, invitations and fashion shows

std::shared_ptr<CustomerObject> GameProfile::getCustomerWithId(int id) const {
    return findById(customers_, id);
}

std::shared_ptr<InvitationObject> GameProfile::getInvitationWithId(int id) const {
    return findById(invitations_, id);
}

std::shared_ptr<FashionShowThemeObject> GameProfile::getFashionShowThemeWithId(int id) const {
    return findById(themes_, id);
}

std::shared_ptr<FashionShowThemeObject> GameProfile::getNextFashionShowTheme() {
    UserDefaults& defaults = UserDefaults::standard();
    std::int64_t next = defaults.integerForKey(kThemeNumberKey);
    // A stored index that is negative or past the end starts a new pass: the index goes back to 0,
    // a new seed comes from the clock and the themes are shuffled again, so each pass through the
    // list gets a fresh order.
    if (next < 0 || static_cast<std::uint64_t>(next) >= themes_.size()) {
        defaults.setIntegerForKey(0, kThemeNumberKey);
        defaults.setIntegerForKey(static_cast<std::int64_t>(Clock::now()), kSeedKey);
        loadThemes();
        next = 0;
    }
    // An empty theme list has nothing to show.
    if (themes_.empty()) return nullptr;
    // Reaching this line, next is an index inside themes_.
    return themes_[static_cast<std::size_t>(next)];
}

std::optional<RecordList<FashionShowCommentObject>> GameProfile::getFashionShowCommentsForGrade(
    int grade) const {
    return noneWhenEmpty(select(comments_, [&](const auto& comment) {
        // Both grade bounds are included: grade 3 matches a comment with bounds 2 and 4, and also
        // one with bounds 3 and 3.
        return comment->minGrade() <= grade && comment->maxGrade() >= grade;
    }));
}

// ---------------------------------------------------------------------------
// Quests

std::shared_ptr<QuestObject> GameProfile::getQuestWithId(int id) const {
    for (const auto& quest : quests_) {
        // Quests are matched by questId, not by objectId.
        if (quest->questId() == id) return quest;
    }
    return nullptr;
}

int GameProfile::numberOfNewQuests() const {
    int level = CatalogueEnvironment::current()->playerLevel();
    return static_cast<int>(std::count_if(quests_.begin(), quests_.end(), [&](const auto& quest) {
        return quest->unlockLevel() == level;
    }));
}

bool GameProfile::hasItemInGame(int id) const {
    // Ids below the first catalogue id count as present without any lookup; other ids must be an
    // item (a gift included) or a piece of merchandise.
    return id < CatalogueIds::kFirstCatalogueId || getItemWithId(id) || getMerchandiseWithId(id);
}

std::shared_ptr<QuestObject> GameProfile::getActiveQuestForGroup(int group) {
    auto environment = CatalogueEnvironment::current();
    int active = environment->activeQuestForGroup(group);
    if (active != -1) {
        auto quest = getQuestWithId(active);
        // The active quest is kept only if it still exists and belongs to this group; otherwise a
        // new quest is picked.
        if (quest && quest->questGroup() == group) return quest;
        // A quest a content update dropped leaves its group free for the next one.
        if (!quest) {
            environment->setActiveQuestForGroup(group, -1);
            environment->clearQuestProgressForGroup(group);
        }
    }
    return getNewQuestForGroup(group);
}

std::shared_ptr<QuestObject> GameProfile::getNewQuestForGroup(int group) {
    auto environment = CatalogueEnvironment::current();
    // The group's activity is cleared before any choice, even when no quest ends up chosen.
    environment->clearQuestActivityForGroup(group);
    int level = environment->playerLevel();
    std::shared_ptr<QuestObject> chosen;
    for (const auto& quest : quests_) {
        // Skips quests that the player's level has not reached, quests of other groups and quests
        // already completed; among the rest, the first in unlock-level order is chosen.
        if (quest->unlockLevel() > level || quest->questGroup() != group ||
            contains(environment->completedQuests(), quest->questId())) {
            continue;
        }
        if (group == kSocialGroup) {
            bool asksForLogIn = std::any_of(
                quest->objectives().begin(), quest->objectives().end(),
                [](const auto& objective) { return objective->action() == kActionSocialLogin; });
            // A player who has an account has done this one already.
            if (asksForLogIn && !environment->username().empty()) {
                // The log-in quest is marked completed and the scan moves on to the next
                // candidate.
                environment->addCompletedQuest(quest->questId());
                continue;
            }
        }
        chosen = quest;
        break;
    }
    if (!chosen) return nullptr;

    environment->setActiveQuestForGroup(group, chosen->questId());
    environment->reportStartQuest(chosen->questId());
    for (const auto& objective : chosen->objectives()) {
        // Objectives with the install-game action get no credit at start.
        if (objective->action() == kActionInstallGame) continue;
        // What the player has already is credited to this quest's own objective only: as an
        // ordinary report it would also count for the other groups' quests and for every
        // other matching objective of this one.
        // The neighbours are "any object": an objective naming one is not among them.
        if (objective->action() == kActionNewFriends && objective->object() == -1) {
            int friends = environment->friendsCount();
            // The friend count is credited only when the player has at least one friend.
            if (friends >= 1) environment->creditObjective(*objective, *chosen, friends);
        }
        // An objective naming something this catalogue lacks must not block the quest.
        if (!hasItemInGame(objective->object())) {
            environment->completeObjective(*objective, *chosen);
        }
        // Objectives of type 1 or higher get the pre-completion check, which credits what the
        // player already has.
        if (objective->objectiveType() >= 1) {
            checkPreCompletionForObjectiveInQuest(*objective, *chosen);
        }
    }
    return chosen;
}

void GameProfile::checkPreCompletionForObjectiveInQuest(const ObjectiveObject& objective,
                                                        const QuestObject& quest) {
    auto environment = CatalogueEnvironment::current();
    int action = objective.action();
    int object = objective.object();
    if (action == kActionInvitationReceived) {
        // Invitations already received are credited for any objective type that reaches this
        // function.
        environment->creditObjective(objective, quest, environment->numInvitationsWithId(object));
        return;
    }
    // The remaining checks apply only to objectives of type 1.
    if (objective.objectiveType() != 1) return;
    if (action == kActionBuy && object == kKindMachine) {
        int machines = environment->machinesOnStoreFloors();
        // Machines are counted on the store floors and in storage.
        for (int id : environment->storageItemIds()) {
            if (environment->isObjectOfType(id, kKindMachine)) ++machines;
        }
        environment->creditObjective(objective, quest, machines);
    } else if (action == kActionBuyFloorOrStore && object == kObjectFloor) {
        // One unlocked floor is not counted as bought: with 3 unlocked floors, the credit is 2.
        int bought = environment->unlockedStoreFloors() - 1;
        if (bought >= 1) environment->creditObjective(objective, quest, bought);
    } else if (action == kActionBuyFloorOrStore && object == kObjectExpansion) {
        auto [width, height] = environment->currentFloorMapSize();
        int quantity = objective.quantity();
        // With a quantity below 2, one unit is credited once the map is at least 18 by 22.
        // Otherwise, the full quantity is credited when the width reaches it: quantity 20 and
        // width 22 credit 20.
        if (quantity < 2) {
            if (width >= 18 && height >= 22) environment->creditObjective(objective, quest, 1);
        } else if (width >= static_cast<float>(quantity)) {
            environment->creditObjective(objective, quest, quantity);
        }
    } else if (action == kActionBuyFloorOrStore && object == kObjectStore) {
        // The second store credits one unit once it is bought.
        if (environment->isSecondStoreBought()) environment->creditObjective(objective, quest, 1);
    }
}

// ---------------------------------------------------------------------------
// Featured items, collections and shop pages

std::optional<GameProfile::ItemList> GameProfile::getAllFeaturedItems() const {
    auto environment = CatalogueEnvironment::current();
    return noneWhenEmpty(select(items_, [&](const auto& item) {
        // Featured items count only if their class can be placed in the current environment.
        return item->isFeatured() && environment->placeableClassExists(item->className());
    }));
}

std::string GameProfile::getFeatureItemsHash() const {
    std::string ids;
    // The featured ids are joined without a separator and hashed with SHA-1, so any change to the
    // set or its order changes the hash.
    for (const auto& item : getAllFeaturedItems().value_or(ItemList{})) {
        ids += std::to_string(item->objectId());
    }
    return Digest::sha1Hex(std::string_view(ids));
}

void GameProfile::saveFeaturedItemsHash() {
    std::string hash = getFeatureItemsHash();
    UserDefaults& defaults = UserDefaults::standard();
    // An unchanged hash does nothing. A changed hash is stored, raises both "new items" flags and
    // shows the exclamation mark on the shop menu.
    if (defaults.stringForKey("feautedItemsHash") == hash) return;
    defaults.setObjectForKey(hash, "feautedItemsHash");
    defaults.setBoolForKey(true, "newItemsInFeaturedTab");
    defaults.setBoolForKey(true, "newItemsInShopMenu");
    CatalogueEnvironment::current()->showExclamationOnShopMenu();
}

RecordList<RewardGroup> GameProfile::getAvailableRewardItemGroups() const {
    auto environment = CatalogueEnvironment::current();
    int level = environment->playerLevel();
    std::vector<int> collected = environment->collectedRewardGroups();
    return select(rewardGroups_, [&](const auto& group) {
        // Groups the player's level has reached and whose id has not been collected yet.
        return group->unlockLevel() <= level && !contains(collected, group->groupId());
    });
}

std::shared_ptr<RewardGroup> GameProfile::getRandomRewardGroup() const {
    RecordList<RewardGroup> open = getAvailableRewardItemGroups();
    if (open.empty()) return nullptr;
    // Random::random() is divided by 2^31 and scaled by the list size to get an index.
    double r = Random::random() / 2147483648.0;
    return open[static_cast<std::size_t>(r * static_cast<double>(open.size()))];
}

std::shared_ptr<RewardGroup> GameProfile::getRewardGroupForItem(int itemId) const {
    for (const auto& group : rewardGroups_) {
        // Returns the first group whose requirements include the item, in list order.
        if (contains(group->requirements(), itemId)) return group;
    }
    return nullptr;
}

int GameProfile::numOfItemPerPage(int shopTab) {
    auto environment = CatalogueEnvironment::current();
    bool pad = environment->isPad();
    // Sewing Machines, Sellers and Cashiers, Enhancement: wide cards.
    if (shopTab == 5 || shopTab == 6 || shopTab == 15) return pad ? 6 : 3;
    if (pad) return 10;
    // Phones show 6 cards on tall screens and 5 otherwise; on a pad, every other tab shows 10.
    return environment->isTallPhone() ? 6 : 5;
}

}  // namespace boutique
