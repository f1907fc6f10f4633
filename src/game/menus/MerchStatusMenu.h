#pragma once
// The status pop-up of a machine that is sewing or holds finished merchandise: what it works
// on, the container the pieces need and, while it sews, a progress bar with the time left.
// Its buttons finish the work at once for gems (this machine, or every machine at work in
// the store), ask a neighbour for help, remove the order without refund, or hand the finished
// pieces to the store view to be placed. The HUD adds it straight onto itself at z 55.

#include <memory>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class BitmapFontLabel;
class GameState;
class Machine;
class MenuItem;
class ProgressTimer;

class MerchStatusMenu : public PopUpLayer {
public:
    static constexpr int kCaptionTag = 13;
    static constexpr int kBarBackTag = 17;
    // Instant finishes are reported to the analytics as items 210000 + the gems paid.
    static constexpr int kInstantItemBase = 210000;
    static constexpr int kInstantCounter = 12;

    static std::shared_ptr<MerchStatusMenu> initWithMachine(
        const std::shared_ptr<Machine>& machine);

    // The per-frame update while the machine sews.
    void updateStatus(float dt);
    void updateTimeLeftLabel();
    // The bar's value: how much of the piece's time on this machine has passed, in percent.
    static float progressPercentage(const Machine& machine, double now);

    void placeInStoreOrInstantBuy();
    void askFriendForHelp();
    void discard();
    void instantBuyAll();
    void exitMenu() override;
    void remove();
    // On the HUD, the machine's name label stands above the pop-up, off its panel.
    void onEnter() override;
    void onExit() override;
    // What the pop-up draws its words and buttons on, its panel and the ribbon over it, in
    // the HUD's points once it has scaled in.
    Rect panelFrame() const;

    const std::shared_ptr<Machine>& machine() const { return machine_; }
    const std::shared_ptr<MenuItem>& buyButton() const { return buyButton_; }
    const std::shared_ptr<MenuItem>& helpBtn() const { return helpBtn_; }
    const std::shared_ptr<MenuItem>& buyAllButton() const { return buyAllButton_; }
    const std::shared_ptr<MenuItem>& removeButton() const { return removeButton_; }
    const std::shared_ptr<ProgressTimer>& timer() const { return timer_; }
    const std::shared_ptr<BitmapFontLabel>& timeLeftLabel() const { return timeLeftLabel_; }
    // The gem prices the pop-up showed when it opened (0 when not shown).
    int shownInstantPrice() const { return shownInstantPrice_; }
    int shownInstantAllPrice() const { return shownInstantAllPrice_; }

private:
    void setAppearance();
    Point getNextPosition();
    void addGemPrice(MenuItem& button, int price, int z);
    std::vector<std::shared_ptr<Machine>> producingMachinesInStore() const;
    int totalInstantPrice() const;
    void reportInstant(int gems);
    // Takes `price` gems from the player; without them the menu closes, the HUD says so and
    // the answer is NO.
    bool payGems(GameState& state, int price);

    std::shared_ptr<Machine> machine_;
    std::shared_ptr<Node> background_;
    std::shared_ptr<Node> header_;
    std::shared_ptr<MenuItem> buyButton_, helpBtn_, buyAllButton_, removeButton_;
    std::shared_ptr<ProgressTimer> timer_;
    std::shared_ptr<BitmapFontLabel> timeLeftLabel_;
    int count_ = 0;
    int shownInstantPrice_ = 0;
    int shownInstantAllPrice_ = 0;
    bool closing_ = false;
};

}  // namespace boutique
