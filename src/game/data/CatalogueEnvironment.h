#pragma once
// What the catalogue asks of the rest of the game: the player's state, the store on
// screen, the quest engine, the social client, the maker's analytics values and the
// HUD. The base answers the player-state questions from the loaded player state, the
// analytics questions from the values commerce hands over (setAnalyticsValues), and passes
// the social and quest-engine questions on to the services of the parts that own them
// (GameServices); the others live in later subsystems, each implementing its part by
// overriding these calls in one adapter installed at start-up. Until then (and before a
// player state is loaded) the base answers as for a new player with no network, no
// analytics data and no store on screen, which is also what the tests start from.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Value.h"
#include "game/net/AnalyticsStorage.h"

namespace boutique {

class ObjectiveObject;
class QuestObject;

class CatalogueEnvironment {
public:
    virtual ~CatalogueEnvironment() = default;

    // The adapter in use; the base one until something is installed.
    static std::shared_ptr<CatalogueEnvironment> current();
    // Installs `environment` (none restores the base one). The game keeps the base one;
    // CatalogueFixture, GameProfileTest, KindsTest, QuestSelectionTest and ExpansionTest put a
    // screen and settings of their own here.
    static void install(std::shared_ptr<CatalogueEnvironment> environment);

    // The analytics server's values the base answers from: commerce hands them over when it
    // is installed and again whenever the server sends new ones; none puts the empty table
    // back. Prices are read for every price shown and paid, so they are plain data here.
    static void setAnalyticsValues(std::shared_ptr<const AnalyticsValues> values);

    // The maker's analytics values: per-id price pair, each member -1 when the server sets no
    // price in that currency; extra integers, else -1; extra objects, else null.
    virtual std::pair<int, int> analyticsPriceForItem(int objectId);
    virtual int analyticsIntForItem(int objectId, std::string_view key);
    virtual Value analyticsObjectForItem(int objectId, std::string_view key);

    // Player state.
    virtual int playerLevel();
    virtual bool isFBItemUsed(int objectId);
    virtual std::vector<int> collectedRewardGroups();
    // The active quest id of a group as stored; 0 when the group has no entry.
    virtual int activeQuestForGroup(int group);
    virtual void setActiveQuestForGroup(int group, int questId);
    virtual void clearQuestActivityForGroup(int group);
    virtual void clearQuestProgressForGroup(int group);
    virtual std::vector<int> completedQuests();
    virtual void addCompletedQuest(int questId);
    virtual int numInvitationsWithId(int invitationId);
    virtual std::vector<int> storageItemIds();
    virtual bool isSecondStoreBought();

    // The store on screen: machines on its floors, its unlocked floors and the map size of
    // the floor shown (0 x 0 without one).
    virtual int machinesOnStoreFloors();
    virtual int unlockedStoreFloors();
    virtual std::pair<float, float> currentFloorMapSize();

    // Social client.
    virtual std::string username();
    virtual int friendsCount();

    // Quest engine (the base forwards to the progression service).
    virtual void completeObjective(const ObjectiveObject& objective, const QuestObject& quest);
    // Counts `amount` for one objective of the quest starting, and for no other.
    virtual void creditObjective(const ObjectiveObject& objective, const QuestObject& quest,
                                 int amount);
    virtual bool isObjectOfType(int objectId, int kindCode);

    // The maker's ad-report server.
    virtual void reportStartQuest(int questId);

    // HUD and screen.
    virtual void showExclamationOnShopMenu();
    virtual bool isPad();
    virtual bool isRetina();
    virtual bool isTallPhone();

    // Whether the program has a placeable kind of this name.
    virtual bool placeableClassExists(std::string_view className);
};

}  // namespace boutique
