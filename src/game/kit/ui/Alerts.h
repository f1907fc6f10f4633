#pragma once
// The platform's alert view as the game uses it: a title, a message and one or two buttons
// over the game, answered by the index of the button touched. Screens ask the shared service
// (Alerts::get()); what draws it is installed once:
//
// - DrawnAlerts (the default): an AlertView laid over the running scene through the
//   director's overlays. It takes every touch while it shows and answers once.
// - ScriptedAlerts (tests, and any run that must not wait for a finger): nothing is drawn;
//   every alert shown is recorded, and it is answered from a queue of button indexes the
//   caller scripts beforehand, or later with answer(). An alert shown while the queue is empty
//   waits for answer().
//
// Main thread only.

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace boutique {

class TextLabel;

struct AlertRequest {
    std::string title;
    std::string message;
    // Left to right; index 0 first. Empty means one "OK".
    std::vector<std::string> buttons;
};

class Alerts {
public:
    using Answer = std::function<void(int buttonIndex)>;

    virtual ~Alerts() = default;
    // The installed service; the drawn one until something else is installed.
    static Alerts& get();
    // A null argument puts the drawn service back. The community and restorer suites
    // (CommunityFixture, SavegameRestorerTest) answer alerts from a scripted queue set here.
    static void set(std::shared_ptr<Alerts> alerts);

    // Shows the alert; `answer` hears the index of the button touched, once.
    virtual void show(AlertRequest request, Answer answer) = 0;
};

// The drawn alert: a dimmed view with a dark panel, the title, the message and a row of
// buttons.
class AlertView : public Layer {
public:
    static constexpr float kWidth = 300;

    AlertView(AlertRequest request, Alerts::Answer answer);

    const AlertRequest& request() const { return request_; }
    // The rectangles of the buttons in the view, in the order of the request.
    const std::vector<Rect>& buttonRects() const { return buttonRects_; }
    // Closes the alert as a touch on the button would; a second call does nothing.
    void answer(int buttonIndex);

    void registerWithTouchDispatcher() override;
    bool ccTouchBeganWithEvent(Touch* touch, TouchEvent* event) override;
    void ccTouchEndedWithEvent(Touch* touch, TouchEvent* event) override;
    void draw(DrawContext& context) override;

private:
    AlertRequest request_;
    Alerts::Answer answer_;
    Rect panel_;
    std::vector<Rect> buttonRects_;
    bool answered_ = false;
};

class DrawnAlerts : public Alerts {
public:
    void show(AlertRequest request, Answer answer) override;
};

class ScriptedAlerts : public Alerts {
public:
    struct Shown {
        AlertRequest request;
        bool answered = false;
        int buttonIndex = -1;
    };

    // The answers the next alerts get, in order.
    void script(std::initializer_list<int> buttonIndexes) {
        queue_.insert(queue_.end(), buttonIndexes.begin(), buttonIndexes.end());
    }
    void show(AlertRequest request, Answer answer) override;
    // Answers the oldest alert still waiting; false when none waits.
    bool answer(int buttonIndex);
    bool hasWaiting() const;

    const std::vector<Shown>& shown() const { return shown_; }
    // The titles of every alert shown, in order.
    std::vector<std::string> titles() const;
    void clear() {
        shown_.clear();
        waiting_.clear();
        queue_.clear();
    }

private:
    std::vector<Shown> shown_;
    std::deque<std::pair<std::size_t, Answer>> waiting_;
    std::deque<int> queue_;
};

}  // namespace boutique
