#pragma once
// What the avatar adds to the running game: the dressing room and the player's avatar figure
// in the HUD's table of screens, for the profile menu that opens the one and shows the other,
// and the avatar picture drawn with the saves while it is owed (AvatarPicture).
// Installed after the menus part.

namespace boutique::shows {

void installAvatar();
void uninstallAvatar();

}  // namespace boutique::shows
