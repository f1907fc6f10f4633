#pragma once
// The player's whole game: currencies, experience and level, reputation and the four stores,
// with the records the other parts of the game keep in it: the inventory (storage and orders),
// the unlocks, the rewards collected, the player's profile, the achievements' record, the
// quest book, the timed level challenge, the pacing of offers and pop-ups, the
// cross-promotions and the menu memory. One live instance, reached through get();
// the save files are keyed archives of it (GameStateBase), each record's fields under the
// keys and in the order a save has always had them.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "foundation/Value.h"
#include "game/data/AvatarPartsObject.h"
#include "game/data/CrossPromotion.h"
#include "game/data/GameCenterRecord.h"
#include "game/data/GameStateBase.h"
#include "game/data/Inventory.h"
#include "game/data/MenuMemory.h"
#include "game/data/OfferPacing.h"
#include "game/data/OrderedItem.h"
#include "game/data/PlayerProfile.h"
#include "game/data/PrizeMode.h"
#include "game/data/QuestBook.h"
#include "game/data/Reputation.h"
#include "game/data/Rewards.h"
#include "game/data/StorageItem.h"
#include "game/data/StoreObject.h"
#include "game/data/Unlocks.h"

namespace boutique {

class MerchandiseObject;
class ExpandObject;
class ProfileObject;
class ItemObject;

class GameState : public GameStateBase, public std::enable_shared_from_this<GameState> {
public:
    // A new game (the values a player starts with).
    GameState();

    // The live instance, loaded on first use; null while downloaded content is fetched again.
    static std::shared_ptr<GameState> get();
    // The live instance once loading has finished; null before, and asking never loads it.
    static std::shared_ptr<GameState> loaded();
    static std::int32_t getNextItemPK();
    static std::int32_t currentItemPK();
    static void setCurrentItemPK(std::int32_t value);

    // The experience at which a level is reached. The curve ends at the last level whose
    // threshold fits a 32-bit integer; the levels past it are out of reach.
    static constexpr int kMaxLevel = 109;
    // Storage entries a save may hold, and the largest capacity it may name: a hundred times
    // the capacity every game has, far above what gifts and prizes can pile up past it.
    static constexpr int kMaxStorageItems = 10000;
    static int getNextThresholdForLevel(int level);
    // The gem price of finishing a production with the given seconds left.
    static int priceInVCForInstant(double secondsLeft);

    // Writes the save and uploads it for the neighbours, unless the tutorial runs (its caller
    // knows); true when it was written.
    static bool quickSave(bool inTutorial);
    static void saveState();
    static void sendSaveRcvGiftsMsgs();
    static bool isGameCenterAPIAvailable();
    static std::string getLocalPlayerId();

    // The save digest of the current values.
    std::string getSavegameHash() const;

    // A change of the player's money, announced once by the state that changed it: the coins,
    // gems, experience or level as they were and now are, or a purchase paid for (after its
    // price and experience were announced one by one). A value set to what it already was is
    // no change and is not announced. The HUD, the quests, the achievements and commerce
    // subscribe in their part's install(); nothing below them pushes a refresh of the HUD's
    // numbers or calls up for a new level.
    struct MoneyChange {
        // StoreReputation: the store's share of the reputation, worked out anew.
        // Reputation: the customers' share (before and after) or the likes of the current
        // window moved, or were pushed against their bound; announced even when unchanged,
        // since the likes' window moves with time.
        // LevelReached: experience earned took the player from level `before` up to `after`
        // (once, for the final level of a jump), after the Level change itself was announced.
        // Setting a level outright (a save, a test) is a Level change only.
        // ChallengeStarted / ChallengeEnded: a level reached started the timed level
        // challenge, or reached its goal (after the LevelReached of the same jump); `before`
        // and `after` say whether a challenge ran (1) or not (0), so an end with `before` 1
        // is a challenge won, paying `prizeItemId`. Announced even when nothing ran.
        // StoreBought / FloorBought: a store or a floor of one paid for (after its price and
        // experience were announced, before the store's reputation is worked out anew), with
        // what the player's stores hold once it is; announced always.
        // OrderPlaced: a machine took an order of `ordered` (after the experience it earns
        // was announced); announced always.
        // InvitationReceived: a neighbour's invitation of `invitationKind` arrived; `before`
        // and `after` are how many of that kind had, once it was counted.
        enum class Kind {
            Coins,
            Gems,
            Experience,
            Level,
            LevelReached,
            Purchase,
            StoreReputation,
            Reputation,
            ChallengeStarted,
            ChallengeEnded,
            StoreBought,
            FloorBought,
            OrderPlaced,
            InvitationReceived
        };
        Kind kind = Kind::Coins;
        int before = 0;
        int after = 0;
        // Coins or gems added by rewardCoins / rewardGems (a customer's payment): a gain no
        // achievement judges.
        bool reward = false;
        // Kind::Purchase: the record paid for and the coins and gems it cost.
        const ProfileObject* purchased = nullptr;
        int coins = 0;
        int gems = 0;
        // Kind::ChallengeEnded: the prize of the challenge whose goal was reached.
        int prizeItemId = 0;
        // Kind::StoreBought / FloorBought: the store paid for, and the floor of it.
        const StoreObject* store = nullptr;
        int floor = 0;
        // The stores bought now (a store bought counts once its caller marked it bought).
        int storesBought = 0;
        // FloorBought: whether every floor of every store is open now, and whether no other
        // store has an open floor as high as this one.
        bool everyFloorOpen = false;
        bool highestFloorYet = false;
        // Kind::OrderPlaced: the merchandise ordered.
        const MerchandiseObject* ordered = nullptr;
        // Kind::InvitationReceived: the kind of invitation.
        int invitationKind = 0;
    };
    using MoneyListener = std::function<void(const GameState& state, const MoneyChange& change)>;
    using MoneySubscription = int;
    // Subscriptions belong to the game, not to one state: they hear every state (a restored
    // or new game too) until unsubscribed. Listeners hear a change in the order they came.
    static MoneySubscription subscribeToMoney(MoneyListener listener);
    static void unsubscribeFromMoney(MoneySubscription subscription);

    // Currency and level; the values are kept masked in memory.
    int playerMoney() const;
    void setPlayerMoney(int coins);
    int playerGems() const;
    void setPlayerGems(int gems);
    int playerXp() const;
    void setPlayerXp(int xp);
    int playerLevel() const;
    void setPlayerLevel(int level);
    void rewardCoins(int coins);
    void rewardGems(int gems);
    std::string description() const;

    // Buying and paying.
    // A customer pays `payment` coins for one piece: the salePayment of its merchandise, which
    // the batch that sold the piece worked out and showed flying up from the rack. Only a
    // customer on one of the player's own floors pays; the floor knows whose it is.
    void buy(int payment);
    int salePayment(const MerchandiseObject& merchandise) const;
    // The record's price paid; a purchase during the tutorial earns no experience.
    void purchase(const ProfileObject& record, bool inTutorial);
    void purchaseFloorInStore(int floor, const StoreObject& store);
    void purchaseStore(const StoreObject& store);
    // A store expansion's price: its coins, then its gems, each one change of the purse; no
    // experience and no purchase is announced for it.
    void payForExpansion(const ExpandObject& expansion);
    void placeOrder(const MerchandiseObject& merchandise);

    // Storage. Taking an item out posts kStorageFreedNotification.
    static constexpr const char* kStorageFreedNotification = "gameStateStorageFreed";
    bool canAddToStorage() const;
    void addToStorage(int itemId);
    void addToStorageFront(int itemId);
    void removeFromStorage(std::size_t index);

    // Unlocks.
    void unlockMerch(MerchandiseObject& merchandise);
    void unlockItem(ProfileObject& record);
    void loadUnlockedMerchAndItems();

    // Machines of one kind allowed per store, and the level that next raises it (-1: none).
    int maxMachinesInStore() const;
    int nextLevelForMachinesIncrease() const;

    // Reputation. A customer moves it from level 5 on, on the player's own floors only: the
    // customer's floor knows whose it is, so the callers leave a neighbour's floor out.
    void raiseRepo();
    void dropRepo();
    void likeCollected();
    int customerReputation() const;
    int communityReputation();
    int storeReputation();
    void refreshStoreReputation();
    int overallReputation();

    // Stores and Facebook.
    std::shared_ptr<StoreObject> getStoreWithId(int id) const;
    bool connectedWithFB() const;
    void setConnectedWithFB(bool connected) { connectedWithFB_ = connected; }
    bool storedConnectedWithFB() const { return connectedWithFB_; }
    void useFBItem(int itemId);
    bool isFBItemUsed(int itemId) const { return unlocks.usedFBItems.count(itemId) != 0; }
    void reportScoreToGameCenter() const;
    // A fashion show's award: owed from the moment the show is judged (the outfit chosen, its
    // grade known), and with it the show's step toward the show quests, even for an award of
    // nothing; paying takes at most what is owed off the debt and adds it to coins and
    // experience, so it is paid once.
    void oweShowAward(int coins, int xp);
    // Spins of the wheel of fortune owed: one for each level reached from kFirstWheelLevel on,
    // and one for each of the calendar's wheel days collected, until a wheel uses it. A player
    // of `level` can be owed at most a spin for each level that brought one and the calendar's
    // wheel days of a round of ten; a save claiming more is damaged.
    static constexpr int kFirstWheelLevel = 5;
    static constexpr int kCalendarWheelDays = 2;
    static int maxWheelSpinsOwed(int level);
    // One more spin owed, never past what the player's level can owe.
    void oweWheelSpin();
    void payOwedShowAward(int coins, int xp);
    // The show steps owed, taken off the debt as they are counted for the quests (by whoever
    // pays the award, right after it, so that the save that pays the award counts them too).
    int takeShowQuestStepsOwed();

    // Prize mode, offer pacing, spending type and invitations.
    // The pieces the hour's challenge (level 3 to 8) and the day's (level 12 to 14) win.
    static constexpr int kHourChallengePrize = 35001;
    static constexpr int kDayChallengePrize = 35002;
    // How long each runs, and the level the day's starts at.
    static constexpr double kHourChallengeSeconds = 3600;
    static constexpr double kDayChallengeSeconds = 86400;
    static constexpr int kDayChallengeLevel = 12;
    void checkForPrizeModeBetweenOldLlvAndNewLvl(int oldLevel, int newLevel);
    int prizeModeSecondsLeft() const;
    void startPrizeMode();
    bool checkForLocalSpecialOffer();
    bool isSalePopupAllowed();
    void setNumOfDisplayedSalePopups(int count);
    int numOfDisplayedSalePopups() const { return offerPacing.numOfDisplayedSalePopups; }
    bool isUserSpending() const;
    int getUserType() const;
    float getChanceMultiplicatorForUser() const;
    void reportItemBoughtAfterPurchase(int unused);

    // The store transactions whose packs this state holds: a transaction delivered again
    // with an id found here was credited already. Saved with the state; the oldest ids
    // give way past kMaxProcessedTransactions.
    static constexpr std::size_t kMaxProcessedTransactions = 500;
    bool hasProcessedTransaction(const std::string& transactionId) const;
    void recordProcessedTransaction(const std::string& transactionId);
    const std::vector<std::string>& processedTransactions() const { return processedTransactions_; }
    // The social server's messages whose effect this state holds (gem gifts, help, likes): a
    // message delivered again with an id found here was applied already. Kept in the save, so
    // that a gift and the record of it reach the disk in one write; the oldest ids give way
    // past kMaxAppliedServerIds.
    static constexpr std::size_t kMaxAppliedServerIds = 500;
    bool hasAppliedServerId(std::int64_t serverId) const;
    void recordAppliedServerId(std::int64_t serverId);
    const std::vector<std::int64_t>& appliedServerIds() const { return appliedServerIds_; }
    void receivedInvitationWithId(int kind);
    int numInvitationsWithId(int kind) const;
    void initMenuPossitionMemory();

    // Archive.
    std::string className() const override { return "GameState"; }
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;
    // The fix-ups of a decoded state that reach beyond it (the catalogue, the HUD, the store
    // counts); decoding itself only sets fields. `ownSave` is NO for a neighbour's save.
    void didLoad(bool ownSave);
    // NO when the digest checks are on ("resourceVersion" above 0) and the decoded save's
    // digest does not match its values, which didLoad then resets.
    bool decodedDigestMatches() const;
    // Whether the decoded save's digest matched its values as saved, whatever the digest
    // checks (a save from the server is always checked).
    bool savedDigestMatches() const { return decodedHash_ == getSavegameHash(); }

    // ---- Data (plain fields, as the other subsystems read and write them) ----
    std::vector<std::shared_ptr<StoreObject>> stores;
    // Unix seconds, in 64 bits: the stamps of a clock past 2038 go on growing. A decoded
    // state holds the stamp as its save wrote it, whatever the clock reads now: the stamps
    // order the saves, and each save is stamped after every one before it.
    std::int64_t lastSaveTimestamp = 0;
    // The stamp as a time: one more than a day past the clock (SaveRange::kFutureSlack) was
    // written by no clock the game runs on now (one set back since, a hand-edited save) and
    // reads as now. For what the stamp times (the runner's clock, the latest a save's
    // productions can end), never for which save is newer.
    std::int64_t stampAsTime() const;
    // Whether the decoded save held a stamp the saves can be ordered by: a whole number of
    // seconds of the years a date names. A new game has none.
    bool hasUsableStamp() const { return usableStamp_; }
    bool gameIsLoaded = false;
    bool isZuno = false;  // the store on show is the tutorial neighbour's; not saved
    float saleBoost = 0;  // the cashiers' boost of every sale, worked out from the stores

    // The records the other parts of the game keep here.
    Inventory inventory;
    Unlocks unlocks;
    Rewards rewards;
    PlayerProfile profile;
    GameCenterRecord gameCenter;
    Reputation reputation;
    QuestBook questBook;
    PrizeMode prizeMode;
    OfferPacing offerPacing;
    CrossPromotion crossPromotion;
    MenuMemory menuMemory;

    // The three factors of the save digest, from the settings (the same in writer and reader).
    // The save digest's factors are part of the game: every save ever written depends on
    // them, so nothing downloaded may change them.
    struct HashFactors {
        std::int32_t coins = 7, gems = 13, level = 3;
    };

    static constexpr int kNumStores = 4;

private:
    std::int32_t mask(std::int32_t v) const { return v ^ mask_; }
    // Tells the subscribers; a change of a value to itself is none.
    void announce(const MoneyChange& change) const;
    // The running challenge ends; won when still running, paying its own prize. Start and
    // end are announced; the HUD shows them.
    void endPrizeChallenge(int prizeItemId);
    // At loading the player's own save: notes of rewards an earlier game kept beside it.
    void settleOlderRewardNotes();
    // While decoding: the items the floors found no place for go to the storage, each one
    // noted with those brought into range, as are the unknown ids the floors left out.
    void keepItemsSetAside();
    // While decoding: the floors whose earnings time was read as another, named in the line.
    void nameEarningsTimesReplaced();
    void startPrizeChallenge(double seconds);
    static double now();
    int storesBought() const;
    // Decoding, one part of the save each, in the order initWithCoder reads them; NO when the
    // save is refused.
    bool decodeStores(KeyedUnarchiver& coder);
    // The save's next item key, raised past the highest key the save holds.
    static std::int32_t firstKeyAfterSavedOnes(KeyedUnarchiver& coder);
    bool decodeInventory(KeyedUnarchiver& coder);
    void decodeNames(KeyedUnarchiver& coder);
    void decodePlayer(KeyedUnarchiver& coder);
    bool decodeQuests(KeyedUnarchiver& coder);
    bool decodeRecords(KeyedUnarchiver& coder);
    void decodeRewards(KeyedUnarchiver& coder);
    void decodePrizeMode(KeyedUnarchiver& coder);
    bool decodeServerRecords(KeyedUnarchiver& coder);
    // The values whose range hangs on others: the four the digest covers, the spins, and the
    // ends of what runs for a length (bringEndsIntoRange); then every note of the decode.
    void bringIntoRange(KeyedUnarchiver& coder);
    void bringEndsIntoRange(KeyedUnarchiver& coder);
    // A challenge whose end passed while the game was closed is over, without a prize.
    void endChallengeThatRanOut();
    // Loading, the parts of didLoad: the one line naming what decoding brought into range;
    // whether a neighbour's save names only what the catalogue knows (the first name it does
    // not know is logged), and that name on one floor; the player's unlocks marked in the
    // catalogue; the machines and the cashiers' sale boost of the bought stores counted.
    void logValuesBroughtIntoRange(bool ownSave);
    bool namesOnlyKnownContent() const;
    static std::optional<std::string> firstUnknownOn(const StoreFloor& floor);
    void markUnlocksInCatalogue();
    void countStoreFurnishings();
    // Hands the social part the save to upload, compressed from the archive when it asks.
    static void uploadSave(std::function<Data()> archive, std::int64_t stamp);

    std::uint32_t mask_;
    std::int32_t maskedLevel_, maskedXp_, maskedMoney_, maskedGems_;
    int storeReputation_ = -1;
    std::optional<std::string> decodedHash_;  // "savegameHash" as the save holds it
    std::int32_t decodedPK_ = 0;
    bool usableStamp_ = false;
    // The values decoding brought into their range ("playerMoney 2147483647 -> 1000000000"),
    // reported once the save is loaded.
    std::vector<std::string> rangedOnDecode_;
    bool connectedWithFB_ = false;
    std::vector<std::string> processedTransactions_;
    std::vector<std::int64_t> appliedServerIds_;
};

}  // namespace boutique
