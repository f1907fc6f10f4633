#pragma once
// The play part's answer to what the lower parts ask of the player's progression. Each
// question is forwarded to the part of play that owns it: the tutorial, the quests and
// walkthroughs, the achievements. A question whose owner is not written yet keeps the
// service's empty answer.

#include "game/kit/services/ProgressionService.h"

namespace boutique {

class PlayProgression : public ProgressionService {
public:
    // TutorialManager
    bool isInTutorial() override;
    void tutorialNextStep() override;
    void setIsInTutorial(bool inTutorial) override;
    bool isTutorialRunning() override;
    bool finishTutorial() override;

    // Quests and walkthroughs
    bool isWalkthroughActive() override;
    void hideWalkthrough() override;
    void updateQuestProgress(int action, int object, int quantity) override;
    void creditQuestObjective(int questId, int index, int amount) override;
    void completeQuestObjective(int questId, int index) override;
    bool isObjectOfType(int objectId, int kindCode) override;

    // Achievements
    void unlockAchievement(const std::string& identifier) override;
};

}  // namespace boutique
