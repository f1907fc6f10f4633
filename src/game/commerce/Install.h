#pragma once
// What commerce adds to the running game: the maker's services behind GameServices::commerce,
// following the application's life cycle. Installed after the menus.

namespace boutique::commerce {

void install();
void uninstall();

}  // namespace boutique::commerce
