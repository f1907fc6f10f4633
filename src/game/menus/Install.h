#pragma once
// What the menus add to the running game: the title menu behind GameServices::menus, for the
// shell's network overlay and the HUD's main-menu button. Installed after the play part.

namespace boutique::menus {

void install();
void uninstall();

}  // namespace boutique::menus
