// The marks on the HUD's buttons. A quest button's mark waits until the player opens the
// group's quest; the social and prize marks until their pop-ups have been seen.

#include "game/play/HudMarks.h"

#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/QuestObject.h"
#include "game/play/HudLayer.h"

namespace boutique {

namespace {

constexpr int kQuestGroups = 4;
// A pulsing mark grows to this part of its size.
constexpr float kPulseLargest = 1.1f;

std::shared_ptr<ActionInterval> pulse() {
    return RepeatForever::create(Sequence::create({
        ScaleTo::create(0.3f, 0.9f, 1.1f),
        ScaleTo::create(0.3f, 1.1f, 0.9f),
    }));
}

bool viewed(const GameState& state, int group) {
    const Value& viewed = state.questBook.areQuestsViewed;
    if (!viewed.isDictionary()) return false;
    return viewed[std::to_string(group)].asBool();
}

// Whether the group's record holds every objective of `quest` done.
bool allObjectivesDone(const GameState& state, int group, const QuestObject& quest) {
    const Array& activity = state.questBook.questsActivity;
    if (group < 0 || static_cast<std::size_t>(group) >= activity.size()) return false;
    const Value& progress = activity[static_cast<std::size_t>(group)];
    if (!progress.isDictionary()) return false;
    for (std::size_t j = 0; j < quest.objectives().size(); ++j) {
        if (!progress["objective" + std::to_string(j)].asBool()) return false;
    }
    return true;
}

}  // namespace

HudMarks::Mark HudMarks::markFor(int tag) {
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    const float k = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    switch (tag) {
        case kQuestCompletedMarkTag:
            // The tick bobs sideways.
            return {tag,
                    "quest_completed.png",
                    "quest_completed-hd.png",
                    Point(1, 0.5f),
                    Point(-10 * d, 25 * d),
                    0,
                    false};
        case kSocialMarkTag:
            return {tag,
                    "quest_button_upitnik.png",
                    "quest_button_upitnik-hd.png",
                    Point(0.5f, 0.5f),
                    Point(40 * k, 23 * k),
                    0,
                    true};
        // The prize's mark stands on the countdown's upper right rim, clear of its hours:
        // lower, its disc met the "h".
        case kPrizeMarkTag:
            return {tag,
                    "usklicnik_hot_offer.png",
                    "usklicnik_hot_offer-hd.png",
                    Point(0.5f, 0.5f),
                    Point(48 * k, 53 * k),
                    20,
                    true};
        default:
            return {kNewQuestMarkTag,
                    "quest_button_upitnik.png",
                    "quest_button_upitnik-hd.png",
                    Point(0.5f, 0.5f),
                    Point(43 * k, 35 * k),
                    0,
                    true};
    }
}

Rect HudMarks::largestMarkOn(int tag) {
    if (tag != kQuestCompletedMarkTag && tag != kNewQuestMarkTag && tag != kSocialMarkTag &&
        tag != kPrizeMarkTag)
        return Rect();
    const Mark mark = markFor(tag);
    auto sprite =
        Sprite::createWithFile(ScreenProfile::chooseResourceHdImage(mark.normal, mark.pad));
    if (!sprite) return Rect();
    const Size size = sprite->getContentSize();
    const Point corner(mark.position.x - mark.anchor.x * size.width,
                       mark.position.y - mark.anchor.y * size.height);
    if (!mark.pulse) {
        // From where it stands to the button's left edge and back.
        const float left = std::min(corner.x, corner.x - mark.position.x);
        return Rect(left, corner.y, size.width + std::abs(mark.position.x), size.height);
    }
    // Pulsing about its anchor, a tenth larger each way.
    const float w = size.width * kPulseLargest, h = size.height * kPulseLargest;
    return Rect(mark.position.x - mark.anchor.x * w, mark.position.y - mark.anchor.y * h, w, h);
}

void HudMarks::showMark(Node* button, const Mark& mark) {
    if (!button) return;
    if (button->getChildByTag(mark.tag)) button->removeChildByTag(mark.tag, true);
    auto sprite =
        Sprite::createWithFile(ScreenProfile::chooseResourceHdImage(mark.normal, mark.pad));
    if (!sprite) return;
    sprite->setAnchorPoint(mark.anchor);
    sprite->setPosition(mark.position);
    button->addChild(sprite, mark.z, mark.tag);
    if (mark.pulse) {
        sprite->runAction(pulse());
    } else {
        // The tick bobs sideways.
        sprite->runAction(RepeatForever::create(Sequence::create({
            MoveTo::create(0.5f, Point(0, mark.position.y)),
            MoveTo::create(0.5f, mark.position),
        })));
    }
}

void HudMarks::hideMark(Node* button, int tag) {
    if (button && button->getChildByTag(tag)) button->removeChildByTag(tag, true);
}

std::shared_ptr<MenuItem> HudMarks::questButton(int group) const {
    const auto& buttons = hud_.getQuestButtons();
    if (!buttons) return nullptr;
    return std::dynamic_pointer_cast<MenuItem>(buttons->getChildByTag(group));
}

void HudMarks::showCompletionMarkingForQuestGroup(int group) {
    // A finished quest asks nothing more of the player: its question mark goes with the tick.
    hideExclamationMarkForQuestGroup(group);
    showMark(questButton(group).get(), markFor(kQuestCompletedMarkTag));
}

void HudMarks::hideCompletionMarkingForQuestGroup(int group) {
    hideMark(questButton(group).get(), kQuestCompletedMarkTag);
}

void HudMarks::showExclamationMarkForQuestGroup(int group) {
    showMark(questButton(group).get(), markFor(kNewQuestMarkTag));
}

void HudMarks::hideExclamationMarkForQuestGroup(int group) {
    hideMark(questButton(group).get(), kNewQuestMarkTag);
}

void HudMarks::showExclamationMarkSocial() {
    showMark(hud_.getSocialBtn().get(), markFor(kSocialMarkTag));
}

void HudMarks::hideExclamationMarkSocial() {
    hideMark(hud_.getSocialBtn().get(), kSocialMarkTag);
}

void HudMarks::showExclamationMarkPrize() {
    showMark(hud_.getPrizeModeBtn().get(), markFor(kPrizeMarkTag));
}

void HudMarks::hideExclamationMarkPrize() {
    hideMark(hud_.getPrizeModeBtn().get(), kPrizeMarkTag);
}

void HudMarks::checkForNotificationForNewQuest() {
    auto state = GameState::loaded();
    if (!state) return;
    for (int group = 0; group < kQuestGroups; ++group) {
        auto quest = GameProfile::get().getActiveQuestForGroup(group);
        // A finished quest wears its tick, not a question: it asks nothing more of the player.
        if (quest && quest->questId() != -1 && !viewed(*state, group) &&
            !allObjectivesDone(*state, group, *quest)) {
            showExclamationMarkForQuestGroup(group);
        }
    }
}

void HudMarks::checkForCompletedActiveQuest() {
    auto state = GameState::loaded();
    if (!state) return;
    // Every group, seen or not: the tick a quest showed when its last objective was done is
    // shown again at the next start, as opening the quest still offers Collect.
    for (int group = 0; group < kQuestGroups; ++group) {
        auto quest = GameProfile::get().getActiveQuestForGroup(group);
        if (!quest || quest->questId() == -1) continue;
        if (allObjectivesDone(*state, group, *quest)) showCompletionMarkingForQuestGroup(group);
    }
}

void HudMarks::selectorForQuests(float) {
    hud_.unschedule("selectorForQuests");
    checkForNotificationForNewQuest();
    checkForCompletedActiveQuest();
}

}  // namespace boutique
