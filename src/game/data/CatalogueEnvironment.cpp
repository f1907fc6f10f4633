#include "game/data/CatalogueEnvironment.h"

#include <array>
#include <mutex>

namespace boutique {

namespace {

std::mutex environmentMutex;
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
    std::lock_guard lock(environmentMutex);
    return installed();
}

void CatalogueEnvironment::install(std::shared_ptr<CatalogueEnvironment> environment) {
    std::lock_guard lock(environmentMutex);
    installed() = environment ? std::move(environment) : std::make_shared<CatalogueEnvironment>();
}

std::pair<int, int> CatalogueEnvironment::analyticsPriceForItem(int) {
    return {-1, -1};
}
int CatalogueEnvironment::analyticsIntForItem(int, std::string_view) {
    return -1;
}
Value CatalogueEnvironment::analyticsObjectForItem(int, std::string_view) {
    return {};
}

int CatalogueEnvironment::playerLevel() {
    return 1;
}
bool CatalogueEnvironment::isFBItemUsed(int) {
    return false;
}
std::vector<int> CatalogueEnvironment::collectedRewardGroups() {
    return {};
}
int CatalogueEnvironment::activeQuestForGroup(int) {
    return -1;
}
void CatalogueEnvironment::setActiveQuestForGroup(int, int) {}
void CatalogueEnvironment::clearQuestActivityForGroup(int) {}
std::vector<int> CatalogueEnvironment::completedQuests() {
    return {};
}
void CatalogueEnvironment::addCompletedQuest(int) {}
int CatalogueEnvironment::numInvitationsWithId(int) {
    return 0;
}
std::vector<int> CatalogueEnvironment::storageItemIds() {
    return {};
}
bool CatalogueEnvironment::isSecondStoreBought() {
    return false;
}

int CatalogueEnvironment::machinesOnStoreFloors() {
    return 0;
}
int CatalogueEnvironment::unlockedStoreFloors() {
    return 1;
}
std::pair<float, float> CatalogueEnvironment::currentFloorMapSize() {
    return {0, 0};
}

std::string CatalogueEnvironment::username() {
    return {};
}
int CatalogueEnvironment::friendsCount() {
    return 0;
}

void CatalogueEnvironment::updateQuestProgress(int, int, int) {}
void CatalogueEnvironment::completeObjective(const ObjectiveObject&, const QuestObject&) {}
bool CatalogueEnvironment::isObjectOfType(int, int) {
    return false;
}

void CatalogueEnvironment::reportStartQuest(int) {}

void CatalogueEnvironment::showExclamationOnShopMenu() {}
bool CatalogueEnvironment::isPad() {
    return false;
}
bool CatalogueEnvironment::isRetina() {
    return false;
}
bool CatalogueEnvironment::isTallPhone() {
    return false;
}

bool CatalogueEnvironment::placeableClassExists(std::string_view className) {
    for (std::string_view kind : kPlaceableKinds) {
        if (kind == className) return true;
    }
    return false;
}

}  // namespace boutique
