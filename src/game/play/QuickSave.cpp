/*
 * Ties the game's saves to the tutorial: quickSave reports achievements only after GameState
 * writes, saveWhatIsOwed writes at once unless the tutorial holds saves, and saveWhatIsOwedSoon
 * puts that write on the main run loop.
 */
#include "game/play/QuickSave.h"

#include <string>

#include "foundation/Log.h"
#include "foundation/RunLoop.h"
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

bool saveWhatIsOwed(const char* what) {
    if (tutorialHoldsSaves()) return false;
    auto state = GameState::get();
    if (!state) return false;
    if (GameStateBase::saveState(*state)) return true;
    log(std::string("Saving ") + what + " failed; the next save keeps it");
    return false;
}

void saveWhatIsOwedSoon(const char* what) {
    static RunLoop::TaskId pending = 0;
    // While the earlier task is still pending, later calls add none, so their labels are dropped
    // and only the first caller's is logged.
    if (pending != 0 && RunLoop::main().isPending(pending)) return;
    pending = RunLoop::main().callAfter(0, [what] { saveWhatIsOwed(what); });
}

void shareSave() {
    if (inTutorial()) return;
    GameState::sendSaveRcvGiftsMsgs();
    Achievments::reportAchievements();
}

}  // namespace boutique::play
