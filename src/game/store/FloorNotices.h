#pragma once
// What happens on the store's floors that the screen above them shows: a coin flying up from
// a sale, the experience of a like or a cuddle, a tooltip, a message, a menu to open for a
// machine or for the expansion. The floors post a notice and go on; whoever draws the store
// (the play part) subscribes and shows it, as the player data announces the money. With no
// one subscribed a notice is simply not shown.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/Geometry.h"

namespace boutique {

class Item;
class Machine;

struct FloorNotice {
    enum class Kind {
        Message,           // title, text: a plain message box
        ExpandMenu,        // size: the expansion offer for that map size
        ItemLabel,         // item, point: the item's name over it
        Coins,             // point, amount: coins paid for a sale
        XpNumber,          // point, amount: experience gained, as a number
        XpAnimation,       // point: experience gained, as a star flying up
        ToolTip,           // text, point, autoHide
        CoinsMenu,         // the player is short of coins
        MachineMenu,       // machine: its production menu
        MachineReady,      // machine: its work is done
        PlaceMachineWork,  // machine: the player picks a floor for what it made
        Deselect,          // whatever the player had selected is let go
        SocialPoints,      // amount: the social points the player has now
    };
    Kind kind = Kind::Message;
    std::string title;
    std::string text;
    Point point;
    Size size;
    float amount = 0;
    bool autoHide = false;
    Item* item = nullptr;
    Machine* machine = nullptr;
};

class FloorNotices {
public:
    using Listener = std::function<void(const FloorNotice& notice)>;
    using Subscription = int;

    // The subscription to give back to unsubscribe; 0 (nothing subscribed) for no listener.
    static Subscription subscribe(Listener listener);
    static void unsubscribe(Subscription subscription);
    // Every listener subscribed now hears it, in the order they subscribed.
    static void post(const FloorNotice& notice);

    // The same, for the notices of each kind.
    static void post(FloorNotice::Kind kind, float amount = 0, Point point = Point());
    static void message(const std::string& title, const std::string& text);
    static void toolTip(const std::string& text, Point point, bool autoHide);
    static void aboutMachine(FloorNotice::Kind kind, Machine& machine);

private:
    friend class FloorNoticesTestPeer;
    struct Subscriber {
        Subscription id;
        std::shared_ptr<const Listener> listener;
    };
    static std::vector<Subscriber>& subscribers();
};

}  // namespace boutique
