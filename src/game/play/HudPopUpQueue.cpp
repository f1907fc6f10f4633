// The pop-up queue: every pop-up of the game reaches the screen here, one at a time, first in
// first out, at most one per tick of 0.5 s.

#include "game/play/HudPopUpQueue.h"

#include "game/data/GameState.h"
#include "game/kit/AppStatus.h"
#include "game/kit/ui/PopUpLayer.h"

namespace boutique {

namespace {

// Pop-ups wait while the player state holds them back, and while the title menu is up (it
// holds them from its creation until the game starts, whether or not a state is loaded).
bool popUpsBlocked() {
    if (AppStatus::current().blockPopups) return true;
    if (!GameStateBase::getDidFinishLoadState()) return false;
    auto state = GameState::get();
    return state && state->offerPacing.blockPopups;
}

void setPopUpsBlocked(bool blocked) {
    if (!GameStateBase::getDidFinishLoadState()) return;
    if (auto state = GameState::get()) state->offerPacing.blockPopups = blocked;
}

}  // namespace

void HudPopUpQueue::addPopUpToQueue(const std::shared_ptr<Node>& node) {
    auto popUp = std::dynamic_pointer_cast<PopUpLayer>(node);
    if (!popUp) return;
    popUpQueue_.push_back(std::move(popUp));
}

void HudPopUpQueue::addPopUpToQueueFront(const std::shared_ptr<Node>& node) {
    auto popUp = std::dynamic_pointer_cast<PopUpLayer>(node);
    if (!popUp) return;
    popUpQueue_.push_front(std::move(popUp));
}

void HudPopUpQueue::removeFirstFromPopUpQueue() {
    if (!popUpQueue_.empty()) popUpQueue_.pop_front();
}

void HudPopUpQueue::serve() {
    if (popUpQueue_.empty()) return;
    if (popUpActive_) return;
    if (popUpsBlocked()) return;
    popUpActive_ = true;
    auto popUp = std::move(popUpQueue_.front());
    popUpQueue_.pop_front();
    activePopUp_ = popUp;
    // Entering the stage plays the pop-up's appearance.
    host_.addChild(popUp, kPopUpZ);
}

bool HudPopUpQueue::isActiveChild(Node* popUp) const {
    if (!popUpActive_ || !popUp || popUp->getParent() != &host_) return false;
    if (!dynamic_cast<PopUpLayer*>(popUp)) return false;
    // Only the pop-up the queue put up frees the queue: a screen that a menu added to the
    // HUD by itself must not let the next pop-up in over the one on screen.
    return activePopUp_.lock().get() == popUp;
}

void HudPopUpQueue::removeCallBack(Node* popUp) {
    if (!isActiveChild(popUp)) return;
    auto keep = popUp->shared_from_this();
    host_.removeChild(popUp, true);
    activePopUp_.reset();
    popUpActive_ = false;
}

void HudPopUpQueue::removeCallBackAndPush(Node* popUp, const std::shared_ptr<Node>& next) {
    if (!isActiveChild(popUp)) return;
    auto suspended = std::static_pointer_cast<PopUpLayer>(popUp->shared_from_this());
    // Without clean-up: it keeps its state and comes back later, appearing again.
    host_.removeChild(popUp, false);
    popUpQueue_.push_front(std::move(suspended));
    addPopUpToQueueFront(next);
    activePopUp_.reset();
    popUpActive_ = false;
}

void HudPopUpQueue::removeCallBackWithCleanupAndPush(Node* popUp,
                                                     const std::shared_ptr<Node>& next) {
    if (!isActiveChild(popUp)) return;
    auto keep = popUp->shared_from_this();
    host_.removeChild(popUp, true);
    addPopUpToQueueFront(next);
    activePopUp_.reset();
    popUpActive_ = false;
}

void HudPopUpQueue::blockPopups() {
    setPopUpsBlocked(true);
}

void HudPopUpQueue::allowPopups() {
    setPopUpsBlocked(false);
}

}  // namespace boutique
