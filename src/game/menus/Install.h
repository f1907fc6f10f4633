#pragma once
// What the menus add to the running game: the title menu behind GameServices::menus, for the
// shell's network overlay and the HUD's main-menu button, and the menus' kinds in the HUD's
// table of screens. Installed after the play part.

namespace boutique::menus {

void install();
void uninstall();

}  // namespace boutique::menus
