#pragma once
// The game's quick save as the store view and the application make it: nothing while the
// first-run tutorial runs; a written save is uploaded for the player's neighbours and sends
// again the achievement reports that failed before.

namespace boutique::play {

// True when the save was written.
bool quickSave();

// Whether the first-run tutorial runs: a save written now would end it for good (the next
// start finds a save and opens the store without it), so what is earned or paid for during it
// waits for the first save after it.
bool tutorialHoldsSaves();

// What follows a save written outside the tutorial: its upload for the neighbours and the
// achievement reports that failed before, sent again. Nothing during the tutorial. For a
// caller that writes the save itself because it must know that it was written.
void shareSave();

}  // namespace boutique::play
