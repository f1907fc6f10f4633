// The invitation pop-up and the invitation kind record: the kinds read from the catalogue's
// dictionaries, the paged grid of four cells with its arrows, the cell of a kind with and
// without invitations left, the kind a neighbour asked for (its page and its pulsing send
// button), and send and ask handing the kind back and closing the pop-up.

#include <gtest/gtest.h>

#include "engine/Menu.h"
#include "engine/MultilineBitmapFontLabel.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "game/data/InvitationObject.h"
#include "game/kit/ui/SlidingMenuGrid.h"
#include "game/social/InvitationMenu.h"
#include "support/UiFixture.h"

namespace boutique::test {
namespace {

// Any missing key reads as 0, or as an empty name. Real-valued numbers read as the same integers.
TEST(InvitationKind, ReadsItsFourKeysAndZeroForAMissingOne) {
    struct Case {
        const char* name;
        Dictionary dict;
        int id, type, daily;
        std::string title;
    } cases[] = {
        {"a full record",
         {{"id", 3}, {"name", "Sport Parade"}, {"type", 3}, {"dailyCount", 5}},
         3,
         3,
         5,
         "Sport Parade"},
        {"nothing given", {}, 0, 0, 0, ""},
        {"only a name", {{"name", "Gala Night"}}, 0, 0, 0, "Gala Night"},
        {"numbers as reals", {{"id", 7.0}, {"type", 2.0}, {"dailyCount", 4.0}}, 7, 2, 4, ""},
    };
    for (const Case& c : cases) {
        const InvitationObject kind{Value(c.dict)};
        EXPECT_EQ(kind.objectId(), c.id) << c.name;
        EXPECT_EQ(kind.type(), c.type) << c.name;
        EXPECT_EQ(kind.dailyCount(), c.daily) << c.name;
        EXPECT_EQ(kind.name(), c.title) << c.name;
    }
}

class InvitationMenuTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        scene = runScene();
    }
    // Builds kinds with ids 1 to kinds, names "Show i", a daily count of 3 and types cycling 1 to
    // 4 (kind 5 has type 1). remaining maps a kind id string to the count left, and asked maps a
    // device udid to the kinds it asked for.
    std::shared_ptr<InvitationMenu> open(int kinds, Dictionary remaining, Dictionary asked = {}) {
        InvitationMenu::Setup setup;
        setup.udid = "nora-device";
        for (int i = 1; i <= kinds; ++i) {
            setup.kinds.push_back(std::make_shared<InvitationObject>(
                Value(Dictionary{{"id", i},
                                 {"name", "Show " + std::to_string(i)},
                                 {"type", (i - 1) % 4 + 1},
                                 {"dailyCount", 3}})));
        }
        setup.remaining = std::move(remaining);
        setup.asked = std::move(asked);
        // sent and asked_ accumulate across every menu opened in one test.
        setup.send = [this](int id) { sent.push_back(id); };
        setup.ask = [this](int id) { asked_.push_back(id); };
        auto menu = InvitationMenu::create(std::move(setup));
        scene->addChild(menu);
        // Two frames let the new menu lay out its grid and cells before anything is checked.
        stepFrames(2);
        return menu;
    }
    // The send and ask buttons of a cell, none when absent.
    static std::shared_ptr<InvitationMenuItem> button(const MenuItem& cell, int tag) {
        // The buttons sit under a child tagged kButtonsTag. A missing child, or a tag that is not
        // an InvitationMenuItem, gives nullptr.
        auto menu = cell.getChildByTag(InvitationMenu::kButtonsTag);
        if (!menu) return nullptr;
        return std::dynamic_pointer_cast<InvitationMenuItem>(menu->getChildByTag(tag));
    }
    // The count label is the first multiline label whose text starts with 'x', as in "x3". The
    // result is an empty string when there is none.
    static std::string countText(const MenuItem& cell) {
        for (const auto& child : cell.getChildren()) {
            if (auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child)) {
                if (!label->getString().empty() && label->getString()[0] == 'x')
                    return label->getString();
            }
        }
        return "";
    }
    bool arrows(bool previous, bool next, const InvitationMenu& menu) const {
        // Both visibilities must match, so a hidden arrow counts as much as a shown one.
        return menu.previousBtn()->isVisible() == previous && menu.nextBtn()->isVisible() == next;
    }

    std::shared_ptr<Scene> scene;
    std::vector<int> sent, asked_;
};

TEST_F(InvitationMenuTest, FiveKindsGiveTwoPagesAndTheArrowsFollowThePage) {
    auto menu = open(5, {{"1", 2}, {"2", 2}, {"3", 2}, {"4", 2}, {"5", 2}});
    ASSERT_NE(menu->menuGrid(), nullptr);
    // Four cells per page: five kinds fill one page and spill a fifth onto a second.
    EXPECT_EQ(menu->menuGrid()->getIPageCount(), 2);
    EXPECT_EQ(menu->menuGrid()->getICurrentPage(), 0);
    EXPECT_TRUE(arrows(false, true, *menu)) << "page 0: only next";

    menu->nextPage();
    // Forty frames let the page slide finish before the current page is read.
    stepFrames(40);
    EXPECT_EQ(menu->menuGrid()->getICurrentPage(), 1);
    EXPECT_TRUE(arrows(true, false, *menu)) << "last page: only previous";
    menu->nextPage();
    EXPECT_EQ(menu->menuGrid()->getICurrentPage(), 1) << "no page after the last";

    menu->previousPage();
    stepFrames(40);
    // Called at page 0, so this checks there is no page before the first.
    menu->previousPage();
    EXPECT_EQ(menu->menuGrid()->getICurrentPage(), 0);
    EXPECT_TRUE(arrows(false, true, *menu));
}

TEST_F(InvitationMenuTest, PageCountsFollowTheNumberOfKinds) {
    const struct {
        int kinds, pages;
        bool next;
    } cases[] = {{1, 1, false}, {4, 1, false}, {5, 2, true}, {8, 2, true}, {9, 3, true}};
    for (const auto& c : cases) {
        auto menu = open(c.kinds, {});
        ASSERT_NE(menu->menuGrid(), nullptr) << c.kinds;
        EXPECT_EQ(menu->menuGrid()->getIPageCount(), c.pages) << c.kinds;
        EXPECT_TRUE(arrows(false, c.next, *menu)) << c.kinds;
        // Closing each menu keeps the next case's menu the only one in the scene.
        menu->exitMenu();
    }
}

TEST_F(InvitationMenuTest, ACellWithNoneLeftOffersOnlyAskInTheSendButtonsPlace) {
    auto menu = open(2, {{"1", 3}, {"2", 0}});
    ASSERT_EQ(menu->cells().size(), 2u);
    const MenuItem& some = *menu->cells()[0];
    const MenuItem& none = *menu->cells()[1];
    EXPECT_EQ(countText(some), "x3");
    EXPECT_EQ(countText(none), "x0");
    auto send = button(some, InvitationMenu::kSendTag);
    auto ask = button(some, InvitationMenu::kAskTag);
    ASSERT_NE(send, nullptr);
    ASSERT_NE(ask, nullptr);
    EXPECT_EQ(send->invitationId, 1);
    EXPECT_GT(ask->getPosition().y, send->getPosition().y) << "ask above send";

    // With none left there is no send button, and ask moves down into send's position.
    EXPECT_EQ(button(none, InvitationMenu::kSendTag), nullptr);
    auto askOnly = button(none, InvitationMenu::kAskTag);
    ASSERT_NE(askOnly, nullptr);
    EXPECT_EQ(askOnly->getPosition(), send->getPosition()) << "ask takes send's place";
}

TEST_F(InvitationMenuTest, AKindTheNeighbourAskedForChoosesThePageAndPulses) {
    // Nora's device asked for kind 5. Kind 5 is the fifth cell (index 4), which falls on the
    // second page.
    const Dictionary asked{{"nora-device", Dictionary{{"5", 1.7e9}}}};
    auto menu = open(5, {{"5", 1}}, asked);
    EXPECT_EQ(menu->openingPage(), 1);
    EXPECT_EQ(menu->menuGrid()->getICurrentPage(), 1);
    EXPECT_TRUE(arrows(true, false, *menu));
    auto send = button(*menu->cells()[4], InvitationMenu::kSendTag);
    ASSERT_NE(send, nullptr);
    EXPECT_GT(send->numberOfRunningActions(), 0u) << "the asked kind's send button pulses";
    // Kind 1 has no entry in remaining, and a missing entry counts as none left, so it gets no
    // send button.
    EXPECT_EQ(button(*menu->cells()[0], InvitationMenu::kSendTag), nullptr);

    // Without any left there is no send button: nothing pulses and the page stays 0.
    auto without = open(5, {{"5", 0}}, asked);
    EXPECT_EQ(without->openingPage(), 0);
    EXPECT_EQ(without->menuGrid()->getICurrentPage(), 0);
    // Another neighbour's ask changes nothing here.
    auto other = open(5, {{"5", 1}}, {{"bob-device", Dictionary{{"5", 1.7e9}}}});
    EXPECT_EQ(other->openingPage(), 0);
    EXPECT_EQ(button(*other->cells()[4], InvitationMenu::kSendTag)->numberOfRunningActions(), 0u);
}

TEST_F(InvitationMenuTest, SendAndAskHandTheKindBackAndClose) {
    auto menu = open(3, {{"2", 1}});
    button(*menu->cells()[1], InvitationMenu::kSendTag)->activate();
    EXPECT_EQ(sent, std::vector<int>{2});
    EXPECT_EQ(menu->getParent(), nullptr);

    auto again = open(3, {});
    // The ask button exists even though remaining is empty, and it reports the kind id of its
    // cell.
    button(*again->cells()[2], InvitationMenu::kAskTag)->activate();
    EXPECT_EQ(asked_, std::vector<int>{3});
    EXPECT_EQ(again->getParent(), nullptr);
    // Asking must not also count as a send.
    EXPECT_EQ(sent.size(), 1u);
}

// The plum strip that runs out from behind the header lies on the cream plate of the pop-up's
// picture (inset 20 points from each side), never across its frame.
TEST_F(InvitationMenuTest, TheStripBehindTheHeaderLiesOnThePlate) {
    auto menu = open(4, {});
    std::shared_ptr<Sprite> strip;
    for (const auto& child : menu->background()->getChildren()) {
        auto sprite = std::dynamic_pointer_cast<Sprite>(child);
        // Finds the strip by its picture name prefix; the last match wins if there are several.
        if (sprite && sprite->getPictureName().starts_with("catalog_bg_dodatak")) strip = sprite;
    }
    ASSERT_NE(strip, nullptr);
    const float D = ScreenProfile::getDoubleOnIpadScaleFactor();
    // The plate spans 20 to 460 points across and 20 to 300 up, scaled by the iPad factor D.
    const Rect plate(20 * D, 20 * D, 440 * D, 280 * D);
    const Rect box = strip->boundingBox();
    EXPECT_GE(box.minX(), plate.minX()) << "left end off the plate";
    EXPECT_LE(box.maxX(), plate.maxX());
    EXPECT_GE(box.minY(), plate.minY());
    EXPECT_LE(box.maxY(), plate.maxY());
}

TEST_F(InvitationMenuTest, WithoutKindsItSaysSoAndHidesTheArrows) {
    auto menu = open(0, {});
    // Without kinds no grid is built at all. The empty text label is looked for among the
    // background's children.
    EXPECT_EQ(menu->menuGrid(), nullptr);
    EXPECT_TRUE(arrows(false, false, *menu));
    bool found = false;
    for (const auto& child : menu->background()->getChildren()) {
        if (auto label = std::dynamic_pointer_cast<MultilineBitmapFontLabel>(child)) {
            found = found || label->getString() == InvitationMenu::kEmptyText;
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
}  // namespace boutique::test
