/*
 * Answers each ProgressionService question by passing it on unchanged to the object that owns it:
 * the shared TutorialManager, the shared WalkthroughManager, the Quests class or its instance from
 * Quests::get(), and Achievments. Nothing is stored here, so every answer is the owner's state at
 * the moment of the call.
 */
#include "game/play/PlayProgression.h"

#include "game/play/Achievments.h"
#include "game/play/Quests.h"
#include "game/play/TutorialManager.h"
#include "game/play/WalkthroughManager.h"

namespace boutique {

// TutorialManager

namespace {
// Every tutorial call goes through this accessor, which asks for the shared manager again each
// time rather than keeping it.
TutorialManager& tutorial() {
    return TutorialManager::sharedTutorialManager();
}
}  // namespace

bool PlayProgression::isInTutorial() {
    return tutorial().isInTutorial();
}

void PlayProgression::tutorialNextStep() {
    tutorial().nextStep();
}

void PlayProgression::setIsInTutorial(bool inTutorial) {
    tutorial().setIsInTutorial(inTutorial);
}

bool PlayProgression::isTutorialRunning() {
    return tutorial().isTutorialRunning();
}

bool PlayProgression::finishTutorial() {
    return tutorial().finishTutorial();
}

// Quests and walkthroughs

bool PlayProgression::isWalkthroughActive() {
    return WalkthroughManager::sharedWalkthroughManager().isWalkthroughActive();
}

void PlayProgression::hideWalkthrough() {
    WalkthroughManager::sharedWalkthroughManager().hideWalkthrough();
}

// Progress by action, object and quantity goes to the Quests class itself, while crediting or
// completing a single objective goes to the instance Quests::get() answers.
void PlayProgression::updateQuestProgress(int action, int object, int quantity) {
    Quests::updateQuestProgressWithActionObjectAndQuantity(action, object, quantity);
}

void PlayProgression::creditQuestObjective(int questId, int index, int amount) {
    Quests::get().creditObjective(questId, index, amount);
}

void PlayProgression::completeQuestObjective(int questId, int index) {
    Quests::get().completeObjectiveAt(questId, index);
}

bool PlayProgression::isObjectOfType(int objectId, int kindCode) {
    return Quests::isObjectOfType(objectId, kindCode);
}

// Achievements

void PlayProgression::unlockAchievement(const std::string& identifier) {
    Achievments::unlockAchievement(identifier);
}

}  // namespace boutique
