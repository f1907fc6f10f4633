#pragma once
// The base of everything a node can run: a target, a tag, and the step the ActionManager
// calls once a frame while the action runs.

#include <memory>

namespace boutique {

class Node;

class Action : public std::enable_shared_from_this<Action> {
public:
    static constexpr int kInvalidTag = -1;

    virtual ~Action();

    // A fresh copy that can run on another node; actions are not shared between runs.
    virtual std::shared_ptr<Action> clone() const = 0;

    virtual bool isDone() const;
    // True for an action that never ends by itself (isDone() is always false), so whoever
    // steps it need not ask after every step.
    bool isEndless() const { return endless_; }
    // True for an ActionInterval, whose end is its elapsed time reaching its duration (its
    // isDone() cannot be overridden), so whoever steps it may ask that without a virtual call.
    bool endsByDuration() const { return endsByDuration_; }
    virtual void startWithTarget(Node* target);
    // Called when the action finishes or is stopped; the target is forgotten.
    virtual void stop();
    // One frame of `dt` seconds.
    virtual void step(float dt);
    // Progress from 0 to 1 (eased progress may go beyond either end).
    virtual void update(float t);

    Node* getTarget() const { return target_; }
    Node* getOriginalTarget() const { return originalTarget_; }
    void setTarget(Node* target) { target_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    // For actions whose isDone() is false whatever happens.
    void markEndless() { endless_ = true; }
    // For ActionInterval only.
    void markEndsByDuration() { endsByDuration_ = true; }

private:
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
    bool endless_ = false;
    bool endsByDuration_ = false;
};

}  // namespace boutique
