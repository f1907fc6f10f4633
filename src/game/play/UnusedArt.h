#pragma once
// Screens load many pictures, fonts and sprite profiles; when one closes or rebuilds its
// content, whatever nothing holds any more is let go.

namespace boutique {

void dropUnusedArt();
// The same on the next frame: for a menu that lets go of itself, whose pictures are held
// until its last reference goes.
void dropUnusedArtSoon();

}  // namespace boutique
