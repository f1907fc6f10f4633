// The quest table the game ships, walked quest by quest: each one can be finished at its
// unlock level by a player who has just got there, in the store a new game starts with (the
// ground floor the tutorial is played on, with its machines; the rack the tutorial has the
// player buy is left out, which only asks more of a quest), buying what the shop sells at
// that level under the shop's own rules (unlock levels, how many of one machine a store may
// hold, no new machine on the starting floor), after what the quest engine credits when the
// quest starts. A quest that fails here shows its player "0/1" for levels on end, or costs
// gems to skip.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/data/CatalogueTypes.h"
#include "game/data/ExpandObject.h"
#include "game/data/MerchandiseObject.h"
#include "game/menus/ShopBuying.h"
#include "game/menus/ShopCatalogue.h"
#include "game/play/Quests.h"
#include "game/store/Container.h"
#include "game/store/ItemClasses.h"
#include "game/store/Machine.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {
namespace {

// Money is never what keeps a quest out of reach: coins are earned, gems bought.
constexpr int kPlentyOfMoney = 10'000'000;

class QuestTableTest : public StoreTouchFixture {
protected:
    void SetUp() override {
        StoreTouchFixture::SetUp();
        state = GameState::get();
        table = GameProfile::get().quests();
        // Everything the shop's tabs offer; the Featured tab only repeats the others, and the
        // expansions are asked for as such.
        for (int tab = 0; tab < ShopCatalogue::kTabCount; ++tab) {
            if (tab == ShopCatalogue::kFeatured || tab == ShopCatalogue::kStorage) continue;
            for (const auto& entry : ShopCatalogue::entries(tab)) {
                if (tab == ShopCatalogue::kExpand) {
                    expansions.push_back(entry);
                    continue;
                }
                shop[entry->objectId()] = entry;
                auto record = GameProfile::get().getItemWithId(entry->objectId());
                if (!record) continue;
                auto item =
                    ItemClasses::createWithClassNameAndId(record->className(), entry->objectId());
                if (auto container = std::dynamic_pointer_cast<Container>(item)) {
                    containerType[entry->objectId()] = container->type();
                }
                // The catwalk's own class comes with the shows, which this suite leaves out.
                if (record->className() == "Catwalk") catwalks.insert(entry->objectId());
            }
        }
    }

    void TearDown() override {
        GameProfile::get().setQuests(table);
        StoreTouchFixture::TearDown();
    }

    // --- The player at one level ------------------------------------------------------------

    void reach(int playerLevel) {
        state->setPlayerLevel(playerLevel);
        state->setPlayerMoney(kPlentyOfMoney);
        state->setPlayerGems(kPlentyOfMoney);
        bought.clear();
    }

    // The floor's width plus height once the player has expanded the store as far as the
    // level allows: the expansion's own level, not its gem price, is what opens it (a level
    // passed over with gems is no more reached than an item unlocked early).
    std::optional<int> expandedFloor() {
        std::optional<int> widest;
        for (const auto& entry : expansions) {
            auto expansion = GameProfile::get().getExpandWithId(entry->objectId());
            if (!expansion || expansion->minLevel() > state->playerLevel()) continue;
            if (ShopBuying::decide(*entry, ShopContext::current(*entry)).kind !=
                ShopDecision::Kind::Expand)
                continue;
            const int sum = int(expansion->size().width + expansion->size().height);
            if (!widest || sum > *widest) widest = sum;
        }
        return widest;
    }

    // What the shop does with the entry: the game's own context for it (the level, the store's
    // machine counts), with what this quest had the player buy already; whether it hands the
    // entry over to be placed.
    ShopDecision shopDecides(const ProfileObject& entry) {
        ShopContext context = ShopContext::current(entry);
        context.machinesOfEntry += bought[entry.objectId()];
        if (auto floor = expandedFloor()) context.floorWidthPlusHeight = *floor;
        return ShopBuying::decide(entry, context);
    }
    bool shopSells(const ProfileObject& entry) { return shopDecides(entry).handedToStoreView(); }

    // Whether the id counts for an objective's object: the id itself, its kind, or any.
    static bool countsFor(int id, int object) {
        return object == -1 || id == object ||
               (object < 3000 && Quests::isObjectOfType(id, object));
    }

    // Buys `count` of what counts for `object`, each purchase asked of the shop again (a
    // machine's limit may be reached on the way); the entry bought least so far first.
    bool buy(int object, int count) {
        for (int n = 0; n < count; ++n) {
            int pick = 0;
            for (const auto& [id, entry] : shop) {
                if (!countsFor(id, object) || !shopSells(*entry)) continue;
                if (!pick || bought[id] < bought[pick]) pick = id;
            }
            if (!pick) return false;
            ++bought[pick];
        }
        return true;
    }

    // What the shop says to each entry that counts for `object`, when it does not sell it.
    std::string refusals(int object) {
        std::string said;
        for (const auto& [id, entry] : shop) {
            if (!countsFor(id, object)) continue;
            const ShopDecision decision = shopDecides(*entry);
            if (decision.handedToStoreView()) continue;
            said += "; " + entry->objectName() + ": " +
                    (decision.kind == ShopDecision::Kind::UnlockEarly
                         ? "unlocks at level " + std::to_string(entry->unlockLevel())
                         : decision.message);
        }
        return said;
    }

    // The first entry the shop sells for which `fits` holds, 0 when none.
    template <class Fits>
    int sellable(Fits fits) {
        for (const auto& [id, entry] : shop) {
            if (fits(id) && shopSells(*entry)) return id;
        }
        return 0;
    }

    // The merchandise class a machine sews, -1 for anything else.
    static int machineClass(int id) {
        auto record = GameProfile::get().getItemWithId(id);
        return record && record->className() == "Machine" ? record->merchClass() : -1;
    }

    // Whether a machine for `merchClass` stands in the store or was bought; else the id of one
    // the shop sells (0: none).
    int machineFor(int merchClass, bool& have) {
        have = false;
        for (const auto& item : level->contents().itemsOnLevel()) {
            auto machine = std::dynamic_pointer_cast<Machine>(item);
            auto record = machine ? machine->machineItemObject() : nullptr;
            have = have || (record && record->merchClass() == merchClass);
        }
        for (const auto& [id, n] : bought) have = have || (n > 0 && machineClass(id) == merchClass);
        return have ? 0 : sellable([&](int id) { return machineClass(id) == merchClass; });
    }

    // The same for a container that takes merchandise of `type`.
    int containerFor(int type, bool& have) {
        have = false;
        for (const auto& item : level->contents().itemsOnLevel()) {
            auto container = std::dynamic_pointer_cast<Container>(item);
            have = have || (container && container->type() == type);
        }
        for (const auto& [id, n] : bought) {
            have = have || (n > 0 && containerType.count(id) && containerType[id] == type);
        }
        return have ? 0 : sellable([&](int id) {
            return containerType.count(id) && containerType[id] == type;
        });
    }

    // Merchandise that counts for `object` can be sewn and put out: it is unlocked, a machine
    // sews it and a container takes it (each in the store already or bought now).
    bool display(int object) {
        for (const auto& piece : GameProfile::get().merchandise()) {
            if (piece->isHidden() || !piece->isForMerchUsage(kMerchUsageStore) ||
                piece->unlockLevel() > state->playerLevel() ||
                !countsFor(piece->objectId(), object))
                continue;
            bool haveMachine = false, haveContainer = false;
            const int machine = machineFor(piece->merchClass(), haveMachine);
            const int container = containerFor(piece->type(), haveContainer);
            if ((haveMachine || machine) && (haveContainer || container)) {
                if (machine) ++bought[machine];
                if (container) ++bought[container];
                return true;
            }
        }
        return false;
    }

    bool showCatwalk() {
        for (const auto& item : level->contents().itemsOnLevel()) {
            if (item->isKindOf(ObjectKind::Catwalk)) return true;
        }
        for (const auto& [id, n] : bought) {
            if (n > 0 && catwalks.count(id)) return true;
        }
        const int catwalk = sellable([&](int id) { return catwalks.count(id) > 0; });
        if (catwalk) ++bought[catwalk];
        return catwalk != 0;
    }

    // What keeps one objective, of which `left` is still to do, out of reach; "" when nothing.
    std::string whyNot(const ObjectiveObject& objective, int left) {
        const int action = objective.action(), object = objective.object();
        const int type = objective.objectiveType();
        if (objective.quantity() < 1) return "it asks for nothing";
        if (action == Quests::kOtherGameInstalled ? type <= 1000 : type != 0 && type != 1) {
            return "its type " + std::to_string(type) + " is never counted";
        }
        if (object >= 3000 && !GameProfile::get().hasItemInGame(object)) {
            return std::to_string(object) + " is in no catalogue";
        }
        if (left <= 0) return "";
        switch (action) {
            case Quests::kBought:
                return buy(object, left) ? ""
                                         : "the shop does not sell that many of what counts for "
                                           "it at this level" +
                                               refusals(object);
            case Quests::kMerchPlaced:
                return display(object) ? ""
                                       : "no merchandise that counts for it can be sewn and put "
                                         "out at this level";
            case Quests::kFashionShowFinished:
                return object == -1 && showCatwalk() ? "" : "no catwalk to hold a show on";
            case Quests::kBoughtFloorStoreOrExpansion:
                if (object == 17) return "";  // the floor menu sells the next floor at any level
                if (object == 25) {
                    return state->stores[1]->unlockLevel() <= state->playerLevel()
                               ? ""
                               : "the second store opens at level " +
                                     std::to_string(state->stores[1]->unlockLevel());
                }
                if (object == 26) {
                    for (const auto& entry : expansions) {
                        auto expansion = GameProfile::get().getExpandWithId(entry->objectId());
                        if (expansion && expansion->minLevel() <= state->playerLevel() &&
                            (objective.quantity() < 2 ||
                             expansion->size().width >= float(objective.quantity())))
                            return "";
                    }
                    return "no expansion that wide at this level";
                }
                return "names no floor, store or expansion";
            case Quests::kStored:
                return object == -1 || buy(object, 1) ? "" : "nothing of it to put in storage";
            case Quests::kInvitationReceived:
                return GameProfile::get().getInvitationWithId(object) ? "" : "no such invitation";
            case Quests::kNeighborItemLiked:
                return object == -1 || GameProfile::get().hasItemInGame(object)
                           ? ""
                           : "no such item to like";
            case Quests::kOtherGameInstalled:
                return "";
            case Quests::kNeighborVisited:
            case Quests::kBoutiqueRenamed:
            case Quests::kAvatarChanged:
            case Quests::kCityMapOpened:
            case Quests::kLoggedIn:
            case Quests::kNewNeighbors:
                return object == -1 ? "" : "its action is reported for no object";
            default:
                return "its action " + std::to_string(action) + " is never reported";
        }
    }

    // Each objective of the quest that the player at its level cannot finish, with why: the
    // quest starts as the game starts it (crediting what the player has), then what is left
    // is bought, sewn and put out.
    std::vector<std::string> unreachableObjectives(const std::shared_ptr<QuestObject>& quest) {
        reach(quest->unlockLevel());
        GameProfile::get().setQuests({quest});
        state->questBook = QuestBook();
        const int group = quest->questGroup();
        std::vector<std::string> found;
        if (GameProfile::get().getActiveQuestForGroup(group) != quest) {
            found.push_back(quest->title() + ": does not start at level " +
                            std::to_string(quest->unlockLevel()));
            return found;
        }
        const auto& objectives = quest->objectives();
        if (objectives.empty()) found.push_back(quest->title() + ": has no objectives");
        for (std::size_t i = 0; i < objectives.size(); ++i) {
            const int index = static_cast<int>(i);
            const int left =
                Quests::isObjectiveDone(*state, group, index)
                    ? 0
                    : objectives[i]->quantity() - Quests::objectiveCount(*state, group, index);
            const std::string why = whyNot(*objectives[i], left);
            if (!why.empty()) {
                found.push_back(quest->title() + " (level " + std::to_string(quest->unlockLevel()) +
                                "), \"" + objectives[i]->objectiveText() + "\": " + why);
            }
        }
        return found;
    }

    std::shared_ptr<GameState> state;
    RecordList<QuestObject> table;
    std::map<int, std::shared_ptr<ProfileObject>> shop;
    GameProfile::ProfileList expansions;
    std::map<int, int> containerType;
    std::set<int> catwalks;
    std::map<int, int> bought;  // by this quest's walk, by id
};

TEST_F(QuestTableTest, EveryQuestCanBeFinishedAtItsUnlockLevel) {
    ASSERT_FALSE(table.empty());
    ASSERT_FALSE(shop.empty());
    std::vector<std::string> unreachable;
    std::set<int> ids, groups;
    for (const auto& quest : table) {
        if (!ids.insert(quest->questId()).second) {
            unreachable.push_back(quest->title() + ": its id " + std::to_string(quest->questId()) +
                                  " is taken");
        }
        groups.insert(quest->questGroup());
        if (quest->rewardItem() > 0 && !GameProfile::get().getItemWithId(quest->rewardItem())) {
            unreachable.push_back(quest->title() + ": rewards an item the catalogue lacks");
        }
        for (auto& why : unreachableObjectives(quest)) unreachable.push_back(why);
    }
    EXPECT_EQ(groups, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(unreachable, std::vector<std::string>{});
}

}  // namespace
}  // namespace boutique::test
