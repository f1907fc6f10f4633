// The community pop-up as the HUD opens it, over a social state kept in memory and the real
// game around it: the three ways in, the tab row and its touches, the account row typed into
// through the keyboard, registration counting for the log-in quest, the lists drawn from the
// controller's rows, asking a neighbour to help a machine, and the alerts drawn in the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TextLabel.h"
#include "engine/Texture.h"
#include "foundation/FakeTransport.h"
#include "foundation/Paths.h"
#include "foundation/UserDefaults.h"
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
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeGameCenter.h"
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
    // A hidden node is skipped with its whole subtree, so text under a hidden parent is never
    // collected.
    if (!node.isVisible()) return;
    // Each label kind is tested separately; a node is listed before its children, depth first.
    if (auto l = dynamic_cast<const TextLabel*>(&node)) out.push_back(l->getString());
    if (auto l = dynamic_cast<const BitmapFontLabel*>(&node)) out.push_back(l->getString());
    if (auto l = dynamic_cast<const MultilineBitmapFontLabel*>(&node))
        out.push_back(l->getString());
    for (const auto& child : node.getChildren()) textsUnder(*child, out);
}

// Matches substrings, so "Waiting..." is found inside a longer label too.
bool shows(const Node& node, const std::string& text) {
    std::vector<std::string> texts;
    textsUnder(node, texts);
    return std::any_of(texts.begin(), texts.end(),
                       [&](const std::string& t) { return t.find(text) != std::string::npos; });
}

// Every menu opened here gets its backend from the factory set in SetUp. The controller therefore
// works on the same `MemoryBackend` whose fields and `requests` the test checks.
class CommunityMenuTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The fake keyboard and scripted alerts take the place of the platform ones, so tests can
        // type text and answer alerts.
        TextInput::set(keyboard);
        Alerts::set(alerts);
        Platform::get().setReachability(std::make_shared<FakeReachability>());
        social::community::install();
        // The first factory always returns this fixture's `backend`.
        social::community::setFactories([this] { return backend; }, nullptr);
        scene = startScene();
    }
    void TearDown() override {
        // Undoes SetUp in reverse order: the community and keyboard are removed before the play
        // fixture's own teardown runs.
        social::community::uninstall();
        TextInput::set(nullptr);
        PlayFixture::TearDown();
    }
    std::shared_ptr<CommunityMenu> shown() {
        // Half a second of game time lets the HUD's timer put the queued menu on the HUD. Null
        // means it has not arrived yet, and each test asserts on that.
        Director::get().step(0.5f);
        // The queue puts it on the HUD once the HUD's timer comes round.
        for (const auto& child : HudLayer::get()->getChildren()) {
            if (auto menu = std::dynamic_pointer_cast<CommunityMenu>(child)) return menu;
        }
        return nullptr;
    }
    void settle() {
        // Ten steps of 0.1 give one second of frames for actions and refreshes to finish.
        for (int i = 0; i < 10; ++i) Director::get().step(0.1f);
    }
    void tapTab(CommunityMenu& menu, int tab) {
        for (const auto& button : menu.tabButtons()) {
            if (button->getTag() == tab) {
                const Size size = button->getContentSize();
                // Taps the button's centre, turned into world coordinates; when no button has that
                // tag, nothing is tapped.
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
    // A fresh quest book so the log-in objective starts undone.
    GameState::get()->questBook = QuestBook();
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    EXPECT_TRUE(HudLayer::isSocialBlocked());
    // Opening the menu makes exactly one request, the login.
    EXPECT_EQ(backend->requests, std::vector<std::string>{"login"});
    auto& c = menu->controller();
    // Finishing the login with status 2 is what brings up the registration row checked below.
    c.loginCompleteWithStatus(2);
    settle();
    EXPECT_TRUE(shows(*menu, "you need a Quorin ID"));
    EXPECT_TRUE(shows(*menu, "Register"));

    // Only Friends opens without an account; another tab says what it waits for.
    tapTab(*menu, CommunityController::kCommunity);
    EXPECT_EQ(c.activeTab(), CommunityController::kFriends);
    EXPECT_EQ(alerts->titles(), std::vector<std::string>{"Quorin ID needed"});
    // The alert is answered so the alerts that follow are counted from a clean queue.
    alerts->answer(0);

    // The keyboard types into the entry; the button registers what was typed.
    c.textInputClicked();
    EXPECT_TRUE(keyboard->keyboardUp());
    keyboard->insertText("Anna");
    EXPECT_EQ(c.entryText(), "Anna");
    keyboard->pressReturn();
    EXPECT_FALSE(keyboard->keyboardUp());
    c.registerInviteClicked();
    EXPECT_EQ(backend->requests.back(), "registerUser Anna");
    // `registerUser` only records the request, so the test sets the name the backend will report.
    backend->user = "Anna";
    c.registerCompleteWithStatus(0);
    settle();
    EXPECT_TRUE(shows(*menu, "Your Quorin ID:  Anna"));
    EXPECT_TRUE(shows(*menu, "Invite"));
    EXPECT_EQ(alerts->titles(), (std::vector<std::string>{"Quorin ID needed", "Success"}));
    // Objective 0 of quest 0 is the log-in objective set up at the start; registration alone
    // completes it.
    EXPECT_TRUE(Quests::isObjectiveDone(*GameState::get(), 0, 0));

    alerts->answer(0);
    ASSERT_TRUE(c.tabEnabled(CommunityController::kCommunity));
    // The neighbour lists asked for after the registration arrive; until then the activity
    // indicator holds every touch.
    EXPECT_EQ(backend->requests.back(), "startFirstCommunication");
    // `reloadMenu` ends the wait, and only after that can the Community tab be opened.
    c.reloadMenu();
    tapTab(*menu, CommunityController::kCommunity);
    EXPECT_EQ(c.activeTab(), CommunityController::kCommunity);
    settle();
    // The name comes from `zunoDictionary`, so the Community tab listed that row.
    EXPECT_TRUE(shows(*menu, "VevurudUvizi"));

    c.exitMenu();
    settle();
    EXPECT_FALSE(HudLayer::isSocialBlocked()) << "the HUD may open it again";
}

// On a computer where neither Facebook nor Game Center can be reached, each button says so
// when tapped, the greyed Game Center button too, and nothing starts waiting for them.
TEST_F(CommunityMenuTest, ServicesThisComputerCannotReachSaySoWhenTapped) {
    auto facebook = std::make_shared<FakeFacebook>();
    auto gameCenter = std::make_shared<FakeGameCenter>();
    // Both fakes report unavailable before the menu is opened, so the menu draws its buttons in
    // that state.
    facebook->available = false;
    gameCenter->available = false;
    Platform::get().setFacebook(facebook);
    Platform::get().setGameCenter(gameCenter);
    backend->user = "anna";
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    menu->controller().reloadMenu();
    settle();
    // Taken after the menu settles, so the later comparison shows the taps added nothing to wait
    // for.
    const int waiting = menu->controller().waitingCount();
    // The buttons by their pictures, tapped where they show.
    const auto button = [&](const std::string& picture) -> std::shared_ptr<SpriteMenuItem> {
        std::shared_ptr<SpriteMenuItem> found;
        std::function<void(const Node&)> walk = [&](const Node& node) {
            for (const auto& child : node.getChildren()) {
                auto item = std::dynamic_pointer_cast<SpriteMenuItem>(child);
                if (item && item->getNormalImage() &&
                    item->getNormalImage()->getPictureName().starts_with(picture)) {
                    found = item;
                }
                walk(*child);
            }
        };
        walk(*menu);
        return found;
    };
    const auto tap = [&](const std::shared_ptr<SpriteMenuItem>& item) {
        const Size size = item->getContentSize();
        // Taps the centre in world coordinates, then settles so any alert is shown before the
        // check.
        tapAt(item->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
        settle();
    };

    auto gameCenterButton = button("game_center_disabled");
    ASSERT_TRUE(gameCenterButton) << "the Game Center button is greyed";
    tap(gameCenterButton);
    // Exactly one alert, so the greyed button also answers the tap.
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown().back().request.message,
              "Game Center is not available on this computer.");
    alerts->answer(0);

    auto facebookButton = button("f_connect_comm");
    ASSERT_TRUE(facebookButton);
    tap(facebookButton);
    ASSERT_EQ(alerts->shown().size(), 2u);
    EXPECT_EQ(alerts->shown().back().request.message,
              "Facebook is not available on this computer.");
    alerts->answer(0);
    settle();
    EXPECT_EQ(menu->controller().waitingCount(), waiting);
    EXPECT_FALSE(menu->controller().communication()) << "no spinner waits for them";
}

// A node's rectangle in the scene.
Rect inScene(const Node& node) {
    // Two opposite corners are converted, and min and abs keep the size positive even when the
    // node is flipped.
    const Size size = node.getContentSize();
    const Point a = node.convertToWorldSpace(Point(0, 0));
    const Point b = node.convertToWorldSpace(Point(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool inside(const Rect& inner, const Rect& outer) {
    // Half a point of tolerance on each edge: an inner minX of 99.6 still counts as inside an
    // outer minX of 100.
    return inner.minX() >= outer.minX() - 0.5f && inner.minY() >= outer.minY() - 0.5f &&
           inner.maxX() <= outer.maxX() + 0.5f && inner.maxY() <= outer.maxY() + 0.5f;
}

// Every node under `node` for which `pick` holds.
void collectUnder(const Node& node, const std::function<bool(const Node&)>& pick,
                  std::vector<const Node*>& out) {
    // The starting node itself is never tested; hidden children are skipped with everything under
    // them.
    for (const auto& child : node.getChildren()) {
        if (!child->isVisible()) continue;
        if (pick(*child)) out.push_back(child.get());
        collectUnder(*child, pick, out);
    }
}

// The header stands on the panel above the entry; a friend's face fills most of its row; the
// guest book's mark sits off its caption; a long message shows whole in its cell, clear of the
// cell's buttons.
TEST_F(CommunityMenuTest, TheHeaderRowsMarkAndMessagesKeepToTheirPlaces) {
    backend->user = "anna";
    backend->friends = {MemoryBackend::neighbour("bob", 12)};
    // Setting the new-guest-book flag is what puts the mark on the Guestbook tab.
    UserDefaults::standard().setBoolForKey(true, CommunityController::kNewGuestBookKey);
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    menu->controller().reloadMenu();
    settle();

    std::vector<const Node*> found;
    const auto picture = [&](const std::string& name) -> const Node* {
        // Cleared on each call; the first match in depth-first order is returned.
        found.clear();
        collectUnder(
            *menu,
            [&](const Node& n) {
                auto sprite = dynamic_cast<const Sprite*>(&n);
                return sprite && sprite->getPictureName().starts_with(name);
            },
            found);
        return found.empty() ? nullptr : found.front();
    };
    const Node* panel = picture("bg-comunitiy");
    const Node* entry = picture("bg_invite");
    ASSERT_TRUE(panel && entry);
    const Node* header = nullptr;
    found.clear();
    collectUnder(
        *menu,
        [](const Node& n) {
            auto label = dynamic_cast<const BitmapFontLabel*>(&n);
            return label && label->getString().starts_with("Your Quorin ID:");
        },
        found);
    ASSERT_FALSE(found.empty());
    header = found.front();
    EXPECT_TRUE(inside(inScene(*header), inScene(*panel))) << "the header on the panel";
    EXPECT_FALSE(inScene(*header).intersectsRect(inScene(*entry))) << "and clear of the entry";

    const Node* tile = picture("community-tile");
    const Node* face = picture("avatar_default");
    ASSERT_TRUE(tile && face);
    // The face must be between 70% and 100% of the tile's height: for a 100-point tile, 70 to 100
    // points.
    EXPECT_GE(inScene(*face).size.height, 0.7f * inScene(*tile).size.height);
    EXPECT_LE(inScene(*face).size.height, inScene(*tile).size.height);

    for (const auto& button : menu->tabButtons()) {
        if (button->getTag() != CommunityController::kGuestbook) continue;
        auto mark = button->getChildByTag(CommunityMenu::kGuestbookMarkTag);
        ASSERT_TRUE(mark);
        for (const auto& child : button->getChildren()) {
            if (auto caption = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child)) {
                // The mark may not overlap any caption on the tab button.
                EXPECT_FALSE(inScene(*mark).intersectsRect(inScene(*caption)))
                    << "the mark covers \"" << caption->getString() << "\"";
            }
        }
    }

    tapTab(*menu, CommunityController::kGuestbook);
    settle();
    const std::string message =
        "Welcome to the street! Your racks look lovely and the new catwalk is the talk of the "
        "whole town, come and see mine soon.";
    // One message handed straight to the controller, as if the server's list had arrived.
    menu->controller().guestBookReceived({Value(Dictionary{{"messageId", 4},
                                                           {"fromUsername", "nora"},
                                                           {"fromUdid", "nora-udid"},
                                                           {"time", Date::fromUnix(1.7e9)},
                                                           {"body", message}})});
    settle();
    const Node* cell = picture("guestbook_cell");
    ASSERT_TRUE(cell);
    found.clear();
    collectUnder(
        *cell, [](const Node& n) { return dynamic_cast<const TextLabel*>(&n) != nullptr; }, found);
    // The message body is the only `TextLabel` in the cell.
    ASSERT_EQ(found.size(), 1u);
    auto body = static_cast<const TextLabel*>(found.front());
    std::string shown;
    // The wrapped lines are joined with single spaces. Equality with the message then means the
    // wrapping dropped no word and broke only at spaces.
    for (const auto& line : body->lines()) shown += (shown.empty() ? "" : " ") + line;
    EXPECT_EQ(shown, message);
    EXPECT_TRUE(inside(inScene(*body), inScene(*cell))) << "the message inside its cell";
    std::vector<const Node*> buttons;
    collectUnder(
        *cell, [](const Node& n) { return dynamic_cast<const MenuItem*>(&n) != nullptr; }, buttons);
    EXPECT_FALSE(buttons.empty());
    for (const Node* button : buttons) {
        // Checked against every menu item in the cell, not only the first.
        EXPECT_FALSE(inScene(*body).intersectsRect(inScene(*button)))
            << "the message under a button";
    }
}

TEST_F(CommunityMenuTest, RowsComeFromTheStoredNeighboursAndTheInbox) {
    backend->user = "anna";
    backend->friends = {MemoryBackend::neighbour("bob", 12)};
    // One pending sent request, shown on its row as "Waiting...", and one received request that
    // shows in the inbox.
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
            // `newInbox` set beforehand is what puts the mark on the Inbox tab.
            EXPECT_TRUE(button->getChildByTag(CommunityMenu::kInboxMarkTag));
        }
    }
    tapTab(*menu, CommunityController::kInbox);
    settle();
    EXPECT_TRUE(shows(*menu, "rita wants to be your friend!"));
    // Opening the inbox clears the backend's new-items flag.
    EXPECT_FALSE(backend->newInbox);
}

// The menu tells whose pictures its list shows: the rows in view, again as the player scrolls,
// never the whole list; a picture that arrives is drawn on its row at once.
TEST_F(CommunityMenuTest, OnlyTheRowsInViewAskForPicturesAndAnArrivedOneIsDrawn) {
    backend->user = "anna";
    // Forty neighbours, far more rows than fit in view.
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
    // Moves the scroll layer itself up by three view heights rather than by a touch drag.
    list->setPosition(list->getPosition() + Point(0, list->getViewSize().height * 3));
    settle();
    // Exactly one new report: the screen reports only when the rows in view change.
    ASSERT_EQ(backend->shownAvatars.size(), told + 1) << "told once, when it changed";
    const std::vector<std::string> later = backend->shownAvatars.back();
    ASSERT_FALSE(later.empty());
    EXPECT_LT(later.size(), 8u);
    // The first row has scrolled out, so it is no longer reported.
    EXPECT_EQ(std::find(later.begin(), later.end(), "n0-udid"), later.end());

    // A picture arrives for a shown row: the row draws it.
    const std::string udid = later.front();
    const fs::path picture = Paths::cachesDirectory() / (udid + ".jpg");
    // The picture is written into the caches directory as `<udid>.jpg` and mapped in `pictures`,
    // so `avatarForUser` returns it once `avatarArrived` is called.
    ASSERT_TRUE(writeSolid(picture, 3, 3, kRed));
    backend->pictures[udid] = picture.string();
    menu->avatarArrived(udid);
    bool drawn = false;
    std::function<void(const Node&)> find = [&](const Node& node) {
        if (auto sprite = dynamic_cast<const Sprite*>(&node)) {
            // A sprite with a texture three pixels wide counts as the picture written above.
            if (sprite->getTexture() && sprite->getTexture()->getPixelsWide() == 3) drawn = true;
        }
        for (const auto& child : node.getChildren()) find(*child);
    };
    find(*list);
    EXPECT_TRUE(drawn);

    // A closed menu shows nothing.
    menu->controller().exitMenu();
    settle();
    // After the menu closes, the last report is an empty list.
    EXPECT_TRUE(backend->shownAvatars.back().empty());
}

// The menu over the game's own backend and the shared social client on a fake wire that
// answers each request at the next poll: forty stored neighbours ask only for the pictures of
// the rows in view, three at a time, and the one the server has is drawn on its row.
TEST_F(CommunityMenuTest, PicturesComeThroughTheSocialClientOnlyForTheRowsInView) {
    const fs::path drawn = world.path() / "drawn.png";
    ASSERT_TRUE(writeSolid(drawn, 3, 3, kRed));
    std::ifstream in(drawn, std::ios::binary);
    // The PNG bytes of a 3×3 picture, sent back as the avatar for one neighbour.
    const Data picture{std::istreambuf_iterator<char>(in), {}};
    auto wire = std::make_shared<FakeTransport>();
    std::vector<std::string> asked;
    std::size_t mostInFlight = 0;
    wire->setResponder([&](const HttpRequest& request) {
        // Records the most requests seen waiting on the wire at any answer, to bound how many were
        // sent at once.
        mostInFlight = std::max(mostInFlight, wire->pending().size());
        const auto call = XmlRpcCodec::decodeCall(request.body);
        Value reply = Dictionary{};
        // Only calls whose second parameter has `reqUserAvatar` count as picture asks; the device
        // comes from the third parameter.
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
        // Every other call is answered with an empty dictionary.
        return FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply));
    });
    // The shared transport is what `ServerCommunityBackend`'s client sends through, so every
    // request reaches `wire`.
    Transport::setShared(wire);
    social::community::setFactories([] { return std::make_shared<ServerCommunityBackend>(); },
                                    nullptr);
    // The neighbours are stored in the shared social state that the game's backend reads, not in
    // `MemoryBackend`.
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
    // The two extra requests allowed are the calls the opening makes itself.
    EXPECT_LE(mostInFlight, ServerCommunicator::kAvatarsAtOnce + 2) << "the opening's own calls";
    bool shown3x3 = false;
    std::function<void(const Node&)> find = [&](const Node& node) {
        if (auto sprite = dynamic_cast<const Sprite*>(&node)) {
            if (sprite->getTexture() && sprite->getTexture()->getPixelsWide() == 3) shown3x3 = true;
        }
        for (const auto& child : node.getChildren()) find(*child);
    };
    // Only n1 had picture bytes, so a sprite three pixels wide means n1's row drew the picture.
    find(*menu->content());
    EXPECT_TRUE(shown3x3);
}

TEST_F(CommunityMenuTest, AskingForHelpOffersOnlyFriendsAndTheAskGoesToTheMachine) {
    backend->user = "anna";
    backend->friends = {MemoryBackend::neighbour("bob")};
    // Stores the backend's clock under `kLastImportKey` before opening, the same way the fixture's
    // `openLoggedIn` does.
    UserDefaults::standard().setIntegerForKey(static_cast<std::int64_t>(backend->clock),
                                              CommunityController::kLastImportKey);
    auto machine = std::make_shared<Machine>();
    // Confirms the machine can ask before the menu opens, so the later false comes from the visit.
    ASSERT_TRUE(machine->canAskForHelp());
    HudLayer::get()->openSocialForAskFriendsHelp(machine);
    auto menu = shown();
    ASSERT_TRUE(menu);
    // Opened for help, the menu has only one tab.
    EXPECT_EQ(menu->tabButtons().size(), 1u);
    settle();
    EXPECT_TRUE(shows(*menu, "Ask"));
    // Row 0 is bob, the only neighbour stored.
    menu->controller().visitClicked(0);
    EXPECT_FALSE(machine->canAskForHelp()) << "the machine asked bob";
}

TEST_F(CommunityMenuTest, TheDrawnAlertAnswersTheButtonTouched) {
    // With no scripted alerts set, the alert is drawn as an `AlertView` overlay, which one step
    // puts in place.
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
    // Index 1 is the "No" button, the second title given.
    const Rect no = view->buttonRects()[1];
    tapAt(Point(no.origin.x + no.size.width / 2, no.origin.y + no.size.height / 2));
    EXPECT_EQ(answered, 1);
    // After the tap, no `AlertView` may remain among the overlays.
    for (const auto& overlay : Director::get().getOverlays()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<AlertView>(overlay)) << "the alert went away";
    }
}

}  // namespace
}  // namespace boutique::test
