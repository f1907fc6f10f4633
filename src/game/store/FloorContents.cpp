/*
 * Answers questions about what stands on a floor by walking the level's children afresh on each
 * call, so nothing is cached between calls and every list follows child order. Tag queries go
 * through getChildrenByTag. Kind queries go through objectsOfKind, and itemsOf narrows their
 * results to items. The narrower lists (producing machines, up or down stairs, archive items)
 * filter those lists in place with erase_if. Batch queries reach merchandise through the
 * containers among the children. Picking asks the floor's guide arrow first, then the machines'
 * clouds, and only then the other items under the point.
 */
#include "game/store/FloorContents.h"

#include <algorithm>

#include "foundation/Log.h"
#include "game/data/MerchandiseObject.h"
#include "game/store/Container.h"
#include "game/store/Doors.h"
#include "game/store/Item.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/Merchandise.h"
#include "game/store/Trier.h"
#include "game/store/WallMirror.h"

namespace boutique {

// --- Object queries ----------------------------------------------------------------------

std::optional<FloorContents::ObjectList> FloorContents::getChildrenByTag(int tag) const {
    // Asking for the invalid tag is treated as a fatal assertion, not answered with an empty
    // result.
    if (tag == Node::kInvalidTag) fatalAssertion("Invalid tag");
    ObjectList found;
    for (const auto& child : level_.getChildren()) {
        if (child->getTag() != tag) continue;
        // A child carrying the tag that the level maps to no object is skipped, so the tag alone
        // does not put a child in the list.
        if (auto object = level_.objectOf(child)) found.push_back(std::move(object));
    }
    // An empty search becomes nullopt, so callers test the optional rather than the size;
    // FloorEarnings, for example, counts 0 sellers when it gets none.
    if (found.empty()) return std::nullopt;
    return found;
}

std::optional<FloorContents::ObjectList> FloorContents::getCashiers() const {
    return getChildrenByTag(Level::kTagCashier);
}

std::optional<FloorContents::ObjectList> FloorContents::getSellers() const {
    return getChildrenByTag(Level::kTagSeller);
}

std::optional<FloorContents::ObjectList> FloorContents::getDoors() const {
    return getChildrenByTag(Level::kTagDoor);
}

std::optional<FloorContents::ObjectList> FloorContents::getChangingRooms() const {
    return getChildrenByTag(Level::kTagChangingRoom);
}

std::optional<FloorContents::ObjectList> FloorContents::getMirrors() const {
    return getChildrenByTag(Level::kTagMirror);
}

// Only the child getChildByTag returns is looked at; when that child is not an Item the result is
// null.
std::shared_ptr<Item> FloorContents::getCashier() const {
    return std::dynamic_pointer_cast<Item>(level_.getChildByTag(Level::kTagCashier));
}

std::shared_ptr<Item> FloorContents::getChangingRoom() const {
    return std::dynamic_pointer_cast<Item>(level_.getChildByTag(Level::kTagChangingRoom));
}

FloorContents::ObjectList FloorContents::objectsOfKind(ObjectKind kind) const {
    ObjectList found;
    for (const auto& child : level_.getChildren()) {
        // objectOf is given the raw child, and children the level maps to no object are left out.
        LevelObject* object = level_.objectOf(child.get());
        if (object && object->isKindOf(kind))
            found.push_back(std::static_pointer_cast<LevelObject>(child));
    }
    return found;
}

namespace {

// Keeps the objects that are Items, in order, and drops the rest without notice, so the list can
// be shorter than the kind's objects.
FloorContents::ItemList itemsOf(const FloorContents::ObjectList& objects) {
    FloorContents::ItemList items;
    for (const auto& object : objects) {
        if (auto item = std::dynamic_pointer_cast<Item>(object)) items.push_back(item);
    }
    return items;
}

}  // namespace

FloorContents::ItemList FloorContents::elevatorsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Elevator));
}

FloorContents::ItemList FloorContents::catwalksOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Catwalk));
}

FloorContents::ItemList FloorContents::machinesOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Machine));
}

FloorContents::ItemList FloorContents::producingMachinesOnLevel() const {
    ItemList machines = machinesOnLevel();
    // Keeps only the machines whose current state is 1; the rest keep their order.
    std::erase_if(machines, [](const auto& m) { return m->currentState() != 1; });
    return machines;
}

FloorContents::ItemList FloorContents::stairsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Stairs));
}

FloorContents::ItemList FloorContents::getUpStairsOnLevel() const {
    ItemList stairs = stairsOnLevel();
    // Up stairs have part type 1 and down stairs part type 0, so a stair with any other part type
    // is in neither list.
    std::erase_if(stairs, [](const auto& s) { return s->partType() != 1; });
    return stairs;
}

FloorContents::ItemList FloorContents::getDownStairsOnLevel() const {
    ItemList stairs = stairsOnLevel();
    std::erase_if(stairs, [](const auto& s) { return s->partType() != 0; });
    return stairs;
}

FloorContents::ItemList FloorContents::itemsOnLevel() const {
    return itemsOf(objectsOfKind(ObjectKind::Item));
}

FloorContents::ObjectList FloorContents::customersOnLevel() const {
    return objectsOfKind(ObjectKind::Customer);
}

std::vector<std::shared_ptr<Container>> FloorContents::containersOnLevelWithType(int type) const {
    std::vector<std::shared_ptr<Container>> found;
    for (const auto& child : level_.getChildren()) {
        // Here the child itself is cast and compared by type(), without going through objectOf or
        // the object kinds.
        auto container = std::dynamic_pointer_cast<Container>(child);
        if (container && container->type() == type) found.push_back(container);
    }
    return found;
}

FloorContents::ItemList FloorContents::saveItemsOnLevel() const {
    ItemList items = itemsOnLevel();
    std::erase_if(items, [](const std::shared_ptr<Item>& item) {
        // An item still being placed never goes to the archive, nor does a stair or elevator of
        // part type 1, while part 0 of each stays.
        if (item->beingPlaced()) return true;
        bool parted = item->isKindOf(ObjectKind::Stairs) || item->isKindOf(ObjectKind::Elevator);
        return parted && item->partType() == 1;
    });
    return items;
}

std::shared_ptr<Item> FloorContents::getItemWithPK(std::int32_t itemPK) const {
    // This is a linear search in child order, so the first item with the PK wins, and the result
    // is null when none matches.
    for (const auto& item : itemsOnLevel()) {
        if (item->itemPK() == itemPK) return item;
    }
    return nullptr;
}

std::vector<std::shared_ptr<Merchandise>> FloorContents::merchOnLevel() const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& child : level_.getChildren()) {
        LevelObject* object = level_.objectOf(child.get());
        // The kind test runs before the dynamic cast so that most children skip the cast; an
        // object of the container kind that is not a Container is skipped.
        if (!object || !object->isKindOf(ObjectKind::Container)) continue;
        auto* container = dynamic_cast<Container*>(object);
        if (!container) continue;
        auto batch = container->containedItem();
        // Empty containers and batches with 0 or fewer pieces available are left out, so every
        // batch returned has pieces to sell.
        if (batch && batch->available() > 0) batches.push_back(batch);
    }
    return batches;
}

std::vector<std::shared_ptr<Merchandise>> FloorContents::merchOnLevelWithType(int type) const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& container : containersOnLevelWithType(type)) {
        auto batch = container->containedItem();
        if (batch && batch->available() > 0) batches.push_back(batch);
    }
    return batches;
}

std::vector<std::shared_ptr<Merchandise>> FloorContents::merchOnLevelWithGenderAndOccasionType(
    int gender, int occasion) const {
    std::vector<std::shared_ptr<Merchandise>> batches;
    for (const auto& batch : merchOnLevel()) {
        auto record = batch->merchandiseObject();
        // A batch with no merchandise record never matches.
        if (record && record->gender() == gender && record->isForOccasion(occasion)) {
            batches.push_back(batch);
        }
    }
    return batches;
}

std::vector<Point> FloorContents::freePositionsOnLevel() const {
    std::vector<Point> free;
    // Columns are the outer loop, so a 2 x 2 map with no walls gives (0,0), (0,1), (1,0), (1,1).
    for (int x = 0; x < level_.mapWidth(); ++x) {
        for (int y = 0; y < level_.mapHeight(); ++y) {
            if (!level_.placement().isWall(Point(float(x), float(y))))
                free.emplace_back(float(x), float(y));
        }
    }
    return free;
}

bool FloorContents::isBlocking(Point tile) const {
    for (const auto& child : level_.getChildren()) {
        LevelObject* object = level_.objectOf(child.get());
        if (!object) continue;
        // The kind sorts out the few that can block before any cast.
        auto* trier = object->isKindOf(ObjectKind::Trier) ? dynamic_cast<Trier*>(object) : nullptr;
        auto* wallMirror = !trier && object->isKindOf(ObjectKind::WallMirror)
                               ? dynamic_cast<WallMirror*>(object)
                               : nullptr;
        // A changing room or wall mirror blocks the tile in front of it and a door blocks its own
        // tile; any other object blocks nothing, and the first match ends the search.
        if (trier) {
            if (trier->getForwardPosition() == tile) return true;
        } else if (wallMirror) {
            if (wallMirror->getForwardPosition() == tile) return true;
        } else if (object->isKindOf(ObjectKind::Doors)) {
            if (object->tilePosition() == tile) return true;
        }
    }
    return false;
}

// --- Picking, points in the floor's space --------------------------------------------------------

std::shared_ptr<Item> FloorContents::pickItemAt(Point point) const {
    // The machines' clouds are drawn over every object of the floor, one after another in the
    // floor's order: the finger on a cloud touches that cloud's machine, the last drawn of
    // those under it, whatever stands in front of the machine. The guide arrow is drawn over
    // them all: a finger on it touches what it points at.
    if (auto pointed = level_.arrow().targetAt(point)) return pointed;
    // A cloud the HUD pushed down is drawn over the others.
    std::shared_ptr<Item> best;
    // onCloud makes any cloud under the point beat every plain item, even one already chosen,
    // since later plain items are skipped at 306. onCloudOver keeps a drawn-last-over cloud from
    // being replaced by ordinary clouds. For clouds A (plain), B (over) and C (plain) under the
    // point in that order, A is taken, then B, and C is ignored.
    bool onCloud = false, onCloudOver = false;
    for (const auto& item : itemsOnLevel()) {
        if (item->isKindOf(ObjectKind::Machine) && static_cast<Machine&>(*item).cloudHolds(point)) {
            const bool over = static_cast<Machine&>(*item).cloud()->isDrawnLastOver();
            if (over || !onCloudOver) best = item;
            onCloud = true;
            onCloudOver = onCloudOver || over;
            continue;
        }
        if (onCloud || !item->pointInside(point)) continue;
        // Among plain items the highest vertex z wins, and on equal z the earlier child stays.
        if (!best || item->getVertexZ() > best->getVertexZ()) best = item;
    }
    return best;
}

std::shared_ptr<Container> FloorContents::pickContainerForMerchAtPoint(const Merchandise& batch,
                                                                       Point point) const {
    std::shared_ptr<Container> best;
    for (const auto& child : level_.getChildren()) {
        auto container = std::dynamic_pointer_cast<Container>(child);
        // The container must both take the batch and hold the point; the highest z wins, and ties
        // keep the earlier child.
        if (!container || !container->takes(batch) || !container->pointInside(point)) continue;
        if (!best || container->getVertexZ() > best->getVertexZ()) best = container;
    }
    return best;
}

}  // namespace boutique
