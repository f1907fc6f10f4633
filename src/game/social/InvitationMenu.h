#pragma once
// The invitations a player can give one neighbour: every invitation kind of the catalogue in a
// paged grid of four cells (two by two), each with how many of that kind the player may still
// send today ("x3"), a send button while any are left, and always an ask button. The pop-up
// only shows the choice: send and ask hand the kind's id to its owner (the community menu,
// which checks the limits and sends the message) and close it. A kind the neighbour asked the
// player for has its send button pulse, and the first such kind chooses the page it opens on.
//
// It reads the counts and the asks once, when it is built. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ImageMenuItem.h"
#include "foundation/Value.h"
#include "game/data/InvitationObject.h"
#include "game/kit/ui/MenuLayerBlackBackground.h"
#include "game/kit/ui/SlidingMenuDelegate.h"

namespace boutique {

class MenuItem;
class SlidingMenuGrid;
class Sprite;

// A button of one invitation kind.
class InvitationMenuItem : public ImageMenuItem {
public:
    int invitationId = 0;
};

class InvitationMenu : public MenuLayerBlackBackground, public SlidingMenuDelegate {
public:
    static constexpr int kCellsPerPage = 4;
    static constexpr int kButtonsTag = 100;
    static constexpr int kSendTag = 101;
    static constexpr int kAskTag = 102;
    static constexpr const char* kEmptyText =
        "You have no invitations available. Check again later!";

    struct Setup {
        // The neighbour's device id.
        std::string udid;
        // The kinds in catalogue order.
        std::vector<std::shared_ptr<InvitationObject>> kinds;
        // Kind id as text -> how many the player may still send today.
        Dictionary remaining;
        // Neighbour udid -> (kind id as text -> when that neighbour asked).
        Dictionary asked;
        // The owner's answers: the kind to send, or to ask for.
        std::function<void(int invitationId)> send;
        std::function<void(int invitationId)> ask;
    };

    static std::shared_ptr<InvitationMenu> create(Setup setup);

    void sendClicked(MenuItem* item);
    void askClicked(MenuItem* item);
    void invitationClicked() {}
    void nextPage();
    void previousPage();
    void refreshNavigationButtons() override;
    void exitMenu();

    const std::string& udid() const { return setup_.udid; }
    const std::shared_ptr<SlidingMenuGrid>& menuGrid() const { return menuGrid_; }
    const std::shared_ptr<MenuItem>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<MenuItem>& previousBtn() const { return previousBtn_; }
    const std::shared_ptr<Sprite>& background() const { return background_; }
    // The cell of each kind, in catalogue order.
    const std::vector<std::shared_ptr<MenuItem>>& cells() const { return cells_; }
    // The page the pop-up opened on.
    int openingPage() const { return openingPage_; }

private:
    void setAppearance();
    std::shared_ptr<MenuItem> makeCell(const InvitationObject& kind, bool* asked);

    Setup setup_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<MenuItem> nextBtn_;
    std::shared_ptr<MenuItem> previousBtn_;
    std::shared_ptr<SlidingMenuGrid> menuGrid_;
    std::vector<std::shared_ptr<MenuItem>> cells_;
    int openingPage_ = 0;
    bool closed_ = false;
};

}  // namespace boutique
