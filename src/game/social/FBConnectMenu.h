#pragma once
// The pop-up the shop opens when the player reaches for an entry that only players connected
// with Facebook may have: "Do you want to connect with Facebook and unlock awesome new
// items?". Connect starts the Facebook sign-in and the pop-up follows it through the
// notifications the sign-in posts: "fbSessionStateOpen" marks the player connected, reloads
// the open shop so the entries show as available, and closes; "fbSessionStateClosed" gives the
// buttons back; "fbError" tells the player. Shown on the HUD at once, outside its queue.
//
// It listens only from its entering to its closing: a sign-in that ends after the pop-up was
// closed is not recorded by it. Main thread only.

#include <memory>

#include "game/kit/ui/MenuLayerBlackBackground.h"

namespace boutique {

class MenuItem;
class Sprite;

class FBConnectMenu : public MenuLayerBlackBackground {
public:
    static constexpr int kExitTag = 17;
    static constexpr const char* kQuestion =
        "Do you want to connect with Facebook and unlock awesome new items?";

    static std::shared_ptr<FBConnectMenu> create();

    void onEnter() override;
    void onExit() override;

    void okClicked();
    void fbSessionStateOpen();
    void fbSessionStateClosed();
    void fbError();
    void exitMenu();

    const std::shared_ptr<MenuItem>& exitBtn() const { return exitBtn_; }
    const std::shared_ptr<MenuItem>& okBtn() const { return okBtn_; }
    const std::shared_ptr<MenuItem>& cancelBtn() const { return cancelBtn_; }
    const std::shared_ptr<Sprite>& frame() const { return frame_; }

private:
    void setAppearance();
    void stopObserving();
    // The HUD's activity indicator, changed on the HUD's next action step.
    static void showActivityView(bool shown);

    std::shared_ptr<MenuItem> exitBtn_;
    std::shared_ptr<MenuItem> okBtn_;
    std::shared_ptr<MenuItem> cancelBtn_;
    std::shared_ptr<Sprite> frame_;
    bool closed_ = false;
};

}  // namespace boutique
