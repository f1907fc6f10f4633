// The store expansion pop-up: the requirement rows, ticks and the coin button by level and
// friends (and with the friends rule switched off by the remote setting), a button whose
// record is missing, and the expansion itself through the real store view.

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <utility>
#include <vector>

#include "engine/ImageMenuItem.h"
#include "engine/Sprite.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "game/menus/ExpandStoreMenu.h"
#include "support/MenuTestSupport.h"
#include "support/PlayFixture.h"

namespace boutique::test {
namespace {

// A social service whose friend count each case sets; the test installs it through GameServices
// before the menu is built, so the friends row and its tick can follow that count.
class Friends : public SocialService {
public:
    std::size_t count = 0;
    std::size_t friendsCount() override { return count; }
};

// Builds one settings entry as a dictionary holding the setting's key and its value as a JSON
// string, the form each element of the reply's settings array takes here.
Value entry(const char* key, const char* json) {
    Dictionary d;
    d["key"] = Value(std::string(key));
    d["value"] = Value(std::string(json));
    return Value(std::move(d));
}

// The remote setting that lifts the friends rule, as the settings server sends it.
void ignoreFriendsRequirement() {
    // The reply carries flags.returnSettings set to true and a data dictionary with the one
    // setting and an empty abtests array; the "friends rule lifted" case expects no friends row
    // after it even with zero friends.
    Dictionary flags, data, reply;
    flags["returnSettings"] = Value(true);
    data["settings"] = Value(Array{entry("kIgnoreFriendsRequirement", R"({"value": 1})")});
    data["abtests"] = Value(Array{});
    reply["flags"] = Value(std::move(flags));
    reply["data"] = Value(std::move(data));
    // The reply goes to the shared settings object, so it must be handled before initWithSize
    // reads it; menus built later in the same test see it too.
    QuorSettings::sharedQuorSettings().handleReply(Value(std::move(reply)));
}

// One table row: the inputs (expansion size, player level, friend count, whether the friends rule
// is lifted and whether gem records are dropped) followed by what the built pop-up is expected to
// show.
struct ExpandCase {
    const char* name;
    Size size;
    int level;
    std::size_t friends;
    bool ignoreFriends;
    bool dropGemRecords;
    // What the pop-up shows.
    std::string levelText;
    bool levelTick;
    std::string friendsText;  // "" when the row is absent
    bool friendsTick;
    bool coinEnabled, gemEnabled;
    // Names each instance in the test output by its case name.
    friend void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.name; }
};

class ExpandRequirements : public PlayFixture, public ::testing::WithParamInterface<ExpandCase> {};

// Every input (social service, remote setting, expansion records, level) is set before
// initWithSize, because the test only reads the rows and buttons the menu built at that moment and
// never rebuilds it.
TEST_P(ExpandRequirements, RowsTicksAndButtonsFollowLevelFriendsAndRecords) {
    const ExpandCase& c = GetParam();
    auto friends = std::make_shared<Friends>();
    friends->count = c.friends;
    GameServices::get().setSocial(friends);
    if (c.ignoreFriends) ignoreFriendsRequirement();
    // Keeps only the expansion records with a gem price of 0, so no record of the case's size can
    // be bought with gems; the gem button must then be disabled and expandGemsObj null.
    if (c.dropGemRecords) {
        GameProfile::ExpandList coinsOnly;
        for (const auto& record : GameProfile::get().expand()) {
            if (record->priceGems() == 0) coinsOnly.push_back(record);
        }
        GameProfile::get().setExpand(coinsOnly);
    }
    state->setPlayerLevel(c.level);

    auto menu = ExpandStoreMenu::initWithSize(c.size);
    ASSERT_NE(menu->levelRow(), nullptr);
    EXPECT_EQ(textsUnder(*menu->levelRow()), std::vector<std::string>{c.levelText});
    // A tick counts as shown when the row has a child with kTickTag; the row's only text is the
    // requirement line.
    EXPECT_EQ(menu->levelRow()->getChildByTag(ExpandStoreMenu::kTickTag) != nullptr, c.levelTick);
    // An empty expected text means the pop-up must build no friends row at all, not an empty one.
    if (c.friendsText.empty()) {
        EXPECT_EQ(menu->friendsRow(), nullptr);
    } else {
        ASSERT_NE(menu->friendsRow(), nullptr);
        EXPECT_EQ(textsUnder(*menu->friendsRow()), std::vector<std::string>{c.friendsText});
        EXPECT_EQ(menu->friendsRow()->getChildByTag(ExpandStoreMenu::kTickTag) != nullptr,
                  c.friendsTick);
    }
    // In every row of the table the gem button's state matches whether a gem record exists, while
    // the coin button follows level and friends.
    EXPECT_EQ(menu->coinButton()->isEnabled(), c.coinEnabled);
    EXPECT_EQ(menu->gemButton()->isEnabled(), c.gemEnabled);
    EXPECT_EQ(menu->expandGemsObj() != nullptr, c.gemEnabled);
}

// Traced from the table: at 12 x 14, level 6 with one friend ticks both rows and enables coins;
// level 5 drops the level tick and the coin button but leaves gems enabled. At 14 x 16, one friend
// of two leaves coins off. With the rule lifted, zero friends still enable coins.
INSTANTIATE_TEST_SUITE_P(Table, ExpandRequirements,
                         ::testing::Values(ExpandCase{"one friend, exactly the level",
                                                      {12, 14},
                                                      6,
                                                      1,
                                                      false,
                                                      false,
                                                      "Reach level 6",
                                                      true,
                                                      "Have 1 Friend",
                                                      true,
                                                      true,
                                                      true},
                                           ExpandCase{"one level short",
                                                      {12, 14},
                                                      5,
                                                      1,
                                                      false,
                                                      false,
                                                      "Reach level 6",
                                                      false,
                                                      "Have 1 Friend",
                                                      true,
                                                      false,
                                                      true},
                                           ExpandCase{"one friend short of two",
                                                      {14, 16},
                                                      9,
                                                      1,
                                                      false,
                                                      false,
                                                      "Reach level 9",
                                                      true,
                                                      "Have 2 Friends",
                                                      false,
                                                      false,
                                                      true},
                                           ExpandCase{"friends rule lifted",
                                                      {14, 16},
                                                      9,
                                                      0,
                                                      true,
                                                      false,
                                                      "Reach level 9",
                                                      true,
                                                      "",
                                                      false,
                                                      true,
                                                      true},
                                           ExpandCase{"no friends asked",
                                                      {8, 10},
                                                      2,
                                                      0,
                                                      false,
                                                      false,
                                                      "Reach level 2",
                                                      true,
                                                      "",
                                                      false,
                                                      true,
                                                      true},
                                           ExpandCase{"no gem record of the size",
                                                      {8, 10},
                                                      2,
                                                      0,
                                                      false,
                                                      true,
                                                      "Reach level 2",
                                                      true,
                                                      "",
                                                      false,
                                                      true,
                                                      false}));

// Fixture for expansions that run through the real store view instead of a built menu alone.
class ExpandStoreMenuTest : public PlayFixture {
protected:
    // The store view with its floors on screen; the floor service answers them, as the play
    // part's does.
    std::shared_ptr<GameLayer> showStore() {
        startScene();
        auto layer = GameLayer::get();
        // Gathers the store's floors as Level objects and hands them to the recorder's floor
        // service, so the expansion reaches the very floors the test then measures.
        std::vector<std::shared_ptr<Level>> floors;
        for (const auto& floor : layer->store()->levelFloors()) {
            floors.push_back(std::dynamic_pointer_cast<Level>(floor));
        }
        recorder->storeFloors = floors;
        return layer;
    }
};

// With 5001 coins and 10 gems at level 2, the 8 x 10 coin expansion takes 5000 coins, leaving 1,
// and the 10 x 12 gem expansion takes all 10 gems, leaving coins at 1.
TEST_F(ExpandStoreMenuTest, EachButtonExpandsEveryFloorToItsSizeForItsPrice) {
    auto layer = showStore();
    state->setPlayerLevel(2);
    state->setPlayerMoney(5001);
    state->setPlayerGems(10);
    // What the purse tells its listeners: the coins of the first, the gems of the second.
    std::vector<std::pair<GameState::MoneyChange::Kind, int>> heard;
    // Each money change is recorded as its kind and its signed difference, after minus before, so
    // a charge shows as a negative number.
    const auto subscription =
        GameState::subscribeToMoney([&](const GameState&, const GameState::MoneyChange& change) {
            heard.emplace_back(change.kind, change.after - change.before);
        });

    auto coins = ExpandStoreMenu::initWithSize(Size(8, 10));
    coins->expandCoins();
    // Every floor of the store, not just the one on screen, must take the new size.
    for (const auto& floor : layer->store()->levelFloors()) {
        EXPECT_EQ(floor->mapWidth(), 8);
        EXPECT_EQ(floor->mapHeight(), 10);
    }
    EXPECT_EQ(state->playerMoney(), 1);
    EXPECT_EQ(state->playerGems(), 10);

    auto gems = ExpandStoreMenu::initWithSize(Size(10, 12));
    gems->expandGems();
    for (const auto& floor : layer->store()->levelFloors()) {
        EXPECT_EQ(floor->mapWidth(), 10);
        EXPECT_EQ(floor->mapHeight(), 12);
    }
    EXPECT_EQ(state->playerMoney(), 1);
    EXPECT_EQ(state->playerGems(), 0);
    // Unsubscribing before the comparison keeps later changes in this test out of the recorded
    // list.
    GameState::unsubscribeFromMoney(subscription);
    using Kind = GameState::MoneyChange::Kind;
    // Exactly two changes in this order: one coin change of -5000, then one gem change of -10.
    EXPECT_EQ(heard, (std::vector<std::pair<Kind, int>>{{Kind::Coins, -5000}, {Kind::Gems, -10}}));
}

TEST_F(ExpandStoreMenuTest, TooFewCoinsExpandNothingAndChargeNothing) {
    auto layer = showStore();
    state->setPlayerLevel(4);
    state->setPlayerMoney(11999);
    auto menu = ExpandStoreMenu::initWithSize(Size(10, 12));
    // The button is enabled at level 4, so the refusal has to come from expandCoins itself with
    // these 11999 coins.
    ASSERT_TRUE(menu->coinButton()->isEnabled());
    // The width before the attempt, so the check below shows the floor was left as it was.
    const int width = layer->store()->levelFloors().front()->mapWidth();
    menu->expandCoins();
    EXPECT_EQ(layer->store()->levelFloors().front()->mapWidth(), width);
    EXPECT_EQ(state->playerMoney(), 11999);
}

}  // namespace
}  // namespace boutique::test
