#include "game/play/QuickSave.h"

#include "game/data/GameState.h"
#include "game/play/Achievments.h"
#include "game/play/TutorialManager.h"

namespace boutique::play {

bool quickSave() {
    if (!GameState::quickSave(TutorialManager::sharedTutorialManager().isInTutorial()))
        return false;
    Achievments::reportAchievements();
    return true;
}

}  // namespace boutique::play
