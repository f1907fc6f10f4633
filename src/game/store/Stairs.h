#pragma once
// A staircase between two floors: the lower part on one floor and the upper part at the
// same tile on the floor above. Customers come in and leave over either part, climbing as
// children of the part until they are set down on the floor or removed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/store/Item.h"
#include "game/store/SpawningItem.h"

namespace boutique {

class Customer;
class Quad;

class Stairs : public Item, public SpawningItem {
public:
    static constexpr int kLowerPart = 0;
    static constexpr int kUpperPart = 1;
    // How long a customer climbs on each kind of transit.
    static constexpr float kUpperClimbSeconds = 5.8f;
    static constexpr float kLowerFadeSeconds = 1.0f;
    static constexpr float kLowerWalkSeconds = 5.0f;

    Stairs();
    ~Stairs() override;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Stairs || Item::isKindOf(kind);
    }
    std::string className() const override { return "Stairs"; }

    // The lower part, with its upper part, registered as a spawn point.
    void initWithId(int id) override;
    void initUpPartWithIdAndDownPart(int id, const std::shared_ptr<Stairs>& lower);
    // Puts the upper part on the floor above at this part's tile and direction.
    void addUpPartToLevel(Level& above);

    int partType() const override { return partType_; }
    void setPartType(int type);
    std::shared_ptr<Stairs> counterpart() const;
    void setCounterpart(const std::shared_ptr<Stairs>& other);
    const std::shared_ptr<Node>& clipPlanes() const { return clipPlanes_; }
    const std::vector<std::shared_ptr<Customer>>& customers() const { return customers_; }

    void setSprite(int direction) override;
    std::optional<std::vector<Point>> getAccessPoints() override;
    // The tile at the foot of this part, where customers step on and off.
    Point footTile() const;
    bool isPartBlocked() const;
    bool isBlocked() const;
    bool shouldReportPartBlocked() const;
    bool shouldReportBlocked() const;

    bool canMoveToTileWithDirection(Point tile, int direction) override;
    bool canMovePartToTileWithDirection(Point tile, int direction);
    void moveToTile(Point tile) override;
    void setDirection(int direction) override;
    void destroy() override;
    void removeFromLevel() override;
    bool canPositionToLevelOnTile(Level& level, Point tile) override;
    void editingModeEnter() override;

    bool canSpawnCharacter() override { return !isBlocked(); }
    bool spawnCharacter() override;
    bool canExitCharacter() override { return !isBlocked(); }
    bool exitCharacter(const std::shared_ptr<Customer>& customer) override;
    void cleanupCharacters() override;
    void customerArrived(const std::shared_ptr<Customer>& customer);
    void customerLeft(const std::shared_ptr<Customer>& customer);

    // A fully transparent quad just in front of the floor that hides what is below it: w x h,
    // two of its corners (0 and 1, or 2 and 3) lowered by `drop`, at a position; all in points
    // before the reducing scale. Staircase tops and elevator shafts cut climbers off with it.
    static std::shared_ptr<Quad> clipQuad(Size size, bool lowerFirstCorners, float drop, Point at);

protected:
    void placedOnLevel(Level& level) override;

private:
    std::shared_ptr<Stairs> self();
    // The floor above (for a lower part) or below (for an upper part) of this part's floor.
    std::shared_ptr<Level> neighbouringFloor(int step) const;
    // Whether the landing tile of an upper part at `tile` on `level` is free but for `allowed`.
    static bool landingFree(const Level& level, Point landing, const Item* allowed);
    void removeCustomers(bool asEditing);

    std::uint8_t partType_ = kLowerPart;
    std::shared_ptr<Stairs> upperPart_;  // the lower part owns its upper part
    std::weak_ptr<Stairs> lowerPart_;    // the upper part refers to its lower part
    std::shared_ptr<Node> clipPlanes_;
    std::vector<std::shared_ptr<Customer>> customers_;
};

}  // namespace boutique
