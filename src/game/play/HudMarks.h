#pragma once
// The marks on the HUD's buttons: the new-quest and completed-quest marks of the quest
// buttons, and the exclamation marks of the social and prize buttons. The HUD owns it and
// builds the buttons the marks sit on. Main thread only.

#include <memory>
#include <string>

#include "foundation/Geometry.h"

namespace boutique {

class HudLayer;
class MenuItem;
class Node;

class HudMarks {
public:
    static constexpr int kQuestCompletedMarkTag = 24;
    static constexpr int kNewQuestMarkTag = 13;
    static constexpr int kSocialMarkTag = 14;
    static constexpr int kPrizeMarkTag = 17;

    explicit HudMarks(HudLayer& hud) : hud_(hud) {}
    HudMarks(const HudMarks&) = delete;
    HudMarks& operator=(const HudMarks&) = delete;

    // Showing a mark again replaces it; a group without its quest button shows nothing.
    void showCompletionMarkingForQuestGroup(int group);
    void hideCompletionMarkingForQuestGroup(int group);
    void showExclamationMarkForQuestGroup(int group);
    void hideExclamationMarkForQuestGroup(int group);
    void showExclamationMarkSocial();
    void hideExclamationMarkSocial();
    void showExclamationMarkPrize();
    void hideExclamationMarkPrize();
    // The room the mark of kind `tag` takes on its button at its largest (pulsing, or bobbing
    // sideways), in the button's points, whether it shows or not.
    static Rect largestMarkOn(int tag);

    // The new mark on each group whose active quest the player has not looked at yet and
    // has not finished.
    void checkForNotificationForNewQuest();
    // The completion mark on each group whose objectives are all done, seen or not.
    void checkForCompletedActiveQuest();
    // Both checks, once: the HUD schedules it a second after it is made.
    void selectorForQuests(float dt);

private:
    std::shared_ptr<MenuItem> questButton(int group) const;
    // A mark of a kind: its picture, where it stands on its button, and whether it pulses or
    // bobs sideways.
    struct Mark {
        int tag;
        const char* normal;
        const char* pad;
        Point anchor;
        Point position;
        int z;
        bool pulse;
    };
    static Mark markFor(int tag);
    static void showMark(Node* button, const Mark& mark);
    static void hideMark(Node* button, int tag);

    HudLayer& hud_;
};

}  // namespace boutique
