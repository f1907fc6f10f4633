#pragma once
// What the shop does when the player asks for one of its entries: a tap on a card, or the
// "Buy" of a card's information pop-up. The rules below decide, in their order, whether the
// entry can be had now; the first that applies ends it:
//
//   1. locked by level and not unlocked early: a catwalk does nothing, anything else offers
//      the early unlock for gems (UnlockMerchMenu, on the shop at z 65);
//   2. a machine: "Item locked" on a floor too small for it (width + height 16 and an unlock
//      level above 0), "Machines" when the store holds the allowed number of that machine;
//   3. locked to Facebook without a Facebook session: the Facebook pop-up;
//   4. a store expansion: the expansion pop-up of its size;
//   5. too few coins, then too few gems: the buy prompts;
//   6. otherwise the entry goes to the store view (a wall mirror on the wall, a machine, a
//      floor tile design, a wall design, any other object), where it waits to be placed; the
//      shop lowers to its strip and the floor menu opens. Nothing is paid here: the store view
//      charges when the player confirms where it stands.
//
// How the shop uses it: decide() is the rule table alone, on a context that can be made up
// by hand; buyObject() reads the context from the running game, decides, and carries the
// decision out. Pass the record of the card (never look it up again later): a card calls
// buyObject(displayedItems[tag], shop), the information pop-up its own record.
//
// The Storage tab's rule lives here too: an object kept for another store must be
// transported, for 1000 coins, before it can be placed in the store on screen.
//
// Main thread only.

#include <functional>
#include <memory>
#include <string>

#include "foundation/Geometry.h"
#include "game/menus/UnlockEarly.h"

namespace boutique {

class ItemObject;
class Node;
class ProfileObject;
class StorageItem;

// What the rules read besides the entry itself.
struct ShopContext {
    int playerLevel = 1;
    int coins = 0;
    int gems = 0;
    bool connectedWithFB = false;
    // Machines of one kind allowed per store, and the level that next raises it (below 1:
    // none does).
    int maxMachinesInStore = 1;
    int nextLevelForMachinesIncrease = 5;
    // How many machines of the entry's id stand in the store on screen.
    int machinesOfEntry = 0;
    // The floor on screen: map width plus height (16 on the starting 7 x 9 floor).
    int floorWidthPlusHeight = 0;

    // The running game's values for `entry`: the player state, the store on screen and its
    // floor. Without a loaded player state every number stays at its default.
    static ShopContext current(const ProfileObject& entry);
};

struct ShopDecision {
    enum class Kind {
        Nothing,          // a level-locked catwalk
        UnlockEarly,      // the early-unlock pop-up
        Message,          // a message box with `title` and `message`
        ConnectFacebook,  // the Facebook pop-up
        Expand,           // the expansion pop-up of `expandSize`
        NotEnoughCoins,
        NotEnoughGems,
        PutWallItem,  // a wall mirror
        PutMachine,   // a sewing machine (buyMachine)
        ChangeTile,   // a floor tile design
        ChangeWall,   // a wall design
        PutNewItem,   // any other object
    };
    Kind kind = Kind::Nothing;
    std::string title;
    std::string message;
    Size expandSize;

    // Whether the entry was handed to the store view.
    bool handedToStoreView() const { return kind >= Kind::PutWallItem; }
};

class ShopBuying {
public:
    static constexpr int kUnlockPopUpZ = UnlockMerchMenu::kZ;
    static constexpr int kTransportCoins = 1000;

    // The rules for `entry` on `context`, without acting.
    static ShopDecision decide(const ProfileObject& entry, const ShopContext& context);

    // The shop's buyObject: during the tutorial the tutorial steps on first, whatever follows;
    // then the rules run on the running game and their decision is carried out. `shop` is the
    // open shop menu, which takes the early-unlock pop-up; without one that pop-up is not
    // shown. Answers the decision.
    static ShopDecision buyObject(const std::shared_ptr<ProfileObject>& entry, Node* shop);

    // A machine for the store view; a Facebook-locked one without a session opens the
    // Facebook pop-up instead.
    static void buyMachine(const std::shared_ptr<ItemObject>& record);

    // Machines of `itemId` in the store on screen (0 without one).
    static int getMachineCount(int itemId);

    // --- Storage ---------------------------------------------------------------------------
    // A tap on stored entry `index` of the player's storage: an object of the store on screen
    // goes to the store view to be placed (and the shop lowers); one of another store brings
    // the transport question, whose "Yes" runs transportItem. `reload` rebuilds the Storage
    // tab after a transport answer. An index outside the storage does nothing.
    static void selectStoredItem(int index, std::function<void()> reload);
    // Moves `item` to the store on screen for 1000 coins, or offers coins when the player has
    // fewer. An entry no longer in storage is refused without charge. `reload` runs either way.
    static void transportItem(const std::shared_ptr<StorageItem>& item,
                              const std::function<void()>& reload);
};

}  // namespace boutique
