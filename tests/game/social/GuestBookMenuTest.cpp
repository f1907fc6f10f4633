// The guest book of a visited store, over the game's real social client on a fake transport:
// one request at a time, the 10 s time-out and the late reply, the reload after a post, a
// reply that comes after the pop-up left, the text cut to 120 UTF-16 units, and the rows the
// list draws. The HUD and the alerts are the game's (alerts scripted).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/BitmapFontLabel.h"
#include "engine/Director.h"
#include "engine/ImageMenuItem.h"
#include "engine/TextLabel.h"
#include "engine/TouchDispatcher.h"
#include "foundation/FakeTransport.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/Transport.h"
#include "foundation/XmlRpcCodec.h"
#include "game/kit/ui/Alerts.h"
#include "game/kit/ui/CEFlowLayout.h"
#include "game/play/HudLayer.h"
#include "game/play/HudScreens.h"
#include "game/social/GuestBookMenu.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "platform/Platform.h"
#include "platform/fake/FakeReachability.h"
#include "platform/fake/FakeTextInput.h"
#include "support/HudLayerTestPeer.h"
#include "support/PlayFixture.h"
#include "support/ServerCommunicatorTestPeer.h"

namespace boutique::test {
namespace {

// Each request the game's real ServerCommunicator sends is recorded by the FakeTransport and
// answered only when a test calls answer(). The keyboard, the alerts and the reachability are
// fakes, installed before the scene starts.
class GuestBookMenuTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        // The bundle version is fixed before the scene and the client are made, so every test runs
        // with the same value.
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
        // The fakes are set before startScene(), so the scene starts with them in place.
        TextInput::set(keyboard);
        Alerts::set(alerts);
        Platform::get().setReachability(network);
        startScene();
        // The client is built directly on the fake transport instead of through social::install().
        // TheHudOpensTheRealPopUp covers that path.
        client = std::make_shared<ServerCommunicator>(
            SocialDeviceIds{"anna-device", std::string(40, 'a')}, transport);
        client->init();
        social::state().setUsername("anna");
        // The loaded user is the visited store's owner. isGuestBookLoad() checks that a load asks
        // for this udid.
        ServerCommunicatorTestPeer::setLoadedUserUDID(*client, "nora-device");
    }
    void TearDown() override {
        // The menu was created with the client, so it is released first, then the client, then the
        // keyboard fake, before the base fixture takes the scene down.
        menu.reset();
        client.reset();
        TextInput::set(nullptr);
        PlayFixture::TearDown();
    }

    // The pop-up on the HUD, appeared (so its field exists).
    GuestBookMenu& open() {
        // Five frames of 0.1 s let the pop-up appear, which creates its field and sends the first
        // load. The tests count on exactly one request after open().
        menu = GuestBookMenu::create(client);
        HudLayer::get()->addChild(menu, 50);
        for (int i = 0; i < 5; ++i) Director::get().step(0.1f);
        return *menu;
    }
    std::size_t sentCount() const { return transport->sent().size(); }
    // The flags and data of the request at `index`.
    Value request(std::size_t index) const {
        // Params other than exactly three give an empty Value instead of the params. Index 1 holds
        // the flags and index 2 the data.
        auto call = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        return call && call->params.size() == 3 ? Value(call->params) : Value();
    }
    bool isGuestBookLoad(std::size_t index) const {
        const Value r = request(index);
        // A guest book load is told apart by its getMessages flag together with the visited
        // player's udid in the data.
        return r[1]["getMessages"] == Value(true) && r[2]["udid"] == Value("nora-device");
    }
    // Answers the oldest request in flight with `reply`.
    void answer(const Value& reply) {
        // answerOldest fails the test when nothing is in flight. The poll delivers the reply on
        // the main run loop, so the menu has reacted before answer() returns.
        ASSERT_TRUE(
            transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
        RunLoop::main().poll();
    }
    // The returnMessages flag marks the reply as one carrying messages, and the list is read from
    // data.messages.
    static Value messagesReply(Array messages) {
        return Dictionary{{"flags", Dictionary{{"returnMessages", 1}}},
                          {"data", Dictionary{{"messages", std::move(messages)}}}};
    }
    // A status of 0 counts as a post taken, which reloads the list, while 1 counts as refused and
    // raises an alert, as the tests below show.
    static Value sentReply(int status) {
        return Dictionary{{"flags", Dictionary{{"returnSendMessageStatus", 1}}},
                          {"confirm", Dictionary{{"sendMessageStatus", status}}}};
    }
    // The time is seconds since the Unix epoch, turned into a Date the way the codec sends dates.
    static Value entry(const std::string& from, const std::string& body, double time) {
        return Dictionary{{"fromUsername", from}, {"body", body}, {"time", Date::fromUnix(time)}};
    }
    // editClicked makes the field the first responder, so the inserted text goes through the same
    // path as typing, including the 120-unit cut.
    void type(const std::string& text) {
        menu->editClicked();
        keyboard->insertText(text);
    }
    std::vector<std::string> alertTitles() const { return alerts->titles(); }
    // A finger down and up at a point of the scene.
    static void touch(Point world) {
        // Scene points count y from the bottom and view points from the top. With a window 320
        // high, a scene point at y 300 is touched at view y 20.
        const Point view(world.x, Director::get().getWinSize().height - world.y);
        TouchDispatcher::get().touchBegan(1, view);
        TouchDispatcher::get().touchEnded(1, view);
    }
    // The first node under `node` that shows the picture `name` (a button by its normal picture).
    static std::shared_ptr<Node> findPicture(Node& node, const std::string& name) {
        // The search is depth first, in child order, and returns the first match. A Sprite matches
        // by its own picture, a SpriteMenuItem by its normal image.
        for (const auto& child : node.getChildren()) {
            if (auto sprite = std::dynamic_pointer_cast<Sprite>(child);
                sprite && sprite->getPictureName() == name) {
                return child;
            }
            if (auto item = std::dynamic_pointer_cast<SpriteMenuItem>(child);
                item && item->getNormalImage() &&
                item->getNormalImage()->getPictureName() == name) {
                return child;
            }
            if (auto found = findPicture(*child, name)) return found;
        }
        return nullptr;
    }
    void passTime(double seconds) {
        // The clock moves first, then one poll runs every timer that is due by the new time.
        Clock::advance(seconds);
        RunLoop::main().poll();
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<FakeTextInput> keyboard = std::make_shared<FakeTextInput>();
    std::shared_ptr<ScriptedAlerts> alerts = std::make_shared<ScriptedAlerts>();
    std::shared_ptr<FakeReachability> network = std::make_shared<FakeReachability>();
    std::shared_ptr<ServerCommunicator> client;
    std::shared_ptr<GuestBookMenu> menu;
};

// Each case feeds the same 120-unit limit. Multi-byte characters must count by UTF-16 units, not
// bytes, and a cut never lands inside one.
TEST(GuestBookText, IsCutToUtf16UnitsWithoutSplittingACharacter) {
    const std::string a120(120, 'a');
    const std::string e = "\xC3\xA9";              // one unit in UTF-16, two bytes here
    const std::string heart = "\xE2\x9D\xA4";      // one unit, three bytes
    const std::string smile = "\xF0\x9F\x98\x80";  // a surrogate pair: two units
    struct Case {
        const char* name;
        std::string text;
        std::string kept;
    } cases[] = {
        {"short text", "Lovely shop!", "Lovely shop!"},
        {"exactly 120", a120, a120},
        {"130 ASCII characters", std::string(130, 'b'), std::string(120, 'b')},
        {"accents count one unit each",
         [&] {
             std::string s;
             for (int i = 0; i < 125; ++i) s += e;
             return s;
         }(),
         [&] {
             std::string s;
             for (int i = 0; i < 120; ++i) s += e;
             return s;
         }()},
        {"a three-byte character is one unit", std::string(119, 'a') + heart + "zz",
         std::string(119, 'a') + heart},
        {"a pair that would cross the limit is left out", std::string(119, 'a') + smile,
         std::string(119, 'a')},
        {"a pair that fits is kept", std::string(118, 'a') + smile + "z",
         std::string(118, 'a') + smile},
    };
    // Each case's name is printed when it fails, so a broken case is identified without a
    // debugger.
    for (const Case& c : cases) {
        EXPECT_EQ(GuestBookMenu::cutToUtf16Units(c.text, 120), c.kept) << c.name;
    }
}

TEST_F(GuestBookMenuTest, LoadsTheVisitedBookOnceAndListsItsMessages) {
    // The player eleven hours behind UTC: a message sent at 01:00 UTC on the 3rd was sent on
    // the 2nd there, and the list says the player's day.
    world.setTimeZone("SST11");
    auto& book = open();
    ASSERT_EQ(sentCount(), 1u);
    EXPECT_TRUE(isGuestBookLoad(0));
    // While the load is in flight, communication() is true and the HUD's activity view is up.
    EXPECT_TRUE(book.communication());
    EXPECT_TRUE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));

    // While the list loads, neither a second load nor a post goes out.
    book.requestMessages();
    type("Hello");
    book.postClicked();
    EXPECT_EQ(sentCount(), 1u);
    EXPECT_EQ(menu->field()->text(), "Hello") << "the text waits for the next try";

    // The second entry is 90000 s, which is 25 hours, after the same base, so the two entries fall
    // on different days.
    answer(messagesReply({entry("Nora", "Welcome to my shop", 1425340800 + 3600),
                          entry("Bob", "Nice dresses", 1425340800 + 90000)}));
    EXPECT_FALSE(book.communication());
    // The answer clears the in-flight state and cancels the pending time-out.
    EXPECT_FALSE(book.timeOutScheduled());
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));
    ASSERT_EQ(book.allMessages().size(), 2u);

    // Row 0 holds the first entry, Nora's, so its labels carry her name, her day and her text.
    auto row = book.table()->cellAt(0, 0);
    ASSERT_NE(row, nullptr);
    std::vector<std::string> texts;
    // Only visible nodes count. Text labels give their strings, and any ImageMenuItem is recorded
    // as a button marker.
    std::function<void(const Node&)> collect = [&](const Node& n) {
        if (!n.isVisible()) return;
        if (auto l = dynamic_cast<const BitmapFontLabel*>(&n)) texts.push_back(l->getString());
        if (auto l = dynamic_cast<const TextLabel*>(&n)) texts.push_back(l->getString());
        if (dynamic_cast<const ImageMenuItem*>(&n)) texts.push_back("<button>");
        for (const auto& child : n.getChildren()) collect(*child);
    };
    collect(*row);
    using ::testing::Contains;
    using ::testing::Not;
    EXPECT_THAT(texts, Contains("Nora"));
    // The date is written day.month.year with a trailing dot, in the player's zone, not UTC's.
    EXPECT_THAT(texts, Contains("02.03.2015."));
    EXPECT_THAT(texts, Contains("Welcome to my shop"));
    EXPECT_THAT(texts, Not(Contains("<button>"))) << "remove and visit are never shown here";
    EXPECT_TRUE(alertTitles().empty());
}

TEST_F(GuestBookMenuTest, APostGoesToTheVisitedPlayerAndReloadsTheList) {
    auto& book = open();
    answer(messagesReply({}));
    EXPECT_TRUE(book.allMessages().empty());

    // With an empty field, postClicked sends nothing, and the count stays at the one load.
    book.postClicked();
    EXPECT_EQ(sentCount(), 1u) << "an empty field posts nothing";

    type("Lovely shop");
    book.postClicked();
    ASSERT_EQ(sentCount(), 2u);
    const Value post = request(1);
    // The post carries the sendMessage flag and a one-element message array addressed to the
    // visited udid with msgType 0.
    EXPECT_EQ(post[1]["sendMessage"], Value(true));
    EXPECT_EQ(
        post[2]["message"],
        Value(Array{Dictionary{{"udid", "nora-device"}, {"msgType", 0}, {"body", "Lovely shop"}}}));
    // After sending, message() keeps the text while the field is cleared, the keyboard goes down
    // and the placeholder returns.
    EXPECT_EQ(book.message(), "Lovely shop");
    EXPECT_EQ(book.field()->text(), "");
    EXPECT_FALSE(keyboard->keyboardUp());
    EXPECT_EQ(book.entryLabel()->getString(), GuestBookMenu::kPlaceholder);

    // Status 0 makes the menu send a fresh load as the third request.
    answer(sentReply(0));
    ASSERT_EQ(sentCount(), 3u) << "a post taken loads the list again";
    EXPECT_TRUE(isGuestBookLoad(2));
    answer(messagesReply({entry("anna", "Lovely shop", 1.7e9)}));
    EXPECT_EQ(book.allMessages().size(), 1u);
    EXPECT_TRUE(alertTitles().empty());
}

TEST_F(GuestBookMenuTest, ARefusedPostIsToldAndNotReloaded) {
    auto& book = open();
    answer(messagesReply({}));
    type("Hi");
    book.postClicked();
    // With status 1 no reload goes out, so the count stays at two. One alert is shown and the menu
    // leaves communication.
    answer(sentReply(1));
    EXPECT_EQ(sentCount(), 2u);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Message send failure"});
    EXPECT_FALSE(book.communication());
}

TEST_F(GuestBookMenuTest, NoReplyWithinTenSecondsIsToldAndALateOneStillFillsTheList) {
    // open() already took half a second, so 9 s more is 9.5 s, under the time-out, and the next
    // second crosses it.
    auto& book = open();  // half a second of frames
    passTime(9.0);
    EXPECT_TRUE(alertTitles().empty());
    passTime(1.0);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Server timeout"});
    EXPECT_FALSE(book.communication());
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));

    // A reply after the time-out alert still fills the list.
    answer(messagesReply({entry("Nora", "Late but here", 1.7e9)}));
    EXPECT_EQ(book.allMessages().size(), 1u);
    // Twenty more seconds bring no second alert, since the answered request's time-out is gone.
    passTime(20);
    EXPECT_EQ(alertTitles().size(), 1u) << "the time-out of an answered request never fires";
}

TEST_F(GuestBookMenuTest, WithoutANetworkNothingIsSent) {
    // With no network, opening alerts once and sends nothing. A post is held back the same way.
    network->status = NetworkStatus::NotReachable;
    auto& book = open();
    EXPECT_EQ(sentCount(), 0u);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Internet Required!"});
    EXPECT_FALSE(book.communication());
    type("Hi");
    book.postClicked();
    EXPECT_EQ(sentCount(), 0u);
    EXPECT_EQ(book.field()->text(), "Hi") << "the text is kept for a try with a network";
}

TEST_F(GuestBookMenuTest, TypingIsCutAt120Units) {
    auto& book = open();
    // Typing 130 units leaves both the field and the visible label at 120.
    type(std::string(130, 'x'));
    EXPECT_EQ(book.field()->text(), std::string(120, 'x'));
    EXPECT_EQ(book.entryLabel()->getString(), std::string(120, 'x'));
}

TEST_F(GuestBookMenuTest, AFingerOnTheEntryTakesTheKeyboardAndTheButtonPostsWhatWasTyped) {
    auto& book = open();
    answer(messagesReply({}));
    // A finger in the middle of the entry, as the player touches it.
    const auto& entry = book.entryLabel()->getParent();
    ASSERT_NE(entry, nullptr);
    const Size box = entry->getContentSize();
    touch(entry->convertToWorldSpace(Point(box.width / 2, box.height / 2)));
    EXPECT_EQ(TextInput::get().firstResponder(), book.field());
    EXPECT_TRUE(keyboard->keyboardUp());

    keyboard->insertText("Lovely shop");
    EXPECT_EQ(book.entryLabel()->getString(), "Lovely shop");

    // The layout's Post button, found and touched by its picture.
    auto post = findPicture(*book.background(), "post_button.png");
    ASSERT_NE(post, nullptr);
    const Size button = post->getContentSize();
    touch(post->convertToWorldSpace(Point(button.width / 2, button.height / 2)));
    // The two requests are the load, answered above, and the post.
    ASSERT_EQ(sentCount(), 2u);
    EXPECT_EQ(request(1)[2]["message"][0]["body"], Value("Lovely shop"));
    EXPECT_FALSE(keyboard->keyboardUp());
}

TEST_F(GuestBookMenuTest, AReplyAfterThePopUpLeftReachesNothing) {
    auto& book = open();
    // The weak pointer checks later that nothing else keeps the menu alive.
    std::weak_ptr<GuestBookMenu> weak = menu;
    // Ten frames after exitMenu let the exit finish. The pop-up then has no parent, no time-out
    // and no activity view.
    book.exitMenu();
    for (int i = 0; i < 10; ++i) Director::get().step(0.1f);
    ASSERT_EQ(book.getParent(), nullptr) << "the pop-up has left the HUD";
    EXPECT_FALSE(book.timeOutScheduled());
    EXPECT_FALSE(HudLayerTestPeer::isActivityViewShown(*HudLayer::get()));

    // Still held (here by the test), it hears neither reply nor time-out.
    answer(messagesReply({entry("Nora", "Too late", 1.7e9)}));
    // The reply and a sent-status notification arrive while the test still holds the menu. Neither
    // reaches it, and 15 s pass with no time-out alert.
    NotificationCenter::defaultCenter().postNotificationName("serverCommunicatorMessageSent",
                                                             std::make_shared<Value>(1));
    passTime(15);
    EXPECT_TRUE(book.allMessages().empty());
    EXPECT_TRUE(alertTitles().empty());

    // Gone altogether, a reply finds nothing to call.
    menu.reset();
    EXPECT_TRUE(weak.expired());
    // A notification posted after the menu is gone finds nothing to call and raises no alert.
    NotificationCenter::defaultCenter().postNotificationName("serverCommunicatorMessagesReceived",
                                                             std::make_shared<Value>(Array{}));
    EXPECT_TRUE(alertTitles().empty());
}

TEST_F(GuestBookMenuTest, TheHudOpensTheRealPopUp) {
    // The shared client the HUD's pop-up uses speaks through the fake transport too.
    Transport::setShared(transport);
    social::install();
    ServerCommunicatorTestPeer::setLoadedUserUDID(*ServerCommunicator::get(), "nora-device");
    // The pop-up shows only after some frames, so up to 20 frames (2 s) are stepped while the
    // HUD's children are searched for it.
    HudLayer::get()->openers().openGuestBookMenu();
    std::shared_ptr<GuestBookMenu> shown;
    for (int i = 0; i < 20 && !shown; ++i) {
        Director::get().step(0.1f);
        for (const auto& child : HudLayer::get()->getChildren()) {
            if (auto m = std::dynamic_pointer_cast<GuestBookMenu>(child)) shown = m;
        }
    }
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->background(), nullptr);
    EXPECT_NE(shown->table(), nullptr);
    ASSERT_EQ(sentCount(), 1u);
    EXPECT_TRUE(isGuestBookLoad(0));
    // Uninstalling drops the shared client, so it does not outlive the test's transport.
    social::uninstall();
}

}  // namespace
}  // namespace boutique::test
