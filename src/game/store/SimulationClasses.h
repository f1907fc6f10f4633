#pragma once
// Hooks the customer simulation into the floors at start-up: the kinds of items it defines
// (machines, shop assistants, stairs and elevators) become known by their class names, so
// that the shop makes them and save files restore them, and the spawn engines answer the
// floors' spawning seam.

namespace boutique {

class SimulationClasses {
public:
    static void install();
    // Forgets those kinds and puts the empty spawning seam back.
    static void uninstall();
};

}  // namespace boutique
