#pragma once
// Hooks the customer simulation into the floors at start-up: the kinds of items it defines
// (machines, shop assistants, stairs and elevators) become known by their class names, so
// that the shop makes them and save files restore them.

namespace boutique {

class SimulationClasses {
public:
    static void install();
    // Forgets those kinds.
    static void uninstall();
};

}  // namespace boutique
