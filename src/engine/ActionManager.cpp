#include "engine/ActionManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "engine/Action.h"
#include "engine/Director.h"
#include "engine/Node.h"

namespace boutique {

struct ActionManager::Entry {
    std::shared_ptr<Action> action;
    std::uint64_t addedInUpdate = 0;  // actions added during an update start with the next
};

struct ActionManager::Element {
    Node* target = nullptr;
    std::vector<Entry> actions;
    std::size_t actionIndex = 0;
    bool paused = false;
    bool dead = false;
};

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
        std::fprintf(stderr, "ActionManager: an action needs an action and a target\n");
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
            std::fprintf(stderr, "ActionManager: the action is already running\n");
            return;
        }
    }
    element->actions.push_back(Entry{action, updating_ ? updateSerial_ : 0});
    action->startWithTarget(target);
}

void ActionManager::removeActionAt(Element* element, std::size_t index) {
    std::shared_ptr<Action> keep = element->actions[index].action;
    if (element == current_ && index == element->actionIndex) currentSalvaged_ = true;
    element->actions.erase(element->actions.begin() + static_cast<std::ptrdiff_t>(index));
    // Keep the loop over this element on the action that follows the removed one (the
    // index may wrap below 0: the loop's increment brings it back).
    if (element == current_ && index <= element->actionIndex) --element->actionIndex;
    dropElementIfEmpty(element);
}

void ActionManager::dropElementIfEmpty(Element* element) {
    if (!element->actions.empty() || element == current_) return;
    element->dead = true;
    index_.erase(element->target);
    if (!updating_) compact();
}

void ActionManager::compact() {
    std::erase_if(elements_, [](const auto& e) { return e->dead; });
}

void ActionManager::removeAllActions() {
    for (auto& element : elements_) {
        if (element->dead) continue;
        removeAllActionsFromTarget(element->target);
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Element* element = elementFor(target);
    if (!element) return;
    if (element == current_ && element->actionIndex < element->actions.size()) {
        currentSalvaged_ = true;
    }
    // Stopped actions are simply dropped: stop() is for actions that end by themselves.
    auto actions = std::move(element->actions);
    element->actions.clear();
    element->actionIndex = 0;
    if (element == current_) return;  // dropped once the loop leaves it
    element->dead = true;
    index_.erase(target);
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
    if (Element* element = elementFor(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = elementFor(target)) element->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    ++updateSerial_;
    for (std::size_t e = 0; e < elements_.size(); ++e) {
        Element* element = elements_[e].get();
        if (element->dead || element->paused) continue;
        current_ = element;
        // The node stays alive while its own actions run, even if one of them removes it.
        std::shared_ptr<Node> keep = element->target->weak_from_this().lock();
        for (element->actionIndex = 0; element->actionIndex < element->actions.size();
             ++element->actionIndex) {
            const Entry& entry = element->actions[element->actionIndex];
            if (entry.addedInUpdate == updateSerial_) continue;
            std::shared_ptr<Action> action = entry.action;
            currentSalvaged_ = false;
            action->step(dt);
            if (currentSalvaged_) {
                // Removed while it ran: it is already off the list.
                continue;
            }
            if (action->isDone()) {
                action->stop();
                // The action may have been removed by its own stop (a call-back).
                auto& list = element->actions;
                if (element->actionIndex < list.size() &&
                    list[element->actionIndex].action == action) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(element->actionIndex));
                    --element->actionIndex;  // the loop's ++ brings it back
                }
            }
            if (element->paused) break;
        }
        current_ = nullptr;
        if (element->actions.empty() && !element->dead) {
            element->dead = true;
            if (elementFor(element->target) == element) index_.erase(element->target);
        }
    }
    updating_ = false;
    compact();
}

}  // namespace boutique
