#pragma once
// The commerce screens on a running play scene: the store view and its real HUD (whose pop-up
// queue shows them), commerce installed as the game installs it, and the outside services the
// screens reach (the ad service, the video and offer-wall service) recorded. Web links go to a
// recorder instead of the desktop's opener.

#include <memory>
#include <string>
#include <vector>

#include "game/commerce/InAppOffer.h"
#include "game/commerce/Install.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/Install.h"
#include "game/menus/StartMenu.h"
#include "game/play/HudLayer.h"
#include "platform/Platform.h"
#include "platform/fake/RecordingServices.h"
#include "support/MenuTestSupport.h"
#include "support/StoreTouchFixture.h"

namespace boutique::test {

class CommerceFixture : public StoreTouchFixture {
protected:
    void SetUp() override {
        StoreTouchFixture::SetUp();
        Platform::get().setSupersonic(outside);
        Platform::get().setChartboost(outside);
        StartMenu::setUrlOpener([this](const std::string& url) {
            opened.push_back(url);
            return openerAnswers;
        });
        // The shop the screens open, and what they stand on.
        menus::install();
        commerce::install();
        hud = HudLayer::get();
        ASSERT_NE(hud, nullptr);
    }
    void TearDown() override {
        commerce::uninstall();
        menus::uninstall();
        StartMenu::setUrlOpener(nullptr);
        StoreTouchFixture::TearDown();
    }

    // The queue's pop-ups, the one on screen first, of a kind.
    template <class T>
    std::vector<std::shared_ptr<T>> queued() const {
        std::vector<std::shared_ptr<T>> found;
        if (auto active = std::dynamic_pointer_cast<T>(hud->popUps().getActivePopUp()))
            found.push_back(active);
        for (const auto& waiting : hud->popUps().getPopUpQueue()) {
            if (auto popUp = std::dynamic_pointer_cast<T>(waiting)) found.push_back(popUp);
        }
        return found;
    }
    // Puts the object waiting to be placed on `tile`, then taps it to buy it.
    void placeAndConfirm(Point tile) {
        tapTile(tile);
        auto waiting = layer->theNewObject();
        ASSERT_NE(waiting, nullptr);
        tap(viewPointOf(pointOn(waiting)));
    }
    // Lets the queue show its head and the pop-up come in.
    void settle(double seconds = 1.0) { run(seconds); }
    // Presses a menu item as a finger would: its call, the way the menu fires it.
    // The weekend's offer of a gem pack with 300 coins and `rewards` besides.
    static InAppOffer weekendDeal(Array rewards) {
        InAppOffer offer;
        offer.name = std::string("Weekend deal");
        offer.offerUuid = std::string("u-1");
        offer.productIdToBuy = std::string("fashion_gems_2");
        offer.productIdToBuyOnSale = std::string("fashion_gems_2_sale");
        offer.rewardCoins = 300;
        offer.rewards = std::move(rewards);
        return offer;
    }

    static void press(const std::shared_ptr<MenuItem>& item) {
        ASSERT_NE(item, nullptr);
        item->activate();
    }

    std::shared_ptr<CallLog> calls = std::make_shared<CallLog>();
    std::shared_ptr<RecordingServices> outside = std::make_shared<RecordingServices>(calls);
    std::vector<std::string> opened;
    bool openerAnswers = true;
    std::shared_ptr<HudLayer> hud;
};

}  // namespace boutique::test
