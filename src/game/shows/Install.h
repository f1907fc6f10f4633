#pragma once
// What the fashion-show part adds to the running game (the shows and the avatar). Installed
// after the menus part.

namespace boutique::shows {

void install();
void uninstall();

}  // namespace boutique::shows
