#pragma once
// What stands on a floor, found among the floor's children: the objects of each kind in child
// order (cashier desks, shop assistants, doors, machines, stairs, elevators, customers), the
// containers and the batches they show, the free tiles, and the object under a point. The
// floor owns one and hands it out (Level::contents); it changes nothing.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/Geometry.h"
#include "game/store/FloorMap.h"
#include "game/store/ObjectKind.h"

namespace boutique {

class Container;
class Item;
class Level;
class LevelObject;
class Merchandise;

class FloorContents {
public:
    using ObjectList = FloorMap<LevelObject>::Cell;
    using ItemList = std::vector<std::shared_ptr<Item>>;

    explicit FloorContents(const Level& level) : level_(level) {}
    FloorContents(const FloorContents&) = delete;
    FloorContents& operator=(const FloorContents&) = delete;

    // First child with the tag, or null.
    std::shared_ptr<Item> getCashier() const;
    // Children with the tag in child order; none (not an empty list) when no child has it.
    std::optional<ObjectList> getChildrenByTag(int tag) const;
    std::optional<ObjectList> getCashiers() const;
    std::optional<ObjectList> getSellers() const;
    std::optional<ObjectList> getDoors() const;
    std::optional<ObjectList> getChangingRooms() const;
    std::optional<ObjectList> getMirrors() const;

    // Children of a kind, in child order.
    ItemList elevatorsOnLevel() const;
    ItemList catwalksOnLevel() const;
    ItemList machinesOnLevel() const;
    ItemList producingMachinesOnLevel() const;
    ItemList stairsOnLevel() const;
    ItemList getUpStairsOnLevel() const;
    ItemList getDownStairsOnLevel() const;
    ItemList itemsOnLevel() const;
    ObjectList customersOnLevel() const;
    std::vector<std::shared_ptr<Container>> containersOnLevelWithType(int type) const;
    // The items an archive keeps: not the one being placed, not the upper parts of stairs and
    // elevators (the store puts those back after loading).
    ItemList saveItemsOnLevel() const;
    std::shared_ptr<Item> getItemWithPK(std::int32_t itemPK) const;

    // Batches on containers that still show pieces.
    std::vector<std::shared_ptr<Merchandise>> merchOnLevel() const;
    std::vector<std::shared_ptr<Merchandise>> merchOnLevelWithType(int type) const;
    std::vector<std::shared_ptr<Merchandise>> merchOnLevelWithGenderAndOccasionType(
        int gender, int occasion) const;
    // Every tile that is not an obstacle, columns outer, rows inner.
    std::vector<Point> freePositionsOnLevel() const;
    // The forward tile of a changing room or a mirror, or the tile of a door.
    bool isBlocking(Point tile) const;

    // Picking, points in tile space.
    std::shared_ptr<Item> pickItemAt(Point point) const;
    std::shared_ptr<Container> pickContainerForMerchAtPoint(const Merchandise& batch,
                                                            Point point) const;

private:
    friend class LevelTestPeer;
    std::shared_ptr<Item> getChangingRoom() const;
    ObjectList objectsOfKind(ObjectKind kind) const;

    const Level& level_;
};

}  // namespace boutique
