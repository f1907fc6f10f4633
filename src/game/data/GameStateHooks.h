#pragma once
// The player state's old seam, kept only while the last store files still ask through it;
// GameServices answers in its place.

namespace boutique {

class GameStateHooks {
public:
    static GameStateHooks& get();

    bool isInTutorial();
};

}  // namespace boutique
