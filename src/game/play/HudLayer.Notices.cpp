// What the HUD tells the player: message boxes through the pop-up queue, the welcome-back
// earnings and the spinner while the game waits for a server.

#include "game/play/HudLayer.h"

#include <cstdio>

#include "engine/ProgressOverlay.h"

namespace boutique {

// --- Message boxes ------------------------------------------------------------------------

void HudLayer::queueBox(const std::shared_ptr<NotificationMenu>& box) {
    // The box is pinned to the layer's origin corner and made to appear before it joins the pop-up
    // queue, which decides when the player actually sees it.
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

// The yes callback is moved into the box and runs only if the player agrees; the option number is
// passed through untouched.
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
    // The buffer holds 127 characters plus the terminator; a long count such as 1500 gives "You
    // earned 1500 coins while you were away!", well within it.
    std::snprintf(message, sizeof message,
                  "Congratulations!\nYou earned %ld coins while you were away!", coins);
    queueBox(
        NotificationMenu::menuWithTitleAndMessageAndCoins("Good to have you back!", message, true));
}

// --- Spinner ------------------------------------------------------------------------------

void HudLayer::showActivityView() {
    // Only one spinner at a time: a repeated call returns here, so a single hideActivityView
    // removes it.
    if (activityView_) return;
    auto spinner = ProgressOverlay::showHUDAddedToViewAnimated(true);
    spinner->setMode(ProgressOverlay::Mode::Indeterminate);
    spinner->setRemoveFromSuperViewOnHide(true);
    activityView_ = spinner;
}

void HudLayer::hideActivityView() {
    // activityView_ is emptied first, so a later showActivityView builds a fresh spinner; a held
    // view that is not a ProgressOverlay is dropped without being hidden.
    auto spinner = std::dynamic_pointer_cast<ProgressOverlay>(std::move(activityView_));
    activityView_.reset();
    if (spinner) spinner->hide(false);
}

}  // namespace boutique
