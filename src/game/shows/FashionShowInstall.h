#pragma once
// What the fashion shows add to the running game: the catwalk among the item kinds (bought,
// placed and loaded from saves by its class name "Catwalk"), and the show intro, the
// instant-show pop-up and the catwalk notice in the HUD's table of screens.

namespace boutique::shows {

void installFashionShows();
void uninstallFashionShows();

}  // namespace boutique::shows
