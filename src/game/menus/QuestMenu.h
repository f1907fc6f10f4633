#pragma once
// The pop-up of one quest group, opened by its quest button on the HUD. While the quest has
// open objectives it shows the description, each objective with its count (and a guide button
// where a walkthrough exists), the reward and a button to skip the quest for gems. Once every
// objective is done it congratulates with the quest's end text and a Collect button; closing
// it in that state, by either button, completes the quest and pays the reward.
//
// It is built once from the quest's state at that moment and does not refresh while open.
// Shown through the HUD's pop-up queue.

#include <memory>
#include <string>
#include <vector>

#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

class ImageMenuItem;
class MenuItem;
class QuestObject;
class ScrollLayer;

class QuestMenu : public PopUpLayer {
public:
    static std::shared_ptr<QuestMenu> initWithQuestGroup(int group);

    // A reward amount the footer shows: "gems", "xp", "coins" or "item", and where it sits.
    struct ShownReward {
        std::string kind;
        int amount = 0;
        Point position;
    };

    void displayRewardOn(Node& footer);
    void skipQuestClicked();
    void skipQuest();
    void collectReward();
    void showWalkthrough(MenuItem* button);
    void exitMenu() override;
    void removeMenu() override;

    const std::shared_ptr<QuestObject>& activeQuest() const { return activeQuest_; }
    void setActiveQuest(std::shared_ptr<QuestObject> quest) { activeQuest_ = std::move(quest); }
    bool isReward() const { return isReward_; }
    int group() const { return group_; }
    const std::shared_ptr<ImageMenuItem>& exitBtn() const { return exitBtn_; }
    const std::shared_ptr<MenuItem>& collectBtn() const { return collectBtn_; }
    const std::vector<ShownReward>& shownRewards() const { return shownRewards_; }
    // The guide buttons of the objective rows, tagged with the objective's index.
    const std::vector<std::shared_ptr<MenuItem>>& guideButtons() const { return guideButtons_; }
    // The progress text of each objective row ("2/3").
    const std::vector<std::string>& progressTexts() const { return progressTexts_; }

private:
    void loadMenu();
    void loadRunning(Node& background);
    void loadReward(Node& background);

    int group_ = 0;
    std::shared_ptr<QuestObject> activeQuest_;
    bool isReward_ = false;
    bool closing_ = false;
    std::shared_ptr<ImageMenuItem> exitBtn_;
    std::shared_ptr<MenuItem> collectBtn_;
    std::shared_ptr<ScrollLayer> objectiveList_;
    std::vector<ShownReward> shownRewards_;
    std::vector<std::shared_ptr<MenuItem>> guideButtons_;
    std::vector<std::string> progressTexts_;
};

}  // namespace boutique
