#pragma once
// Runs the actions of every node, once a frame, from the Scheduler. Actions of a paused
// target (a node off the stage) keep their progress and resume with it. Every action that
// leaves, finished or removed, gets its stop() exactly once, so it can put its node back
// (an animation shows its first frame again).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace boutique {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    // The Director's shared manager.
    static ActionManager& get();

    void addAction(std::shared_ptr<Action> action, Node* target, bool paused);
    void removeAllActions();
    void removeAllActionsFromTarget(Node* target);
    // For a node's destructor: its actions go without stop(), the node is half gone.
    void forgetTarget(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, Node* target) const;
    std::shared_ptr<Action> getSharedActionByTag(int tag, Node* target) const;
    std::size_t numberOfRunningActionsInTarget(Node* target) const;
    std::size_t numberOfRunningActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // One frame: steps every running action and drops the finished ones.
    void update(float dt);

    // For an action about to call into the game (CallFunc and its kin): the node whose
    // actions are being stepped is kept alive until the update has left it, so that a call
    // that removes it cannot pull it away under the actions still running on it. Nothing
    // else an action does can end its node, so nodes are held only when it is needed.
    static void keepSteppingTargetAlive();

private:
    struct Entry;
    struct Element;

    Element* elementFor(Node* target) const;
    void removeActionAt(Element* element, std::size_t index);
    void eraseAt(Element* element, std::size_t index);
    void removeAllFromTarget(Node* target, bool stop);
    void stopRemoved(const std::shared_ptr<Action>& action);
    void dropElementIfEmpty(Element* element);
    // After a step that took an action off, held one back, paused the node or ended the
    // action: stops and drops what leaves; true when the node's actions wait from now on.
    bool settleUnusualStep(Element* element, Action* action);
    // After a step: true when nothing needs settling and the action runs on.
    bool stepsOnQuietly(Action* action) const;
    // The update of a node's actions from a step that needs settling on: each later step
    // reads the list afresh. Then drops the node's element if it emptied, and lets go of
    // the node if an action held it.
    [[gnu::noinline]] void finishElement(Element* element, Action* action, float dt,
                                         std::uint64_t serial);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;  // in order of arrival
    std::unordered_map<Node*, Element*> index_;
    Element* current_ = nullptr;
    Action* stepping_ = nullptr;    // the action inside its step() right now
    bool steppingRemoved_ = false;  // it was removed there; its stop() waits for the step
    // Set when something its step did needs settling: the action was removed or held, its
    // node paused or held, or the node's list changed (the update then reads it afresh).
    // Cleared, like steppingRemoved_, once the step is settled.
    bool steppingDisturbed_ = false;
    std::shared_ptr<Action> steppingHold_;  // keeps it alive if it was removed there
    std::shared_ptr<Node> targetHold_;      // the current node, once an action called out
    bool updating_ = false;
    bool deadElements_ = false;  // some element waits to be swept by compact()
    std::uint64_t updateSerial_ = 0;
};

}  // namespace boutique
