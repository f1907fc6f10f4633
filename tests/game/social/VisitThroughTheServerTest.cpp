// A visit end to end with the real objects on both sides of each seam: the stand-in social
// server (tests/peers/social_server.py) keeps Nora's save; the game's shared client asks for
// it, its reply opens the real neighbour view on the real play scene, and what the player does
// there (a like, the help Nora asked for) goes back through the real social service and client
// to the server, where it waits in Nora's queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "foundation/Compression.h"
#include "game/data/GameStateBase.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/play/LikeRecord.h"
#include "game/play/NeighborGameLayer.h"
#include "game/social/Install.h"
#include "game/social/NeighborWelcomeMenu.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/community/CommunityMenu.h"
#include "platform/Platform.h"
#include "platform/fake/FakeReachability.h"
#include "support/PlayFixture.h"
#include "support/RunLoopPump.h"
#include "support/SocialStandIn.h"

namespace boutique::test {
namespace {

using SC = ServerCommunicator;

class VisitThroughTheServer : public PlayFixture {
protected:
    void SetUp() override {
        if (!SocialStandIn::canRun()) GTEST_SKIP() << "python3 is not installed";
        PlayFixture::SetUp();
        // The social part answers for itself, as in the game.
        social::install();
        Clock::useRealTime();
        ASSERT_TRUE(standIn.start());
        startScene();
        SocialStandIn::as("Anna", SocialStandIn::kAnnaUdid);
        client = SC::get();
        ASSERT_NE(client, nullptr);
    }
    void TearDown() override {
        client.reset();
        standIn.stop();
        social::uninstall();
        PlayFixture::TearDown();
    }
    static HttpClient* http() { return SocialStandIn::http(); }
    // Nora's account with her store on the server, and Anna's.
    void seed(const GameState& nora, Array messages = {}) {
        standIn.seedNeighbours(*Compression::gzipDeflate(GameStateBase::archive(nora)),
                               std::move(messages));
    }
    std::shared_ptr<NeighborGameLayer> visitNora() {
        client->requestSaveFromUserWithUsername(SocialStandIn::kNoraUdid, "Nora");
        EXPECT_TRUE(pumpUntil([] { return GameScene::isNeighbor(); }, http()));
        return GameScene::getNeighborLayer();
    }
    // The messages waiting for Nora on the server: "type value" each.
    std::vector<std::string> norasQueue() {
        std::vector<std::string> found;
        for (const Value& m : standIn.queue(SocialStandIn::kNoraUdid)) {
            found.push_back(std::to_string(m["giftType"].asInt()) + " " +
                            std::to_string(m["giftValue"].asInt()));
        }
        return found;
    }
    template <class T>
    static std::shared_ptr<T> itemOn(const Level& level, int id) {
        for (const auto& child : level.getChildren()) {
            auto item = std::dynamic_pointer_cast<T>(child);
            if (item && item->objectId() == id) return item;
        }
        return nullptr;
    }

    SocialStandIn standIn;
    std::shared_ptr<SC> client;
};

TEST_F(VisitThroughTheServer, ALikeInNorasStoreReachesHerQueue) {
    auto nora = std::make_shared<GameState>();
    nora->stores.front()->buy();
    auto ground = std::dynamic_pointer_cast<Level>(nora->stores.front()->levelFloors()[0]);
    auto rack = place<Item>(*ground, kRack, {4, 4});
    ASSERT_TRUE(rack && rack->getParent());
    seed(*nora);

    auto layer = visitNora();
    ASSERT_NE(layer, nullptr);
    // Her greeting waits in the HUD's queue with her name.
    std::shared_ptr<NeighborWelcomeMenu> welcome;
    for (const auto& popUp : HudLayer::existing()->popUps().getPopUpQueue()) {
        if (auto w = std::dynamic_pointer_cast<NeighborWelcomeMenu>(popUp)) welcome = w;
    }
    ASSERT_NE(welcome, nullptr);
    ASSERT_NE(welcome->messageLabel(), nullptr);
    EXPECT_EQ(welcome->messageLabel()->getString(), "Welcome to Nora's shop!");

    const std::int64_t likes = social::state().likesRemaining();
    ASSERT_GE(likes, 1) << "the visit refills the day's likes";
    auto item = itemOn<Item>(*layer->gameLevel(), kRack);
    ASSERT_NE(item, nullptr);
    layer->selectObject(item);
    layer->selectObject(item);
    EXPECT_EQ(social::state().likesRemaining(), likes - 1);
    EXPECT_EQ(LikeRecord::entry("nora-device", rack->itemPK()).likeCount, 1);
    ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }, http()));
    EXPECT_EQ(norasQueue(), std::vector<std::string>{"4 " + std::to_string(rack->itemPK())});
}

TEST_F(VisitThroughTheServer, TheHelpNoraAskedForIsShownAndGiven) {
    auto nora = std::make_shared<GameState>();
    nora->stores.front()->buy();
    auto upstairs = std::dynamic_pointer_cast<Level>(nora->stores.front()->levelFloors()[1]);
    upstairs->unlock();
    auto machine = place<Machine>(*upstairs, 31001, {3, 3});
    ASSERT_TRUE(machine && machine->startProduction(std::make_shared<OrderedItem>(
                               10001, SaveRange::stamp(Clock::now()))));
    // Nora asks Anna for help with the machine (a type 3 message).
    seed(*nora, Array{Dictionary{{"to", "anna-device"},
                                 {"from", "Nora"},
                                 {"giftType", 3},
                                 {"giftValue", machine->itemPK()}}});
    client->startFirstCommunication();
    ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }, http()));
    ASSERT_TRUE(social::state().requestsForHelp().has_value());
    social::state().setSocialPoints(2);

    client->setAllowGifts(true);
    auto layer = visitNora();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->gameLevel()->floor(), 1) << "the visit starts at the machine";
    auto shown = itemOn<Machine>(*layer->gameLevel(), 31001);
    ASSERT_NE(shown, nullptr);
    layer->selectObject(shown);
    EXPECT_EQ(social::state().socialPoints(), 1);
    EXPECT_FALSE(social::state().requestsForHelp().value_or(Dictionary{}).count("nora-device"));
    ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }, http()));
    EXPECT_EQ(norasQueue(), std::vector<std::string>{"2 " + std::to_string(machine->itemPK())});
}

// A save made while Anna is in Nora's store (the periodic one, or the one of leaving) sends
// Anna's own store: the very bytes her save file got, never the store on screen.
TEST_F(VisitThroughTheServer, ASaveMadeDuringAVisitSendsThePlayersOwnStore) {
    auto nora = std::make_shared<GameState>();
    nora->stores.front()->buy();
    nora->setPlayerMoney(777);
    seed(*nora);
    GameState::get()->setPlayerMoney(4321);
    ASSERT_NE(visitNora(), nullptr);
    client->setExiting(true);  // as the game's end makes it
    ASSERT_TRUE(GameState::quickSave(false));
    EXPECT_TRUE(client->finishSendingSave(30));
    const Value kept = standIn.call("standInState")["accounts"]["anna"]["save"];
    ASSERT_TRUE(kept.isData());
    const auto archive = Compression::gzipInflate(kept.asData());
    ASSERT_TRUE(archive);
    EXPECT_EQ(*archive, GameStateBase::archive(*GameState::get()));
    auto decoded = GameStateBase::decodeNeighbourSave(*archive);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->playerMoney(), 4321);
    EXPECT_EQ(standIn.call("standInState")["accounts"]["nora"]["save"],
              Value(*Compression::gzipDeflate(GameStateBase::archive(*nora))))
        << "Nora's store stays hers";
}

// Nora is Anna's neighbour, but the server keeps no store of hers: it answers the visit without
// one, and the player is told so at once, not left waiting for servers that did answer.
TEST_F(VisitThroughTheServer, AVisitToAStoreTheServerDoesNotKeepSaysItIsNotFound) {
    standIn.seedNeighbours();
    client->requestSaveFromUserWithUsername(SocialStandIn::kNoraUdid, "Nora");
    ASSERT_TRUE(pumpUntil([&] { return client->pendingCount() == 0; }, http()));
    EXPECT_FALSE(GameScene::isNeighbor());
    // The notices shown or waiting, each once.
    std::vector<std::string> told;
    std::vector<const Node*> seen;
    auto& popUps = HudLayer::existing()->popUps();
    auto note = [&](const std::shared_ptr<Node>& popUp) {
        auto notice = std::dynamic_pointer_cast<NotificationMenu>(popUp);
        if (!notice || !notice->getMessageLabel() ||
            std::find(seen.begin(), seen.end(), notice.get()) != seen.end())
            return;
        seen.push_back(notice.get());
        told.push_back(notice->getMessageLabel()->getString());
    };
    note(popUps.getActivePopUp());
    for (const auto& popUp : popUps.getPopUpQueue()) note(popUp);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told.front(),
              "Nora's store could not be found: Nora has no saved store yet. Please try again "
              "later.");
}

// The same visit asked from the community pop-up, as the player asks it: the pop-up is what she
// looks at, so it says at once, over itself, that Nora has no store yet, and its wait ends. The
// HUD's notice would have waited behind it until she closed it, Visit looking dead meanwhile.
TEST_F(VisitThroughTheServer, FromTheCommunityPopUpAStoreNotFoundIsSaidAtOnceOverIt) {
    standIn.seedNeighbours();
    Platform::get().setReachability(std::make_shared<FakeReachability>());
    HudLayer::get()->openSocial();
    std::shared_ptr<CommunityMenu> menu;
    const auto noraAt = [&]() -> int {
        if (!menu) return -1;
        for (const auto& row : menu->controller().friendRows()) {
            if (row.name == "Nora") return row.index;
        }
        return -1;
    };
    ASSERT_TRUE(pumpUntil(
        [&] {
            Director::get().step(0.1f);
            for (const auto& child : HudLayer::get()->getChildren()) {
                if (auto m = std::dynamic_pointer_cast<CommunityMenu>(child)) menu = m;
            }
            return menu && !menu->controller().communication() && noraAt() >= 0;
        },
        http()));
    menu->controller().visitClicked(noraAt());
    ASSERT_TRUE(menu->controller().communication()) << "the visit was asked for";
    ASSERT_TRUE(pumpUntil([&] { return !menu->controller().communication(); }, http()));
    Director::get().step(0);

    EXPECT_FALSE(GameScene::isNeighbor());
    EXPECT_FALSE(menu->controller().closed());
    EXPECT_EQ(menu->getParent(), HudLayer::get().get()) << "the pop-up is still open";
    std::vector<std::shared_ptr<AlertView>> alerts;
    for (const auto& overlay : Director::get().getOverlays()) {
        if (auto alert = std::dynamic_pointer_cast<AlertView>(overlay)) alerts.push_back(alert);
    }
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front()->request().title, "Visit");
    EXPECT_EQ(alerts.front()->request().message,
              "Nora's store could not be found: Nora has no saved store yet. Please try again "
              "later.");
    // Nothing waits behind the pop-up to say it a second time.
    auto& popUps = HudLayer::existing()->popUps();
    for (const auto& popUp : popUps.getPopUpQueue()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<NotificationMenu>(popUp));
    }
}

}  // namespace
}  // namespace boutique::test
