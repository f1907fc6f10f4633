#include "engine/ActionManager.h"

#include <algorithm>
#include <cstdint>

#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Node.h"
#include "foundation/Log.h"

namespace boutique {

struct ActionManager::Entry {
    std::shared_ptr<Action> action;
    std::uint64_t addedInUpdate = 0;  // actions added during an update start with the next
};

struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<Entry> actions;
    std::size_t next = 0;  // while the element is updated: the next action to step
    bool paused = false;
    bool dead = false;
};

namespace {
// The manager inside its update, if any: the one whose current node an action asks to keep.
ActionManager* updatingManager = nullptr;
}  // namespace

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

ActionManager& ActionManager::get() {
    return Director::get().getActionManager();
}

ActionManager::Element* ActionManager::elementFor(Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(std::shared_ptr<Action> action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: an action needs an action and a target");
        return;
    }
    Element* element = elementFor(target);
    if (!element) {
        auto owned = std::make_unique<Element>();
        element = owned.get();
        element->target = target;
        element->paused = paused;
        elements_.push_back(std::move(owned));
        index_[target] = element;
    }
    for (const auto& entry : element->actions) {
        if (entry.action == action) {
            log("ActionManager: the action is already running");
            return;
        }
    }
    if (action.get() == stepping_ && steppingRemoved_) {
        // Stopped and started again inside its own step: the held-back stop belongs
        // before the new start.
        steppingRemoved_ = false;
        action->stop();
    }
    element->actions.push_back(Entry{action, updating_ ? updateSerial_ : 0});
    if (element == current_) steppingDisturbed_ = true;  // the update reloads the node's list
    action->startWithTarget(target);
}

void ActionManager::stopRemoved(const std::shared_ptr<Action>& action) {
    // The action inside its own step is stopped once the step has returned, so it never
    // steps on from what its stop has already undone.
    if (action.get() == stepping_) {
        steppingRemoved_ = true;
        // The update steps it through a plain pointer; it must outlive its own step.
        steppingHold_ = action;
        steppingDisturbed_ = true;
        return;
    }
    action->stop();
}

void ActionManager::eraseAt(Element* element, std::size_t index) {
    element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
    if (element == current_) {
        // The update of this element goes on with the action that followed the erased one.
        if (index < element->next) --element->next;
        steppingDisturbed_ = true;
    }
}

void ActionManager::removeActionAt(Element* element, std::size_t index) {
    std::shared_ptr<Action> action = element->actions[index].action;
    eraseAt(element, index);
    dropElementIfEmpty(element);
    // Off the list before its stop, so a call-back in the stop cannot stop it again.
    stopRemoved(action);
}

void ActionManager::dropElementIfEmpty(Element* element) {
    if (!element->actions.empty() || element == current_) return;
    element->dead = true;
    deadElements_ = true;
    index_.erase(element->target);
    if (!updating_) compact();
}

void ActionManager::compact() {
    // Most frames end no node's last action: then there is nothing to sweep.
    if (!deadElements_) return;
    deadElements_ = false;
    std::erase_if(elements_, [](const auto& e) { return e->dead; });
}

void ActionManager::removeAllActions() {
    std::vector<Node*> targets;
    for (const auto& element : elements_) {
        if (!element->dead) targets.push_back(element->target);
    }
    for (Node* target : targets) removeAllActionsFromTarget(target);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    removeAllFromTarget(target, true);
}

void ActionManager::forgetTarget(Node* target) {
    removeAllFromTarget(target, false);
}

void ActionManager::removeAllFromTarget(Node* target, bool stop) {
    Element* element = elementFor(target);
    if (!element) return;
    auto actions = std::move(element->actions);
    element->actions.clear();
    element->next = 0;
    if (element == current_) steppingDisturbed_ = true;
    if (element != current_) {  // the current one is dropped once the update leaves it
        element->dead = true;
        deadElements_ = true;
        index_.erase(target);
    }
    if (stop) {
        for (const auto& entry : actions) stopRemoved(entry.action);
    } else {
        for (const auto& entry : actions) {
            // Its node is going: nothing is left to stop it on.
            if (entry.action.get() == stepping_) {
                steppingRemoved_ = false;
                steppingHold_ = entry.action;
                steppingDisturbed_ = true;
            }
        }
    }
    if (!updating_) compact();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    Element* element = elementFor(action->getOriginalTarget());
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action.get() == action) {
            removeActionAt(element, i);
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Element* element = elementFor(target);
    if (!element) return;
    for (std::size_t i = 0; i < element->actions.size(); ++i) {
        if (element->actions[i].action->getTag() == tag) {
            removeActionAt(element, i);
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, Node* target) const {
    return getSharedActionByTag(tag, target).get();
}

std::shared_ptr<Action> ActionManager::getSharedActionByTag(int tag, Node* target) const {
    Element* element = elementFor(target);
    if (!element) return nullptr;
    for (const auto& entry : element->actions) {
        if (entry.action->getTag() == tag) return entry.action;
    }
    return nullptr;
}

std::size_t ActionManager::numberOfRunningActionsInTarget(Node* target) const {
    Element* element = elementFor(target);
    return element ? element->actions.size() : 0;
}

std::size_t ActionManager::numberOfRunningActions() const {
    std::size_t n = 0;
    for (const auto& element : elements_) n += element->dead ? 0 : element->actions.size();
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    Element* element = elementFor(target);
    if (!element) return;
    element->paused = true;
    if (element == current_) steppingDisturbed_ = true;  // the update stops at this step
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = elementFor(target)) element->paused = false;
}

void ActionManager::keepSteppingTargetAlive() {
    ActionManager* manager = updatingManager;
    if (!manager || !manager->current_ || manager->targetHold_) return;
    manager->targetHold_ = manager->current_->target->weak_from_this().lock();
    manager->steppingDisturbed_ = true;  // the hold is let go once the node's actions are done
}

bool ActionManager::settleUnusualStep(Element* element, Action* action) {
    auto& list = element->actions;
    // Unless it was taken off, the action stays just before `next`.
    bool listed = element->next > 0 && element->next <= list.size() &&
                  list[element->next - 1].action.get() == action;
    std::shared_ptr<Action> leaving;  // a finished or removed action, gone at the end
    if (steppingRemoved_) {
        // Removed while it ran: already off the list, its stop was held back.
        action->stop();
    } else if (listed && action->isDone()) {
        // Off the list before its stop, so a call-back in the stop cannot stop it again.
        leaving = std::move(list[element->next - 1].action);
        eraseAt(element, element->next - 1);
        leaving->stop();
    }
    if (steppingHold_) leaving = std::move(steppingHold_);
    steppingRemoved_ = false;
    steppingDisturbed_ = false;
    return element->paused;
}

bool ActionManager::stepsOnQuietly(Action* action) const {
    if (steppingDisturbed_) [[unlikely]]
        return false;
    // Nothing took the action off nor held it: it is still listed just before `next`, so only
    // its end needs asking about, and not at all for one that never ends. An interval's end
    // is its time run, read here without a virtual call.
    if (action->isEndless()) return true;
    return action->endsByDuration() ? !static_cast<const ActionInterval*>(action)->reachedDuration()
                                    : !action->isDone();
}

void ActionManager::update(float dt) {
    ActionManager* outer = updatingManager;
    updatingManager = this;
    updating_ = true;
    const std::uint64_t serial = ++updateSerial_;
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        Element* element = elements_[e].get();
        if (element->dead || element->paused) continue;
        current_ = element;
        // The node stays alive while its own actions run, even if one of them removes it:
        // an action that calls out holds it in `targetHold_` (keepSteppingTargetAlive).
        //
        // Every change to this node's list while it is stepped (an action added or taken
        // off, the node paused or held) marks the step disturbed. Up to the first disturbed
        // or finished step, the list is as it was here, so it is walked with plain pointers;
        // from there on finishElement() goes on with the list read afresh after every step.
        const Entry* entry = element->actions.data();
        const Entry* const end = entry + element->actions.size();
        for (std::size_t next = 1; entry != end; ++entry, ++next) {
            element->next = next;
            if (entry->addedInUpdate == serial) continue;
            // The list keeps the action alive; one taken off during its step is held in
            // `steppingHold_` until the step is over, so no count changes hands per frame.
            Action* action = entry->action.get();
            stepping_ = action;
            action->step(dt);
            stepping_ = nullptr;
            if (!stepsOnQuietly(action)) [[unlikely]] {
                finishElement(element, action, dt, serial);
                break;
            }
        }
        current_ = nullptr;
    }
    updating_ = false;
    updatingManager = outer;
    compact();
}

void ActionManager::finishElement(Element* element, Action* action, float dt,
                                  std::uint64_t serial) {
    if (!settleUnusualStep(element, action)) {
        while (element->next < element->actions.size()) {
            const Entry& entry = element->actions[element->next++];
            if (entry.addedInUpdate == serial) continue;
            Action* later = entry.action.get();
            stepping_ = later;
            later->step(dt);
            stepping_ = nullptr;
            if (stepsOnQuietly(later)) continue;
            if (settleUnusualStep(element, later)) break;
        }
    }
    current_ = nullptr;
    if (element->actions.empty() && !element->dead) {
        element->dead = true;
        deadElements_ = true;
        if (elementFor(element->target) == element) index_.erase(element->target);
    }
    // Let go last: the node may go with it, and its destructor comes back here.
    if (targetHold_) {
        std::shared_ptr<Node> keep = std::move(targetHold_);
    }
}

}  // namespace boutique
