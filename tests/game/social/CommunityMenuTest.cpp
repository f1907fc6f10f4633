// The community pop-up as the HUD opens it, over a social state kept in memory and the real
// game around it: the three ways in, the tab row and its touches, the account row typed into
// through the keyboard, registration counting for the log-in quest, the lists drawn from the
// controller's rows, asking a neighbour to help a machine, and the alerts drawn in the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "foundation/FakeTransport.h"
#include "foundation/Paths.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/SelectionButton.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/Quests.h"
#include "game/social/CommunityMemory.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/community/CommunityInstall.h"
#include "game/social/community/CommunityMenu.h"
#include "game/social/community/ServerCommunityBackend.h"
#include "game/store/Machine.h"
#include "platform/Platform.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeTextInput.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"
#include "support/QuestPlan.h"
#include "support/TestImages.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// Every text drawn under a node, in drawing order.
void textsUnder(const Node& node, std::vector<std::string>& out) {
    if (!node.isVisible()) return;
    if (auto l = dynamic_cast<const TextLabel*>(&node)) out.push_back(l->getString());
    if (auto l = dynamic_cast<const BitmapFontLabel*>(&node)) out.push_back(l->getString());
    if (auto l = dynamic_cast<const MultilineBitmapFontLabel*>(&node))
        out.push_back(l->getString());
    for (const auto& child : node.getChildren()) textsUnder(*child, out);
}

bool shows(const Node& node, const std::string& text) {
    std::vector<std::string> texts;
    textsUnder(node, texts);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

class CommunityMenuTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        TextInput::set(keyboard);
        Alerts::set(alerts);
        Platform::get().setReachability(std::make_shared<FakeReachability>());
        social::community::install();
        social::community::setFactories([this] { return backend; }, nullptr);
        scene = startScene();
    }
    void TearDown() override {
        social::community::uninstall();
        TextInput::set(nullptr);
        PlayFixture::TearDown();
    }
    std::shared_ptr<CommunityMenu> shown() {
        Director::get().step(0.5f);
        // The queue puts it on the HUD once the HUD's timer comes round.
        for (const auto& child : HudLayer::get()->getChildren()) {
            if (auto menu = std::dynamic_pointer_cast<CommunityMenu>(child)) return menu;
        }
        return nullptr;
    }
    void settle() {
        for (int i = 0; i < 10; ++i) Director::get().step(0.1f);
    }
    void tapTab(CommunityMenu& menu, int tab) {
        for (const auto& button : menu.tabButtons()) {
            if (button->getTag() == tab) {
                const Size size = button->getContentSize();
                tapAt(button->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
            }
        }
    }

    std::shared_ptr<FakeTextInput> keyboard = std::make_shared<FakeTextInput>();
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::shared_ptr<MemoryBackend> backend = std::make_shared<MemoryBackend>();
    std::shared_ptr<GameScene> scene;
};

TEST_F(CommunityMenuTest, TheSocialButtonOpensTheMenuAndRegistrationCountsForTheLogInQuest) {
    GameProfile::get().setQuests({questOf({133, 0, {{Quests::kLoggedIn, -1, 1}}})});
    GameState::get()->questBook = QuestBook();
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(HudLayer::isSocialBlocked());
    EXPECT_EQ(backend->requests, std::vector<std::string>{"login"});
    auto& c = menu->controller();
    c.loginCompleteWithStatus(2);
    settle();
    EXPECT_TRUE(shows(*menu, "you need a Quorin ID"));
    EXPECT_TRUE(shows(*menu, "Register"));

    // Only Friends answers a touch without an account.
    tapTab(*menu, CommunityController::kCommunity);
    EXPECT_EQ(c.activeTab(), CommunityController::kFriends);

    // The keyboard types into the entry; the button registers what was typed.
    c.textInputClicked();
    EXPECT_TRUE(keyboard->keyboardUp());
    keyboard->insertText("Anna");
    EXPECT_EQ(c.entryText(), "Anna");
    keyboard->pressReturn();
    EXPECT_FALSE(keyboard->keyboardUp());
    c.registerInviteClicked();
    EXPECT_EQ(backend->requests.back(), "registerUser Anna");
    backend->user = "Anna";
    c.registerCompleteWithStatus(0);
    settle();
    EXPECT_TRUE(shows(*menu, "Your Quorin ID:  Anna"));
    EXPECT_TRUE(shows(*menu, "Invite"));
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Success"});
    EXPECT_TRUE(Quests::isObjectiveDone(*GameState::get(), 0, 0));

    alerts->answer(0);
    ASSERT_TRUE(c.tabEnabled(CommunityController::kCommunity));
    // The neighbour lists asked for after the registration arrive; until then the activity
    // indicator holds every touch.
    EXPECT_EQ(backend->requests.back(), "startFirstCommunication");
    c.reloadMenu();
    tapTab(*menu, CommunityController::kCommunity);
    EXPECT_EQ(c.activeTab(), CommunityController::kCommunity);
    settle();
    EXPECT_TRUE(shows(*menu, "VevurudUvizi"));

    c.exitMenu();
    settle();
    EXPECT_FALSE(HudLayer::isSocialBlocked()) << "the HUD may open it again";
}

TEST_F(CommunityMenuTest, RowsComeFromTheStoredNeighboursAndTheInbox) {
    backend->user = "anna";
    backend->friends = {MemoryBackend::neighbour("bob", 12)};
    backend->sentRequests = {{"pat", Dictionary{{"status", 30}}}};
    backend->receivedRequests = {{"rita", Dictionary{{"serverId", 9}}}};
    backend->newInbox = true;
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    menu->controller().reloadMenu();
    settle();
    EXPECT_TRUE(shows(*menu, "bob"));
    EXPECT_TRUE(shows(*menu, "Level 12"));
    EXPECT_TRUE(shows(*menu, "Waiting..."));
    for (const auto& button : menu->tabButtons()) {
        if (button->getTag() == CommunityController::kInbox) {
            EXPECT_TRUE(button->getChildByTag(CommunityMenu::kInboxMarkTag));
        }
    }
    tapTab(*menu, CommunityController::kInbox);
    settle();
    EXPECT_TRUE(shows(*menu, "rita wants to be your friend!"));
    EXPECT_FALSE(backend->newInbox);
}

// The menu tells whose pictures its list shows: the rows in view, again as the player scrolls,
// never the whole list; a picture that arrives is drawn on its row at once.
TEST_F(CommunityMenuTest, OnlyTheRowsInViewAskForPicturesAndAnArrivedOneIsDrawn) {
    backend->user = "anna";
    for (int i = 0; i < 40; ++i) {
        backend->friends.push_back(MemoryBackend::neighbour("n" + std::to_string(i)));
    }
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    menu->controller().reloadMenu();
    settle();
    ASSERT_FALSE(backend->shownAvatars.empty());
    // Never the whole list, not even while the pop-up grows into view.
    for (const auto& told : backend->shownAvatars) EXPECT_LT(told.size(), 8u);
    const std::vector<std::string> first = backend->shownAvatars.back();
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 8u);
    EXPECT_EQ(first.front(), "n0-udid");

    // Dragged up by ten rows' height: other rows come into view.
    std::shared_ptr<ScrollLayer> list;
    for (const auto& child : menu->content()->getChildren()) {
        if (auto l = std::dynamic_pointer_cast<ScrollLayer>(child)) list = l;
    }
    ASSERT_TRUE(list);
    const std::size_t told = backend->shownAvatars.size();
    list->setPosition(list->getPosition() + Point(0, list->getViewSize().height * 3));
    settle();
    ASSERT_EQ(backend->shownAvatars.size(), told + 1) << "told once, when it changed";
    const std::vector<std::string> later = backend->shownAvatars.back();
    ASSERT_FALSE(later.empty());
    EXPECT_LT(later.size(), 8u);
    EXPECT_EQ(std::find(later.begin(), later.end(), "n0-udid"), later.end());

    // A picture arrives for a shown row: the row draws it.
    const std::string udid = later.front();
    const fs::path picture = Paths::cachesDirectory() / (udid + ".jpg");
    ASSERT_TRUE(writeSolid(picture, 3, 3, kRed));
    backend->pictures[udid] = picture.string();
    menu->avatarArrived(udid);
    bool drawn = false;
    std::function<void(const Node&)> find = [&](const Node& node) {
        if (auto sprite = dynamic_cast<const Sprite*>(&node)) {
            if (sprite->getTexture() && sprite->getTexture()->getPixelsWide() == 3) drawn = true;
        }
        for (const auto& child : node.getChildren()) find(*child);
    };
    find(*list);
    EXPECT_TRUE(drawn);

    // A closed menu shows nothing.
    menu->controller().exitMenu();
    settle();
    EXPECT_TRUE(backend->shownAvatars.back().empty());
}

// The menu over the game's own backend and the shared social client on a fake wire that
// answers each request at the next poll: forty stored neighbours ask only for the pictures of
// the rows in view, three at a time, and the one the server has is drawn on its row.
TEST_F(CommunityMenuTest, PicturesComeThroughTheSocialClientOnlyForTheRowsInView) {
    const fs::path drawn = world.path() / "drawn.png";
    ASSERT_TRUE(writeSolid(drawn, 3, 3, kRed));
    std::ifstream in(drawn, std::ios::binary);
    const Data picture{std::istreambuf_iterator<char>(in), {}};
    auto wire = std::make_shared<FakeTransport>();
    std::vector<std::string> asked;
    std::size_t mostInFlight = 0;
    wire->setResponder([&](const HttpRequest& request) {
        mostInFlight = std::max(mostInFlight, wire->pending().size());
        const auto call = XmlRpcCodec::decodeCall(request.body);
        Value reply = Dictionary{};
        if (call && call->params.size() > 2 && call->params[1]["reqUserAvatar"].asBool()) {
            const std::string udid = call->params[2]["reqAvatar"].asString();
            asked.push_back(udid);
            reply = Dictionary{
                {"flags", Dictionary{{"returnAvatar", 1}}},
                {"data",
                 Dictionary{{"userAvatar",
                             Dictionary{{"udid", udid},
                                        {"avatar", udid == "n1-udid" ? picture : Data{}}}}}}};
        }
        return FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply));
    });
    Transport::setShared(wire);
    social::community::setFactories([] { return std::make_shared<ServerCommunityBackend>(); },
                                    nullptr);
    social::state().setUsername("anna");
    Array friends;
    for (int i = 0; i < 40; ++i)
        friends.push_back(MemoryBackend::neighbour("n" + std::to_string(i)));
    social::state().setFriendsArray(friends);
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    menu->controller().reloadMenu();
    settle();

    ASSERT_FALSE(asked.empty());
    EXPECT_LT(asked.size(), 8u) << ::testing::PrintToString(asked);
    EXPECT_EQ(asked.front(), "n0-udid");
    EXPECT_LE(mostInFlight, ServerCommunicator::kAvatarsAtOnce + 2) << "the opening's own calls";
    bool shown3x3 = false;
    std::function<void(const Node&)> find = [&](const Node& node) {
        if (auto sprite = dynamic_cast<const Sprite*>(&node)) {
            if (sprite->getTexture() && sprite->getTexture()->getPixelsWide() == 3) shown3x3 = true;
        }
        for (const auto& child : node.getChildren()) find(*child);
    };
    find(*menu->content());
    EXPECT_TRUE(shown3x3);
}

TEST_F(CommunityMenuTest, AskingForHelpOffersOnlyFriendsAndTheAskGoesToTheMachine) {
    backend->user = "anna";
    backend->friends = {MemoryBackend::neighbour("bob")};
    UserDefaults::standard().setIntegerForKey(static_cast<std::int64_t>(backend->clock),
                                              CommunityController::kLastImportKey);
    auto machine = std::make_shared<Machine>();
    ASSERT_TRUE(machine->canAskForHelp());
    HudLayer::get()->openSocialForAskFriendsHelp(machine);
    auto menu = shown();
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->tabButtons().size(), 1u);
    settle();
    EXPECT_TRUE(shows(*menu, "Ask"));
    menu->controller().visitClicked(0);
    EXPECT_FALSE(machine->canAskForHelp()) << "the machine asked bob";
}

TEST_F(CommunityMenuTest, TheDrawnAlertAnswersTheButtonTouched) {
    Alerts::set(nullptr);
    int answered = -1;
    Alerts::get().show({"Friend remove", "Do want to remove your friend?", {"Yes", "No"}},
                       [&](int index) { answered = index; });
    Director::get().step(0);
    std::shared_ptr<AlertView> view;
    for (const auto& overlay : Director::get().getOverlays()) {
        if (auto v = std::dynamic_pointer_cast<AlertView>(overlay)) view = v;
    }
    ASSERT_TRUE(view);
    ASSERT_EQ(view->buttonRects().size(), 2u);
    const Rect no = view->buttonRects()[1];
    tapAt(Point(no.origin.x + no.size.width / 2, no.origin.y + no.size.height / 2));
    EXPECT_EQ(answered, 1);
    for (const auto& overlay : Director::get().getOverlays()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<AlertView>(overlay)) << "the alert went away";
    }
}

}  // namespace
}  // namespace boutique::test
