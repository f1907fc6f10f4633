#pragma once
// What the end of the game's wait for its save upload tells whoever ended the game, and asks
// of it: the runners say in the terminal that the save is being sent, and end the wait at once
// when the player asks a second time.

#include <functional>

namespace boutique {

struct EndWaitWatch {
    // Told once when the wait begins (a save is on its way), with its bound in real seconds.
    std::function<void(double seconds)> begins;
    // Asked while the wait runs: yes ends it at once (the save written goes at the next start).
    std::function<bool()> stopNow;
};

}  // namespace boutique
