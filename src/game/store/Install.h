#pragma once
// What the store adds to the running game: real floors for the stores (new ones, the first
// store's furnished ground floor, and every class a saved floor may name), the kinds of
// items the customer simulation defines. It must be in place before a save loads. Installed
// after the player data.

namespace boutique::store {

void install();
// The player state's stand-in floors again, without the simulation's kinds.
void uninstall();

}  // namespace boutique::store
