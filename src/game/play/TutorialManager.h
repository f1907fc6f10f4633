#pragma once
// The first-run tutorial: a new game walks the player through opening the Design menu,
// buying and placing the Basic Rack, closing the menu, sewing Red Pants, finishing them at
// once and putting them on the rack. Each step shows a tooltip and a guide arrow at the
// control to use; the screens that carry out the action call nextStep, which runs the step
// the current state selects.
//
// Two flags, kept apart on purpose: the lock (isInTutorial), which holds the rest of the game
// back and which the quest walkthroughs borrow after the tutorial, and whether the tutorial
// itself runs, from its start to its end when the last tooltip goes. Only the second says
// whether a step may run or the tutorial may end, so a borrowed lock never replays the end.
//
// Nothing of it is saved until its last step is done, which saves its end: a game ended
// before that starts over with it, one ended after it (during the closing words too) does not.
// One shared instance; main thread only.

#include <memory>

#include "foundation/Geometry.h"

namespace boutique {

class Node;

class TutorialManager {
public:
    // The step numbers the screens test; the gaps between them are kept.
    static constexpr int kStart = 1;
    static constexpr int kSelectRackTab = 8;
    static constexpr int kPickRack = 9;
    static constexpr int kAddRack = 10;
    static constexpr int kExitDesignMenu = 17;
    static constexpr int kSelectClothesMachine = 18;
    static constexpr int kPickClothes = 19;
    static constexpr int kSelectClothesMachine2 = 20;
    static constexpr int kInstantClothes = 21;
    static constexpr int kSelectClothesMachine3 = 22;
    static constexpr int kPlaceClothes = 23;
    static constexpr int kClothesOnRack = 24;
    static constexpr int kFinished = 41;

    static constexpr int kRackId = 19001;
    static constexpr int kRedPantsId = 10051;
    // What the tutorial pays at its last step: its own experience, and the point of its very
    // end, paid with it so that the save of its end holds both.
    static constexpr int kFinishXp = 23;
    static constexpr int kEndXp = 1;

    static TutorialManager& sharedTutorialManager();
    // Back to a tutorial never started, its delayed calls cancelled (between tests).
    static void purge();

    // Starts the tutorial on the floor on screen: the store view calls it for a new game.
    void startTutorial();
    // Runs the step of the current state, only while the tutorial runs and holds the lock;
    // any other state does nothing.
    void nextStep();
    // The tutorial's end, when the last tooltip goes in the last state: the lock off and the
    // tutorial over. Answers whether it ended now (once; never for a borrowed lock).
    bool finishTutorial();

    bool isInTutorial() const { return isInTutorial_; }
    void setIsInTutorial(bool inTutorial) { isInTutorial_ = inTutorial; }
    bool isTutorialRunning() const { return running_; }
    int state() const { return state_; }

    bool canPlaceArrow() const { return canPlaceArrow_; }
    void setCanPlaceArrow(bool can) { canPlaceArrow_ = can; }
    Point tutorialTile() const { return tutorialTile_; }
    void setTutorialTile(Point tile) { tutorialTile_ = tile; }

    // The open shop's card grid turned to the page that shows the id.
    void findPageForItem(int itemId);
    // The point just above the id's card in the open shop; (0, 0) when it is not shown.
    Point shopMenuPositionForItem(int itemId) const;
    // The HUD arrow above the id's card as soon as the shop allows it (retried every 0.1 s).
    void arrowForItem(int itemId);
    // The machine menu's Red Pants card and its name, as the menu builds them while the
    // tutorial asks for them: once the menu has slid in, the arrow stands on the card, hung
    // under the name.
    void pointAtCard(const std::shared_ptr<Node>& card, const std::shared_ptr<Node>& name);

private:
    TutorialManager() = default;

    void stepSelectRackTab();
    void stepPickRack();
    void stepAddRack();
    void stepExitDesignMenu();
    void stepSelectClothesMachine();
    void stepPickClothes();
    void stepSelectClothesMachine2();
    void stepInstantClothes();
    void stepSelectClothesMachine3();
    void stepPlaceClothes();
    void stepClothesOnRack();
    void stepFinish();

    void tooltip(const char* text, bool autoHide = false);
    void raiseTooltip();
    void arrowAt(Point design, float tallShift);
    void hideArrow();
    void floorArrowAtTutorialTile();
    void hideFloorArrow();
    void after(const char* key, float seconds, void (TutorialManager::*step)(int), int itemId);
    void findPageLater(int itemId) { findPageForItem(itemId); }
    void arrowLater(int itemId) { arrowForItem(itemId); }
    void cardArrowLater(int);

    bool isInTutorial_ = false;
    bool running_ = false;
    int state_ = 0;
    bool canPlaceArrow_ = false;
    Point tutorialTile_;
    std::weak_ptr<Node> card_, cardName_;
};

}  // namespace boutique
