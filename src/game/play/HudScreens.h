#pragma once
// The screens the HUD opens, made by the parts that own them: one table keyed by the kind of
// screen. Each part registers a maker for each of its kinds in its install(); the HUD's
// openers ask for a kind and show what they get in their own way (queued, queued in front,
// or on the HUD with a z order and a tag). A kind nobody registered yet answers none, and the
// opener says so in one log line under the kind's name. Main thread only.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"
#include "game/data/GameProfile.h"

namespace boutique {

class AvatarPartsObject;
class Node;
class SlidingMenuGrid;

// What an opener hands to the maker of its screen; each kind reads the fields it needs.
struct ScreenArgs {
    // The machine, the catwalk, the gift on the floor or the object to ask friends' help with.
    std::shared_ptr<Node> object;
    // The fashion-show theme of the show intro.
    std::shared_ptr<FashionShowThemeObject> theme;
    // The special offers, resolved to catalogue records in the order they were given.
    GameProfile::ProfileList records;
    // The achievement's title; the visited neighbour's name.
    std::string text;
    // The visited neighbour's avatar.
    std::shared_ptr<AvatarPartsObject> avatarParts;
    // The community pop-up's way in: "" plain, "tutorial" with the tutorial neighbour,
    // "askHelp" to ask friends' help with `object`.
    std::string variant;
    // A gift id, a quest group, a minimum level or a machine menu's page.
    int number = 0;
    // The machine menu's occasion tab.
    int tab = 0;
    // The mystery flag of a gift, the catwalk-available flag, a wheel for a stored spin.
    bool flag = false;
    // The floor size of a store expansion.
    Size size;
};

// What the HUD, the store view and the guides ask of the open shop.
class ShopScreen {
public:
    virtual ~ShopScreen() = default;
    // The bar of tab buttons, moved so the chosen tab is in view.
    virtual std::shared_ptr<Node> tabs() = 0;
    // Back to the shop's full height.
    virtual void restore() = 0;
    // Down to its strip of tabs, out of the way of the floor.
    virtual void minimize() {}
    // Closes the shop.
    virtual void exitMenu() {}
    // Rebuilds the shown tab from the catalogue (after an object was unlocked early or a
    // Facebook reward was used).
    virtual void loadData() {}
    // What the tutorial reads to point at a card: the ids of the entries in display order
    // (the card of entry i carries tag i in the grid), how many entries a page shows, and
    // the card grid. A shop that answers none gets no arrow.
    virtual std::vector<int> displayedItemIds() { return {}; }
    virtual int itemsPerPage() { return 0; }
    virtual std::shared_ptr<SlidingMenuGrid> menuGrid() { return nullptr; }
};

// Every kind of screen the HUD opens. The parts that make them: play (FortuneMenu,
// PrizeNotificationMenu, ReputationMenu, RewardItemsMenu), menus (AchievmentsMenu, CityMenu,
// ExpandStoreMenu, FunctionalItemsMenu, MachineMenu, MerchStatusMenu, NewLevelMerchAndItemMenu,
// ProfileMenu, QuestMenu, SettingsMenu), shows (AvatarMenu, AvatarModel), social
// (NeighborWelcomeMenu and the community screens), and the parts above them for the rest.
enum class ScreenKind {
    AchievmentsMenu,
    // The avatar's dressing room, over the profile menu that opens it.
    AvatarMenu,
    // The player's avatar as a figure (the profile menu's picture), no screen of its own.
    AvatarModel,
    CatwalkMenu,
    CityMenu,
    CommunityMenu,
    CrossPromotionMenu,
    ExpandStoreMenu,
    FBConnectMenu,
    FashionShowIntro,
    FortuneMenu,
    FunctionalItemsMenu,
    GiftMenu,
    GuestBookMenu,
    InAppOffersMenu,
    InstantFashionShowPopUp,
    MachineMenu,
    MerchStatusMenu,
    MysteryBoxInfoMenu,
    MysteryBoxMenu,
    // The greeting of a visit, with the neighbour's avatar.
    NeighborWelcomeMenu,
    NewLevelMerchAndItemMenu,
    PrizeNotificationMenu,
    ProfileMenu,
    PurchaseCharmsMenu,
    PurchaseCoinsMenu,
    QuestMenu,
    ReputationMenu,
    RewardItemsMenu,
    SettingsMenu,
    SpecialOfferMenu,
    TapjoyMenu,
};

// The kind's name, as log lines print it ("GiftMenu").
const char* nameOf(ScreenKind kind);

class HudScreens {
public:
    using Maker = std::function<std::shared_ptr<Node>(const ScreenArgs&)>;

    // Registers (or replaces) the maker of a kind; an empty maker takes it away.
    static void add(ScreenKind kind, Maker maker);
    static void remove(ScreenKind kind);
    static bool has(ScreenKind kind);
    // A new screen of the kind, or none when no maker is registered or the maker made none.
    static std::shared_ptr<Node> make(ScreenKind kind, const ScreenArgs& args = {});
    // Forgets every maker (between tests, at the play part's uninstall).
    static void clear();

private:
    static std::map<ScreenKind, Maker>& makers();
};

}  // namespace boutique
