#include "game/data/GameState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>

#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "foundation/Compression.h"
#include "foundation/Digest.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/CatalogueTypes.h"
#include "game/data/ExpandObject.h"
#include "game/data/FloorNames.h"
#include "game/data/GameProfile.h"
#include "game/data/QuorSettings.h"
#include "game/data/SaveRange.h"
#include "game/data/ShowAward.h"
#include "game/kit/AppStatus.h"
#include "game/kit/Outside.h"
#include "game/kit/services/GameServices.h"
#include "game/kit/sound/SoundEngine.h"

namespace boutique {

namespace {

std::int32_t itemPK = 0;

static_assert(GameState::kNumStores == StoreObject::kNumTypes);

std::uint32_t newMask() {
    static std::mt19937 source{std::random_device{}()};
    return static_cast<std::uint32_t>(source());
}

Value numberKeyedDictionary(const std::map<int, int>& map) {
    Dictionary d;
    for (auto [k, v] : map) d[std::to_string(k)] = v;
    return Value(std::move(d));
}

Array numbers(const std::vector<int>& ids) {
    Array out;
    out.reserve(ids.size());
    for (int id : ids) out.emplace_back(id);
    return out;
}

Array numbers(const std::set<int>& ids) {
    Array out;
    out.reserve(ids.size());
    for (int id : ids) out.emplace_back(id);
    return out;
}

// A list of ids read from a save: numbers only, anything else refuses the save.
bool readIds(KeyedUnarchiver& coder, std::string_view key, std::vector<int>& out) {
    const Value v = coder.decodeValue(key);
    out.clear();
    if (v.isNull()) return true;
    if (!v.isArray()) {
        coder.fail(std::string("\"") + std::string(key) + "\" is not a list");
        return false;
    }
    out.reserve(v.size());
    for (const Value& id : v.asArray()) {
        if (!id.isInteger() || id.asInt() < INT32_MIN || id.asInt() > INT32_MAX) {
            coder.fail(std::string("\"") + std::string(key) + "\" holds something not an id");
            return false;
        }
        out.push_back(static_cast<int>(id.asInt()));
    }
    return true;
}

bool readIdSet(KeyedUnarchiver& coder, std::string_view key, std::set<int>& out) {
    std::vector<int> ids;
    if (!readIds(coder, key, ids)) return false;
    out = std::set<int>(ids.begin(), ids.end());
    return true;
}

Value dateValue(const std::optional<double>& date) {
    return date ? Value(Date::fromUnix(*date)) : Value();
}

// A quest book-keeping list: dictionaries only, padded to one per quest group.
Array readQuestDictionaries(KeyedUnarchiver& coder, std::string_view key) {
    const Value v = coder.decodeValue(key);
    Array out;
    if (v.isArray()) {
        for (const Value& entry : v.asArray()) {
            if (!entry.isDictionary()) {
                coder.fail(std::string("\"") + std::string(key) + "\" holds a non-dictionary");
                return {};
            }
            out.push_back(entry);
        }
    } else if (!v.isNull()) {
        coder.fail(std::string("\"") + std::string(key) + "\" is not a list");
    }
    return out;
}

constexpr ArchiveStyle kNumberKeyed{true, false, true};

// The highest id or key a save may name.
constexpr std::int32_t kMostSavedId = std::numeric_limits<std::int32_t>::max();

// A count from a save, brought into [0, high].
int decodeCount(KeyedUnarchiver& coder, const char* key, int high = SaveRange::kMaxCount) {
    return coder.decodeInt32(key, 0, high);
}

struct MoneySubscriber {
    GameState::MoneySubscription id;
    std::shared_ptr<const GameState::MoneyListener> listener;
};
std::vector<MoneySubscriber> moneySubscribers;
GameState::MoneySubscription lastMoneySubscription = 0;

}  // namespace

// ---------------------------------------------------------------------------------------------
// New game

GameState::GameState() : mask_(newMask()) {
    maskedLevel_ = mask(1);
    maskedXp_ = mask(0);
    maskedMoney_ = mask(30000);
    maskedGems_ = mask(20);
    for (int id = 0; id < kNumStores; ++id) {
        const StoreObject::CatalogueEntry& row = StoreObject::catalogueEntry(id);
        stores.push_back(StoreObject::storeWithNameUnlockLevelPriceCoinsPriceGemsType(
            row.name, row.unlockLevel, row.priceCoins, row.priceGems, id));
    }
    // Two orders waiting from the start, so the first machine has something to hand over.
    const auto orderTime = SaveRange::stamp(now() - 3600);
    inventory.orders.push_back(std::make_shared<OrderedItem>(10013, orderTime));
    inventory.orders.push_back(std::make_shared<OrderedItem>(10010, orderTime));
    gameCenter.achievementsCounters = Value(Dictionary{});
    profile.avatarParts = std::make_shared<AvatarPartsObject>();
    initMenuPossitionMemory();
}

double GameState::now() {
    return Clock::now();
}

std::shared_ptr<GameState> GameState::get() {
    return GameStateBase::get();
}

std::shared_ptr<GameState> GameState::loaded() {
    return GameStateBase::getDidFinishLoadState() ? GameStateBase::get() : nullptr;
}

std::int32_t GameState::getNextItemPK() {
    return ++itemPK;
}

ItemKeys liveItemKeys() {
    return &GameState::getNextItemPK;
}

ItemKeys keysOfDecode(KeyedUnarchiver& coder) {
    if (!coder.holdsSerial()) return liveItemKeys();
    return [&coder] { return static_cast<std::int32_t>(coder.nextSerial()); };
}

std::int32_t GameState::currentItemPK() {
    return itemPK;
}

void GameState::setCurrentItemPK(std::int32_t value) {
    itemPK = value;
}

// ---------------------------------------------------------------------------------------------
// Curves and tables

int GameState::getNextThresholdForLevel(int level) {
    if (level < 2) return 0;
    if (level > kMaxLevel) return std::numeric_limits<int>::max();
    float a = 2.2f;
    float b = 10.0f;
    for (int i = 0; i < level - 2; ++i) {
        const float next = static_cast<float>((static_cast<double>(a) - 1.14) * 0.85 + 1.14);
        b = b * a;
        a = next;
    }
    return static_cast<int>(std::round(b + 16.0f));
}

int GameState::priceInVCForInstant(double secondsLeft) {
    // A production already past its end costs nothing rather than paying gems out.
    const double p = std::max(0.0, std::trunc(secondsLeft / 2400.0 + 1.0));
    if (p < 5) return static_cast<int>(p);
    if (p <= 6) return static_cast<int>(std::round((p - 4) * 0.5 + 4));
    return static_cast<int>(std::round((p - 8) / 3.0 + 6));
}

int GameState::maxMachinesInStore() const {
    const int level = playerLevel();
    if (level < 5) return 1;
    if (level < 18) return 2;
    if (level < 27) return 3;
    if (level < 37) return 4;
    if (level < 45) return 5;
    return 6;
}

int GameState::nextLevelForMachinesIncrease() const {
    const int level = playerLevel();
    if (level < 5) return 5;
    if (level < 18) return 18;
    if (level < 27) return 27;
    if (level < 37) return 37;
    if (level < 45) return 45;
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Announcing changes of the player's money

GameState::MoneySubscription GameState::subscribeToMoney(MoneyListener listener) {
    if (!listener) return 0;
    const MoneySubscription id = ++lastMoneySubscription;
    moneySubscribers.push_back({id, std::make_shared<const MoneyListener>(std::move(listener))});
    return id;
}

void GameState::unsubscribeFromMoney(MoneySubscription subscription) {
    std::erase_if(moneySubscribers,
                  [subscription](const MoneySubscriber& s) { return s.id == subscription; });
}

void GameState::announce(const MoneyChange& change) const {
    using Kind = MoneyChange::Kind;
    const bool always = change.kind == Kind::Purchase || change.kind == Kind::Reputation ||
                        change.kind == Kind::ChallengeStarted ||
                        change.kind == Kind::ChallengeEnded || change.kind == Kind::StoreBought ||
                        change.kind == Kind::FloorBought || change.kind == Kind::OrderPlaced;
    if (!always && change.before == change.after) return;
    // A listener may subscribe or unsubscribe while it hears: the ones subscribed now hear
    // this change, except those gone before their turn.
    const std::vector<MoneySubscriber> hearing = moneySubscribers;
    for (const MoneySubscriber& subscriber : hearing) {
        const bool still =
            std::any_of(moneySubscribers.begin(), moneySubscribers.end(),
                        [&](const MoneySubscriber& s) { return s.id == subscriber.id; });
        if (still) (*subscriber.listener)(*this, change);
    }
}

// ---------------------------------------------------------------------------------------------
// Currency and level

int GameState::playerMoney() const {
    return mask(maskedMoney_);
}
int GameState::playerGems() const {
    return mask(maskedGems_);
}
int GameState::playerXp() const {
    return mask(maskedXp_);
}
int GameState::playerLevel() const {
    return mask(maskedLevel_);
}
void GameState::setPlayerGems(int gems) {
    const int before = playerGems();
    maskedGems_ = mask(gems);
    announce({MoneyChange::Kind::Gems, before, gems});
}
void GameState::setPlayerLevel(int level) {
    const int before = playerLevel();
    maskedLevel_ = mask(level);
    announce({MoneyChange::Kind::Level, before, level});
}
void GameState::rewardCoins(int coins) {
    const int before = playerMoney();
    maskedMoney_ = mask(SaveRange::addCurrency(playerMoney(), coins));
    announce({MoneyChange::Kind::Coins, before, playerMoney(), true});
}
void GameState::rewardGems(int gems) {
    const int before = playerGems();
    maskedGems_ = mask(SaveRange::addCurrency(playerGems(), gems));
    announce({MoneyChange::Kind::Gems, before, playerGems(), true});
}

void GameState::setPlayerMoney(int coins) {
    const int before = playerMoney();
    maskedMoney_ = mask(coins);
    announce({MoneyChange::Kind::Coins, before, coins});
}

void GameState::setPlayerXp(int xp) {
    const int oldLevel = playerLevel();
    const int storedXp = playerXp();
    maskedXp_ = mask(xp);
    announce({MoneyChange::Kind::Experience, storedXp, xp});

    // A level from a save outside the curve is not walked one by one.
    int level = std::max(oldLevel, 0);
    while (level < kMaxLevel && xp >= getNextThresholdForLevel(level + 1)) ++level;
    if (level <= oldLevel) return;

    // Only a new level is news above the player data: the HUD shows it, commerce reports it.
    setPlayerLevel(level);
    announce({MoneyChange::Kind::LevelReached, oldLevel, level});
    checkForPrizeModeBetweenOldLlvAndNewLvl(oldLevel, level);
    const bool storeOpens = std::any_of(stores.begin(), stores.end(), [level](const auto& store) {
        return store->unlockLevel() == level;
    });
    if (storeOpens) SoundEngine::playLevelUp();
}

std::string GameState::description() const {
    char text[96];
    std::snprintf(text, sizeof text, "level=%d, xp=%d, money=%d", playerLevel(), playerXp(),
                  playerMoney());
    return text;
}

// ---------------------------------------------------------------------------------------------
// Buying and paying

int GameState::salePayment(const MerchandiseObject& merchandise) const {
    const float multiplier = AppStatus::current().saleMultiplier;
    const float paid =
        static_cast<float>(merchandise.itemSalePrice()) * (1.0f + saleBoost) / multiplier;
    return static_cast<int>(std::ceil(paid));
}

void GameState::buy(int payment) {
    rewardCoins(payment);
    raiseRepo();
}

void GameState::purchase(const ProfileObject& record, bool inTutorial) {
    // A purchase takes, never gives: whatever set the price, it counts from 0 up.
    const int coins = std::max(0, record.priceCoins());
    const int gems = std::max(0, record.priceGems());
    setPlayerMoney(playerMoney() - coins);
    setPlayerGems(playerGems() - gems);
    if (!inTutorial) {
        setPlayerXp(
            SaveRange::clamp(std::int64_t{playerXp()} + gems + coins / 1000, 0, SaveRange::kMaxXp));
    }
    // Announced once, last: the quests count it, commerce logs it and reports an offer's sale.
    MoneyChange paid{MoneyChange::Kind::Purchase};
    paid.purchased = &record;
    paid.coins = coins;
    paid.gems = gems;
    announce(paid);
}

void GameState::purchaseFloorInStore(int floor, const StoreObject& store) {
    const int coins = static_cast<int>(StoreObject::floorPriceCoins(floor));
    const int gems = static_cast<int>(StoreObject::floorPriceGems(floor));
    setPlayerMoney(playerMoney() - coins);
    setPlayerGems(playerGems() - gems);
    setPlayerXp(playerXp() +
                static_cast<int>(static_cast<float>(coins) / 1000.0f + static_cast<float>(gems)));

    bool allOpen = true;
    int highestElsewhere = 0;
    for (const auto& s : stores) {
        if (!s->isBought()) {
            allOpen = false;
            continue;
        }
        for (const auto& f : s->levelFloors()) {
            if (!f->isUnlocked()) {
                allOpen = false;
                break;
            }
            if (s.get() != &store) highestElsewhere = std::max(highestElsewhere, f->floor());
        }
    }
    // The achievements and the quests hear of it.
    MoneyChange bought{MoneyChange::Kind::FloorBought};
    bought.store = &store;
    bought.floor = floor;
    bought.storesBought = storesBought();
    bought.everyFloorOpen = allOpen;
    bought.highestFloorYet = floor > highestElsewhere;
    announce(bought);
    refreshStoreReputation();
}

void GameState::purchaseStore(const StoreObject& store) {
    setPlayerMoney(playerMoney() - static_cast<int>(store.priceCoins()));
    setPlayerGems(playerGems() - static_cast<int>(store.priceGems()));
    SoundEngine::playCashReg();
    // The quests and the achievements hear of it.
    MoneyChange bought{MoneyChange::Kind::StoreBought};
    bought.store = &store;
    bought.storesBought = storesBought();
    announce(bought);
    refreshStoreReputation();
}

void GameState::payForExpansion(const ExpandObject& expansion) {
    setPlayerMoney(playerMoney() - expansion.priceCoins());
    setPlayerGems(playerGems() - expansion.priceGems());
}

int GameState::storesBought() const {
    return static_cast<int>(
        std::count_if(stores.begin(), stores.end(), [](const auto& s) { return s->isBought(); }));
}

void GameState::placeOrder(const MerchandiseObject& merchandise) {
    const int xp = merchandise.xpAdded();
    setPlayerXp(playerXp() + xp - static_cast<int>(std::floor(xp * 0.5)));
    // The quests hear of it.
    MoneyChange placed{MoneyChange::Kind::OrderPlaced};
    placed.ordered = &merchandise;
    announce(placed);
}

// ---------------------------------------------------------------------------------------------
// Storage and unlocks

bool GameState::canAddToStorage() const {
    return static_cast<long long>(inventory.storage.size()) < inventory.storageCapacity;
}

void GameState::addToStorage(int itemId) {
    auto item = std::make_shared<StorageItem>(itemId);
    item->setCurrentStoreType(GameServices::get().storeView().shownStoreType());
    inventory.storage.push_back(std::move(item));
}

void GameState::addToStorageFront(int itemId) {
    auto item = std::make_shared<StorageItem>(itemId);
    item->setCurrentStoreType(GameServices::get().storeView().shownStoreType());
    inventory.storage.insert(inventory.storage.begin(), std::move(item));
}

void GameState::removeFromStorage(std::size_t index) {
    if (index >= inventory.storage.size()) return;
    inventory.storage.erase(inventory.storage.begin() + static_cast<long>(index));
    NotificationCenter::defaultCenter().postNotificationName(kStorageFreedNotification);
}

bool GameState::hasProcessedTransaction(const std::string& transactionId) const {
    return std::find(processedTransactions_.begin(), processedTransactions_.end(), transactionId) !=
           processedTransactions_.end();
}

void GameState::recordProcessedTransaction(const std::string& transactionId) {
    if (hasProcessedTransaction(transactionId)) return;
    processedTransactions_.push_back(transactionId);
    if (processedTransactions_.size() > kMaxProcessedTransactions) {
        processedTransactions_.erase(processedTransactions_.begin());
    }
}

bool GameState::hasAppliedServerId(std::int64_t serverId) const {
    return std::find(appliedServerIds_.begin(), appliedServerIds_.end(), serverId) !=
           appliedServerIds_.end();
}

void GameState::recordAppliedServerId(std::int64_t serverId) {
    if (hasAppliedServerId(serverId)) return;
    appliedServerIds_.push_back(serverId);
    if (appliedServerIds_.size() > kMaxAppliedServerIds) {
        appliedServerIds_.erase(appliedServerIds_.begin());
    }
}

void GameState::unlockMerch(MerchandiseObject& merchandise) {
    merchandise.setUnlocked(true);
    unlocks.unlockedMerch.push_back(merchandise.objectId());
}

void GameState::unlockItem(ProfileObject& record) {
    record.setUnlocked(true);
    unlocks.unlockedItems.push_back(record.objectId());
    if (auto* item = dynamic_cast<ItemObject*>(&record);
        item && item->merchClass() == kMerchClassPerfume) {
        unlocks.perfumesUnlocked = true;
    }
}

void GameState::loadUnlockedMerchAndItems() {
    const GameProfile& profile = GameProfile::get();
    for (int id : unlocks.unlockedMerch) {
        if (auto merch = profile.getMerchandiseWithId(id)) merch->setUnlocked(true);
    }
    for (int id : unlocks.unlockedItems) {
        if (auto item = profile.getItemWithId(id)) {
            item->setUnlocked(true);
            if (item->merchClass() == kMerchClassPerfume) unlocks.perfumesUnlocked = true;
        } else if (auto tile = profile.getTileWithId(id)) {
            tile->setUnlocked(true);
        } else if (auto wall = profile.getWallWithId(id)) {
            wall->setUnlocked(true);
        } else if (auto expansion = profile.getExpandWithId(id)) {
            // An Expand card paid for early in the shop.
            expansion->setUnlocked(true);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Reputation

void GameState::raiseRepo() {
    if (playerLevel() < 5) return;
    const int before = reputation.repo;
    reputation.repo = std::min(Reputation::kMaxRepo, reputation.repo + 2);
    announce({MoneyChange::Kind::Reputation, before, reputation.repo});
}

void GameState::dropRepo() {
    if (playerLevel() < 5) return;
    const int before = reputation.repo;
    if (reputation.repo > 0) --reputation.repo;
    announce({MoneyChange::Kind::Reputation, before, reputation.repo});
}

void GameState::likeCollected() {
    // The window moves on first, so a like collected in a new window counts in it.
    communityReputation();
    const int before = reputation.likesRepoPer10DayInterval;
    if (reputation.likesRepoPer10DayInterval < 20) ++reputation.likesRepoPer10DayInterval;
    announce({MoneyChange::Kind::Reputation, before, reputation.likesRepoPer10DayInterval});
}

int GameState::customerReputation() const {
    return static_cast<int>(reputation.repo * 0.5 + 0.5);
}

int GameState::communityReputation() {
    const auto window = SaveRange::stamp(now() / 864000.0);
    if (window != reputation.last10DayTimeIntervalForLikeRepo) {
        reputation.last10DayTimeIntervalForLikeRepo = window;
        reputation.likesRepoPer10DayInterval = 0;
    }
    return reputation.likesRepoPer10DayInterval;
}

int GameState::storeReputation() {
    if (storeReputation_ < 0) refreshStoreReputation();
    return storeReputation_;
}

void GameState::refreshStoreReputation() {
    const int before = storeReputation_;
    using Kind = StoreFloor::PlacedObject::Kind;
    const GameProfile& profile = GameProfile::get();
    long long tiles = 0, coinValue = 0, gemValue = 0;
    auto add = [&](const ProfileObject* record) {
        if (!record) return;
        if (record->priceGems() >= 1) {
            gemValue += record->priceGems();
        } else if (record->priceCoins() > 0) {
            coinValue += record->priceCoins();
        }
    };
    for (const auto& store : stores) {
        if (!store->isBought()) continue;
        for (const auto& floor : store->levelFloors()) {
            if (!floor->isUnlocked()) continue;
            tiles += static_cast<long long>(floor->mapWidth()) * floor->mapHeight();
            for (const auto& o : floor->placedObjects()) {
                if (o.kind != Kind::Other) continue;
                add(profile.getItemWithId(o.objectId).get());
            }
            for (int id : floor->wallData()) add(profile.getWallWithId(id).get());
            for (int id : floor->tileData()) add(profile.getTileWithId(id).get());
        }
    }
    const long long a = coinValue / 4000 + gemValue;
    const long long b = static_cast<long long>(std::trunc(static_cast<double>(tiles) / 10.0));
    const long long c = b * 10;
    if (a < b) {
        storeReputation_ = 0;
    } else if (a > c) {
        storeReputation_ = 30;
    } else if (c == b) {
        storeReputation_ = 0;
    } else {
        storeReputation_ =
            static_cast<int>(static_cast<float>(a - b) * 30.0f / static_cast<float>(c - b));
    }
    MoneyChange changed{MoneyChange::Kind::StoreReputation};
    changed.before = before;
    changed.after = storeReputation_;
    announce(changed);
}

int GameState::overallReputation() {
    const int total = customerReputation() + communityReputation() + storeReputation();
    return std::clamp(total, 0, 100);
}

// ---------------------------------------------------------------------------------------------
// Stores, Facebook, Game Center

std::shared_ptr<StoreObject> GameState::getStoreWithId(int id) const {
    if (id < 0 || id >= static_cast<int>(stores.size())) {
        fatalAssertion("getStoreWithId: invalid store id (" + std::to_string(id) + ")");
    }
    return stores[static_cast<std::size_t>(id)];
}

bool GameState::connectedWithFB() const {
    return Outside::facebookSessionOpen();
}

void GameState::useFBItem(int itemId) {
    auto item = GameProfile::get().getItemWithId(itemId);
    if (item && item->fbLock()) unlocks.usedFBItems.insert(itemId);
}

void GameState::reportScoreToGameCenter() const {
    Outside::reportScore("xpboard", playerXp());
}

bool GameState::isGameCenterAPIAvailable() {
    return Outside::gameCenterAvailable();
}

std::string GameState::getLocalPlayerId() {
    if (!Outside::gameCenterAvailable()) return "0";
    std::string id = Outside::gameCenterLocalPlayerId();
    return id.empty() ? "0" : id;
}

void GameState::oweShowAward(int coins, int xp) {
    // A show is paid before the next one starts (its OK, or the start after a kill), so what
    // is owed never passes one show's best award.
    rewards.showAwardCoinsOwed = SaveRange::count(
        std::int64_t{rewards.showAwardCoinsOwed} + std::max(coins, 0), ShowAward::kMostCoins);
    rewards.showAwardXpOwed = SaveRange::count(
        std::int64_t{rewards.showAwardXpOwed} + std::max(xp, 0), ShowAward::kMostXp);
    rewards.showQuestStepsOwed =
        std::min(std::max(rewards.showQuestStepsOwed, 0) + 1, int{Rewards::kMaxShowQuestStepsOwed});
}

int GameState::maxWheelSpinsOwed(int level) {
    return std::max(0, level - kFirstWheelLevel + 1) + kCalendarWheelDays;
}

void GameState::oweWheelSpin() {
    const int most = maxWheelSpinsOwed(playerLevel());
    if (rewards.numOfFreeWheelSpins >= most) {
        log("A spin of the wheel not owed: " + std::to_string(rewards.numOfFreeWheelSpins) +
            " are owed already, the most a player of level " + std::to_string(playerLevel()) +
            " can be");
        return;
    }
    rewards.numOfFreeWheelSpins = std::max(rewards.numOfFreeWheelSpins, 0) + 1;
}

void GameState::payOwedShowAward(int coins, int xp) {
    const int paidCoins = std::clamp(coins, 0, int{rewards.showAwardCoinsOwed});
    const int paidXp = std::clamp(xp, 0, int{rewards.showAwardXpOwed});
    // Off the debt first: whatever hears of the money sees it paid.
    rewards.showAwardCoinsOwed -= paidCoins;
    rewards.showAwardXpOwed -= paidXp;
    if (paidCoins > 0) setPlayerMoney(playerMoney() + paidCoins);
    if (paidXp > 0) setPlayerXp(playerXp() + paidXp);
}

int GameState::takeShowQuestStepsOwed() {
    const int steps = std::max(rewards.showQuestStepsOwed, 0);
    rewards.showQuestStepsOwed = 0;
    return steps;
}

// ---------------------------------------------------------------------------------------------
// Prize mode, offers and pop-ups

void GameState::startPrizeChallenge(double seconds) {
    const bool wasRunning = prizeMode.isPrizeModeActive;
    prizeMode.prizeModeEndDate = now() + seconds;
    prizeMode.isPrizeModeActive = true;
    announce({MoneyChange::Kind::ChallengeStarted, wasRunning ? 1 : 0, 1});
}

void GameState::endPrizeChallenge(int prizeItemId) {
    const bool wasRunning = prizeMode.isPrizeModeActive;
    prizeMode.isPrizeModeActive = false;
    prizeMode.prizeModeEndDate.reset();
    if (wasRunning && prizeMode.prizesOwed.size() < PrizeMode::kMaxPrizesOwed) {
        prizeMode.prizesOwed.push_back(prizeItemId);
    }
    MoneyChange ended{MoneyChange::Kind::ChallengeEnded, wasRunning ? 1 : 0, 0};
    ended.prizeItemId = prizeItemId;
    announce(ended);
}

void GameState::checkForPrizeModeBetweenOldLlvAndNewLvl(int oldLevel, int newLevel) {
    // A jump that passes a challenge's start and its goal together does not take part in
    // it: the challenge is not started, so its goal pays nothing on the spot. A challenge
    // already running is won by any jump past its goal.
    const auto passes = [&](int from, int to) { return oldLevel <= from && newLevel >= to; };
    if (passes(2, 3) && !passes(7, 8)) startPrizeChallenge(kHourChallengeSeconds);
    if (passes(7, 8)) endPrizeChallenge(kHourChallengePrize);
    if (passes(kDayChallengeLevel - 1, kDayChallengeLevel) && !passes(13, 14)) {
        startPrizeChallenge(kDayChallengeSeconds);
    }
    if (passes(13, 14)) endPrizeChallenge(kDayChallengePrize);
}

int GameState::prizeModeSecondsLeft() const {
    return prizeMode.secondsLeft(now());
}

void GameState::startPrizeMode() {
    GameServices::get().storeView().startPrizeMode();
}

bool GameState::checkForLocalSpecialOffer() {
    const double t = now();
    auto& lastOffer = offerPacing.lastLocalSpecialOffer;
    if (lastOffer) {
        if (t <= *lastOffer + 43200) return true;
        lastOffer.reset();
    }
    if (isUserSpending() || playerLevel() < 10) return false;
    lastOffer = t;
    return true;
}

bool GameState::isSalePopupAllowed() {
    return offerPacing.isSalePopupAllowed(now());
}

void GameState::setNumOfDisplayedSalePopups(int count) {
    offerPacing.setNumOfDisplayedSalePopups(count, now());
}

bool GameState::isUserSpending() const {
    const Value last = UserDefaults::standard().objectForKey("lastPurchaseTime");
    if (!last.isDate()) return false;
    return now() - last.asDate().toUnix() < 1209600;
}

int GameState::getUserType() const {
    const auto spent =
        static_cast<long long>(std::trunc(UserDefaults::standard().floatForKey("totalMoneySpent")));
    if (spent < 1) return 0;
    if (spent <= 8) return 1;
    if (spent <= 28) return 2;
    return 3;
}

float GameState::getChanceMultiplicatorForUser() const {
    static constexpr const char* kKeys[] = {"zombieMultiplicator", "minglerMultiplicator",
                                            "spenderMultiplicator", "whaleMultiplicator"};
    const int type = getUserType();
    if (type < 0 || type > 3) return 1.0f;
    return UserDefaults::standard().floatForKey(kKeys[type]);
}

void GameState::reportItemBoughtAfterPurchase(int) {
    auto& defaults = UserDefaults::standard();
    const auto type = defaults.integerForKey("lastPurchaseType");
    if (type == 1 || type == 2) defaults.setIntegerForKey(0, "lastPurchaseType");
}

void GameState::receivedInvitationWithId(int kind) {
    auto& defaults = UserDefaults::standard();
    Dictionary counter = defaults.dictionaryForKey("invitationCounter");
    const std::string key = std::to_string(kind);
    auto it = counter.find(key);
    const std::int64_t count = it == counter.end() ? 0 : it->second.asInt();
    counter[key] = count + 1;
    defaults.setObjectForKey(Value(std::move(counter)), "invitationCounter");
    // The quests hear of it.
    MoneyChange received{MoneyChange::Kind::InvitationReceived};
    received.before = static_cast<int>(count);
    received.after = static_cast<int>(count + 1);
    received.invitationKind = kind;
    announce(received);
}

int GameState::numInvitationsWithId(int kind) const {
    const Dictionary counter = UserDefaults::standard().dictionaryForKey("invitationCounter");
    auto it = counter.find(std::to_string(kind));
    return it == counter.end() ? 0 : static_cast<int>(it->second.asInt());
}

void GameState::initMenuPossitionMemory() {
    menuMemory.reset(ScreenProfile::getEnlargingScaleFactor());
}

// ---------------------------------------------------------------------------------------------
// Saving

void GameState::saveState() {
    if (auto state = get()) GameStateBase::saveState(*state);
}

bool GameState::quickSave(bool inTutorial) {
    if (inTutorial) return false;
    auto state = get();
    if (!state) return false;
    state->lastSaveTimestamp = SaveRange::second(now());
    // The neighbours get the very bytes the save file got: the game is encoded once.
    Data archive;
    const bool written = GameStateBase::saveState(*state, &archive);
    // The server's copy is worth sending even when the disk refused ours.
    uploadSave([archive = std::move(archive)] { return archive; }, state->lastSaveTimestamp);
    return written;
}

void GameState::sendSaveRcvGiftsMsgs() {
    auto state = get();
    if (!state) return;
    // The state as it is now holds at least what its last save holds.
    uploadSave([state] { return GameStateBase::archive(*state); }, state->lastSaveTimestamp);
}

void GameState::uploadSave(std::function<Data()> archive, std::int64_t stamp) {
    // The social part asks for the save only when it uploads it.
    GameServices::get().social().sendSaveGameRcvGiftsMessages(
        [archive = std::move(archive)]() -> std::optional<Data> {
            const Data bytes = archive();
            if (bytes.empty()) return std::nullopt;
            auto compressed = Compression::gzipDeflate(bytes);
            if (!compressed) log("Could not compress the save for the upload");
            return compressed;
        },
        stamp);
}

std::string GameState::getSavegameHash() const {
    constexpr HashFactors f;
    // Wrapping 32-bit products, computed unsigned so the wrap is defined.
    auto times = [](int value, std::int32_t factor) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value) *
                                         static_cast<std::uint32_t>(factor));
    };
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", playerXp(), times(playerMoney(), f.coins),
                  times(playerGems(), f.gems), times(playerLevel(), f.level));
    return Digest::sha1Hex(std::string_view(text));
}

void GameState::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encodeInt32(currentItemPK(), "currentPK");
    coder.encodeObjects(stores, "stores");
    coder.encodeValue(gameCenter.achievements, "achievements");
    coder.encodeObjects(inventory.orders, "orders");
    coder.encodeObjects(inventory.storage, "storage");
    coder.encodeValue(numbers(unlocks.unlocked), "unlocked");
    coder.encodeValue(numbers(unlocks.unlockedMerch), "unlockedMerch");
    coder.encodeValue(numbers(unlocks.unlockedItems), "unlockedItems");
    coder.encodeValue(profile.boutiqueName ? Value(*profile.boutiqueName) : Value(),
                      "boutiqueName");
    coder.encodeInteger(playerLevel(), "playerLevel");
    coder.encodeInteger(playerXp(), "playerXp");
    coder.encodeInteger(playerMoney(), "playerMoney");
    coder.encodeInteger(playerGems(), "playerGems");
    coder.encodeInteger(reputation.repo, "reputation");
    coder.encodeInteger(reputation.last10DayTimeIntervalForLikeRepo,
                        "last10DayTimeIntervalForLikeRepo");
    coder.encodeInteger(reputation.likesRepoPer10DayInterval, "likesRepoPer10DayInterval");
    coder.encodeInteger(inventory.storageCapacity, "storageCapacity");
    coder.encodeInteger(inventory.availableOrderSlots, "availableSlots");
    coder.encodeInteger(questBook.numFinishedQuests, "finishedQuests");
    coder.encodeValue(questBook.questProgressArray, "questProgressArray", kNumberKeyed);
    coder.encodeValue(questBook.questsActivity, "questsActivity", kNumberKeyed);
    coder.encodeValue(numbers(questBook.completedQuests), "completedQuests");
    coder.encodeValue(numberKeyedDictionary(questBook.activeQuests), "activeQuests", kNumberKeyed);
    coder.encodeValue(questBook.areQuestsViewed, "areQuestsViewed", kNumberKeyed);
    coder.encodeBool(questBook.hasNewQuest, "hasNewQuest");
    coder.encodeValue(gameCenter.achievementsCounters, "achievementsCounter", kNumberKeyed);
    coder.encodeInteger(lastSaveTimestamp, "timestamp");
    coder.encodeInteger(1000, "gameVersion");
    coder.encodeBool(connectedWithFB_, "connectedWithFB");
    coder.encodeSet(numbers(unlocks.usedFBItems), "usedFBItems");
    coder.encodeObject(profile.avatarParts, "avatarParts");
    coder.encodeValue(getSavegameHash(), "savegameHash");
    UserDefaults::standard().setIntegerForKey(100, kResourceVersionKey);
    coder.encodeBool(offerPacing.hideGemsBuyDisableAdsLbl, "gemsDisableAds");
    coder.encodeBool(offerPacing.hideCoinsBuyDisableAdsLbl, "coinsDisableAds");
    coder.encodeValue(dateValue(prizeMode.prizeModeEndDate), "prizeModeEndDate");
    coder.encodeBool(prizeMode.isPrizeModeActive, "isPrizeModeActive");
    coder.encodeBool(prizeMode.prizeNotificationDisplayed, "prizeNotificationDisplayed");
    // Only a player with a prize still to collect has the key.
    if (!prizeMode.prizesOwed.empty()) {
        coder.encodeValue(Value(numbers(prizeMode.prizesOwed)), "prizesOwed");
    }
    coder.encodeInt32(rewards.numOfFreeWheelSpins, "numOfFreeWheelSpins");
    // Only a save holding the daily reward or the coin gift has their keys.
    if (rewards.dailyRewardPaid != 0)
        coder.encodeInteger(rewards.dailyRewardPaid, "dailyRewardPaid");
    if (rewards.someCoinsGiven) coder.encodeBool(true, "someCoinsGiven");
    // Only a save written while a show's award waits for its OK has the keys.
    if (rewards.showAwardCoinsOwed > 0 || rewards.showAwardXpOwed > 0) {
        coder.encodeInt32(rewards.showAwardCoinsOwed, "showAwardCoinsOwed");
        coder.encodeInt32(rewards.showAwardXpOwed, "showAwardXpOwed");
    }
    if (rewards.showQuestStepsOwed > 0)
        coder.encodeInt32(rewards.showQuestStepsOwed, "showQuestStepsOwed");
    coder.encodeValue(dateValue(offerPacing.lastLocalSpecialOffer), "lastLocalSpecialOffer");
    coder.encodeInt32(offerPacing.numOfDisplayedSalePopups, "numOfDisplayedSalePopups");
    coder.encodeValue(dateValue(offerPacing.salePopupPeriod), "salePopupPeriod");
    coder.encodeSet(numbers(rewards.collectedRewardItems), "collectedRewardItems");
    coder.encodeSet(numbers(rewards.collectedRewardGroups), "collectedRewardGroups");
    coder.encodeValue(numbers(crossPromotion.completedCrossPromotions), "completedCrossPromotions");
    coder.encodeInt32(crossPromotion.activeCrossPromotionID, "activeCrossPromotionID");
    // Only a player who bought a pack has the key; every other save stays as it always was.
    if (!processedTransactions_.empty()) {
        Array transactions;
        for (const auto& id : processedTransactions_) transactions.emplace_back(id);
        coder.encodeValue(Value(std::move(transactions)), "processedTransactions");
    }
    // Likewise only a player who was given something through the social server.
    if (!appliedServerIds_.empty()) {
        Array ids;
        for (std::int64_t id : appliedServerIds_) ids.emplace_back(id);
        coder.encodeValue(Value(std::move(ids)), "appliedServerIds");
    }
    GameStateBase::encodeWithCoder(coder);
}

// Only fields are set here: no achievement, no prize mode, no catalogue change. Whatever a
// save should cause happens in didLoad, and only for the player's own save, so that reading
// a neighbour's save never rewards the visitor.
//
// Every number comes into its range before anything adds to it (SaveRange), as the coder reads
// it; the four the digest covers once the digest has been checked, and the spins once the level
// is in range (bringIntoRange). Each one moved is noted for the log: a save that needed it was
// edited or damaged.
void GameState::initWithCoder(KeyedUnarchiver& coder) {
    rangedOnDecode_.clear();
    if (!decodeStores(coder) || !decodeInventory(coder)) return;
    decodeNames(coder);
    keepItemsSetAside();
    nameEarningsTimesReplaced();
    decodePlayer(coder);
    if (!decodeQuests(coder) || !decodeRecords(coder)) return;
    decodeRewards(coder);
    decodePrizeMode(coder);
    if (!decodeServerRecords(coder)) return;
    bringIntoRange(coder);
    endChallengeThatRanOut();
    gameIsLoaded = true;
    initMenuPossitionMemory();
}

bool GameState::decodeStores(KeyedUnarchiver& coder) {
    // The stores make items while they decode: a ground floor the save lost comes furnished,
    // each staircase makes its upper part, an item saved without a key takes one. Those take
    // the keys the decode hands out (keysOfDecode), after the save's own, whatever this process
    // handed out before; the running game's counter is not touched (a neighbour's save, a save
    // that is judged but not loaded, never moves it), and the player's own save gives it its
    // next key in didLoad.
    coder.setLastSerial(firstKeyAfterSavedOnes(coder));
    stores = coder.decodeObjects<StoreObject>("stores");
    decodedPK_ = static_cast<std::int32_t>(coder.lastSerial());
    if (coder.failed()) return false;
    if (stores.size() != kNumStores) {
        coder.fail("save with " + std::to_string(stores.size()) + " stores");
        return false;
    }
    for (int id = 0; id < kNumStores; ++id) {
        StoreObject& store = *stores[static_cast<std::size_t>(id)];
        // The stores stand on the map in the order of their types: one of a type the game
        // does not have is the store of its place (a neighbour's save is refused for it).
        if (const auto stored = store.unknownSavedType()) {
            store.takeType(id);
            coder.noteReplaced("stores[" + std::to_string(id) + "].type", std::to_string(*stored),
                               std::to_string(id));
        }
        if (store.type() != id) {
            coder.fail("store " + std::to_string(id) + " out of place");
            return false;
        }
    }
    return true;
}

std::int32_t GameState::firstKeyAfterSavedOnes(KeyedUnarchiver& coder) {
    // The next item's key comes after every key the save holds: one below the highest would
    // be handed out again, and two items of one key are one to the floors that find them by it.
    // Read before anything is decoded, so that no item made while loading takes a saved key.
    const std::int32_t stored = coder.decodeInt32("currentPK", 0, kMostSavedId);
    const std::int64_t highest =
        std::clamp<std::int64_t>(coder.largestStoredUnder("itemPK").value_or(0), 0, kMostSavedId);
    if (stored >= highest) return stored;
    coder.noteBroughtIntoRange("currentPK", stored, highest);
    return static_cast<std::int32_t>(highest);
}

bool GameState::decodeInventory(KeyedUnarchiver& coder) {
    // The platform's own achievement records: carried along as they are, whatever their class.
    const Value achievementList = coder.decodeOpaqueValue("achievements");
    gameCenter.achievements = achievementList.isArray() ? achievementList.asArray() : Array{};
    inventory.orders = coder.decodeObjects<OrderedItem>("orders");
    inventory.storage = coder.decodeObjects<StorageItem>("storage");
    if (inventory.storage.size() > static_cast<std::size_t>(kMaxStorageItems)) {
        coder.fail("save holds " + std::to_string(inventory.storage.size()) +
                   " storage items, more than " + std::to_string(kMaxStorageItems));
        return false;
    }
    // What the catalogue does not know is no piece the player can place or sell: it is dropped
    // from the storage as from a floor, and only it.
    const GameProfile& catalogue = GameProfile::get();
    std::erase_if(inventory.storage, [&](const std::shared_ptr<StorageItem>& item) {
        if (catalogue.getItemWithId(item->itemId())) return false;
        rangedOnDecode_.push_back("item of unknown id " + std::to_string(item->itemId()) +
                                  " in storage -> dropped");
        return true;
    });
    return readIds(coder, "unlocked", unlocks.unlocked) &&
           readIds(coder, "unlockedMerch", unlocks.unlockedMerch) &&
           readIds(coder, "unlockedItems", unlocks.unlockedItems);
}

void GameState::decodeNames(KeyedUnarchiver& coder) {
    // Names are read no longer than the profile lets one be: a longer one was not typed.
    std::uint64_t nameHeld = 0;
    profile.boutiqueName =
        coder.decodeText("boutiqueName", PlayerProfile::kMaxNameCharacters, &nameHeld);
    const auto cutName = [this](const std::string& what, std::uint64_t held) {
        if (held > 0) {
            rangedOnDecode_.push_back(what + " of " + std::to_string(held) + " characters cut to " +
                                      std::to_string(PlayerProfile::kMaxNameCharacters));
        }
    };
    cutName("boutiqueName", nameHeld);
    for (const auto& store : stores) cutName("store name", store->nameCutFrom());
}

void GameState::decodePlayer(KeyedUnarchiver& coder) {
    // As stored: bringIntoRange checks the digest of these first.
    maskedLevel_ = mask(coder.decodeInt32("playerLevel"));
    maskedMoney_ = mask(coder.decodeInt32("playerMoney"));
    maskedGems_ = mask(coder.decodeInt32("playerGems"));
    maskedXp_ = mask(coder.decodeInt32("playerXp"));
    // The customers' share moves between 0 and 100 only; past it, a sale would come as many
    // times faster.
    reputation.repo = decodeCount(coder, "reputation", Reputation::kMaxRepo);
    reputation.last10DayTimeIntervalForLikeRepo =
        decodeCount(coder, "last10DayTimeIntervalForLikeRepo");
    reputation.likesRepoPer10DayInterval = decodeCount(coder, "likesRepoPer10DayInterval");
    // Every game has the same room, and nothing takes from it: less is none the game wrote.
    if (coder.containsValueForKey("storageCapacity")) {
        inventory.storageCapacity =
            coder.decodeInt32("storageCapacity", Inventory::kStorageCapacity, kMaxStorageItems);
    }
    inventory.availableOrderSlots = decodeCount(coder, "availableSlots");
    // Stamped from the clock, in seconds since 1970, and kept as written, however far it lies
    // from the clock now: the two save files are told apart by it (a clock set back since reads
    // both stamps as "ahead", and they still say which save came last). Only its use as a time
    // is bounded (stampAsTime). None, or one that names no second of a date, orders nothing:
    // the loader then tells the files apart by when they were written.
    const bool present = coder.containsValueForKey("timestamp");
    lastSaveTimestamp =
        coder.decodeInteger("timestamp", 0, SaveRange::second(SaveRange::kLatestTime));
    const auto damaged = coder.takeNote("timestamp");
    usableStamp_ = present && !damaged;
    if (damaged) {
        coder.noteReplaced("timestamp", damaged->stored, damaged->kept);
    } else if (!present) {
        coder.noteReplaced("timestamp", "none", "0");
    }
    storeReputation_ = -1;
}

bool GameState::decodeQuests(KeyedUnarchiver& coder) {
    QuestBook& quests = questBook;
    quests.numFinishedQuests = decodeCount(coder, "finishedQuests");
    const bool oldFormat = !coder.containsValueForKey("activeQuests");
    if (!oldFormat) {
        quests.activeQuests.clear();
        for (const auto& [group, quest] : coder.decodeDictionaryPairs("activeQuests")) {
            if (!group.isNumber() && !group.isString()) continue;
            // Only the groups there are; a quest is -1 (none) or an id.
            const std::int64_t g = group.asInt();
            if (g < 0 || g >= QuestBook::kQuestGroups) continue;
            quests.activeQuests[static_cast<int>(g)] =
                SaveRange::clamp(quest.asInt(), -1, kMostSavedId);
        }
        quests.questsActivity = readQuestDictionaries(coder, "questsActivity");
        quests.questProgressArray = readQuestDictionaries(coder, "questProgressArray");
    } else {
        quests.questsActivity.clear();
        quests.questProgressArray.clear();
        quests.activeQuests.clear();
        for (int group = 0; group < QuestBook::kQuestGroups; ++group) {
            quests.activeQuests[group] = -1;
        }
        quests.subQuestActivity = coder.decodeValue("subQuestActivity");
        quests.activeQuest = coder.decodeInt32("activeQuest", -1, kMostSavedId);
        quests.questStateDict = coder.decodeValue("questStateDict");
        // Only the active quest carries over from the old quest book-keeping. None, or one the
        // catalogue does not know, leaves every group free, so that a quest is chosen.
        auto quest = GameProfile::get().getQuestWithId(quests.activeQuest);
        const int group = quest ? quest->questGroup() : -1;
        if (group >= 0 && group < QuestBook::kQuestGroups) {
            quests.activeQuests[group] = quests.activeQuest;
        }
    }
    quests.areQuestsViewed = coder.decodeValue("areQuestsViewed");
    if (!quests.areQuestsViewed.isDictionary()) quests.areQuestsViewed = Value(Dictionary{});
    quests.padToQuestGroups();
    if (!readIds(coder, "completedQuests", quests.completedQuests)) return false;
    quests.hasNewQuest = coder.decodeBool("hasNewQuest");
    return true;
}

bool GameState::decodeRecords(KeyedUnarchiver& coder) {
    gameCenter.achievementsCounters = coder.decodeValue("achievementsCounter");
    if (!gameCenter.achievementsCounters.isDictionary())
        gameCenter.achievementsCounters = Value(Dictionary{});
    gameCenter.activeSessionTime = 0;
    connectedWithFB_ = coder.decodeBool("connectedWithFB");
    offerPacing.hideCoinsBuyDisableAdsLbl = coder.decodeBool("coinsDisableAds");
    offerPacing.hideGemsBuyDisableAdsLbl = coder.decodeBool("gemsDisableAds");
    offerPacing.lastLocalSpecialOffer = SaveRange::date(coder, "lastLocalSpecialOffer");
    profile.avatarParts = coder.decodeObjectOfClass<AvatarPartsObject>("avatarParts");
    if (!profile.avatarParts) profile.avatarParts = std::make_shared<AvatarPartsObject>();
    if (coder.containsValueForKey("usedFBItems") &&
        !readIdSet(coder, "usedFBItems", unlocks.usedFBItems)) {
        return false;
    }
    return readIdSet(coder, "collectedRewardItems", rewards.collectedRewardItems) &&
           readIdSet(coder, "collectedRewardGroups", rewards.collectedRewardGroups);
}

void GameState::decodeRewards(KeyedUnarchiver& coder) {
    // As stored: brought into range once the level is (bringIntoRange).
    rewards.numOfFreeWheelSpins = coder.decodeInt32("numOfFreeWheelSpins");
    rewards.showAwardCoinsOwed = decodeCount(coder, "showAwardCoinsOwed", ShowAward::kMostCoins);
    rewards.showAwardXpOwed = decodeCount(coder, "showAwardXpOwed", ShowAward::kMostXp);
    rewards.showQuestStepsOwed =
        decodeCount(coder, "showQuestStepsOwed", Rewards::kMaxShowQuestStepsOwed);
    // A moment of the clock in whole seconds since 1970, only ever compared with its note.
    rewards.dailyRewardPaid =
        coder.decodeInteger("dailyRewardPaid", 0, std::numeric_limits<std::int64_t>::max());
    rewards.someCoinsGiven = coder.decodeBool("someCoinsGiven");
    offerPacing.numOfDisplayedSalePopups = decodeCount(coder, "numOfDisplayedSalePopups");
    offerPacing.salePopupPeriod = SaveRange::date(coder, "salePopupPeriod");
}

void GameState::decodePrizeMode(KeyedUnarchiver& coder) {
    prizeMode.prizeModeEndDate = SaveRange::date(coder, "prizeModeEndDate");
    prizeMode.isPrizeModeActive = coder.decodeBool("isPrizeModeActive");
    prizeMode.prizeNotificationDisplayed = coder.decodeBool("prizeNotificationDisplayed");
    prizeMode.prizesOwed.clear();
    if (const Value owed = coder.decodeValue("prizesOwed"); !owed.isNull()) {
        // A damaged list loses what it cannot name, never the rest of the save.
        const Array none;
        for (const Value& id : owed.isArray() ? owed.asArray() : none) {
            if (prizeMode.prizesOwed.size() >= PrizeMode::kMaxPrizesOwed) break;
            if (id.isInteger() && id.asInt() > 0 && id.asInt() <= INT32_MAX) {
                prizeMode.prizesOwed.push_back(static_cast<int>(id.asInt()));
            }
        }
        if (!owed.isArray() || prizeMode.prizesOwed.size() != owed.size()) {
            log("Save: owed challenge prizes read in part (" +
                std::to_string(prizeMode.prizesOwed.size()) + " kept)");
        }
    }
}

bool GameState::decodeServerRecords(KeyedUnarchiver& coder) {
    std::vector<int> crossPromotions;
    if (!readIds(coder, "completedCrossPromotions", crossPromotions)) return false;
    crossPromotion.completedCrossPromotions = std::move(crossPromotions);
    crossPromotion.activeCrossPromotionID =
        coder.decodeInt32("activeCrossPromotionID", 0, kMostSavedId);
    processedTransactions_.clear();
    if (const Value ids = coder.decodeValue("processedTransactions"); ids.isArray()) {
        for (const auto& id : ids.asArray()) {
            if (id.isString() && !id.asString().empty()) recordProcessedTransaction(id.asString());
        }
    }
    appliedServerIds_.clear();
    if (const Value ids = coder.decodeValue("appliedServerIds"); ids.isArray()) {
        // Only the newest are kept anyway: a longer list is read from where they start.
        const Array& all = ids.asArray();
        const std::size_t from =
            all.size() > kMaxAppliedServerIds ? all.size() - kMaxAppliedServerIds : 0;
        for (std::size_t i = from; i < all.size(); ++i) {
            if (all[i].isInteger()) recordAppliedServerId(all[i].asInt());
        }
    }
    return true;
}

void GameState::bringIntoRange(KeyedUnarchiver& coder) {
    const auto ranged = [&coder](const char* key, std::int64_t stored, int kept) {
        coder.noteBroughtIntoRange(key, stored, kept);
        return kept;
    };
    const Value hash = coder.decodeValue("savegameHash");
    decodedHash_ = hash.isString() ? std::optional<std::string>(hash.asString()) : std::nullopt;
    // The digest is of the values as the save holds them; a save whose digest matches them
    // still matches once they are in range, so an honest save never resets the player.
    const bool digestOfStoredValues = decodedHash_ == getSavegameHash();
    maskedLevel_ =
        mask(ranged("playerLevel", playerLevel(), SaveRange::clamp(playerLevel(), 1, kMaxLevel)));
    maskedMoney_ = mask(ranged("playerMoney", playerMoney(), SaveRange::currency(playerMoney())));
    maskedGems_ = mask(ranged("playerGems", playerGems(), SaveRange::currency(playerGems())));
    maskedXp_ =
        mask(ranged("playerXp", playerXp(), SaveRange::count(playerXp(), SaveRange::kMaxXp)));
    if (digestOfStoredValues) decodedHash_ = getSavegameHash();
    // No more spins owed than play can owe a player of the level now in range.
    const std::int32_t spinsStored = rewards.numOfFreeWheelSpins;
    rewards.numOfFreeWheelSpins =
        ranged("numOfFreeWheelSpins", spinsStored,
               SaveRange::count(spinsStored, maxWheelSpinsOwed(playerLevel())));
    bringEndsIntoRange(coder);
    for (auto& change : coder.takeNumbersBroughtIntoRange()) {
        rangedOnDecode_.push_back(std::move(change));
    }
}

void GameState::endChallengeThatRanOut() {
    // Quietly: its end, brought into range first, passed while the game was closed.
    if (prizeMode.isPrizeModeActive && prizeModeSecondsLeft() < 6) {
        prizeMode.prizeModeEndDate.reset();
        prizeMode.isPrizeModeActive = false;
    }
}

void GameState::bringEndsIntoRange(KeyedUnarchiver& coder) {
    // Whatever runs for a length (a production, a repair, the challenge) was started at the
    // latest when the save was written, so it ends at most its length after that: one ending
    // later was written by no clock the game ran on (a hand-edited save, a broken disk), and
    // ends that length after it. The save was written at its stamp, or after it when it was
    // saved between two quick saves (which alone stamp it) and read later; never after now
    // unless the clock went back.
    const double written = std::max(static_cast<double>(stampAsTime()), now());
    const auto seconds = [](double t) { return stringWithFormat("%.0f", t); };
    if (prizeMode.prizeModeEndDate) {
        // The day's challenge runs from the level it starts at; the hour's below it.
        const double length =
            playerLevel() >= kDayChallengeLevel ? kDayChallengeSeconds : kHourChallengeSeconds;
        const double stored = *prizeMode.prizeModeEndDate;
        if (stored > written + length) {
            prizeMode.prizeModeEndDate = written + length;
            coder.noteReplaced("prizeModeEndDate", seconds(stored), seconds(written + length));
        }
    }
    for (const auto& store : stores) {
        for (const auto& floor : store->levelFloors()) {
            for (const auto& end : floor->bringMachineEndsWithin(written)) {
                rangedOnDecode_.push_back(std::string(end.field) + " of machine " +
                                          std::to_string(end.objectId) + " on floor " +
                                          std::to_string(floor->floor()) + " of store " +
                                          std::to_string(store->type()) + " at (" +
                                          std::to_string(end.x) + ", " + std::to_string(end.y) +
                                          ") " + seconds(end.stored) + " -> " + seconds(end.kept));
            }
        }
    }
}

void GameState::keepItemsSetAside() {
    // An item its floor found no place for keeps the player's: it waits in the storage, as one
    // the player put there, to be placed again. The storage takes it past its capacity (the
    // player only cannot add more until it is taken out), but never past what a save may hold.
    const auto at = [](int x, int y) {
        return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    };
    for (const auto& store : stores) {
        for (const auto& floor : store->levelFloors()) {
            for (const auto& aside : floor->takeItemsSetAside()) {
                std::string kept;
                if (aside.placedAt) {
                    kept = "tile " + at(aside.placedAt->first, aside.placedAt->second);
                } else if (inventory.storage.size() < static_cast<std::size_t>(kMaxStorageItems)) {
                    auto item = std::make_shared<StorageItem>(aside.objectId);
                    item->setCurrentStoreType(store->type());
                    inventory.storage.push_back(std::move(item));
                    kept = "storage";
                } else {
                    kept = "nowhere (storage full)";
                }
                rangedOnDecode_.push_back(
                    "item " + std::to_string(aside.objectId) +
                    (aside.onAnother ? " on another item's place on floor " : " off floor ") +
                    std::to_string(floor->floor()) + " of store " + std::to_string(store->type()) +
                    " at " + at(aside.savedX, aside.savedY) + " -> " + kept);
            }
            // What the catalogue does not know is not the player's to place again: it is
            // dropped, and only it.
            for (const auto& unknown : floor->takeUnknownIdsLeftOut()) {
                const std::string where = " on floor " + std::to_string(floor->floor()) +
                                          " of store " + std::to_string(store->type()) + " at " +
                                          at(unknown.savedX, unknown.savedY);
                rangedOnDecode_.push_back(
                    unknown.merchandiseId
                        ? "merchandise of unknown id " + std::to_string(*unknown.merchandiseId) +
                              " on item " + std::to_string(unknown.itemId) + where +
                              " -> dropped, the item kept empty"
                        : "item of unknown id " + std::to_string(unknown.itemId) + where +
                              " -> dropped");
            }
        }
    }
}

void GameState::nameEarningsTimesReplaced() {
    // One entry for each change of the earnings time of a store's floors, naming the floors it
    // was made on: a save damaged alike on every floor says so once.
    for (const auto& store : stores) {
        std::vector<std::pair<KeyedUnarchiver::Note, std::vector<int>>> changes;
        for (const auto& floor : store->levelFloors()) {
            auto replaced = floor->takeEarningsTimeReplaced();
            if (!replaced) continue;
            auto same = std::find_if(changes.begin(), changes.end(), [&](const auto& change) {
                return change.first.stored == replaced->stored &&
                       change.first.kept == replaced->kept;
            });
            if (same == changes.end()) {
                same = changes.insert(changes.end(), {std::move(*replaced), {}});
            }
            same->second.push_back(floor->floor());
        }
        for (const auto& [note, floors] : changes) {
            rangedOnDecode_.push_back("lastEarningsTime of " + floorsNamed(floors) + " of store " +
                                      std::to_string(store->type()) + " " + note.stored + " -> " +
                                      note.kept);
        }
    }
}

std::int64_t GameState::stampAsTime() const {
    const std::int64_t latest = SaveRange::second(SaveRange::latestTime(now()));
    return lastSaveTimestamp > latest ? SaveRange::second(now()) : lastSaveTimestamp;
}

bool GameState::decodedDigestMatches() const {
    return UserDefaults::standard().integerForKey(kResourceVersionKey) <= 0 ||
           decodedHash_ == getSavegameHash();
}

void GameState::settleOlderRewardNotes() {
    // Earlier games noted the stamp of the save that would hold the daily reward or the coin
    // gift. Read against the save loaded now, before this run writes one of its own, the stamp
    // tells truly whether that save reached the disk; read later it would not, so each note is
    // settled here, once, into what the save itself holds.
    auto& defaults = UserDefaults::standard();
    const auto inThisSave = [&](const char* key) {
        const bool noted = !defaults.objectForKey(key).isNull();
        const bool held = noted && std::int64_t{lastSaveTimestamp} >= defaults.integerForKey(key);
        if (noted) defaults.removeObjectForKey(key);
        return held;
    };
    bool settled = false;
    if (!defaults.objectForKey("dailyRewardPaidInSave").isNull()) {
        settled = true;
        // Paid and saved: only the owed note was left. Otherwise the reward stays owed.
        if (inThisSave("dailyRewardPaidInSave")) defaults.removeObjectForKey("dailyRewardOwedDay");
    }
    if (!defaults.objectForKey("someCoinsGivenInSave").isNull()) {
        settled = true;
        if (inThisSave("someCoinsGivenInSave")) rewards.someCoinsGiven = true;
    }
    if (settled) defaults.synchronize();
}

void GameState::didLoad(bool ownSave) {
    logValuesBroughtIntoRange(ownSave);
    if (!ownSave) {
        gameIsLoaded = namesOnlyKnownContent();
        return;
    }
    setCurrentItemPK(decodedPK_);
    settleOlderRewardNotes();
    markUnlocksInCatalogue();
    if (!decodedDigestMatches()) {
        log("Save digest does not match; the player starts over");
        setPlayerGems(0);
        setPlayerMoney(0);
        setPlayerLevel(1);
        setPlayerXp(10);
    }
    countStoreFurnishings();
    if (prizeMode.isPrizeModeActive && prizeModeSecondsLeft() >= 6) {
        std::weak_ptr<GameState> self = weak_from_this();
        RunLoop::main().callAfter(5, [self] {
            if (auto state = self.lock()) state->startPrizeMode();
        });
    }
}

void GameState::logValuesBroughtIntoRange(bool ownSave) {
    if (rangedOnDecode_.empty()) return;
    std::string which;
    for (const auto& change : rangedOnDecode_) which += (which.empty() ? "" : ", ") + change;
    log(std::string(ownSave ? "Save" : "Neighbour's save") +
        " values brought into range: " + which);
    rangedOnDecode_.clear();
}

bool GameState::namesOnlyKnownContent() const {
    // A neighbour's save may only name what our catalogue knows: the first name it does not
    // know refuses it.
    for (const auto& store : stores) {
        if (const auto type = store->unknownSavedType()) {
            log("Neighbour's save names store of unknown type " + std::to_string(*type));
            return false;
        }
        for (const auto& floor : store->levelFloors()) {
            if (const auto unknown = firstUnknownOn(*floor)) {
                log("Neighbour's save names unknown " + *unknown);
                return false;
            }
        }
    }
    return true;
}

std::optional<std::string> GameState::firstUnknownOn(const StoreFloor& floor) {
    using Kind = StoreFloor::PlacedObject::Kind;
    const GameProfile& profile = GameProfile::get();
    for (const auto& o : floor.placedObjects()) {
        if (!profile.getItemWithId(o.objectId)) return "item " + std::to_string(o.objectId);
        if (o.kind == Kind::Container && o.containedItem &&
            !profile.getMerchandiseWithId(*o.containedItem) &&
            !profile.getGiftWithId(*o.containedItem)) {
            return "merchandise " + std::to_string(*o.containedItem);
        }
    }
    for (int id : floor.tileData()) {
        if (!profile.getTileWithId(id)) return "tile " + std::to_string(id);
    }
    for (int id : floor.wallData()) {
        if (!profile.getWallWithId(id)) return "wall " + std::to_string(id);
    }
    return std::nullopt;
}

void GameState::markUnlocksInCatalogue() {
    const GameProfile& profile = GameProfile::get();
    for (int id : unlocks.unlocked) {
        if (auto category = profile.getCategoryWithId(id)) {
            category->setUnlocked(true);
            category->setShowMe(true);
        }
    }
    loadUnlockedMerchAndItems();
}

void GameState::countStoreFurnishings() {
    // The machines of each kind a bought store holds, and the boost its cashier desks give
    // every sale.
    const GameProfile& profile = GameProfile::get();
    saleBoost = 0;
    for (const auto& store : stores) {
        if (!store->isBought()) continue;
        store->recountMachinesInStore();
        for (int desk : store->cashiersInStore()) {
            if (auto item = profile.getItemWithId(desk); item && item->saleBoost() != 0) {
                saleBoost += item->saleBoost();
            }
        }
    }
}

}  // namespace boutique
