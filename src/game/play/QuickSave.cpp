#include "game/play/QuickSave.h"

#include "game/data/GameState.h"
#include "game/play/Achievments.h"
#include "game/play/TutorialManager.h"

namespace boutique::play {

namespace {
bool inTutorial() {
    return TutorialManager::sharedTutorialManager().isInTutorial();
}
}  // namespace

bool quickSave() {
    if (!GameState::quickSave(inTutorial())) return false;
    Achievments::reportAchievements();
    return true;
}

bool tutorialHoldsSaves() {
    return TutorialManager::sharedTutorialManager().isTutorialRunning();
}

void shareSave() {
    if (inTutorial()) return;
    GameState::sendSaveRcvGiftsMsgs();
    Achievments::reportAchievements();
}

}  // namespace boutique::play
