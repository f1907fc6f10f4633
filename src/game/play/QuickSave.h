#pragma once
// The game's quick save as the store view and the application make it: nothing while the
// first-run tutorial runs; a written save is uploaded for the player's neighbours and sends
// again the achievement reports that failed before.

namespace boutique::play {

// True when the save was written.
bool quickSave();

}  // namespace boutique::play
