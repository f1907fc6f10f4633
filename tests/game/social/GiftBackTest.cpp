// The gift-back pop-ups over the game's real social client on a fake transport: the 24-hour
// wait per neighbour, the received list's title and buttons, and the gift shop's request (a
// one-gem gift, to the neighbour the shop was opened for, never to the store being visited)
// with the coins taken only once the server has taken the gift.

#include <gtest/gtest.h>

#include "engine/Director.h"
#include "foundation/FakeTransport.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ProfileObject.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/play/HudLayer.h"
#include "game/social/GiftBackMenus.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "platform/BundleInfo.h"
#include "support/PlayFixture.h"
#include "support/ServerCommunicatorTestPeer.h"

namespace boutique::test {
namespace {

// Seconds in a day, the gift-back wait per neighbour.
constexpr std::int64_t kDay = 86400;

// Whole hours are counted down and minutes are shown below an hour. For example, 86399 s reads "23
// hours" and 7199 s reads "1 hour", while 59 s still reads "1 minute", with the singular used for
// one.
TEST(GiftBackWait, IsTwentyFourHoursPerNeighbourAndReadsInHoursOrMinutes) {
    const struct {
        std::int64_t left;
        const char* text;
    } texts[] = {{86399, "23 hours"},  {7200, "2 hours"},  {7199, "1 hour"},  {3600, "1 hour"},
                 {3599, "59 minutes"}, {120, "2 minutes"}, {119, "1 minute"}, {59, "1 minute"}};
    for (const auto& t : texts) EXPECT_EQ(GiftBackLimit::waitText(t.left), t.text) << t.left;
}

class GiftBackTest : public PlayFixture {
protected:
    void SetUp() override {
        PlayFixture::SetUp();
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "1.4"}}));
        startScene();
        // The social client talks through the fake transport, so each request waits in it until a
        // test answers or fails it.
        client = std::make_shared<ServerCommunicator>(
            SocialDeviceIds{"anna-device", std::string(40, 'a')}, transport);
        client->init();
        social::state().setUsername("anna");
        // The store on screen is someone else's: the gift must not go there.
        ServerCommunicatorTestPeer::setLoadedUserUDID(*client, "bob-device");
        GameState::get()->setPlayerMoney(1000);
        // Taken once here; the gift-back records are compared against it and set relative to it.
        now = ServerCommunicator::timeInSeconds();
    }
    void TearDown() override {
        shop.reset();
        client.reset();
        PlayFixture::TearDown();
    }
    // The catalogue's first gift, priced in coins.
    std::shared_ptr<ProfileObject> pricedGift(int coins) {
        auto gifts = GameProfile::get().getAllGifts();
        const auto& first = *gifts.at(0);
        gifts[0] = std::make_shared<ProfileObject>(Value(Dictionary{
            {"id", first.objectId()}, {"name", first.objectName()}, {"priceCoins", coins}}));
        GameProfile::get().setGifts(gifts);
        return gifts[0];
    }
    // Each call replaces the previous shop with a new one for nora-device, added to the HUD at z
    // order 50 and stepped once.
    SendGiftMenu& openShop() {
        shop = SendGiftMenu::create("nora-device", client);
        HudLayer::get()->addChild(shop, 50);
        Director::get().step(0.1f);
        return *shop;
    }
    // Cells are tagged with their gift's id; a gift with no cell ends the test with an exception.
    MenuItem& cellOf(int giftId) {
        for (const auto& cell : shop->cells()) {
            if (cell->getTag() == giftId) return *cell;
        }
        throw std::runtime_error("no cell for the gift");
    }
    // Decodes the XML-RPC call at that index and takes the first "sendGift" entry of its third
    // parameter. A call that does not decode, or has another number of parameters, gives an empty
    // Value.
    Value sentMessage(std::size_t index) const {
        auto call = XmlRpcCodec::decodeCall(transport->sent().at(index).request.body);
        if (!call || call->params.size() != 3) return Value();
        return Value(call->params)[2]["sendGift"][0];
    }
    // A reply flagged sendGift means the server took the gift. The poll delivers it to the client,
    // and through the client to the shop.
    void answerTaken() {
        const Value reply =
            Dictionary{{"flags", Dictionary{{"sendGift", 1}}}, {"data", Dictionary{}}};
        ASSERT_TRUE(
            transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
        RunLoop::main().poll();
    }
    bool shopOnHud() const { return shop && shop->getParent() == HudLayer::get().get(); }
    std::vector<std::string> shownTitles() const {
        std::vector<std::string> titles;
        for (const auto& [title, text] : messages()) titles.push_back(title);
        return titles;
    }

    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<ServerCommunicator> client;
    std::shared_ptr<SendGiftMenu> shop;
    std::int64_t now = 0;
};

// A gift priced at 250 coins still goes out as one gem; the coins drop from 1000 to 750 only after
// the answer, and the record is stamped with now.
TEST_F(GiftBackTest, TheGiftGoesAsOneGemToTheNeighbourAndIsPaidOnlyWhenTaken) {
    auto gift = pricedGift(250);
    openShop();
    shop->giftSelected(&cellOf(gift->objectId()));
    ASSERT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(sentMessage(0),
              Value(Dictionary{
                  {"userId", "nora-device"}, {"giftType", kSocialGemGift}, {"giftValue", 1}}));
    EXPECT_EQ(coins(), 1000) << "nothing is taken before the server answers";
    EXPECT_FALSE(GiftBackLimit::lastGiftTo("nora-device"));
    EXPECT_TRUE(shop->sending());

    // A second tap while the first gift is still sending adds no request.
    shop->giftSelected(&cellOf(gift->objectId()));
    EXPECT_EQ(transport->sent().size(), 1u) << "one gift at a time";

    answerTaken();
    EXPECT_EQ(coins(), 750);
    EXPECT_EQ(GiftBackLimit::lastGiftTo("nora-device"), now);
    EXPECT_FALSE(GiftBackLimit::lastGiftTo("bob-device"));
    EXPECT_FALSE(shop->sending());
    EXPECT_FALSE(shopOnHud()) << "a gift sent closes the shop";
}

// Each case opens a new shop and taps once, then ends the request differently. In every case the
// coins stay at 1000, no record is made, and "Gift not sent" is shown.
TEST_F(GiftBackTest, AGiftThatDoesNotGoThroughCostsNothing) {
    auto gift = pricedGift(250);
    struct Case {
        const char* name;
        std::function<void()> answer;
    } cases[] = {
        {"failed on its way",
         [this] {
             ASSERT_FALSE(transport->pending().empty());
             transport->fail(transport->pending().front(), "connection refused");
             RunLoop::main().poll();
         }},
        {"answered with no reply",
         [this] {
             ASSERT_TRUE(transport->answerOldest(FakeTransport::ok("not xml-rpc")));
             RunLoop::main().poll();
         }},
        {"refused by the server",
         [this] {
             // The reply is flagged confirmGift instead of sendGift and carries giftStatus 1,
             // which the shop treats as not taken.
             const Value reply = Dictionary{{"flags", Dictionary{{"confirmGift", 1}}},
                                            {"data", Dictionary{{"giftStatus", 1}}}};
             ASSERT_TRUE(
                 transport->answerOldest(FakeTransport::ok(*XmlRpcCodec::encodeResponse(reply))));
             RunLoop::main().poll();
         }},
    };
    for (const Case& c : cases) {
        clearMessages();
        openShop();
        shop->giftSelected(&cellOf(gift->objectId()));
        c.answer();
        EXPECT_EQ(coins(), 1000) << c.name;
        EXPECT_FALSE(GiftBackLimit::lastGiftTo("nora-device")) << c.name;
        EXPECT_FALSE(shop->sending()) << c.name;
        EXPECT_EQ(shownTitles(), std::vector<std::string>{"Gift not sent"}) << c.name;
    }
}

// Without a username, and then with 249 coins for a 250-coin gift, no request leaves the client;
// each case shows its own message title.
TEST_F(GiftBackTest, WithoutAnAccountOrEnoughCoinsNothingLeaves) {
    auto gift = pricedGift(250);
    social::state().setUsername(std::nullopt);
    openShop();
    shop->giftSelected(&cellOf(gift->objectId()));
    EXPECT_TRUE(transport->sent().empty());
    EXPECT_EQ(coins(), 1000);
    EXPECT_FALSE(shop->sending());
    EXPECT_EQ(shownTitles(), std::vector<std::string>{"Gift not sent"});

    clearMessages();
    social::state().setUsername("anna");
    GameState::get()->setPlayerMoney(249);
    openShop();
    shop->giftSelected(&cellOf(gift->objectId()));
    EXPECT_TRUE(transport->sent().empty());
    EXPECT_EQ(coins(), 249);
    EXPECT_EQ(shownTitles(), std::vector<std::string>{"Not Enough Money"});
}

// Cells are the catalogue reversed, followed by the placeholders. Pages hold three cells, rounded
// up: for example 7 cells give (7 + 2) / 3 = 3 pages. The next button shows only when there are at
// least two pages.
TEST_F(GiftBackTest, TheShopListsTheGiftsNewestFirstThenTwoPlaceholders) {
    openShop();
    const auto gifts = GameProfile::get().getAllGifts();
    ASSERT_EQ(shop->cells().size(), gifts.size() + SendGiftMenu::kPlaceholders);
    for (std::size_t i = 0; i < gifts.size(); ++i) {
        EXPECT_EQ(shop->cells()[i]->getTag(), gifts[gifts.size() - 1 - i]->objectId());
    }
    const int pages = static_cast<int>((shop->cells().size() + 2) / 3);
    EXPECT_EQ(shop->giftsMenuGrid()->getIPageCount(), pages);
    EXPECT_FALSE(shop->previousBtn()->isVisible());
    EXPECT_EQ(shop->nextBtn()->isVisible(), pages >= 2);
}

// A gift back needs more than a full day since the last gift: 23 hours ago (nora) and exactly
// 86400 s (bob) give no button, 86401 s (cleo) and no record at all (dana) give one. The button
// list has one slot per gift, null where there is no button.
TEST_F(GiftBackTest, TheReceivedListOffersGiftBackOnlyAfterTheWait) {
    const int giftId = GameProfile::get().getAllGifts().at(0)->objectId();
    GiftBackLimit::recordGiftTo("nora-device", now - (kDay - 3600));  // 23 hours ago
    GiftBackLimit::recordGiftTo("bob-device", now - kDay);            // exactly a day
    GiftBackLimit::recordGiftTo("cleo-device", now - kDay - 1);
    const struct {
        std::string sender;
        bool button;
    } cases[] = {{"nora-device", false},
                 {"bob-device", false},
                 {"cleo-device", true},
                 {"dana-device", true}};
    std::vector<ReceiveGiftMenu::Gift> gifts;
    for (const auto& c : cases) gifts.push_back({giftId, c.sender});
    auto list = ReceiveGiftMenu::create(gifts, {{"nora-device", "Nora"}}, {});
    EXPECT_EQ(list->title(), "Gifts received!");
    ASSERT_EQ(list->giftBackButtons().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list->giftBackButtons()[i] != nullptr, cases[i].button) << cases[i].sender;
    }
    // With a single gift the title is singular.
    EXPECT_EQ(ReceiveGiftMenu::create({{giftId, "x"}}, {}, {})->title(), "Gift received!");
}

// Up to ten steps let the queued list become the active pop-up, and up to ten more let the shop
// that the button opens take its place.
TEST_F(GiftBackTest, GiftBackOpensTheShopForThatSender) {
    const int giftId = GameProfile::get().getAllGifts().at(0)->objectId();
    auto list = ReceiveGiftMenu::create({{giftId, "cleo-device"}}, {}, {});
    HudLayer::get()->popUps().addPopUpToQueue(list);
    for (int i = 0; i < 10 && HudLayer::get()->popUps().getActivePopUp() != list; ++i) {
        Director::get().step(0.1f);
    }
    ASSERT_EQ(HudLayer::get()->popUps().getActivePopUp(), list);
    list->giftBackButtons()[0]->activate();
    std::shared_ptr<SendGiftMenu> opened;
    for (int i = 0; i < 10 && !opened; ++i) {
        Director::get().step(0.1f);
        opened =
            std::dynamic_pointer_cast<SendGiftMenu>(HudLayer::get()->popUps().getActivePopUp());
    }
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->neighborId(), "cleo-device");
    const auto& queue = HudLayer::get()->popUps().getPopUpQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), list), queue.end())
        << "the list waits to come back after it";
}

}  // namespace
}  // namespace boutique::test
