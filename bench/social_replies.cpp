// A reply of the social server holding many pending gem gifts, handled by the game's client on
// the play scene: the batch (applied, written, confirmed) and the answer to its confirmation,
// as the main thread does them. The replies are built beforehand; their decoding runs on a
// worker thread in the game and is not counted here. Each run brings gifts never seen before.
// A reply has at most XmlRpcCodec::kMaxArrayElements records (the decoder skips the rest), and
// the client applies at most 200 of them, leaving the others on the server for the next reply:
// the sizes run from one gift to the largest reply, and "applied" counts what one reply gave.
// Each run starts from a game whose save already keeps as many applied gift ids as it can, and
// times only the handling: its client and reply are made and freed outside the timing, and the
// game's files lie in memory.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include "PlayParts.h"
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

    explicit PlayScene(const std::filesystem::path& base) : world(base) {
        bench::installPlayParts();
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

// One reply as the main thread gets it: a client of its own (made untimed), the reply handled
// and the server's answer to the confirmation.
class ReplyRound {
public:
    ReplyRound(Value reply, const std::string& answered)
        : reply_(std::move(reply)),
          answered_(answered),
          transport_(std::make_shared<FakeTransport>()),
          client_(std::make_shared<ServerCommunicator>(SocialDeviceIds{"anna-device", "mac"},
                                                       transport_)) {}

    void handle() {
        ServerCommunicatorTestPeer::requestDidReceiveResponse(*client_, "fashionQuorConnect",
                                                              reply_);
        // The server answers the confirmation.
        while (transport_->answerOldest(FakeTransport::ok(answered_))) RunLoop::main().poll();
        benchmark::DoNotOptimize(ServerCommunicatorTestPeer::confirmedGifts(*client_).size());
    }

private:
    Value reply_;
    const std::string& answered_;
    std::shared_ptr<FakeTransport> transport_;
    std::shared_ptr<ServerCommunicator> client_;
};

void BM_PendingGiftsReply(benchmark::State& state) {
    // A batch of gifts is saved at once, and the disk's flush of the save would drown what the
    // size changes (BM_QuickSaveFullGame measures it): the game's files lie in memory.
    if (!std::filesystem::is_directory("/dev/shm")) {
        state.SkipWithError("no /dev/shm");
        return;
    }
    PlayScene play("/dev/shm");
    if (!GameLayer::getDidFinishGameLayerLoad() || !GameState::loaded()) {
        state.SkipWithError(GameState::loaded() ? "the store view did not load"
                                                : "the player state did not load");
        return;
    }
    const std::int64_t count = state.range(0);
    const std::string answered =
        *XmlRpcCodec::encodeResponse(Value(Dictionary{{"flags", Dictionary{}}}));
    std::int64_t nextId = 1;
    auto nextReply = [&](std::int64_t gifts) {
        ReplyRound round(pendingGifts(nextId, gifts), answered);
        nextId += gifts;
        return round;
    };
    // Untimed, replies until the save keeps as many applied gift ids as it ever does: the
    // first save's files and a save that still grows are no part of any size, and every size
    // then writes the same save.
    for (int round = 0;
         GameState::get()->appliedServerIds().size() < GameState::kMaxAppliedServerIds; ++round) {
        if (round == 10) {
            state.SkipWithError("the save does not keep the applied gifts' ids");
            return;
        }
        nextReply(static_cast<std::int64_t>(ServerCommunicator::kMessagesPerReply)).handle();
    }
    const std::int64_t gemsBefore = GameState::get()->playerGems();
    for (auto _ : state) {
        // The reply and its client are made before the timing resumes and freed after it
        // stops, so that only the handling is counted.
        state.PauseTiming();
        {
            ReplyRound round = nextReply(count);
            state.ResumeTiming();
            round.handle();
            state.PauseTiming();
        }
        state.ResumeTiming();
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
    ->Iterations(100);

}  // namespace
