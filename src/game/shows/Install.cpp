/*
 * Installs the fashion shows, then the avatar, and uninstalls them in reverse order.
 */
#include "game/shows/Install.h"

#include "game/shows/AvatarInstall.h"
#include "game/shows/FashionShowInstall.h"

namespace boutique::shows {

void install() {
    installFashionShows();
    installAvatar();
}

void uninstall() {
    uninstallAvatar();
    uninstallFashionShows();
}

}  // namespace boutique::shows
