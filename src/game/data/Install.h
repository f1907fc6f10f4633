#pragma once
// What the player data adds to the running game: its content-update client, in place of
// the stand-in that only keeps the update version. Installed after the kit.

namespace boutique::data {

void install();
// Puts the stand-in back and drops the client.
void uninstall();

}  // namespace boutique::data
