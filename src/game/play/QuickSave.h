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

// Writes the save at once for what the player was just shown as hers and is kept owed in the
// save until she takes it (a fashion show's award, a spin of the wheel): the quick save comes
// only every 45 s, and a run killed before it would start again without what was owed. Not
// during the first-run tutorial (the first save after it writes what is owed). True when
// written; when the disk refuses, the state in memory keeps it for the next save.
bool saveWhatIsOwed(const char* what);

// The same a moment later, once what the player did now has run to its end: for what is made
// owed in the middle of an action (a level reached by placing goods, before the machine lets go
// of them), so the save never holds half of it. Several calls before then write once.
void saveWhatIsOwedSoon(const char* what);

// What follows a save written outside the tutorial: its upload for the neighbours and the
// achievement reports that failed before, sent again. Nothing during the tutorial. For a
// caller that writes the save itself because it must know that it was written.
void shareSave();

}  // namespace boutique::play
