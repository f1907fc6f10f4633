#pragma once
// The gift-back pop-ups. ReceiveGiftMenu lists gifts other players sent, one row per gift with
// its sender, and offers "Gift Back" to each sender who got no gift from the player within the
// last 24 hours. SendGiftMenu is the gift shop that button opens: the catalogue's gifts for
// coins, three to a page, and choosing one sends it to that neighbour.
//
// Whichever gift is chosen, what goes out is a gem gift (kSocialGemGift, value 1: the receiver
// gains one gem), addressed to the neighbour the shop was opened for. The coins are taken, and
// the 24-hour wait recorded, only when the server has taken the message: a request that is
// refused, fails on its way or cannot leave at all (no account) costs nothing and says so.
//
// Nothing in the game opens the received list yet. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/kit/ui/PopUpLayer.h"
#include "game/kit/ui/SlidingMenuDelegate.h"

namespace boutique {

class MenuItem;
class ServerCommunicator;
class SlidingMenuGrid;
class Sprite;

// The 24-hour wait between two gifts to one neighbour, kept in the user defaults.
class GiftBackLimit {
public:
    static constexpr const char* kSavedNeighborsKey = "savedNeighbors";
    static constexpr std::int64_t kPeriod = 86400;

    // When the player last sent this neighbour a gift (game clock, whole seconds), if ever.
    static std::optional<std::int64_t> lastGiftTo(const std::string& neighbor);
    static void recordGiftTo(const std::string& neighbor, std::int64_t when);
    // YES when more than 24 hours have passed since the last gift (or there was none).
    static bool mayGiftBack(const std::string& neighbor, std::int64_t now);
    // "5 hours", "1 hour", "12 minutes", "1 minute": what is left of the wait.
    static std::string waitText(std::int64_t secondsLeft);
};

class ReceiveGiftMenu : public PopUpLayer {
public:
    struct Gift {
        int giftId = 0;
        std::string userId;
    };

    // `users`: sender id -> name; `pictures`: sender id -> picture file.
    static std::shared_ptr<ReceiveGiftMenu> create(std::vector<Gift> gifts,
                                                   std::map<std::string, std::string> users,
                                                   std::map<std::string, std::string> pictures);
    // "Gift received!" for one gift, "Gifts received!" for more.
    static std::string titleFor(std::size_t gifts);

    void giveGift(MenuItem* button);
    void exitMenu() override;
    void refreshNavigationButtons() {}

    const std::string& title() const { return title_; }
    // The "Gift Back" button of each row, none where the sender must still wait.
    const std::vector<std::shared_ptr<MenuItem>>& giftBackButtons() const { return giftBack_; }
    const std::shared_ptr<SlidingMenuGrid>& tableView() const { return tableView_; }

private:
    void build();

    std::vector<Gift> gifts_;
    std::map<std::string, std::string> users_;
    std::map<std::string, std::string> pictures_;
    std::string title_;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<SlidingMenuGrid> tableView_;
    std::vector<std::shared_ptr<MenuItem>> giftBack_;
};

class SendGiftMenu : public PopUpLayer, public SlidingMenuDelegate {
public:
    static constexpr int kCellsPerPage = 3;
    static constexpr int kPlaceholders = 2;

    // The gift shop for `neighborId`, sending through the shared social client unless one is
    // given.
    static std::shared_ptr<SendGiftMenu> create(std::string neighborId,
                                                std::shared_ptr<ServerCommunicator> client = {});

    void giftSelected(MenuItem* cell);
    void emptyGift() {}
    void nextPage();
    void previousPage();
    void refreshNavigationButtons() override;
    void exitMenu() override;

    const std::string& neighborId() const { return neighborId_; }
    int currentPage() const { return currentPage_; }
    // A gift is on its way and its answer not yet back: the shop takes no other choice.
    bool sending() const { return sending_; }
    const std::shared_ptr<SlidingMenuGrid>& giftsMenuGrid() const { return giftsMenuGrid_; }
    const std::shared_ptr<MenuItem>& nextBtn() const { return nextBtn_; }
    const std::shared_ptr<MenuItem>& previousBtn() const { return previousBtn_; }
    // The gift cells (tag: the gift's id), then the placeholders (tag 0).
    const std::vector<std::shared_ptr<MenuItem>>& cells() const { return cells_; }

private:
    void build();
    void giftAnswered(int status);
    // A one-button box shown at once, the shop coming back after it.
    void showMessage(const std::string& title, const std::string& message);

    std::string neighborId_;
    std::shared_ptr<ServerCommunicator> client_;
    int currentPage_ = 0;
    bool sending_ = false;
    std::shared_ptr<Sprite> background_;
    std::shared_ptr<SlidingMenuGrid> giftsMenuGrid_;
    std::shared_ptr<MenuItem> nextBtn_;
    std::shared_ptr<MenuItem> previousBtn_;
    std::vector<std::shared_ptr<MenuItem>> cells_;
};

}  // namespace boutique
