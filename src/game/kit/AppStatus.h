#pragma once
// What the application delegate decides and the parts below it read: the multiplier of
// the sale a shake starts, and whether the start-up repair of downloaded content (backup
// resolving) runs. The delegate writes it; reading it never makes the delegate.
//
// Main thread only.

namespace boutique {

struct AppStatus {
    float saleMultiplier = 1.0f;
    bool backupResolving = false;
    // The repair holds the title because the saved game names content it has still to bring
    // back: the title says the restore continues later while it keeps asking.
    bool repairAwaitsSaveContent = false;
    // Pop-ups wait in the HUD's queue while the title menu is up.
    bool blockPopups = false;

    static AppStatus& current();
    // Back to no sale and no repair (with the delegate, between tests).
    static void reset();
};

}  // namespace boutique
