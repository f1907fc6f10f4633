#pragma once
// A machine that sews merchandise: the player orders a piece, the machine works for the
// piece's production time, may break down on the way and must then be repaired for coins,
// and when it is ready the produced batch is placed on containers. Neighbours help each
// other's machines, which shortens the work. A cloud over the machine (MachineCloud) shows
// its state and is the player's control of it.
//
// All times are game-clock seconds since 1970.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/store/Item.h"

namespace boutique {

class SpriteFrame;

class ItemObject;
class OrderedItem;
class MachineCloud;

class Machine : public Item {
public:
    enum MachineState { kIdle = 0, kProducing = 1, kReady = 2, kBroken = 3, kRepairing = 4 };

    static constexpr float kTickSeconds = 1.0f;
    static constexpr double kRepairSeconds = 5.0;
    static constexpr double kAskForHelpInterval = 21600.0;
    static constexpr double kMinimumHelpSeconds = 60.0;
    static constexpr int kCloudZ = 100;
    static constexpr int kTutorialMerchId = 10030;

    Machine();
    ~Machine() override;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Machine || Item::isKindOf(kind);
    }
    std::string className() const override { return "Machine"; }
    void describeForStore(StoreFloor::PlacedObject& placed) const override;

    void initWithId(int id) override;
    void encodeWithCoder(KeyedArchiver& coder) const override;
    void initWithCoder(KeyedUnarchiver& coder) override;

    // --- Production ---------------------------------------------------------------------
    // Only when idle or ready; may draw a breakdown part-way through.
    bool startProduction(const std::shared_ptr<OrderedItem>& order);
    void instantProduction();
    void productionComplete();
    void discard();
    void startRepairing();
    void repairMachine();
    // A neighbour's help: the end comes 10 % of the production (at least 60 s) sooner.
    bool applySocialPoint();
    void helpFriend();
    bool canAskForHelp() const;
    void askForHelp(const std::string& friendId);
    void updateProduction(float dt);
    void placeInStore();
    void merchPlaced();
    void merchReady();
    void openMachineMenu();
    void changeState(int state);

    // The ends a save gave the machine (its production's, its breakdown's, its repair's) that lie
    // later than their length past `written`, the latest time the save can have been written
    // at: no machine started or was repaired after it. Each is brought to that; what changed.
    std::vector<StoreFloor::MachineEndBroughtIn> bringEndsWithin(double written);
    // The production time of the order on this machine, in seconds.
    double productionSeconds() const;
    // Coins a repair costs: 5 % of the machine's price (gems count 1000 coins each).
    int repairPrice() const;

    // --- Cloud and edit mode ------------------------------------------------------------
    void editingModeEnter() override;
    void editingModeExit() override;
    void followZoom(float zoom) override;
    // The machine's picture or what its cloud draws: a touch on the cloud is a touch on the
    // machine.
    bool pointInside(Point floorPoint) override;
    // Whether the cloud, shown, draws under the point (floor space): its button, words, bar
    // or trail, not the see-through rest of its rectangle.
    bool cloudHolds(Point floorPoint) const;
    // The machine's picture standing still (its cloud meets the top of it), or null.
    std::shared_ptr<SpriteFrame> standingFrame() { return frameOfList("standing", 0); }
    void showArrow();
    void hideArrow();
    // The floor's guide arrow pointing at the machine's cloud (on the machine, without one),
    // and again at each new cloud while it points for this machine.
    void pointFloorArrowAtCloud();

    // --- Fields -------------------------------------------------------------------------
    int currentState() const override { return currentState_; }
    double endTime() const { return endTime_; }
    void setEndTime(double time) { endTime_ = time; }
    std::optional<double> brokenTime() const { return brokenTime_; }
    void setBrokenTime(std::optional<double> time) { brokenTime_ = time; }
    std::optional<double> repairTime() const { return repairTime_; }
    void setRepairTime(std::optional<double> time) { repairTime_ = time; }
    std::optional<double> lastAskForHelpTime() const { return lastAskForHelpTime_; }
    void setLastAskForHelpTime(std::optional<double> time) { lastAskForHelpTime_ = time; }
    const std::shared_ptr<OrderedItem>& order() const { return order_; }
    void setOrder(std::shared_ptr<OrderedItem> order) { order_ = std::move(order); }
    int merchId() const;
    std::shared_ptr<ItemObject> machineItemObject() const { return getItemObject(); }
    // The cloud of the current state; made anew at each change of state.
    const std::shared_ptr<MachineCloud>& cloud() const { return cloud_; }
    bool isInEditingMode() const { return isInEditingMode_; }
    // What the cloud shows: its button picture and its text (empty for none).
    const std::string& cloudButton() const;
    const std::string& cloudText() const;
    float progressPercentage() const { return progress_; }

protected:
    void placedOnLevel(Level& level) override;

private:
    void scheduleTick();
    void buildCloud(int state);
    void setProgress(float percentage);
    std::string itemKey() const;

    int currentState_ = kIdle;
    double endTime_ = 0;
    std::optional<double> brokenTime_;
    std::optional<double> repairTime_;
    std::optional<double> lastAskForHelpTime_;
    std::shared_ptr<OrderedItem> order_;
    std::shared_ptr<MachineCloud> cloud_;
    bool isInEditingMode_ = false;
    std::shared_ptr<Sprite> arrowSprite_;
    float progress_ = 0;
};

}  // namespace boutique
