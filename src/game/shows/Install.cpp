#include "game/shows/Install.h"

#include "game/shows/FashionShowInstall.h"

namespace boutique::shows {

void install() {
    installFashionShows();
}

void uninstall() {
    uninstallFashionShows();
}

}  // namespace boutique::shows
