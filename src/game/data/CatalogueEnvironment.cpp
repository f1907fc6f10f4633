/*
 * Implements the base adapter. The adapter in use and the analytics values each live in a
 * function-local static, created on first use and replaced by install and setAnalyticsValues,
 * where a null argument puts back a fresh default. Player-state answers look up
 * GameState::loaded() on every call and fall back to new-player values when none is loaded. Store
 * questions go through shownStoreFloors, and social, quest-engine, ad-report and HUD calls pass to
 * the matching GameServices service or to ScreenProfile.
 */
#include "game/data/CatalogueEnvironment.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "engine/ScreenProfile.h"
#include "game/data/GameState.h"
#include "game/data/QuestObject.h"
#include "game/data/StoreFloor.h"
#include "game/data/StoreObject.h"
#include "game/kit/services/GameServices.h"

namespace boutique {

namespace {

// Returned by reference so install can replace the shared instance that current hands out; callers
// already holding the old one keep it alive.
std::shared_ptr<CatalogueEnvironment>& installed() {
    static std::shared_ptr<CatalogueEnvironment> environment =
        std::make_shared<CatalogueEnvironment>();
    return environment;
}

// The kinds of placeable item the store simulation makes from a record's class name.
constexpr std::array<std::string_view, 20> kPlaceableKinds{
    "Item",  "AirFreshener", "Cashier", "Catwalk", "ChangingRoom", "Container",   "Divider",
    "Doors", "Elevator",     "Gift",    "Machine", "Mirror",       "MysteryItem", "PerfumeStand",
    "Pet",   "Rack",         "Seller",  "Stairs",  "WallItem",     "WallMirror"};

}  // namespace

std::shared_ptr<CatalogueEnvironment> CatalogueEnvironment::current() {
    return installed();
}

void CatalogueEnvironment::install(std::shared_ptr<CatalogueEnvironment> environment) {
    installed() = environment ? std::move(environment) : std::make_shared<CatalogueEnvironment>();
}

namespace {
std::shared_ptr<const AnalyticsValues>& analyticsValues() {
    static std::shared_ptr<const AnalyticsValues> values = std::make_shared<AnalyticsValues>();
    return values;
}
}  // namespace

void CatalogueEnvironment::setAnalyticsValues(std::shared_ptr<const AnalyticsValues> values) {
    analyticsValues() = values ? std::move(values) : std::make_shared<AnalyticsValues>();
}

std::pair<int, int> CatalogueEnvironment::analyticsPriceForItem(int objectId) {
    const AnalyticsPrice price = analyticsValues()->priceForItem(objectId);
    // first is the coin price, second the gem price.
    return {price.coins, price.gems};
}
int CatalogueEnvironment::analyticsIntForItem(int objectId, std::string_view key) {
    const std::int64_t value = analyticsValues()->intForKey(objectId, key);
    // A value outside the int range reads as -1 like an absent one, e.g. 3000000000 gives -1.
    return value < INT32_MIN || value > INT32_MAX ? -1 : static_cast<int>(value);
}
Value CatalogueEnvironment::analyticsObjectForItem(int objectId, std::string_view key) {
    return analyticsValues()->objectForKey(objectId, key);
}

int CatalogueEnvironment::playerLevel() {
    auto state = GameState::loaded();
    // Without a loaded state the player counts as level 1.
    return state ? state->playerLevel() : 1;
}
bool CatalogueEnvironment::isFBItemUsed(int id) {
    auto state = GameState::loaded();
    return state && state->isFBItemUsed(id);
}
std::vector<int> CatalogueEnvironment::collectedRewardGroups() {
    auto state = GameState::loaded();
    if (!state) return {};
    return {state->rewards.collectedRewardGroups.begin(),
            state->rewards.collectedRewardGroups.end()};
}
int CatalogueEnvironment::activeQuestForGroup(int group) {
    auto state = GameState::loaded();
    // -1 without a loaded state, as against 0 for a group with no entry.
    if (!state) return -1;
    auto found = state->questBook.activeQuests.find(group);
    return found == state->questBook.activeQuests.end() ? 0 : found->second;
}
void CatalogueEnvironment::setActiveQuestForGroup(int group, int questId) {
    if (auto state = GameState::loaded()) state->questBook.activeQuests[group] = questId;
}
void CatalogueEnvironment::clearQuestActivityForGroup(int group) {
    auto state = GameState::loaded();
    // Only an index inside the list is cleared, and the entry is replaced by an empty dictionary
    // rather than erased, so the later groups keep their places.
    if (state && group >= 0 &&
        static_cast<std::size_t>(group) < state->questBook.questsActivity.size()) {
        state->questBook.questsActivity[static_cast<std::size_t>(group)] = Value(Dictionary{});
    }
}
void CatalogueEnvironment::clearQuestProgressForGroup(int group) {
    auto state = GameState::loaded();
    if (state && group >= 0 &&
        static_cast<std::size_t>(group) < state->questBook.questProgressArray.size()) {
        state->questBook.questProgressArray[static_cast<std::size_t>(group)] = Value(Dictionary{});
    }
}
std::vector<int> CatalogueEnvironment::completedQuests() {
    auto state = GameState::loaded();
    return state ? state->questBook.completedQuests : std::vector<int>{};
}
void CatalogueEnvironment::addCompletedQuest(int questId) {
    // Appends without checking, so a quest completed twice is listed twice.
    if (auto state = GameState::loaded()) state->questBook.completedQuests.push_back(questId);
}
int CatalogueEnvironment::numInvitationsWithId(int id) {
    auto state = GameState::loaded();
    return state ? state->numInvitationsWithId(id) : 0;
}
std::vector<int> CatalogueEnvironment::storageItemIds() {
    std::vector<int> ids;
    if (auto state = GameState::loaded()) {
        // Ids come in storage order, one per stored item, repeats included.
        for (const auto& item : state->inventory.storage) ids.push_back(item->itemId());
    }
    return ids;
}
bool CatalogueEnvironment::isSecondStoreBought() {
    auto state = GameState::loaded();
    // Reads the store at index 1, so a player with only one store gets false.
    return state && state->stores.size() > 1 && state->stores[1]->isBought();
}

namespace {
// The floors of the store on screen, none before a player state is loaded.
StoreObject::Floors shownStoreFloors() {
    auto state = GameState::loaded();
    if (!state) return {};
    // The shown store type doubles as the index into the player's stores; a negative or too large
    // type gives no floors.
    const int type = GameServices::get().storeView().shownStoreType();
    if (type < 0 || static_cast<std::size_t>(type) >= state->stores.size()) return {};
    const auto& store = state->stores[static_cast<std::size_t>(type)];
    return store ? store->levelFloors() : StoreObject::Floors{};
}
}  // namespace

int CatalogueEnvironment::machinesOnStoreFloors() {
    int machines = 0;
    for (const auto& floor : shownStoreFloors()) {
        if (!floor) continue;
        for (const auto& object : floor->placedObjects()) {
            // Counts placed objects of the Machine kind on every floor of the shown store, not
            // only the floor on screen; null floors are skipped.
            if (object.kind == StoreFloor::PlacedObject::Kind::Machine) ++machines;
        }
    }
    return machines;
}
int CatalogueEnvironment::unlockedStoreFloors() {
    const auto floors = shownStoreFloors();
    // With no store shown the answer is 1, as for a store with only its ground floor; a shown
    // store can still give 0 when none of its floors is unlocked.
    if (floors.empty()) return 1;
    return static_cast<int>(std::count_if(floors.begin(), floors.end(), [](const auto& floor) {
        return floor && floor->isUnlocked();
    }));
}
std::pair<float, float> CatalogueEnvironment::currentFloorMapSize() {
    // Every floor of a store is expanded together, so the ground floor's size is the store's.
    const auto floors = shownStoreFloors();
    if (floors.empty() || !floors.front()) return {0, 0};
    return {static_cast<float>(floors.front()->mapWidth()),
            static_cast<float>(floors.front()->mapHeight())};
}

std::string CatalogueEnvironment::username() {
    return GameServices::get().social().username();
}
int CatalogueEnvironment::friendsCount() {
    // The social count is narrowed to int by a plain cast.
    return static_cast<int>(GameServices::get().social().friendsCount());
}

namespace {
// The objective's place in its quest's list, -1 when it is not one of them.
int indexOf(const ObjectiveObject& objective, const QuestObject& quest) {
    const auto& list = quest.objectives();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Matches by address, so the objective must be the very object held in the quest's list;
        // an equal copy is not found.
        if (list[i].get() == &objective) return static_cast<int>(i);
    }
    return -1;
}
}  // namespace

void CatalogueEnvironment::completeObjective(const ObjectiveObject& objective,
                                             const QuestObject& quest) {
    int index = indexOf(objective, quest);
    // An objective not in the quest's list leads to no call.
    if (index >= 0)
        GameServices::get().progression().completeQuestObjective(quest.questId(), index);
}
void CatalogueEnvironment::creditObjective(const ObjectiveObject& objective,
                                           const QuestObject& quest, int amount) {
    int index = indexOf(objective, quest);
    if (index >= 0) {
        GameServices::get().progression().creditQuestObjective(quest.questId(), index, amount);
    }
}
bool CatalogueEnvironment::isObjectOfType(int id, int kindCode) {
    return GameServices::get().progression().isObjectOfType(id, kindCode);
}

void CatalogueEnvironment::reportStartQuest(int questId) {
    GameServices::get().commerce().reportStartQuest(questId);
}

void CatalogueEnvironment::showExclamationOnShopMenu() {
    GameServices::get().storeView().showExclamationOnShopMenu();
}
bool CatalogueEnvironment::isPad() {
    return ScreenProfile::isPad();
}
bool CatalogueEnvironment::isRetina() {
    return ScreenProfile::isRetina();
}
bool CatalogueEnvironment::isTallPhone() {
    // The tall-phone question is answered by ScreenProfile's isIPhone5 check.
    return ScreenProfile::isIPhone5();
}

bool CatalogueEnvironment::placeableClassExists(std::string_view className) {
    // Exact, case-sensitive match over the twenty names, e.g. "Rack" is found and "rack" is not.
    for (std::string_view kind : kPlaceableKinds) {
        if (kind == className) return true;
    }
    return false;
}

}  // namespace boutique
