/*
 * Registers the four simulation item kinds with ItemClasses under their class names, and
 * unregisters the same four, so that items of these kinds can be made or restored by name between
 * the two calls.
 */
#include "game/store/SimulationClasses.h"

#include "game/store/Elevator.h"
#include "game/store/ItemClasses.h"
#include "game/store/Machine.h"
#include "game/store/Seller.h"
#include "game/store/Stairs.h"

namespace boutique {

void SimulationClasses::install() {
    ItemClasses::registerClass<Machine>("Machine");
    ItemClasses::registerClass<Seller>("Seller");
    ItemClasses::registerClass<Stairs>("Stairs");
    ItemClasses::registerClass<Elevator>("Elevator");
}

void SimulationClasses::uninstall() {
    // These names must match the ones passed to registerClass in install.
    for (const char* name : {"Machine", "Seller", "Stairs", "Elevator"}) {
        ItemClasses::unregisterClass(name);
    }
}

}  // namespace boutique
