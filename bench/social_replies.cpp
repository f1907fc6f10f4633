// A reply of the social server holding many pending gem gifts, handled by the game's client on
// the play scene: the batch (applied, written, confirmed) and the answer to its confirmation,
// as the main thread does them. The replies are built beforehand; their decoding runs on a
// worker thread in the game and is not counted here. Each run brings gifts never seen before.
// A reply has at most XmlRpcCodec::kMaxArrayElements records (the decoder skips the rest), and
// the client applies at most 200 of them, leaving the others on the server for the next reply:
// the sizes run from one gift to the largest reply, and "applied" counts what one reply gave.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/Director.h"
#include "engine/ScreenProfile.h"
#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/GameState.h"
#include "game/data/Install.h"
#include "game/data/StoreFloor.h"
#include "game/kit/Install.h"
#include "game/play/GameLayer.h"
#include "game/play/GameScene.h"
#include "game/play/Install.h"
#include "game/play/TutorialManager.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/store/Install.h"
#include "game/store/LevelFactory.h"
#include "support/ServerCommunicatorTestPeer.h"
#include "support/TestWorld.h"

namespace {

using namespace boutique;

struct PlayScene {
    test::TestWorld world;
    std::shared_ptr<GameScene> scene;

    PlayScene() {
        Clock::useVirtualTime(1.7e9);
        kit::install();
        data::install();
        store::install();
        play::install();
        StoreFloorFactory::set(std::make_shared<LevelFactory>());
        ScreenProfile::initGameParameters(960, 640);
        Director::get().setRenderer(nullptr);
        GameState::get();  // a new game
        scene = GameScene::create();
        Director::get().runWithScene(scene);
        Director::get().step(0);
        TutorialManager::purge();
        social::state().setUsername("Anna");
    }
    ~PlayScene() {
        scene.reset();
        world.reset();
    }
};

Value pendingGifts(std::int64_t firstId, std::int64_t count) {
    Array records;
    records.reserve(static_cast<std::size_t>(count));
    for (std::int64_t id = firstId; id < firstId + count; ++id) {
        records.push_back(Dictionary{{"giftType", 1},
                                     {"giftValue", 1},
                                     {"serverID", id},
                                     {"udid", "nora-device"},
                                     {"username", "Nora"}});
    }
    return Value(Dictionary{{"flags", Dictionary{{"returnPendingGifts", 1}}},
                            {"data", Dictionary{{"pendingGifts", std::move(records)}}}});
}

void BM_PendingGiftsReply(benchmark::State& state) {
    PlayScene play;
    if (!GameLayer::getDidFinishGameLayerLoad() || !GameState::loaded()) {
        state.SkipWithError(GameState::loaded() ? "the store view did not load"
                                                : "the player state did not load");
        return;
    }
    const std::int64_t count = state.range(0);
    const std::string answered =
        *XmlRpcCodec::encodeResponse(Value(Dictionary{{"flags", Dictionary{}}}));
    // Every reply is built before the timing starts and freed after it ends, so that the
    // allocator's work on them is not counted.
    std::vector<Value> replies;
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(state.max_iterations); ++i) {
        replies.push_back(pendingGifts(1 + i * count, count));
    }
    const std::int64_t gemsBefore = GameState::get()->playerGems();
    std::size_t next = 0;
    for (auto _ : state) {
        auto transport = std::make_shared<FakeTransport>();
        auto client =
            std::make_shared<ServerCommunicator>(SocialDeviceIds{"anna-device", "mac"}, transport);
        ServerCommunicatorTestPeer::requestDidReceiveResponse(*client, "fashionQuorConnect",
                                                              replies[next++]);
        // The server answers the confirmation.
        while (transport->answerOldest(FakeTransport::ok(answered))) RunLoop::main().poll();
        benchmark::DoNotOptimize(ServerCommunicatorTestPeer::confirmedGifts(*client).size());
    }
    // Each gift is one gem: the gems a reply gave are the gifts it applied.
    state.counters["applied"] = static_cast<double>(GameState::get()->playerGems() - gemsBefore) /
                                static_cast<double>(state.iterations());
}
BENCHMARK(BM_PendingGiftsReply)
    ->Arg(1)
    ->Arg(200)
    ->Arg(1000)
    ->Arg(static_cast<std::int64_t>(XmlRpcCodec::kMaxArrayElements))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
