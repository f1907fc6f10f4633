#include "game/play/PlayProgression.h"

#include "game/play/Achievments.h"
#include "game/play/TutorialManager.h"

namespace boutique {

// TutorialManager

namespace {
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

int PlayProgression::tutorialState() {
    return tutorial().state();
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

// Achievements

void PlayProgression::updateAchievement(int counter) {
    Achievments::updateAchievement(counter);
}

void PlayProgression::unlockAchievement(const std::string& identifier) {
    Achievments::unlockAchievement(identifier);
}

void PlayProgression::reportAchievements() {
    Achievments::reportAchievements();
}

void PlayProgression::receiveAchievementDescriptions() {
    Achievments::receiveDescriptions();
}

}  // namespace boutique
