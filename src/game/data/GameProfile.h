#pragma once
// The read-only game catalogue: every item, tile, wall, piece of merchandise,
// collection, store expansion, customer type, invitation kind, show theme, judge
// comment, update announcement, quest and item collection the game knows, loaded from
// the list-of-* property lists (a content update's merged copy first) into ordered
// lists that the rest of the game asks questions of.
//
// Lookups that may answer "none" (rather than an empty list) return an optional list.
// Records are shared: a list answered is a new list holding the same records.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "game/data/CategoryObject.h"
#include "game/data/CustomerObject.h"
#include "game/data/ExpandObject.h"
#include "game/data/FashionShowCommentObject.h"
#include "game/data/FashionShowThemeObject.h"
#include "game/data/InvitationObject.h"
#include "game/data/ItemObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/data/QuestObject.h"
#include "game/data/RewardGroup.h"
#include "game/data/TileWallObject.h"
#include "game/data/UpdateObject.h"

namespace boutique {

template <class T>
using RecordList = std::vector<std::shared_ptr<T>>;

class GameProfile {
public:
    using TileList = RecordList<TileWallObject>;
    using ItemList = RecordList<ItemObject>;
    using MerchandiseList = RecordList<MerchandiseObject>;
    using CategoryList = RecordList<CategoryObject>;
    using ProfileList = RecordList<ProfileObject>;
    using ExpandList = RecordList<ExpandObject>;

    // Posted once a content update has rebuilt the catalogue in the run and the player's
    // unlocks are marked on its new records: a screen that holds records (or cards made from
    // them) takes them anew, so that it shows, and sells, what the catalogue now says.
    static constexpr const char* kRebuiltNotification = "gameProfileRebuilt";
    // Calls `catalogueRebuilt()` on what `holder` names after each such rebuild, for as long
    // as it lives.
    template <class Holder>
    static void callOnRebuild(const std::weak_ptr<Holder>& holder) {
        NotificationCenter::defaultCenter().addObserver(holder, kRebuiltNotification,
                                                        [holder](const Notification&) {
                                                            if (auto live = holder.lock())
                                                                live->catalogueRebuilt();
                                                        });
    }

    // The shared catalogue, created and loaded on first use.
    static GameProfile& get();
    // Drops the shared catalogue (tests; the game keeps it for the process).
    static void purge();

    // Loads every list again from disk (start-up and after a content update): every
    // record is new, so run-time flags must be set again by the player state.
    void init();

    // The digest of the featured items changed: remember it and mark the shop.
    void saveFeaturedItemsHash();

    // The ordered lists.
    const TileList& tiles() const { return tiles_; }
    const TileList& walls() const { return walls_; }
    const ItemList& items() const { return items_; }
    const ProfileList& gifts() const { return gifts_; }
    const RecordList<CustomerObject>& customers() const { return customers_; }
    const RecordList<InvitationObject>& invitations() const { return invitations_; }
    const RecordList<FashionShowThemeObject>& fashionShowThemes() const { return themes_; }
    const RecordList<FashionShowCommentObject>& comments() const { return comments_; }
    const CategoryList& merchCategories() const { return merchCategories_; }
    const MerchandiseList& merchandise() const { return merchandise_; }
    const RecordList<UpdateObject>& updates() const { return updates_; }
    const ExpandList& expand() const { return expand_; }
    const RecordList<QuestObject>& quests() const { return quests_; }
    const RecordList<RewardGroup>& rewardGroups() const { return rewardGroups_; }
    void setTiles(TileList list) { tiles_ = std::move(list); }
    void setWalls(TileList list) { walls_ = std::move(list); }
    void setItems(ItemList list) { items_ = std::move(list); }
    void setGifts(ProfileList list) { gifts_ = std::move(list); }
    void setCustomers(RecordList<CustomerObject> list) { customers_ = std::move(list); }
    void setInvitations(RecordList<InvitationObject> list) { invitations_ = std::move(list); }
    void setFashionShowThemes(RecordList<FashionShowThemeObject> list) {
        themes_ = std::move(list);
    }
    void setComments(RecordList<FashionShowCommentObject> list) { comments_ = std::move(list); }
    void setMerchCategories(CategoryList list) { merchCategories_ = std::move(list); }
    void setMerchandise(MerchandiseList list) { merchandise_ = std::move(list); }
    void setUpdates(RecordList<UpdateObject> list) { updates_ = std::move(list); }
    void setExpand(ExpandList list) { expand_ = std::move(list); }
    void setQuests(RecordList<QuestObject> list) { quests_ = std::move(list); }
    void setRewardGroups(RecordList<RewardGroup> list) { rewardGroups_ = std::move(list); }

    // Tiles and walls.
    std::shared_ptr<TileWallObject> getTileWithId(int id) const;
    std::shared_ptr<TileWallObject> getWallWithId(int id) const;
    TileList getAllTiles() const;
    TileList getAllWalls() const;

    // Items.
    std::shared_ptr<ItemObject> getItemWithId(int id) const;
    ItemList getAllItems() const { return items_; }
    std::optional<ItemList> getAllItemsOfCategory(std::string_view category) const;
    std::optional<ItemList> getAllItemsOfClass(std::string_view className) const;
    ItemList getAllUnlockedItemsOfCatergory(std::string_view category) const;
    ItemList getAllLockedItemsOfCatergory(std::string_view category) const;
    ItemList getAllUnlockedAndLockedItemsOfCategory(std::string_view category) const;

    // Collections.
    std::shared_ptr<CategoryObject> getCategoryWithId(int id) const;
    std::shared_ptr<CategoryObject> getCategoryOnLevel(int level) const;
    std::optional<CategoryList> getAllCategoriesToLevel(int level) const;
    std::optional<CategoryList> getAllCategoriesFromLevel(int level) const;
    CategoryList getAllCategories() const { return merchCategories_; }

    // Merchandise. An occasion or gender of -1 means any.
    std::shared_ptr<MerchandiseObject> getMerchandiseWithId(int id) const;
    MerchandiseList getAllMerchandise() const { return merchandise_; }
    std::optional<MerchandiseList> getAllMerchandiseWithCategoryId(int id) const;
    MerchandiseList getAllMerchandiseWithMerchClass(int merchClass) const;
    std::optional<MerchandiseList> getAllMerchandiseWithMerchClassOccasionTypeGender(
        int merchClass, int occasion, int gender) const;
    std::optional<MerchandiseList> getAllMerchandiseWithMerchClassOccasionType(int merchClass,
                                                                               int occasion) const;
    std::optional<MerchandiseList> getAllMerchandiseWithMerchClassGender(int merchClass,
                                                                         int gender) const;
    std::optional<MerchandiseList> getMerchandiseForShow() const;
    std::optional<MerchandiseList> getMerchandiseForAvatar() const;
    // The merchandise, then the items, unlocking at exactly that level.
    std::optional<ProfileList> getAllMerchAndItemsWithUnlockLevel(int level) const;

    // Gifts, gift packages and mystery boxes.
    std::shared_ptr<ProfileObject> getGiftWithId(int id) const;
    ProfileList getAllGifts() const { return gifts_; }
    std::shared_ptr<ItemObject> getRandomGiftOfSize(int size) const;
    int numberOfGiftsForSize(int size) const;
    ItemList getMysteryArray(int size) const;
    std::shared_ptr<ItemObject> getMysteryBoxOfSize(int size) const;
    bool isMysteryBoxAvailable(int size) const;
    void reportBuyMysteryBox(int size) const;
    void reportSellMysteryBox(int size) const;

    // Update announcements and store expansions.
    std::shared_ptr<UpdateObject> getUpdateForLevel(int level) const;
    RecordList<UpdateObject> getAllUpdates() const { return updates_; }
    std::shared_ptr<ExpandObject> getExpandWithId(int id) const;
    std::optional<ExpandList> getAllAvailableExpand() const;
    std::optional<ExpandList> getAllAvailableExpandWithDifferntSize() const;
    std::shared_ptr<ExpandObject> getCoinsExpandObjectWithSize(float width, float height) const;
    std::shared_ptr<ExpandObject> getGemsExpandObjectWithSize(float width, float height) const;
    std::shared_ptr<ExpandObject> getExpandOnLevel(int level) const;

    // Customers and invitations.
    std::shared_ptr<CustomerObject> getCustomerWithId(int id) const;
    RecordList<CustomerObject> getAllCustomers() const { return customers_; }
    std::shared_ptr<InvitationObject> getInvitationWithId(int id) const;
    RecordList<InvitationObject> getAllInvitations() const { return invitations_; }

    // Fashion shows.
    std::shared_ptr<FashionShowThemeObject> getFashionShowThemeWithId(int id) const;
    RecordList<FashionShowThemeObject> getAllFashionShowThemes() const { return themes_; }
    // The theme at "currentFashionShowThemeNumber"; a used-up list is reshuffled with a
    // new seed first. Does not advance the counter.
    std::shared_ptr<FashionShowThemeObject> getNextFashionShowTheme();
    std::optional<RecordList<FashionShowCommentObject>> getFashionShowCommentsForGrade(
        int grade) const;

    // Quests.
    std::shared_ptr<QuestObject> getQuestWithId(int id) const;
    int numberOfNewQuests() const;
    std::shared_ptr<QuestObject> getActiveQuestForGroup(int group);
    std::shared_ptr<QuestObject> getNewQuestForGroup(int group);
    bool hasItemInGame(int id) const;
    void checkPreCompletionForObjectiveInQuest(const ObjectiveObject& objective,
                                               const QuestObject& quest);

    // Featured items and their digest.
    std::optional<ItemList> getAllFeaturedItems() const;
    std::string getFeatureItemsHash() const;

    // Item collections.
    RecordList<RewardGroup> getAvailableRewardItemGroups() const;
    std::shared_ptr<RewardGroup> getRandomRewardGroup() const;
    std::shared_ptr<RewardGroup> getRewardGroupForItem(int itemId) const;

    // An entry taken from the catalogue before a rebuild (a pop-up's record, an object
    // waiting to be placed), as the rebuilt catalogue has it: `record` is the record of the
    // same id in the same list (a tile among the tiles, an item among the items and the item
    // gifts, a piece of merchandise among the merchandise and its gifts, an expansion, a
    // collection), null when the catalogue holds none. `offered` is the one rule for what the
    // shop still sells: there is such a record and it is not hidden, as `removeHiddenObjects`
    // keeps it. An update takes an entry away by hiding its record or, for a list it replaces
    // whole (the expansions), by leaving it out.
    struct RecordNow {
        std::shared_ptr<ProfileObject> record;
        bool offered = false;
    };
    RecordNow getRecordNow(const ProfileObject& taken) const;

    // A new list without the records marked hidden, order kept.
    template <class T>
    static RecordList<T> removeHiddenObjects(const RecordList<T>& list) {
        RecordList<T> shown;
        for (const auto& record : list) {
            if (!record->isHidden()) shown.push_back(record);
        }
        return shown;
    }

    // Cards per shop page of a shop tab.
    static int numOfItemPerPage(int shopTab);

    GameProfile(const GameProfile&) = delete;
    GameProfile& operator=(const GameProfile&) = delete;
    ~GameProfile();

private:
    GameProfile();

    void loadParameters();
    void loadItems();
    void loadThemes();
    void loadMerchandise();
    void loadQuests(const Value& list);
    void shuffleThemes(std::uint32_t seed);
    template <class T>
    RecordList<T> sortedBySetting(const RecordList<T>& list) const;

    TileList tiles_;
    TileList walls_;
    ItemList items_;
    ProfileList gifts_;
    RecordList<CustomerObject> customers_;
    RecordList<InvitationObject> invitations_;
    RecordList<FashionShowThemeObject> themes_;
    RecordList<FashionShowCommentObject> comments_;
    CategoryList merchCategories_;
    MerchandiseList merchandise_;
    RecordList<UpdateObject> updates_;
    ExpandList expand_;
    RecordList<QuestObject> quests_;
    RecordList<RewardGroup> rewardGroups_;

    // Keeps the "quorAnalyticsRefreshed" observer alive exactly as long as the catalogue.
    std::shared_ptr<int> observerOwner_;
};

}  // namespace boutique
