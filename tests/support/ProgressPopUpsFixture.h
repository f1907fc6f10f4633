#pragma once
// The achievement and level-up pop-ups on the real HUD and its queue, with the play part's
// own progression (the tutorial's lock switched by the test), the store menus installed, and
// scripted Game Center, Facebook and network.

#include <memory>
#include <string>

#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/Install.h"
#include "game/play/PlayProgression.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeGameCenter.h"
#include "platform/fake/FakeReachability.h"
#include "support/HudFixture.h"
#include "support/MenuTestSupport.h"

namespace boutique::test {

class ProgressPopUpsFixture : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        menus::install();
        Platform::get().setGameCenter(gameCenter);
        Platform::get().setFacebook(facebook);
        Platform::get().setReachability(network);
        hud->checkNetworkStatus();
    }

    void goOffline() {
        network->status = NetworkStatus::NotReachable;
        hud->checkNetworkStatus();
    }

    // Taps the middle of a button where it is drawn.
    void tapButton(const Node& button) {
        const Size size = button.getContentSize();
        tap(button.convertToWorldSpace(Point(size.width / 2, size.height / 2)));
    }

    // The first message box among the children of `host`, by its title ("" when none).
    static std::string boxTitleOn(const Node& host) {
        for (const auto& child : host.getChildren()) {
            if (auto box = std::dynamic_pointer_cast<NotificationMenu>(child)) {
                return box->getTitle().value_or("");
            }
        }
        return "";
    }

    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    std::shared_ptr<FakeGameCenter> gameCenter = std::make_shared<FakeGameCenter>(calls);
    std::shared_ptr<FakeFacebook> facebook = std::make_shared<FakeFacebook>(calls);
    std::shared_ptr<FakeReachability> network = std::make_shared<FakeReachability>();
};

}  // namespace boutique::test
