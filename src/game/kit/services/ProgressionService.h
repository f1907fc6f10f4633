#pragma once
// What the parts below ask of the player's progression: the tutorial, quests and
// achievements. The play part answers once it exists; until then every call is empty and
// answers zero values (no tutorial running, no walkthrough active).

#include <string>

namespace boutique {

class ProgressionService {
public:
    virtual ~ProgressionService() = default;

    // TutorialManager
    virtual bool isInTutorial() { return false; }
    virtual void tutorialNextStep() {}
    virtual void setIsInTutorial(bool inTutorial) { (void)inTutorial; }
    // Whether the first-run tutorial itself runs; the lock a walkthrough borrows is not it.
    virtual bool isTutorialRunning() { return false; }
    // The last tooltip of a finished tutorial went: the lock off and the tutorial over.
    // Answers YES only the one time the tutorial ends there.
    virtual bool finishTutorial() { return false; }
    // WalkthroughManager
    virtual bool isWalkthroughActive() { return false; }
    virtual void hideWalkthrough() {}

    // Quests
    virtual void updateQuestProgress(int action, int object, int quantity) {
        (void)action, (void)object, (void)quantity;
    }
    // The objective at `index` of the quest `questId` (the one of its group): counts `amount`
    // for it alone, or marks it done.
    virtual void creditQuestObjective(int questId, int index, int amount) {
        (void)questId, (void)index, (void)amount;
    }
    virtual void completeQuestObjective(int questId, int index) { (void)questId, (void)index; }
    // Whether a reported id is of a quest objective's kind code.
    virtual bool isObjectOfType(int objectId, int kindCode) {
        (void)objectId, (void)kindCode;
        return false;
    }

    // Achievments
    virtual void unlockAchievement(const std::string& identifier) { (void)identifier; }
};

}  // namespace boutique
