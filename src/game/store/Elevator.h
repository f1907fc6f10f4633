#pragma once
// An elevator serving every floor of a store: one part per floor at the same tile, all
// sharing one list of parts. Its cabin carries one customer at a time: it takes a leaving
// customer away while it stands at the floor and nobody has claimed it, and brings a new one
// only after it has gone away.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/store/Item.h"
#include "game/store/SpawningItem.h"

namespace boutique {

class Customer;

class Elevator : public Item, public SpawningItem {
public:
    enum CabinState {
        kAtFloor = 0,
        kWentDown = 1,
        kWentUp = 2,
        kTakingAway = 3,
        kBringing = 4,
    };
    static constexpr int kMainPart = 0;
    static constexpr int kOtherPart = 1;
    static constexpr int kDoorActionTag = 401;
    static constexpr float kRideSeconds = 2.0f;
    static constexpr float kDepartDelaySeconds = 1.0f;
    static constexpr float kDoorOpenSeconds = 2.5f;

    using Parts = std::vector<std::weak_ptr<Elevator>>;

    Elevator();
    ~Elevator() override;

    bool isKindOf(ObjectKind kind) const override {
        return kind == ObjectKind::Elevator || Item::isKindOf(kind);
    }
    std::string className() const override { return "Elevator"; }

    // The main part, the one the player placed.
    void initWithId(int id) override;
    // A part on another floor, sharing the list of parts.
    void initPartWithIdAndCouterparts(int id, std::shared_ptr<Parts> parts);
    // Fills the list with a part for every floor and adds the new parts to their floors; they
    // take their keys from `keys` (the running game's unless given).
    void addToLevels(const std::vector<std::shared_ptr<Level>>& floors);
    void addToLevels(const std::vector<std::shared_ptr<Level>>& floors, const ItemKeys& keys);

    int partType() const override { return partType_; }
    const std::shared_ptr<Parts>& counterparts() const { return counterparts_; }
    const std::shared_ptr<Node>& cabin() const { return cabin_; }
    const std::shared_ptr<Customer>& cabinCustomer() const { return cabinCustomer_; }
    int cabinState() const { return cabinState_; }
    bool isOpen() const { return isOpen_; }
    bool isClaimed() const { return isClaimed_; }

    void setSprite(int direction) override;
    void setTint(std::uint32_t tint) override;
    std::optional<std::vector<Point>> getAccessPoints() override;

    bool canOpen() const;
    bool open();
    void close();
    void claim() { isClaimed_ = true; }
    void unClaim() { isClaimed_ = false; }

    bool canMoveToTileWithDirection(Point tile, int direction) override;
    void moveToTile(Point tile) override;
    void setDirection(int direction) override;
    void destroy() override;
    void removeFromLevel() override;
    void cleanup() override;
    bool canPositionToLevelOnTile(Level& level, Point tile) override;
    void editingModeEnter() override;
    void setInitialCabinPosition();

    bool canSpawnCharacter() override;
    bool spawnCharacter() override;
    bool canExitCharacter() override;
    bool exitCharacter(const std::shared_ptr<Customer>& customer) override;
    void cleanupCharacters() override;

    void goUp();
    void goDown();
    void comeUp();
    void comeDown();
    void cabinDepartedUp();
    void cabinDepartedDown();
    void cabinArrived();

private:
    std::shared_ptr<Elevator> self();
    void buildPart(int id);
    // Every part but this one that still exists.
    std::vector<std::shared_ptr<Elevator>> otherParts() const;
    bool floorUnlocked(int step) const;
    void cabinDeparted(CabinState state);
    void resetCabin();
    // Runs `call` on this elevator after `delay` seconds.
    void after(float delay, void (Elevator::*call)());

    std::uint8_t partType_ = kMainPart;
    std::shared_ptr<Parts> counterparts_;
    std::shared_ptr<Sprite> shaftBack_;
    std::shared_ptr<Sprite> shaftFront_;
    std::shared_ptr<Node> cabin_;
    std::shared_ptr<Sprite> cabinBack_;
    std::shared_ptr<Sprite> cabinFront_;
    std::shared_ptr<Sprite> cabinDoor_;
    bool isOpen_ = false;
    bool isClaimed_ = false;
    std::shared_ptr<Customer> cabinCustomer_;
    int cabinState_ = kAtFloor;
};

}  // namespace boutique
