#pragma once
// What the social part adds to the running game: the social server client behind
// GameServices::social, for the parts below that ask for the player's account, the save upload,
// messages to neighbours and the other games installed. Installed after the menus.

namespace boutique::social {

void install();
void uninstall();

}  // namespace boutique::social
