// What the HUD tells the player: message boxes through the pop-up queue, the welcome-back
// earnings, the spinner while the game waits for a server, and the marks on its buttons.

#include "game/play/HudLayer.h"

#include <cstdio>

#include "engine/Actions.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/ProgressOverlay.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/QuestObject.h"
#include "game/kit/services/GameServices.h"

namespace boutique {

namespace {

constexpr int kQuestGroups = 4;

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

}  // namespace

// --- Message boxes ------------------------------------------------------------------------

void HudLayer::queueBox(const std::shared_ptr<NotificationMenu>& box) {
    box->setPosition(Point(0, 0));
    box->setAnchorPoint(Point(0, 0));
    box->appear();
    popUps_.addPopUpToQueue(box);
}

void HudLayer::displayNotificationWithTitleAndMessage(const std::string& title,
                                                      const std::string& message) {
    queueBox(NotificationMenu::menuWithTitleAndMessage(title, message));
}

void HudLayer::displayNotificationWithTitleAndMessageAndOptions(const std::string& title,
                                                                const std::string& message,
                                                                int option) {
    queueBox(NotificationMenu::menuWithTitleMessageAndOptions(title, message, option));
}

void HudLayer::displayNotificationWithTitleAndMessageTargetSelectorAndOptions(
    const std::string& title, const std::string& message, Callback yes, int option) {
    queueBox(NotificationMenu::menuWithTitleMessageTargetSelectorAndOptions(
        title, message, std::move(yes), option));
}

void HudLayer::displayNotificationWithTitleAndMessageTargetYesSelectorYesTargetNoSelectorNo(
    const std::string& title, const std::string& message, Callback yes, Callback no) {
    queueBox(NotificationMenu::menuWithTitleMessageTargetYesSelectorYesTargetNoSelectorNo(
        title, message, std::move(yes), std::move(no)));
}

void HudLayer::displayUpdateEarnings(long coins) {
    char message[128];
    std::snprintf(message, sizeof message,
                  "Congratulations!\nYou earned %ld coins while you were away!", coins);
    queueBox(
        NotificationMenu::menuWithTitleAndMessageAndCoins("Good to have you back!", message, true));
}

// --- Spinner ------------------------------------------------------------------------------

void HudLayer::showActivityView() {
    if (activityView_) return;
    auto spinner = ProgressOverlay::showHUDAddedToViewAnimated(true);
    spinner->setMode(ProgressOverlay::Mode::Indeterminate);
    spinner->setRemoveFromSuperViewOnHide(true);
    activityView_ = spinner;
}

void HudLayer::hideActivityView() {
    auto spinner = std::dynamic_pointer_cast<ProgressOverlay>(std::move(activityView_));
    activityView_.reset();
    if (spinner) spinner->hide(false);
}

// --- Marks --------------------------------------------------------------------------------

void HudLayer::showMark(Node* button, int tag, const std::string& normal, const std::string& pad,
                        Point anchor, Point position, int z, bool withPulse) {
    if (!button) return;
    if (button->getChildByTag(tag)) button->removeChildByTag(tag, true);
    auto mark = Sprite::createWithFile(ScreenProfile::chooseResourceHdImage(normal, pad));
    if (!mark) return;
    mark->setAnchorPoint(anchor);
    mark->setPosition(position);
    button->addChild(mark, z, tag);
    if (withPulse) {
        mark->runAction(pulse());
    } else {
        // The tick bobs sideways.
        mark->runAction(RepeatForever::create(Sequence::create({
            MoveTo::create(0.5f, Point(0, position.y)),
            MoveTo::create(0.5f, position),
        })));
    }
}

void HudLayer::hideMark(Node* button, int tag) {
    if (button && button->getChildByTag(tag)) button->removeChildByTag(tag, true);
}

std::shared_ptr<MenuItem> HudLayer::questButton(int group) const {
    if (!questButtons_) return nullptr;
    return std::dynamic_pointer_cast<MenuItem>(questButtons_->getChildByTag(group));
}

void HudLayer::showCompletionMarkingForQuestGroup(int group) {
    const float d = ScreenProfile::getDoubleOnIpadScaleFactor();
    showMark(questButton(group).get(), kQuestCompletedMarkTag, "quest_completed.png",
             "quest_completed-hd.png", Point(1, 0.5f), Point(-10 * d, 25 * d), 0, false);
}

void HudLayer::hideCompletionMarkingForQuestGroup(int group) {
    hideMark(questButton(group).get(), kQuestCompletedMarkTag);
}

void HudLayer::showExclamationMarkForQuestGroup(int group) {
    const float k = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    showMark(questButton(group).get(), kNewQuestMarkTag, "quest_button_upitnik.png",
             "quest_button_upitnik-hd.png", Point(0.5f, 0.5f), Point(43 * k, 35 * k), 0, true);
}

void HudLayer::hideExclamationMarkForQuestGroup(int group) {
    hideMark(questButton(group).get(), kNewQuestMarkTag);
}

void HudLayer::showExclamationMarkSocial() {
    const float k = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    showMark(socialBtn_.get(), kSocialMarkTag, "quest_button_upitnik.png",
             "quest_button_upitnik-hd.png", Point(0.5f, 0.5f), Point(40 * k, 23 * k), 0, true);
}

void HudLayer::hideExclamationMarkSocial() {
    hideMark(socialBtn_.get(), kSocialMarkTag);
}

void HudLayer::showExclamationMarkPrize() {
    const float k = ScreenProfile::getEnlargingScaleFactor() / ScreenProfile::getImageScaleFactor();
    showMark(prizeModeBtn_.get(), kPrizeMarkTag, "usklicnik_hot_offer.png",
             "usklicnik_hot_offer-hd.png", Point(0.5f, 0.5f), Point(47 * k, 50 * k), 20, true);
}

void HudLayer::hideExclamationMarkPrize() {
    hideMark(prizeModeBtn_.get(), kPrizeMarkTag);
}

void HudLayer::checkForNotificationForNewQuest() {
    auto state = GameState::loaded();
    if (!state) return;
    for (int group = 0; group < kQuestGroups; ++group) {
        auto quest = GameProfile::get().getActiveQuestForGroup(group);
        if (quest && quest->questId() != -1 && !viewed(*state, group)) {
            showExclamationMarkForQuestGroup(group);
        }
    }
}

void HudLayer::checkForCompletedActiveQuest() {
    auto state = GameState::loaded();
    if (!state) return;
    // The last group reports its completion through the quests themselves.
    for (int group = 0; group < kQuestGroups - 1; ++group) {
        auto quest = GameProfile::get().getActiveQuestForGroup(group);
        if (!quest || quest->questId() == -1 || !viewed(*state, group)) continue;
        const Array& activity = state->questBook.questsActivity;
        if (static_cast<std::size_t>(group) >= activity.size()) continue;
        const Value& progress = activity[static_cast<std::size_t>(group)];
        bool allDone = progress.isDictionary();
        for (std::size_t j = 0; allDone && j < quest->objectives().size(); ++j) {
            allDone = progress["objective" + std::to_string(j)].asBool();
        }
        if (allDone) showCompletionMarkingForQuestGroup(group);
    }
}

void HudLayer::selectorForQuests(float) {
    unschedule("selectorForQuests");
    checkForNotificationForNewQuest();
    checkForCompletedActiveQuest();
}

bool HudLayer::isSpecialOfferActive() {
    return !UserDefaults::standard().dictionaryForKey("currentOffersDict").empty();
}

bool HudLayer::isLimitedOfferActive() {
    // The timed-offer scheduler answers through the commerce service once it exists.
    return GameServices::get().commerce().hasActiveInAppOffer();
}

}  // namespace boutique
