// The community pop-up as the HUD opens it, over a social state kept in memory and the real
// game around it: the three ways in, the tab row and its touches, the account row typed into
// through the keyboard, registration counting for the log-in quest, the lists drawn from the
// controller's rows, asking a neighbour to help a machine, and the alerts drawn in the engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/Sprite.h"
#include "engine/SpriteMenuItem.h"
#include "engine/TextLabel.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/ScrollLayer.h"
#include "game/kit/ui/SelectionButton.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/play/Quests.h"
#include "game/social/CommunityMemory.h"
#include "game/social/community/CommunityInstall.h"
#include "game/social/community/CommunityMenu.h"
#include "game/store/Machine.h"
#include "platform/Platform.h"
#include "platform/fake/FakeFacebook.h"
#include "platform/fake/FakeGameCenter.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeTextInput.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"
#include "support/QuestPlan.h"

namespace boutique::test {
namespace {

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

// On a computer where neither Facebook nor Game Center can be reached, each button says so
// when tapped, the greyed Game Center button too, and nothing starts waiting for them.
TEST_F(CommunityMenuTest, ServicesThisComputerCannotReachSaySoWhenTapped) {
    auto facebook = std::make_shared<FakeFacebook>();
    auto gameCenter = std::make_shared<FakeGameCenter>();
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
        tapAt(item->convertToWorldSpace(Point(size.width / 2, size.height / 2)));
        settle();
    };

    auto gameCenterButton = button("game_center_disabled");
    ASSERT_TRUE(gameCenterButton) << "the Game Center button is greyed";
    tap(gameCenterButton);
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
    const Size size = node.getContentSize();
    const Point a = node.convertToWorldSpace(Point(0, 0));
    const Point b = node.convertToWorldSpace(Point(size.width, size.height));
    return Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

bool inside(const Rect& inner, const Rect& outer) {
    return inner.minX() >= outer.minX() - 0.5f && inner.minY() >= outer.minY() - 0.5f &&
           inner.maxX() <= outer.maxX() + 0.5f && inner.maxY() <= outer.maxY() + 0.5f;
}

// Every node under `node` for which `pick` holds.
void collectUnder(const Node& node, const std::function<bool(const Node&)>& pick,
                  std::vector<const Node*>& out) {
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
    UserDefaults::standard().setBoolForKey(true, CommunityController::kNewGuestBookKey);
    HudLayer::get()->openSocial();
    auto menu = shown();
    ASSERT_TRUE(menu);
    menu->controller().reloadMenu();
    settle();

    std::vector<const Node*> found;
    const auto picture = [&](const std::string& name) -> const Node* {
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
    EXPECT_GE(inScene(*face).size.height, 0.7f * inScene(*tile).size.height);
    EXPECT_LE(inScene(*face).size.height, inScene(*tile).size.height);

    for (const auto& button : menu->tabButtons()) {
        if (button->getTag() != CommunityController::kGuestbook) continue;
        auto mark = button->getChildByTag(CommunityMenu::kGuestbookMarkTag);
        ASSERT_TRUE(mark);
        for (const auto& child : button->getChildren()) {
            if (auto caption = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child)) {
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
    ASSERT_EQ(found.size(), 1u);
    auto body = static_cast<const TextLabel*>(found.front());
    std::string shown;
    for (const auto& line : body->lines()) shown += (shown.empty() ? "" : " ") + line;
    EXPECT_EQ(shown, message);
    EXPECT_TRUE(inside(inScene(*body), inScene(*cell))) << "the message inside its cell";
    std::vector<const Node*> buttons;
    collectUnder(
        *cell, [](const Node& n) { return dynamic_cast<const MenuItem*>(&n) != nullptr; }, buttons);
    EXPECT_FALSE(buttons.empty());
    for (const Node* button : buttons) {
        EXPECT_FALSE(inScene(*body).intersectsRect(inScene(*button)))
            << "the message under a button";
    }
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
