// A visit of a neighbour's store on the real play scene: the customers placed at the start,
// likes as the player gives them (the rules of the like record, the message to the neighbour,
// the likes left), the machine the neighbour asked help with, the stairs, and the way home.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/BitmapFontLabel.h"
#include "engine/Menu.h"
#include "engine/Touch.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameStateBase.h"
#include "game/data/OrderedItem.h"
#include "game/data/SaveRange.h"
#include "game/data/StoreObject.h"
#include "game/play/LikeRecord.h"
#include "game/play/NeighborGameLayer.h"
#include "game/play/PlayStoreViewService.h"
#include "game/play/Quests.h"
#include "game/store/Customer.h"
#include "game/store/NeighborEngine.h"
#include "game/store/SpawnEngine.h"
#include "support/HudGuidesTestPeer.h"
#include "support/PlayFixture.h"
#include "support/QuestPlan.h"

namespace boutique::test {
namespace {

constexpr const char* kNora = "nora-device";

// The social client as the visit asks it: the neighbour visited, the likes left, the help
// requests, and every message sent.
class VisitSocial : public PlayRecorder {
public:
    std::string visited = kNora;
    std::int64_t likes = 5;
    std::map<std::string, std::int64_t> helpRequests;
    std::vector<std::string> sent;  // "type value user"
    std::vector<std::string> removedRequests;
    int refreshes = 0;

    std::string loadedUserUDID() override { return visited; }
    std::string loadedUserName() override { return "Nora"; }
    std::int64_t likesRemaining() override { return likes; }
    void setLikesRemaining(std::int64_t value) override { likes = value; }
    void refreshLikesRemaining() override { ++refreshes; }
    std::optional<std::int64_t> requestForHelpFrom(const std::string& user) override {
        auto found = helpRequests.find(user);
        if (found == helpRequests.end()) return std::nullopt;
        return found->second;
    }
    void removeRequestForHelp(const std::string& user) override {
        removedRequests.push_back(user);
        helpRequests.erase(user);
    }
    bool allowGifts() override { return true; }
    int socialPoints() override { return 3; }
    void sendFashionMessageWithTypeToUser(const std::string& value, int type,
                                          const std::string& user) override {
        sent.push_back(std::to_string(type) + " " + value + " " + user);
    }
};

class NeighborVisitTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        social = std::make_shared<VisitSocial>();
        GameServices::get().setSocial(social);
        // The items ask the real store view whether they stand in a neighbour's store.
        GameServices::get().setStoreView(std::make_shared<PlayStoreViewService>());
        scene = startScene();
    }

    // Nora's state: a bought first store; `change` furnishes it before it is archived.
    static std::shared_ptr<GameState> nora() {
        auto neighbour = std::make_shared<GameState>();
        neighbour->profile.boutiqueName = "Chez Nora";
        neighbour->stores.front()->buy();
        return neighbour;
    }
    static std::shared_ptr<Level> floorOf(GameState& state, std::size_t index = 0) {
        return std::dynamic_pointer_cast<Level>(state.stores.front()->levelFloors().at(index));
    }
    // The visit of that state, as the server's reply starts it.
    std::shared_ptr<NeighborGameLayer> visit(GameState& state) {
        GameScene::switchToNeighborLayerAllowGifts(GameStateBase::archive(state), true);
        return GameScene::getNeighborLayer();
    }
    // The item of that catalogue id on the floor on screen.
    template <class T = Item>
    static std::shared_ptr<T> itemOn(const Level& level, int id) {
        for (const auto& child : level.getChildren()) {
            auto item = std::dynamic_pointer_cast<T>(child);
            if (item && item->objectId() == id) return item;
        }
        return nullptr;
    }
    static std::vector<std::shared_ptr<Customer>> customersOn(const Level& level) {
        std::vector<std::shared_ptr<Customer>> found;
        for (const auto& child : level.getChildren()) {
            if (auto c = std::dynamic_pointer_cast<Customer>(child)) found.push_back(c);
        }
        return found;
    }
    static std::string titles() {
        std::string all;
        for (const auto& [title, text] : messages()) all += title + ";";
        return all;
    }

    std::shared_ptr<VisitSocial> social;
    std::shared_ptr<GameScene> scene;
};

TEST(NeighborCustomerTarget, FollowsReputationAndFreeTiles) {
    struct Case {
        int reputation, freeTiles, target;
    };
    const Case cases[] = {
        {0, 100, 1},                   // a store nobody knows still gets one
        {100, 100, 10}, {50, 100, 5},  // 5.5 truncated
        {30, 55, 2},                   // a tenth of 55 is 5: 0.3 x 4 + 1 = 2.2
        {50, 9, 0},                    // under ten free tiles the target falls below 1
        {100, 5, 0},    {200, 100, 19}, {0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NeighborGameLayer::customerTarget(c.reputation, c.freeTiles), c.target)
            << c.reputation << " reputation, " << c.freeTiles << " free tiles";
    }
}

TEST_F(NeighborVisitTest, TheGroundFloorGetsItsCustomersOnFreeReachableTiles) {
    // Reputation is half the saved figure, rounded; the figure runs from 0 to 100.
    for (int repo : {0, Reputation::kMaxRepo}) {
        SCOPED_TRACE(repo);
        auto state = nora();
        state->reputation.repo = repo;
        const int freeTiles = floorOf(*state)->placement().getNumOfFreeTiles();
        const int target = NeighborGameLayer::customerTarget(repo / 2, freeTiles);
        ASSERT_GE(target, 1);
        auto layer = visit(*state);
        ASSERT_NE(layer, nullptr);
        const auto placed = customersOn(*layer->gameLevel());
        EXPECT_EQ(static_cast<int>(placed.size()), target);
        EXPECT_EQ(layer->placedCustomers(), target);
        EXPECT_EQ(NeighborEngine::get()->numberOfCustomers(), target);
        std::set<std::pair<float, float>> tiles;
        for (const auto& customer : placed) {
            const Point tile = customer->tilePosition();
            EXPECT_TRUE(tiles.insert({tile.x, tile.y}).second) << "two on one tile";
            const auto* items = layer->gameLevel()->placement().getItemsAt(tile);
            EXPECT_TRUE(!items || items->empty()) << "on an item";
        }
        GameScene::switchBackToGameLayer();
    }
}

TEST_F(NeighborVisitTest, AVisitStartsOnTheGroundFloorAtTheDefaultView) {
    auto state = nora();
    auto layer = visit(*state);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->gameLevel(), layer->floors().front());
    EXPECT_EQ(layer->getChildByTag(NeighborGameLayer::kLevelTag), layer->gameLevel());
    const Camera::Screen screen = Camera::screen();
    EXPECT_FLOAT_EQ(layer->getScale(), screen.t * screen.f);
    const Point start =
        Camera::initialPosition(screen, Camera::floor(*layer->gameLevel()), layer->getScale());
    EXPECT_EQ(layer->getPosition(), start);
    EXPECT_EQ(social->refreshes, 1);
    // The neighbour's floors are the neighbour's.
    for (const auto& floor : layer->floors()) EXPECT_TRUE(floor->belongsToNeighbor());
}

// The visit's camera follows the fingers as the store view's does: one finger's first move
// takes hold of the view, each move after it drags the view by as much (the window's y runs
// down, the scene's up); two fingers moving apart zoom in one 5 % step.
TEST_F(NeighborVisitTest, OneFingerDragsAndTwoFingersZoomTheView) {
    auto state = nora();
    auto layer = visit(*state);
    ASSERT_NE(layer, nullptr);
    const Point start = layer->getPosition();
    const float scale = layer->getScale();

    auto finger = std::make_shared<Touch>(1, Point(240, 160));
    layer->ccTouchesBeganWithEvent({finger}, nullptr);
    finger->moveTo(Point(230, 166));
    layer->ccTouchesMovedWithEvent({finger}, nullptr);
    EXPECT_EQ(layer->cameraTarget().position, start);
    finger->moveTo(Point(222, 170));
    layer->ccTouchesMovedWithEvent({finger}, nullptr);
    const Point dragged(start.x - 8, start.y - 4);
    ASSERT_EQ(layer->adjustPositionInboundsOffset(dragged, 0), dragged) << "a move within bounds";
    EXPECT_EQ(layer->cameraTarget().position, dragged);
    EXPECT_FLOAT_EQ(layer->cameraTarget().zoom, scale);
    layer->ccTouchesEndedWithEvent({finger}, nullptr);

    auto a = std::make_shared<Touch>(2, Point(200, 160));
    auto b = std::make_shared<Touch>(3, Point(280, 160));
    layer->ccTouchesBeganWithEvent({a, b}, nullptr);
    b->moveTo(Point(300, 160));
    layer->ccTouchesMovedWithEvent({a, b}, nullptr);
    ASSERT_LT(scale * 1.05f, layer->maxScale());
    EXPECT_FLOAT_EQ(layer->cameraTarget().zoom, scale * 1.05f);
    layer->ccTouchesEndedWithEvent({a, b}, nullptr);
}

// Two taps like an item; the record, the likes left and the message follow the rules.
TEST_F(NeighborVisitTest, LikesFollowTheRecordAndTheLikesLeft) {
    struct Case {
        const char* what;
        std::int64_t likes;
        std::optional<std::int64_t> likedAgo;  // an earlier like of this item, seconds ago
        const char* refusal;                   // the message shown, "" for a like
    };
    const Case cases[] = {
        {"a first like", 5, std::nullopt, ""},
        {"the last like left", 1, std::nullopt, ""},
        {"no like left", 0, std::nullopt, "Running Low..."},
        {"liked an hour ago", 5, 3600, "Already Liked!"},
        {"liked a second short of a day ago", 5, 86399, "Already Liked!"},
        {"liked a day ago", 5, 86400, ""},
        {"no like left and liked an hour ago", 0, 3600, "Running Low..."},
    };
    auto state = nora();
    auto rack = place<Item>(*floorOf(*state), kRack, {4, 4});
    ASSERT_TRUE(rack && rack->getParent());
    const std::int32_t key = rack->itemPK();
    const Data save = GameStateBase::archive(*state);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefaults::standard().removeObjectForKey(LikeRecord::kKey);
        const auto now = static_cast<std::int64_t>(Clock::now());
        if (c.likedAgo) LikeRecord::record(kNora, key, now - *c.likedAgo);
        const auto before = LikeRecord::entry(kNora, key);
        social->likes = c.likes;
        social->sent.clear();
        clearMessages();
        // A quest whose one objective counts likes of neighbours' items (action 18).
        GameProfile::get().setQuests({questOf({10, 0, {{18, -1, 3}}})});
        GameState::get()->questBook = QuestBook();

        GameScene::switchToNeighborLayerAllowGifts(save, true);
        auto layer = GameScene::getNeighborLayer();
        ASSERT_NE(layer, nullptr);
        auto item = itemOn(*layer->gameLevel(), kRack);
        ASSERT_NE(item, nullptr);
        layer->selectObject(item);
        EXPECT_EQ(layer->selectedObject(), item);
        ASSERT_NE(HudGuidesTestPeer::getTapMenu(HudLayer::existing()->guides()), nullptr)
            << "the like bubble shows";
        layer->selectObject(item);
        EXPECT_EQ(layer->selectedObject(), nullptr);

        const auto after = LikeRecord::entry(kNora, key);
        if (*c.refusal) {
            EXPECT_EQ(titles(), std::string(c.refusal) + ";");
            EXPECT_EQ(social->likes, c.likes);
            EXPECT_TRUE(social->sent.empty());
            EXPECT_EQ(after.likeCount, before.likeCount);
            EXPECT_EQ(after.lastLikeTime, before.lastLikeTime);
            EXPECT_FALSE(item->neighborLiked());
            EXPECT_EQ(Quests::objectiveCount(*GameState::get(), 0, 0), 0);
        } else {
            EXPECT_EQ(titles(), "");
            EXPECT_EQ(social->likes, c.likes - 1);
            EXPECT_EQ(social->sent, (std::vector<std::string>{"4 " + std::to_string(key) + " " +
                                                              std::string(kNora)}));
            EXPECT_EQ(after.likeCount, before.likeCount + 1);
            EXPECT_EQ(after.lastLikeTime, now);
            EXPECT_TRUE(item->neighborLiked());
            EXPECT_EQ(Quests::objectiveCount(*GameState::get(), 0, 0), 1);
        }
        GameScene::switchBackToGameLayer();
    }
}

TEST_F(NeighborVisitTest, ALikedItemStaysLikedForTheVisitAndTheDay) {
    auto state = nora();
    auto rack = place<Item>(*floorOf(*state), kRack, {4, 4});
    ASSERT_NE(rack, nullptr);
    const Data save = GameStateBase::archive(*state);
    GameScene::switchToNeighborLayerAllowGifts(save, true);
    auto layer = GameScene::getNeighborLayer();
    auto item = itemOn(*layer->gameLevel(), kRack);
    layer->selectObject(item);
    // The like bubble likes the item it stands over.
    auto bubble = HudGuidesTestPeer::getTapMenu(HudLayer::existing()->guides());
    ASSERT_NE(bubble, nullptr);
    std::dynamic_pointer_cast<MenuItem>(bubble->getChildren().front())->activate();
    EXPECT_EQ(social->likes, 4);
    EXPECT_EQ(social->sent.size(), 1u);
    EXPECT_EQ(HudGuidesTestPeer::getTapMenu(HudLayer::existing()->guides()), nullptr);
    // Liked in this visit: a tap does nothing at all.
    layer->deselectObject();
    layer->selectObject(item);
    EXPECT_EQ(layer->selectedObject(), nullptr);
    EXPECT_EQ(HudGuidesTestPeer::getTapMenu(HudLayer::existing()->guides()), nullptr);
    // Home, and back within the day: the record refuses it.
    GameScene::switchBackToGameLayer();
    run(3600);
    GameScene::switchToNeighborLayerAllowGifts(save, true);
    layer = GameScene::getNeighborLayer();
    item = itemOn(*layer->gameLevel(), kRack);
    clearMessages();
    layer->selectObject(item);
    layer->selectObject(item);
    EXPECT_EQ(titles(), "Already Liked!;");
    EXPECT_EQ(social->likes, 4);
    EXPECT_EQ(social->sent.size(), 1u);
}

TEST_F(NeighborVisitTest, TheMachineTheNeighbourAskedHelpWithIsShownFirst) {
    auto state = nora();
    auto upstairs = floorOf(*state, 1);
    upstairs->unlock();
    auto machine = place<Machine>(*upstairs, 31001, {3, 3});
    ASSERT_NE(machine, nullptr);
    ASSERT_TRUE(machine->startProduction(
        std::make_shared<OrderedItem>(10001, SaveRange::stamp(Clock::now()))));
    const std::int32_t key = machine->itemPK();
    const Data producing = GameStateBase::archive(*state);
    machine->productionComplete();
    const Data idle = GameStateBase::archive(*state);

    // Producing: the visit starts on its floor, glides toward it and points at it.
    social->helpRequests[kNora] = key;
    GameScene::switchToNeighborLayerAllowGifts(producing, true);
    auto layer = GameScene::getNeighborLayer();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->gameLevel()->floor(), 1);
    auto shown = itemOn<Machine>(*layer->gameLevel(), 31001);
    ASSERT_NE(shown, nullptr);
    // The camera glides to put the machine 30 points under the centre, as far as the floor's
    // bounds let it.
    const Size win = Director::get().getWinSize();
    const Point centre(win.width / 2, win.height / 2 - 30);
    const Point machineAt = shown->getPosition() * layer->getScale();
    const Point wanted = layer->adjustPositionInboundsOffset(
        Point(centre.x - machineAt.x, centre.y - machineAt.y), 0);
    EXPECT_TRUE(layer->isGliding());
    EXPECT_EQ(layer->cameraTarget().position, wanted);
    run(3);
    EXPECT_EQ(layer->getPosition(), wanted);
    EXPECT_FLOAT_EQ(layer->getScale(), layer->cameraTarget().zoom);
    EXPECT_TRUE(social->removedRequests.empty()) << "the request stays until the help";
    GameScene::switchBackToGameLayer();

    // Not producing: the request is dropped and the visit starts downstairs.
    GameScene::switchToNeighborLayerAllowGifts(idle, true);
    layer = GameScene::getNeighborLayer();
    EXPECT_EQ(layer->gameLevel()->floor(), 0);
    EXPECT_EQ(social->removedRequests, std::vector<std::string>{kNora});
}

TEST_F(NeighborVisitTest, HomeTakesTheLikeBubbleAwayAndStepsTheTutorial) {
    auto state = nora();
    auto rack = place<Item>(*floorOf(*state), kRack, {4, 4});
    auto layer = visit(*state);
    layer->selectObject(itemOn(*layer->gameLevel(), kRack));
    ASSERT_NE(HudGuidesTestPeer::getTapMenu(HudLayer::existing()->guides()), nullptr);
    HudLayer::existing()->backToTheGoodPart();
    EXPECT_FALSE(GameScene::isNeighbor());
    EXPECT_EQ(HudGuidesTestPeer::getTapMenu(HudLayer::existing()->guides()), nullptr);

    // During the tutorial the way home is one of its steps.
    auto& tutorial = TutorialManager::sharedTutorialManager();
    tutorial.startTutorial();
    ASSERT_TRUE(tutorial.isInTutorial());
    const int step = tutorial.state();
    visit(*state);
    HudLayer::existing()->backToTheGoodPart();
    EXPECT_FALSE(GameScene::isNeighbor());
    EXPECT_NE(tutorial.state(), step);
}

// The store view says one thing; the objects answer from the floor they stand on. The same
// save decoded as the player's own and as a neighbour's, on the real floors and engines.
class StoreViewSaying : public PlayStoreViewService {
public:
    explicit StoreViewSaying(bool neighbour) : neighbour_(neighbour) {}
    bool isNeighbor() override { return neighbour_; }

private:
    bool neighbour_;
};

TEST_F(NeighborVisitTest, ObjectsAnswerFromTheFloorTheyStandOn) {
    struct Case {
        const char* what;
        bool viewSaysNeighbour;
        bool decodedAsNeighbour;
    };
    const Case cases[] = {
        {"a neighbour's save while the view says it is the player's", false, true},
        {"the player's save while the view says it is a neighbour's", true, false},
        {"a neighbour's save while the view agrees", true, true},
        {"the player's save while the view agrees", false, false},
    };
    auto state = nora();
    ASSERT_NE(place<Item>(*floorOf(*state), kRack, {4, 4}), nullptr);
    const Data save = GameStateBase::archive(*state);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameServices::get().setStoreView(std::make_shared<StoreViewSaying>(c.viewSaysNeighbour));
        NeighborEngine::remove();
        auto decoded = c.decodedAsNeighbour ? GameStateBase::decodeNeighbourSave(save)
                                            : GameStateBase::decodeSave(save);
        ASSERT_NE(decoded, nullptr);
        auto floor = floorOf(*decoded);
        EXPECT_EQ(floor->belongsToNeighbor(), c.decodedAsNeighbour);

        std::shared_ptr<Item> door;
        for (const auto& item : floor->contents().itemsOnLevel()) {
            if (item->isKindOf(ObjectKind::Doors)) door = item;
        }
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->standsOnNeighborFloor(), c.decodedAsNeighbour);
        // The door brings customers through the engine of its floor's owner only.
        auto inList = [&door](const CustomerSpawner& engine) {
            const auto& list = engine.spawnArray();
            return std::find(list.begin(), list.end(), door) != list.end();
        };
        EXPECT_EQ(inList(*NeighborEngine::get()), c.decodedAsNeighbour);
        EXPECT_EQ(inList(*SpawnEngine::get()), !c.decodedAsNeighbour);
        SpawnEngine::get()->removeSpawnPoint(door);

        // A like on a neighbour's item is the player's to give; on the player's own item
        // there is none to collect.
        auto rack = itemOn(*floor, kRack);
        ASSERT_NE(rack, nullptr);
        EXPECT_EQ(rack->applyCollectLike(), c.decodedAsNeighbour);
        EXPECT_EQ(rack->neighborLiked(), c.decodedAsNeighbour);
    }
    NeighborEngine::remove();
}

}  // namespace
}  // namespace boutique::test
