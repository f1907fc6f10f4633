/*
 * Maps class names to factories of blank items, so that callers and archives can make items by
 * name. The table starts with the built-in kinds, can gain or lose kinds at run time, and feeds
 * the archive's allowed classes, to which Merchandise is added outside the table. Items made
 * through createWithClassNameAndId are initialised with their id, while those made for the archive
 * are left blank for decoding.
 */
#include "game/store/ItemClasses.h"

#include <map>

#include "game/store/AirFreshener.h"
#include "game/store/Cashier.h"
#include "game/store/ChangingRoom.h"
#include "game/store/Container.h"
#include "game/store/Divider.h"
#include "game/store/Doors.h"
#include "game/store/Gift.h"
#include "game/store/Merchandise.h"
#include "game/store/Mirror.h"
#include "game/store/MysteryItem.h"
#include "game/store/PerfumeStand.h"
#include "game/store/Pet.h"
#include "game/store/Rack.h"
#include "game/store/WallItem.h"
#include "game/store/WallMirror.h"

namespace boutique {

namespace {

struct Registry {
    // The transparent comparator lets string_view names look up entries without building a string.
    std::map<std::string, ItemClasses::Factory, std::less<>> factories;

    Registry() {
        add<Item>("Item");
        add<WallItem>("WallItem");
        add<WallMirror>("WallMirror");
        add<Doors>("Doors");
        add<Mirror>("Mirror");
        add<ChangingRoom>("ChangingRoom");
        add<Cashier>("Cashier");
        add<Container>("Container");
        add<Rack>("Rack");
        add<PerfumeStand>("PerfumeStand");
        add<AirFreshener>("AirFreshener");
        add<Pet>("Pet");
        add<Divider>("Divider");
        add<Gift>("Gift");
        add<MysteryItem>("MysteryItem");
    }
    template <class T>
    void add(const std::string& name) {
        // Adding a name that is already present replaces its factory.
        factories[name] = [] { return std::make_shared<T>(); };
    }
};

Registry& registry() {
    // Built on first use, with the built-in kinds already in place.
    static Registry instance;
    return instance;
}

}  // namespace

// Replaces any factory already registered under that name.
void ItemClasses::registerClass(const std::string& className, Factory factory) {
    Registry& r = registry();
    r.factories[className] = std::move(factory);
}

void ItemClasses::unregisterClass(std::string_view className) {
    Registry& r = registry();
    // An unknown name is ignored.
    auto it = r.factories.find(className);
    if (it != r.factories.end()) r.factories.erase(it);
}

bool ItemClasses::isRegistered(std::string_view className) {
    Registry& r = registry();
    return r.factories.find(className) != r.factories.end();
}

std::shared_ptr<Item> ItemClasses::makeBlank(std::string_view className) {
    Registry& r = registry();
    auto it = r.factories.find(className);
    // An unknown name gives null instead of a default Item.
    if (it == r.factories.end()) return nullptr;
    // A copy: the factory may register or drop kinds while it runs.
    Factory factory = it->second;
    return factory();
}

std::shared_ptr<Item> ItemClasses::createWithClassNameAndId(std::string_view className, int id) {
    auto item = makeBlank(className);
    // A null result is passed back as it is, without initialisation.
    if (item) item->initWithId(id);
    return item;
}

void ItemClasses::addArchiveClasses(KeyedUnarchiver::AllowedClasses& classes) {
    Registry& r = registry();
    for (const auto& entry : r.factories) {
        const auto& factory = entry.second;
        // Each factory is captured by copy, so later changes to the registry do not alter classes
        // already handed to the archive.
        classes.add(entry.first, [factory]() -> std::shared_ptr<Archivable> { return factory(); });
    }
    classes.add<Merchandise>("Merchandise");
}

}  // namespace boutique
