// Authors the tutorial neighbour's store, "zuno_save.sav": a player state in our own save format
// (a keyed archive, written as an XML property list so that it reads in a diff), made with the
// game's own classes, so that it always matches what the save reader expects.
//
//   boutique_zunosave OUT   (the build's target of the same name; OUT is content/zuno_save.sav)
//
// Velmora, the boutique of a level-30 player: the first store's ground floor as a new game
// furnishes it, its clothes machine at work (so that a visitor can help it), its table and two
// racks in the middle of the room stocked.

#include <cstdio>
#include <memory>
#include <string>

#include "engine/ScreenProfile.h"
#include "foundation/PropertyList.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/GameStateBase.h"
#include "game/data/Install.h"
#include "game/data/OrderedItem.h"
#include "game/data/StoreObject.h"
#include "game/kit/Install.h"
#include "game/store/Container.h"
#include "game/store/Install.h"
#include "game/store/ItemClasses.h"
#include "game/store/Level.h"
#include "game/store/Machine.h"
#include "game/store/Merchandise.h"
#include "support/TestWorld.h"

using namespace boutique;

namespace {

constexpr int kClothesMachine = 31001;
constexpr int kRack = 19001;
constexpr int kTable = 20000;
constexpr int kPants = 10051;
constexpr int kOtherPants = 10001;
constexpr int kShoes = 10201;
constexpr int kTop = 10001;
// The machine sews until the year 2100: whenever the store is visited, it is at work.
constexpr double kEndOfProduction = 4102444800.0;

// An item two tiles wide placed at the given tile, facing the door, when both tiles are free.
std::shared_ptr<Item> place(Level& level, int id, Point tile) {
    auto record = GameProfile::get().getItemWithId(id);
    auto item = record ? ItemClasses::createWithClassNameAndId(record->className(), id) : nullptr;
    const Point next(tile.x + 1, tile.y);
    if (item && level.placement().isInMap(next) && level.placement().isTileEmpty(tile) &&
        level.placement().isTileEmpty(next)) {
        level.addItemToTileWithDirection(item, tile, 0);
        return item;
    }
    std::fprintf(stderr, "item %d finds no room at %g, %g\n", id, tile.x, tile.y);
    return nullptr;
}

// The first item of that id on the floor.
std::shared_ptr<Item> find(Level& level, int id) {
    for (const auto& item : level.contents().itemsOnLevel()) {
        if (item && item->objectId() == id) return item;
    }
    return nullptr;
}

bool stock(const std::shared_ptr<Item>& item, int merch, int pieces) {
    auto container = std::dynamic_pointer_cast<Container>(item);
    if (!container) return false;
    container->setNewContainedItem(Merchandise::create(merch, pieces));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
        return 2;
    }
    test::TestWorld world;
    kit::install();
    data::install();
    store::install();
    ScreenProfile::initGameParameters(480, 320);

    auto zuno = std::make_shared<GameState>();
    zuno->profile.boutiqueName = "Velmora";
    zuno->setPlayerLevel(30);
    zuno->stores.front()->buy();
    auto ground = std::dynamic_pointer_cast<Level>(zuno->stores.front()->levelFloors().front());
    if (!ground) {
        std::fprintf(stderr, "the first store has no ground floor\n");
        return 1;
    }
    // The furnished floor's clothes machine at work, its table stocked, two racks beside it.
    auto machine = std::dynamic_pointer_cast<Machine>(find(*ground, kClothesMachine));
    const bool furnished =
        machine && machine->startProduction(std::make_shared<OrderedItem>(kTop, 1700000000)) &&
        stock(find(*ground, kTable), kShoes, 8) &&
        stock(place(*ground, kRack, {3, 4}), kPants, 12) &&
        stock(place(*ground, kRack, {3, 6}), kOtherPants, 12);
    if (!furnished) {
        std::fprintf(stderr, "the store could not be furnished\n");
        return 1;
    }
    machine->setEndTime(kEndOfProduction);

    const Data archive = GameStateBase::archive(*zuno);
    std::string error;
    const std::optional<Value> tree = PropertyList::parse(archive, &error);
    if (archive.empty() || !tree) {
        std::fprintf(stderr, "the store could not be archived: %s\n", error.c_str());
        return 1;
    }
    if (!PropertyList::writeFile(argv[1], *tree, PlistFormat::Xml)) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
