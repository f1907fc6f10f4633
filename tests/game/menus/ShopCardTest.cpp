// The shop's cards as a table: what each shows for its entry, tab, player and store (locks,
// padlock, price, ribbons and marks, a machine's speed, an air freshener's sale boost, a pet's
// experience), and when it carries the information button.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/ImageMenuItem.h"
#include "engine/Menu.h"
#include "game/data/ItemObject.h"
#include "game/menus/ShopCard.h"
#include "game/menus/ShopCatalogue.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

// One row of the card table: the fields of the catalogue entry, the card's situation and what the
// card must show. A row sets only what differs from the defaults below, so most rows are unlocked
// cards on the Tables tab at player level 10.
struct CardCase {
    // Used only by PrintTo below, so gtest labels each parameter with this text instead of dumping
    // the struct.
    const char* name = "";
    // The entry: a real catalogue id (its picture exists) with the fields the case needs.
    int id = 0;
    const char* className = "";
    int unlockLevel = 0;
    int coins = 0, gems = 0;
    double timeReduce = 0, quantityBoost = 0, buyAdd = 0, tryAdd = 0;
    int extraXP = 0;
    const char* merchClass = "";
    // Passed as "fbLock". With it set, the Facebook rows expect f_connect.png and the locked
    // background, with no price and no padlock, even when the level also locks the entry.
    bool fbLock = false;
    // The card's situation.
    int tab = ShopCatalogue::kTables;
    // The player level copied into the context. With the default 10, an entry of unlockLevel 12 or
    // 30 shows "Level 12" or "Level 30" in place of its name.
    int level = 10;
    // Copied to floorSizeSum. The rows named for the starting floor set 16, and there a Machine of
    // unlockLevel 2 is locked while one of unlockLevel 0 is not.
    int floorSum = 20;
    // The count that machineCount answers for this row's id only. With machineLimit fixed at 2, a
    // value of 2 is what the rows call "at the limit".
    int machines = 0;
    // Copied to sortingType. Only the ribbon row sets 1; with 0, the same new entry at the
    // player's level gets new.png instead.
    int sorting = 0;
    // Answered for every id. It shows a mark only in the two rows at unlockLevel 10, where the
    // sorting value picks between the ribbon and the badge.
    bool isNew = false;
    // What it shows: every text, whether each picture is there, the information button.
    std::vector<std::string> texts{};
    // Checked only for membership. Pictures named in neither list are not checked at all.
    std::vector<std::string> shown{};
    std::vector<std::string> absent{};
    // True means the card has at least one direct Menu child. Only the three locked machine rows
    // on the Machines tab expect false; the locked rack keeps its button.
    bool info = true;
    friend void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }
};

// Linear search; the lists hold a few names, so order and duplicates do not matter.
bool has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

class ShopCards : public PlayFixture, public ::testing::WithParamInterface<CardCase> {};

// Builds an ItemObject from a dictionary of this row's fields and a context from its situation,
// then checks the tag, the texts, the pictures and the information button.
TEST_P(ShopCards, ShowWhatTheirEntryAndSituationCallFor) {
    const CardCase& c = GetParam();
    Dictionary d;
    d["id"] = Value(c.id);
    // Fixed for every row, which is why unlocked cards list "Thing" as their first text.
    d["name"] = Value(std::string("Thing"));
    d["objectDescription"] = Value(std::string("A thing."));
    d["className"] = Value(std::string(c.className));
    d["category"] = Value(std::string("misc"));
    d["unlockLevel"] = Value(c.unlockLevel);
    d["priceCoins"] = Value(c.coins);
    d["priceGems"] = Value(c.gems);
    d["timeReduceFactor"] = Value(c.timeReduce);
    d["quantityBoost"] = Value(c.quantityBoost);
    d["airFreshenerBuyChanceAdd"] = Value(c.buyAdd);
    d["airFreshenerTryChanceAdd"] = Value(c.tryAdd);
    d["extraXP"] = Value(c.extraXP);
    d["merchClass"] = Value(std::string(c.merchClass));
    d["fbLock"] = Value(c.fbLock);
    // Every field is written, even zero ones, so the entry's values come from the row and not from
    // whatever the record would default to.
    auto entry = std::make_shared<ItemObject>(Value(std::move(d)));

    ShopCardContext context;
    context.tab = c.tab;
    context.playerLevel = c.level;
    context.floorSizeSum = c.floorSum;
    // Fixed at 2 for every row, so only machines = 2 reaches the limit.
    context.machineLimit = 2;
    context.sortingType = c.sorting;
    // Captures the row by reference. GetParam's reference stays valid for the whole test, and
    // every other id counts zero machines.
    context.machineCount = [&](int id) { return id == c.id ? c.machines : 0; };
    context.isNew = [&](int) { return c.isNew; };
    // The tag 7 is checked on the next line; the two empty arguments stay empty in every row.
    auto card = ShopCard::build(entry, 7, context, {}, {});

    EXPECT_EQ(card->getTag(), 7);
    EXPECT_EQ(textsUnder(*card), c.texts);
    const auto pictures = picturesOn(*card);
    for (const auto& picture : c.shown) EXPECT_TRUE(has(pictures, picture)) << picture;
    for (const auto& picture : c.absent) EXPECT_FALSE(has(pictures, picture)) << picture;
    bool info = false;
    // Looks only at direct children: a Menu nested deeper would not count as the information
    // button.
    for (const auto& child : card->getChildren()) info |= dynamic_cast<Menu*>(child.get()) != 0;
    EXPECT_EQ(info, c.info);
}

// The locked background that non-machine cards use, and that a machine shows on the Featured tab.
const char* kLocked = "item_bg_locked.png";
// Appears only on Machines-tab rows, whether the lock comes from the level, the starting floor or
// the machine limit.
const char* kWideLocked = "machine_bg_locked.png";
// Expected for a level lock and for the machine limit on the Featured tab. It is absent for the
// machine limit or the starting floor on the Machines tab, and under a Facebook lock.
const char* kPadlock = "lokot2.png";

// Worked numbers in the rows: a timeReduce of 0.75 reads "25%" and 0.8 reads "20%", one minus the
// factor. A factor of 1.0 reads "Basic" unless quantityBoost 1.5 makes it "50% more units". A
// machine with no merchClass shows type_clothes.png. The freshener rows use the same buy/try pairs
// as the sale-boost test and expect 10, 5 and 20. Locked entries show no price, and neither do
// Expansion-tab or Facebook-locked entries. A gem-only price shows diamond.png and no coin.
INSTANTIATE_TEST_SUITE_P(
    Shop, ShopCards,
    ::testing::Values(
        CardCase{.name = "freshener 0.05 / 0.05: 10%",
                 .id = 34001,
                 .className = "AirFreshener",
                 .unlockLevel = 1,
                 .coins = 1500,
                 .buyAdd = 0.05,
                 .tryAdd = 0.05,
                 .tab = ShopCatalogue::kEnhancement,
                 .texts = {"Thing", "10%", "sale boost", "1,500"},
                 .shown = {"coin.png"},
                 .absent = {kWideLocked}},
        CardCase{.name = "freshener 0.02 / 0.02: 5%",
                 .id = 34001,
                 .className = "airfreshener",
                 .unlockLevel = 1,
                 .coins = 100,
                 .buyAdd = 0.02,
                 .tryAdd = 0.02,
                 .tab = ShopCatalogue::kEnhancement,
                 .texts = {"Thing", "5%", "sale boost", "100"}},
        CardCase{.name = "freshener 0.05 / 0.1 on the Featured tab: 20%",
                 .id = 34001,
                 .className = "AirFreshener",
                 .unlockLevel = 1,
                 .coins = 100,
                 .buyAdd = 0.05,
                 .tryAdd = 0.1,
                 .tab = ShopCatalogue::kFeatured,
                 .texts = {"Thing", "20%", "sale boost", "100"}},
        CardCase{.name = "machine 0.75: 25% faster",
                 .id = 31001,
                 .className = "Machine",
                 .unlockLevel = 1,
                 .coins = 1000,
                 .timeReduce = 0.75,
                 .merchClass = "shoes",
                 .tab = ShopCatalogue::kMachines,
                 .texts = {"Thing", "25%", "faster", "1,000"},
                 .shown = {"type_shoes.png"}},
        CardCase{.name = "machine 1.0 with boost 1.5: 50% more units",
                 .id = 31001,
                 .className = "Machine",
                 .unlockLevel = 1,
                 .coins = 1000,
                 .timeReduce = 1.0,
                 .quantityBoost = 1.5,
                 .tab = ShopCatalogue::kMachines,
                 .texts = {"Thing", "50% more units", "1,000"},
                 .shown = {"type_clothes.png"}},
        CardCase{.name = "machine 1.0 without boost: Basic",
                 .id = 31001,
                 .className = "Machine",
                 .unlockLevel = 1,
                 .coins = 1000,
                 .timeReduce = 1.0,
                 .tab = ShopCatalogue::kMachines,
                 .texts = {"Thing", "Basic", "1,000"}},
        CardCase{.name = "machine above level 0 on the starting floor: locked, no padlock",
                 .id = 31003,
                 .className = "Machine",
                 .unlockLevel = 2,
                 .coins = 1000,
                 .timeReduce = 1.0,
                 .tab = ShopCatalogue::kMachines,
                 .floorSum = 16,
                 .texts = {"Thing", "Basic", "1,000"},
                 .shown = {kWideLocked},
                 .absent = {kPadlock},
                 .info = false},
        CardCase{.name = "machine of level 0 on the starting floor: available",
                 .id = 31001,
                 .className = "Machine",
                 .unlockLevel = 0,
                 .coins = 1000,
                 .timeReduce = 1.0,
                 .tab = ShopCatalogue::kMachines,
                 .floorSum = 16,
                 .texts = {"Thing", "Basic", "1,000"},
                 .absent = {kWideLocked}},
        CardCase{.name = "machine at the limit: locked, no padlock on its tab",
                 .id = 31001,
                 .className = "Machine",
                 .unlockLevel = 1,
                 .coins = 1000,
                 .timeReduce = 1.0,
                 .tab = ShopCatalogue::kMachines,
                 .machines = 2,
                 .texts = {"Thing", "Basic", "1,000"},
                 .shown = {kWideLocked},
                 .absent = {kPadlock},
                 .info = false},
        CardCase{.name = "machine at the limit on the Featured tab: padlock",
                 .id = 31001,
                 .className = "Machine",
                 .unlockLevel = 1,
                 .coins = 1000,
                 .tab = ShopCatalogue::kFeatured,
                 .machines = 2,
                 .texts = {"Thing", "1,000"},
                 .shown = {kLocked, kPadlock}},
        CardCase{.name = "locked perfume machine",
                 .id = 31004,
                 .className = "Machine",
                 .unlockLevel = 12,
                 .coins = 1000,
                 .timeReduce = 0.8,
                 .merchClass = "perfume",
                 .tab = ShopCatalogue::kMachines,
                 .texts = {"Level 12", "20%", "faster"},
                 .shown = {kWideLocked, kPadlock, "type_perfumes.png"},
                 .info = false},
        CardCase{.name = "locked rack: level, padlock, no price",
                 .id = 19004,
                 .className = "Rack",
                 .unlockLevel = 12,
                 .coins = 400,
                 .tab = ShopCatalogue::kRacks,
                 .texts = {"Level 12"},
                 .shown = {kLocked, kPadlock},
                 .absent = {"coin.png"}},
        CardCase{.name = "Facebook lock: its mark and no price",
                 .id = 22080,
                 .className = "Item",
                 .unlockLevel = 1,
                 .coins = 400,
                 .fbLock = true,
                 .tab = ShopCatalogue::kFurniture,
                 .texts = {"Thing"},
                 .shown = {"f_connect.png", kLocked},
                 .absent = {kPadlock, "coin.png"}},
        CardCase{.name = "Facebook lock and locked by level: no padlock",
                 .id = 22080,
                 .className = "Item",
                 .unlockLevel = 30,
                 .fbLock = true,
                 .tab = ShopCatalogue::kFurniture,
                 .texts = {"Level 30"},
                 .shown = {"f_connect.png", kLocked},
                 .absent = {kPadlock}},
        CardCase{.name = "gems only: the diamond and the gem price",
                 .id = 19007,
                 .className = "Rack",
                 .unlockLevel = 1,
                 .gems = 20,
                 .tab = ShopCatalogue::kRacks,
                 .texts = {"Thing", "20"},
                 .shown = {"diamond.png"},
                 .absent = {"coin.png"}},
        CardCase{.name = "expansions show no price",
                 .id = 19001,
                 .className = "Rack",
                 .unlockLevel = 1,
                 .coins = 5000,
                 .tab = ShopCatalogue::kExpand,
                 .texts = {"Thing"},
                 .absent = {"coin.png"}},
        CardCase{.name = "unlocking at the player's level with the sorting on: the ribbon",
                 .id = 19001,
                 .className = "Rack",
                 .unlockLevel = 10,
                 .coins = 150,
                 .tab = ShopCatalogue::kRacks,
                 .sorting = 1,
                 .isNew = true,
                 .texts = {"Thing", "150"},
                 .shown = {"unlocked_lenta.png", "item_bg_unlocked.png"},
                 .absent = {"new.png"}},
        CardCase{.name = "new from an update, without the ribbon: the badge",
                 .id = 19001,
                 .className = "Rack",
                 .unlockLevel = 10,
                 .coins = 150,
                 .tab = ShopCatalogue::kRacks,
                 .isNew = true,
                 .texts = {"Thing", "150"},
                 .shown = {"new.png"},
                 .absent = {"unlocked_lenta.png"}},
        CardCase{.name = "pet: experience per hour",
                 .id = 21001,
                 .className = "Pet",
                 .unlockLevel = 1,
                 .coins = 900,
                 .extraXP = 3,
                 .tab = ShopCatalogue::kEnhancement,
                 .texts = {"Thing", "+3 xp per hour", "900"}}));

}  // namespace
}  // namespace boutique::test
