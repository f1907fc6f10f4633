#pragma once
// The community controller over a social state kept in memory, a host that records what the
// game was asked, the scripted alerts and fake Facebook, Game Center and network. The clock is
// virtual; the social state's clock is its own number (`time`), moved by the test.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "game/kit/ui/Alerts.h"
#include "game/social/CommunityMemory.h"
#include "game/social/community/CommunityController.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeGameCenter.h"
#include "platform/fake/FakeReachability.h"
#include "support/TestWorld.h"

namespace boutique::test {

class CommunityFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::useVirtualTime(1.7e9);
        Alerts::set(alerts);
        Platform::get().setReachability(network);
        Platform::get().setFacebook(facebook);
        Platform::get().setGameCenter(gameCenter);
        gameCenter->available = false;
    }
    void TearDown() override {
        controller.reset();
        // The answers a test left unheard hold the backend that holds them.
        backend->answers.clear();
        world.reset();
    }
    CommunityController& make(CommunityController::Usage usage = CommunityController::kUsageNormal,
                              bool zuno = false) {
        controller = std::make_unique<CommunityController>(backend, host, usage, zuno);
        controller->setScreen(screen);
        return *controller;
    }
    CommunityController& openLoggedIn(const std::string& name = "anna") {
        backend->user = name;
        UserDefaults::standard().setIntegerForKey(static_cast<std::int64_t>(backend->clock),
                                                  CommunityController::kLastImportKey);
        make().open();
        backend->requests.clear();
        return *controller;
    }
    std::string lastTitle() const {
        return alerts->shown().empty() ? "" : alerts->shown().back().request.title;
    }
    // Answers a waiting alert with OK.
    void dismiss() { alerts->answer(0); }

    TestWorld world;
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::shared_ptr<FakeReachability> network = std::make_shared<FakeReachability>();
    std::shared_ptr<FakeFacebook> facebook = std::make_shared<FakeFacebook>();
    std::shared_ptr<FakeGameCenter> gameCenter = std::make_shared<FakeGameCenter>();
    std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
    std::shared_ptr<MemoryHost> host = std::make_shared<MemoryHost>();
    std::shared_ptr<RecordingScreen> screen = std::make_shared<RecordingScreen>();
    std::unique_ptr<CommunityController> controller;
};

}  // namespace boutique::test
