#pragma once
// What commerce adds to the running game: the maker's services behind GameServices::commerce,
// following the application's life cycle. Installed after the menus.

#include <memory>

namespace boutique {
class MakerServices;
}

namespace boutique::commerce {

void install();
void uninstall();
// The maker's services install() made, for commerce's own objects (the purchases, the offers);
// null before install() and after uninstall(). Everyone else asks GameServices::commerce.
std::shared_ptr<MakerServices> services();

}  // namespace boutique::commerce
