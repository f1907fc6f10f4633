#pragma once
// The one queue through which every pop-up of the game reaches the screen: first in, first
// out, one at a time, at most one per tick of the HUD's serving timer. The HUD owns it and
// is the node the pop-ups are shown on. Main thread only.

#include <deque>
#include <memory>

namespace boutique {

class Node;
class PopUpLayer;

class HudPopUpQueue {
public:
    // The z order of a pop-up on the host.
    static constexpr int kPopUpZ = 250;

    explicit HudPopUpQueue(Node& host) : host_(host) {}
    HudPopUpQueue(const HudPopUpQueue&) = delete;
    HudPopUpQueue& operator=(const HudPopUpQueue&) = delete;

    // Appends a pop-up; nil and nodes that are no pop-up are refused.
    void addPopUpToQueue(const std::shared_ptr<Node>& popUp);
    // Puts a pop-up at the head, to be shown next; the same refusals.
    void addPopUpToQueueFront(const std::shared_ptr<Node>& popUp);
    // Drops the head without showing it.
    void removeFirstFromPopUpQueue();
    // The serving tick: shows the head when nothing is shown and nothing holds pop-ups back.
    void serve();
    // The shown pop-up has closed: it leaves the host with clean-up.
    void removeCallBack(Node* popUp);
    // The shown pop-up steps aside for `next`: it goes back to the head without clean-up (its
    // state kept), `next` in front of it when it is a pop-up.
    void removeCallBackAndPush(Node* popUp, const std::shared_ptr<Node>& next);
    // The shown pop-up leaves for good and `next` takes the head.
    void removeCallBackWithCleanupAndPush(Node* popUp, const std::shared_ptr<Node>& next);
    void blockPopups();
    void allowPopups();

    const std::deque<std::shared_ptr<PopUpLayer>>& getPopUpQueue() const { return popUpQueue_; }
    // The pop-up the queue has on screen (none when popUpActive is NO).
    std::shared_ptr<PopUpLayer> getActivePopUp() const { return activePopUp_.lock(); }

private:
    friend class HudPopUpQueueTestPeer;

    bool isActiveChild(Node* popUp) const;

    Node& host_;
    std::deque<std::shared_ptr<PopUpLayer>> popUpQueue_;
    bool popUpActive_ = false;
    std::weak_ptr<PopUpLayer> activePopUp_;
};

}  // namespace boutique
