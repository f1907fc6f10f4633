#pragma once
// What the play part adds to the running game: its answers to the parts below (the store
// view, the HUD and the play scene behind GameServices) and the HUD's share of every pop-up's
// closing. The session installs it after the store and uninstalls it before.

namespace boutique::play {

void install();
void uninstall();

}  // namespace boutique::play
