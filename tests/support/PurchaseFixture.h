#pragma once
// The game with commerce installed in the game's order on a running HUD, a new player state,
// and the stand-in store in the platform's place, selling the game's 24 packs. A recording
// waiting party stands for a purchase list.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcCodec.h"
#include "game/commerce/InAppPurchaseManager.h"
#include "game/commerce/Install.h"
#include "game/commerce/QuorKit.h"
#include "game/data/QuorSettings.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/menus/Install.h"
#include "game/shows/Install.h"
#include "game/social/Install.h"
#include "platform/Platform.h"
#include "platform/fake/FakeStore.h"
#include "support/HudFixture.h"
#include "support/HudPopUpQueueTestPeer.h"

namespace boutique::test {

class RecordingWaiter : public PurchaseWaiter {
public:
    void purchaseCompleted() override { ++completed; }
    void setInPurchase(bool busy) override { inPurchase = busy; }
    void hideBlack() override { dimmed = false; }
    void setExitEnabled(bool enabled) override { exitEnabled = enabled; }

    // As a list looks when it starts a purchase.
    void startBusy() {
        inPurchase = true;
        dimmed = true;
        exitEnabled = false;
    }

    int completed = 0;
    bool inPurchase = false;
    bool dimmed = false;
    bool exitEnabled = true;
};

class PurchaseFixture : public HudFixture {
protected:
    void SetUp() override {
        // The maker's servers and the content server answer nothing unless a test says so (the
        // content client is made when the data part is installed).
        Transport::setShared(transport);
        HudFixture::SetUp();
        menus::install();
        shows::install();
        social::install();
        commerce::install();
        useStore(std::make_shared<FakeStore>());
        // As the application does at launch.
        manager().addPaymentTransactionObserver();
    }

    // A store in the platform's place, selling the packs (a new one on the same file is the
    // next start's store).
    void useStore(std::shared_ptr<FakeStore> fake) {
        store = std::move(fake);
        store->setProducts(packs::standInProducts());
        Platform::get().setPaymentStore(store);
    }

    static InAppPurchaseManager& manager() { return InAppPurchaseManager::shared(); }

    // Runs what the store and the game posted to the main run loop.
    static void pump() {
        for (int i = 0; i < 8; ++i) RunLoop::main().poll();
    }

    // A purchase as a list starts it, run until the store has answered.
    void buy(const std::string& productId) {
        waiter->startBusy();
        manager().setDelegate(waiter);
        manager().purchaseCharms(productId);
        pump();
    }

    // Remote settings as the settings server sends them, whole numbers or switches.
    static void setSettings(std::initializer_list<std::pair<const char*, long long>> settings) {
        Array entries;
        for (const auto& [key, value] : settings) {
            entries.push_back(
                Value(Dictionary{{"key", Value(key)},
                                 {"value", Value("{\"value\": " + std::to_string(value) + "}")}}));
        }
        QuorSettings::sharedQuorSettings().handleReply(Value(Dictionary{
            {"flags", Value(Dictionary{{"returnSettings", Value(true)}})},
            {"data",
             Value(Dictionary{{"settings", Value(entries)}, {"abtests", Value(Array{})}})}}));
    }

    // The remote methods asked of the content server so far, in order.
    std::vector<std::string> sentMethods() const {
        std::vector<std::string> methods;
        for (const auto& sent : transport->sent()) {
            if (auto call = XmlRpcCodec::decodeCall(sent.request.body))
                methods.push_back(call->method);
        }
        return methods;
    }
    // The header of the last request of a remote method.
    Value lastHeaderOf(const std::string& method) const {
        Value header;
        for (const auto& sent : transport->sent()) {
            if (!sent.request.body.starts_with("<?xml")) continue;
            auto call = XmlRpcCodec::decodeCall(sent.request.body);
            if (call && call->method == method && !call->params.empty()) header = call->params[0];
        }
        return header;
    }

    // The message boxes on the HUD, shown and waiting, with this title.
    int messageBoxes(const std::string& title) const {
        int n = 0;
        auto match = [&](const std::shared_ptr<Node>& node) {
            auto box = std::dynamic_pointer_cast<NotificationMenu>(node);
            if (box && box->getTitle() == title) ++n;
        };
        if (HudPopUpQueueTestPeer::getPopUpActive(hud->popUps()))
            match(hud->popUps().getActivePopUp());
        for (const auto& waiting : hud->popUps().getPopUpQueue()) match(waiting);
        return n;
    }

    // The titles of the alerts on the view, oldest first.
    static std::vector<std::string> alerts() {
        std::vector<std::string> titles;
        for (const auto& overlay : Director::get().getOverlays()) {
            if (auto alert = std::dynamic_pointer_cast<QuorAlertView>(overlay)) {
                titles.push_back(alert->title());
            }
        }
        return titles;
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<FakeStore> store;
    std::shared_ptr<RecordingWaiter> waiter = std::make_shared<RecordingWaiter>();
};

}  // namespace boutique::test
