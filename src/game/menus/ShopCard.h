#pragma once
// One card of the shop's catalogue grid: the card art, a locked look and padlock when the
// entry cannot be had now, its picture, name or lock text, its price or Facebook mark, the
// unlocked ribbon or the new badge, and what a tab tells more: a machine's class and speed,
// a seller's text, an air freshener's sale boost, a pet's experience. The rules that decide
// locks and marks are here too, so that the shop, its information button and the tests read
// the same ones.

#include <functional>
#include <memory>

#include "engine/MenuItem.h"

namespace boutique {

class ImageMenuItem;
class ProfileObject;

// What a card needs to know besides its entry: the tab it is on and the player's and the
// store's situation.
struct ShopCardContext {
    int tab = 1;
    int playerLevel = 1;
    bool connectedWithFB = false;
    // Width plus height of the floor on screen; 16 is the starting floor, too small for the
    // machines that unlock above level 0.
    int floorSizeSum = 0;
    // Machines of one kind a store may hold.
    int machineLimit = 1;
    // The remote setting "kSortingType".
    int sortingType = 0;
    bool inTutorial = false;
    int tutorialState = 0;
    // Machines of an id in the current store.
    std::function<int(int)> machineCount;
    // Whether a content update brought the id.
    std::function<bool(int)> isNew;
};

class ShopCard {
public:
    static constexpr int kStarterFloorSizeSum = 16;

    // Unlocked by the player's level or bought early.
    static bool isUnlocked(const ProfileObject& entry, int playerLevel);
    // An entry the machine rules apply to: every entry of the Machines tab, and a machine
    // anywhere else.
    static bool isMachine(const ProfileObject& entry, int tab);
    // Whether the store's floor is too small for this machine.
    static bool isTooBigForStore(const ProfileObject& entry, const ShopCardContext& context);
    static int machineCountOf(const ProfileObject& entry, const ShopCardContext& context);
    // Can be had now: unlocked, not held back by Facebook, room for it in the store and
    // under the machine limit. A card that is not available shows the locked look.
    static bool isAvailable(const ProfileObject& entry, const ShopCardContext& context);
    // The padlock over a locked look: not for a Facebook lock, and on the wide cards only
    // when the level is what locks it.
    static bool hasPadlock(const ProfileObject& entry, const ShopCardContext& context);
    static bool isInfoBtnAvailable(const ProfileObject& entry, const ShopCardContext& context);

    // The card of entry `index` of the tab, tagged `index`; `buy` fires on a tap of the card,
    // `info` on its information button (added when available).
    static std::shared_ptr<ImageMenuItem> build(const std::shared_ptr<ProfileObject>& entry,
                                                int index, const ShopCardContext& context,
                                                MenuItem::Callback buy, MenuItem::Callback info);
};

}  // namespace boutique
