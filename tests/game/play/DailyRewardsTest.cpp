// The daily reward calendar: the days a run of checks makes due (an injected calendar and time
// zone, the virtual clock), the items of days 9 and 10, paying through the real HUD and player
// state, and the rule that a run cut anywhere between paying and saving neither loses the
// prize nor pays it twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/BitmapFontLabel.h"
#include "engine/Menu.h"
#include "engine/ScreenProfile.h"
#include "engine/Sprite.h"
#include "foundation/Clock.h"
#include "foundation/UserDefaults.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/ItemObject.h"
#include "game/kit/ui/NotificationMenu.h"
#include "game/kit/ui/PopUpLayer.h"
#include "game/play/DailyRewards.h"
#include "game/play/FortuneMenu.h"
#include "game/play/PlayHud.h"
#include "game/play/RewardsPopup.h"
#include "game/runner/TouchInjector.h"
#include "support/CutRun.h"
#include "support/HudFixture.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

constexpr double kDay = 86400;
// Midnight UTC of a Monday, the start of every calendar below.
constexpr double kStart = 1767571200;  // 2026-01-05 00:00 UTC

// A time zone a fixed number of hours east of UTC, as the device's calendar.
DailyRewards::DayOf zone(int hoursEast) {
    return [hoursEast](double unixSeconds) {
        // Days since 1970-01-01 in the zone, to a civil date (proleptic Gregorian).
        const auto z =
            static_cast<long long>(std::floor((unixSeconds + hoursEast * 3600.0) / kDay)) + 719468;
        const long long era = (z >= 0 ? z : z - 146096) / 146097;
        const long long doe = z - era * 146097;
        const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
        const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
        const long long mp = (5 * doy + 2) / 153;
        const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
        const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
        const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
        return CivilDay{y, m, d};
    };
}

class DailyRewardsTest : public HudFixture {
protected:
    void SetUp() override {
        HudFixture::SetUp();
        DailyRewards::setDayOf(zone(0));
    }
    // A check at `hours` after the start; answers the day due.
    int checkAt(double hours) {
        Clock::set(kStart + hours * 3600);
        return DailyRewards::check(Clock::now());
    }
    // Whether a label under `node` reads `text`.
    static bool hasLabel(const Node& node, const std::string& text) {
        for (const auto& child : node.getChildren()) {
            auto label = std::dynamic_pointer_cast<BitmapFontLabel>(child);
            if ((label && label->getString() == text) || hasLabel(*child, text)) return true;
        }
        return false;
    }
    // Days 1 to 9 collected, and day 10's prize, the item `itemId`, owed from its check.
    void oweDayTen(int itemId) {
        ASSERT_NO_FATAL_FAILURE(comeOnConsecutiveDays(9));
        DailyRewards::collect(*state, 9);
        UserDefaults::standard().setIntegerForKey(itemId, "rewardItemIdDay10");
        ASSERT_EQ(checkAt(10 + 24 * 9), 10);
    }
    // The check of the day after day 10, which begins a new round: the card it shows first.
    static std::shared_ptr<RewardsPopup> theNextDaysCard() {
        Clock::set(kStart + (10 + 24 * 10) * 3600);
        RewardsPopup::create()->checkForReward();
        return RewardsPopup::live();
    }
    // A player who came on `days` consecutive days, 10 o'clock each, and collected every day's
    // prize but the last one's, which is still owed.
    void comeOnConsecutiveDays(int days) {
        for (int day = 1; day <= days; ++day) {
            ASSERT_EQ(checkAt(10 + 24.0 * (day - 1)), day);
            if (day < days) DailyRewards::collect(*state, day);
        }
    }
};

struct CalendarCase {
    const char* name;
    int zoneHours;
    std::vector<double> hours;  // the checks, in hours after the start
    std::vector<int> due;       // the day each check makes due, 0: none
};

class CalendarDays : public DailyRewardsTest, public ::testing::WithParamInterface<CalendarCase> {};

TEST_P(CalendarDays, ChecksMakeTheseDaysDue) {
    const auto& c = GetParam();
    DailyRewards::setDayOf(zone(c.zoneHours));
    std::vector<int> due;
    for (double h : c.hours) due.push_back(checkAt(h));
    EXPECT_EQ(due, c.due);
}

std::vector<double> consecutive(int days) {
    std::vector<double> hours;
    for (int i = 0; i < days; ++i) hours.push_back(10 + 24.0 * i);
    return hours;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CalendarDays,
    ::testing::Values(
        CalendarCase{"FirstCheckIsDayOne", 0, {10}, {1}},
        CalendarCase{"SameDayOnlyOnce", 0, {10, 13, 23.9}, {1, 0, 0}},
        CalendarCase{"TenDaysThenAgain", 0, consecutive(12), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1, 2}},
        CalendarCase{"MissedDayStartsOver", 0, {10, 34, 82}, {1, 2, 1}},
        CalendarCase{"ClockSetBack", 0, {34, 58, 10}, {1, 2, 1}},
        // 23:30 and 00:30 the next day in a zone two hours east are consecutive days there.
        CalendarCase{"ZoneEastCrossesMidnight", 2, {21.5, 22.5}, {1, 2}},
        // The same two moments five hours west of UTC fall on one day.
        CalendarCase{"ZoneWestSameDay", -5, {21.5, 22.5}, {1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Each check reads the calendar from the user defaults' file, as every start does, from a
// midnight (UTC) of 2038 past 32-bit Unix time, of the day 2001's 32-bit seconds end, and of the
// last days of 9999: a day pays once, the next day climbs, a missed day starts over.
TEST_F(DailyRewardsTest, TheFileKeepsTheLastDayInEveryYear) {
    const std::vector<double> hours = {10, 13, 34, 35, 58, 106, 107};
    const std::vector<int> expected = {1, 0, 2, 0, 3, 1, 0};
    for (const double midnight : {2147472000.0, 3125779200.0, 253401264000.0}) {
        UserDefaults::standard().removeObjectForKey("lastTimeOn");
        UserDefaults::standard().removeObjectForKey("prizeLvl");
        UserDefaults::standard().synchronize();
        std::vector<int> due;
        for (const double h : hours) {
            UserDefaults::resetStandard();
            Clock::set(midnight + h * 3600);
            due.push_back(DailyRewards::check(Clock::now()));
        }
        EXPECT_EQ(due, expected) << "from " << midnight;
    }
}

// The save's spins owed are held to what the levels and one round of the calendar can owe: the
// round's wheel days are as many as the player state allows for.
TEST(CalendarPrizes, ARoundHoldsTheWheelDaysTheSaveAllowsFor) {
    int wheels = 0;
    for (int day = 1; day <= 10; ++day) {
        wheels += DailyRewards::prizeForDay(day).kind == DailyRewards::Kind::Wheel;
    }
    EXPECT_EQ(wheels, GameState::kCalendarWheelDays);
}

TEST_F(DailyRewardsTest, DayTenThenNextDayDrawsNewItems) {
    for (double h : consecutive(10)) checkAt(h);
    auto& defaults = UserDefaults::standard();
    defaults.setIntegerForKey(1, "rewardItemIdDay9");
    defaults.setIntegerForKey(2, "rewardItemIdDay10");
    EXPECT_EQ(checkAt(10 + 240), 1);
    EXPECT_TRUE(defaults.objectForKey("rewardItemIdDay9").isNull());
    EXPECT_TRUE(defaults.objectForKey("rewardItemIdDay10").isNull());
}

// The word over an owed card names the day its prize was due on in the device's calendar,
// whatever the hours between: a prize due at 23:30 is yesterday's at 00:30.
TEST_F(DailyRewardsTest, TheOwedCardsWordNamesItsOwnDay) {
    struct Case {
        int zoneHours;
        double dueHours, nowHours;  // after the start
        const char* word;
    };
    for (const Case& c :
         {Case{0, 10, 23.9, "Today"}, Case{0, 23.5, 24.5, "Yesterday"},
          Case{2, 21.5, 22.5, "Yesterday"}, Case{-5, 21.5, 22.5, "Today"},
          Case{0, 10, 24 * 3 + 1, "3 days ago"}, Case{0, 24 * 40, 24 * 40 + 1, "Today"},
          // A clock set back since the prize was due.
          Case{0, 48, 10, "Today"}}) {
        DailyRewards::setDayOf(zone(c.zoneHours));
        EXPECT_EQ(DailyRewards::dueWord(static_cast<std::int64_t>(kStart + c.dueHours * 3600),
                                        kStart + c.nowHours * 3600),
                  c.word)
            << c.dueHours << " h and " << c.nowHours << " h, " << c.zoneHours << " h east";
    }
    // A prize noted by an earlier game, at a moment not known.
    EXPECT_EQ(DailyRewards::dueWord(0, kStart), "");
}

TEST(CalendarDayAfter, EveryMonthEndsOnItsLastDay) {
    struct Case {
        CivilDay day, next;
    };
    for (const Case& c : {Case{{2026, 1, 31}, {2026, 2, 1}}, Case{{2026, 2, 28}, {2026, 3, 1}},
                          Case{{2024, 2, 28}, {2024, 2, 29}}, Case{{2024, 2, 29}, {2024, 3, 1}},
                          Case{{1900, 2, 28}, {1900, 3, 1}}, Case{{2000, 2, 28}, {2000, 2, 29}},
                          Case{{2026, 12, 31}, {2027, 1, 1}}, Case{{2026, 4, 30}, {2026, 5, 1}},
                          // A calendar of a test's own counting months outside 1..12: 0 has
                          // December's days, 14 February's.
                          Case{{2026, 0, 30}, {2026, 0, 31}}, Case{{2026, 0, 31}, {2026, 1, 1}},
                          Case{{2024, 14, 28}, {2024, 14, 29}}}) {
        const CivilDay next = DailyRewards::dayAfter(c.day);
        EXPECT_EQ(next, c.next) << c.day.year << "-" << c.day.month << "-" << c.day.day << " -> "
                                << next.year << "-" << next.month << "-" << next.day;
    }
}

// A prize of day 10 owed under a note an earlier game wrote, without its item: the next day's
// check, which begins a new round, first gives the note the round's item, so the owed card
// shows it and Collect pays it whatever the new round draws.
TEST_F(DailyRewardsTest, AnOlderNoteWithoutItsItemIsPaidTheItemOfItsRound) {
    auto& defaults = UserDefaults::standard();
    ASSERT_NO_FATAL_FAILURE(oweDayTen(22020));
    // As the earlier game wrote it: day and moment only.
    defaults.removeObjectForKey("dailyRewardOwedItem");
    ASSERT_TRUE(defaults.synchronize());
    const auto stored = state->inventory.storage.size();

    auto owed = theNextDaysCard();
    ASSERT_NE(owed, nullptr);
    ASSERT_EQ(owed->getPrizeLvl(), 10);
    EXPECT_EQ(owed->getItemShown(), 22020);
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().integerForKey("dailyRewardOwedItem"), 22020)
        << "the note keeps the item in the file";
    UserDefaults::standard().setIntegerForKey(22035, "rewardItemIdDay10");
    owed->collectClicked();
    ASSERT_EQ(state->inventory.storage.size(), stored + 1);
    EXPECT_EQ(state->inventory.storage.back()->itemId(), 22020);
}

// A stored day the calendar does not have (a damaged file), seen the day before: the next
// day's check refuses it with a word in the log, starts the calendar again at day 1 and
// stores that; a day inside it goes on. The largest numbers a file can hold neither overflow
// the count nor pass for a smaller day once cut to an int (2^32 + 1 would read as day 1).
TEST_F(DailyRewardsTest, AStoredDayOutsideTheCalendarStartsItAgain) {
    struct Case {
        Value stored;
        int due;
        bool refused;
    };
    constexpr auto kMax = std::numeric_limits<std::int64_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int64_t>::min();
    for (const Case& c :
         {Case{Value(std::int64_t{-1}), 1, true}, Case{Value(std::int64_t{-7}), 1, true},
          Case{Value(std::int64_t{11}), 1, true}, Case{Value(kMax), 1, true},
          Case{Value(kMin), 1, true}, Case{Value(std::int64_t{4294967297}), 1, true},
          Case{Value("five"), 1, false}, Case{Value(std::int64_t{0}), 1, false},
          Case{Value(std::int64_t{9}), 10, false}}) {
        SCOPED_TRACE(c.stored.isString() ? c.stored.asString() : std::to_string(c.stored.asInt()));
        auto& defaults = UserDefaults::standard();
        checkAt(10);
        defaults.setObjectForKey(c.stored, "prizeLvl");
        LogCapture log;
        EXPECT_EQ(checkAt(34), c.due);
        EXPECT_EQ(defaults.integerForKey("prizeLvl"), c.due);
        EXPECT_EQ(
            log.text().find("Daily rewards: refusing the stored calendar day") != std::string::npos,
            c.refused)
            << log.text();
        defaults.removeObjectForKey("lastTimeOn");
    }
}

// Owed prizes the calendar does not have (a damaged file): each is refused with a word in the
// log, once, and the good ones are paid in their order.
TEST_F(DailyRewardsTest, DamagedOwedPrizesAreRefusedAndTheRestPaidInTurn) {
    auto& defaults = UserDefaults::standard();
    defaults.setIntegerForKey(11, "dailyRewardOwedDay");
    defaults.setObjectForKey(
        Value(Array{Value(Dictionary{{"day", Value(2)}, {"at", Value(100)}}), Value("three"),
                    Value(Dictionary{{"day", Value(0)}, {"at", Value(101)}}),
                    Value(Dictionary{{"day", Value(3)}, {"at", Value(-4)}}),
                    Value(Dictionary{{"day", Value(4)}, {"at", Value(102)}})}),
        "dailyRewardsOwedLater");
    LogCapture log;
    std::vector<int> paid;
    for (int n = 0; n < 4; ++n) {
        const int day = DailyRewards::owedDay(*state);
        if (day == 0) break;
        paid.push_back(day);
        DailyRewards::collect(*state, day);
    }
    EXPECT_EQ(paid, (std::vector<int>{2, 4}));
    const std::string said = log.text();
    std::size_t refusals = 0;
    for (auto at = said.find("Daily rewards: refusing the owed prize"); at != std::string::npos;
         at = said.find("Daily rewards: refusing the owed prize", at + 1)) {
        ++refusals;
    }
    EXPECT_EQ(refusals, 4u) << said;
    EXPECT_NE(said.find("refusing the owed prize {day = 11}"), std::string::npos) << said;
}

// One owed note damaged among good ones (a file edited by hand or cut short): only a note
// written as the calendar writes it is paid. A damaged one is refused with one line in the
// log and leaves the file; the good ones are paid in their order, once, and nothing else the
// file or the save holds changes. A day-9 item note that names its item in words keeps its
// prize, paid with the item of the calendar's round.
struct DamagedNoteCase {
    const char* name;
    Value frontDay, frontAt;  // the oldest prize's keys
    Value later;              // a note between two good ones of the list behind it
    std::vector<int> paid;    // the days paid, in turn
    const char* refusal;      // what the line names, nullptr: none
};

void PrintTo(const DamagedNoteCase& c, std::ostream* out) {
    *out << c.name;
}

class DamagedOwedNote : public DailyRewardsTest,
                        public ::testing::WithParamInterface<DamagedNoteCase> {};

TEST_P(DamagedOwedNote, IsRefusedOnceAndNothingElseIsLost) {
    const auto& c = GetParam();
    auto& defaults = UserDefaults::standard();
    defaults.setObjectForKey(c.frontDay, "dailyRewardOwedDay");
    defaults.setObjectForKey(c.frontAt, "dailyRewardOwedAt");
    defaults.setObjectForKey(
        Value(Array{Value(Dictionary{{"day", Value(3)}, {"at", Value(101)}}), c.later,
                    Value(Dictionary{{"day", Value(4)}, {"at", Value(103)}})}),
        "dailyRewardsOwedLater");
    defaults.setIntegerForKey(22020, "rewardItemIdDay9");
    defaults.setIntegerForKey(22035, "rewardItemIdDay10");
    defaults.setIntegerForKey(4, "prizeLvl");
    defaults.setObjectForKey(Value(Date::fromUnix(kStart)), "lastTimeOn");
    ASSERT_TRUE(defaults.synchronize());
    const int coins = state->playerMoney(), gems = state->playerGems();
    const int spins = state->rewards.numOfFreeWheelSpins;
    const auto stored = state->inventory.storage.size();

    LogCapture log;
    std::vector<int> paid;
    int coinsDue = 0, gemsDue = 0, spinsDue = 0, itemsDue = 0;
    for (int n = 0; n < 6; ++n) {
        // Each start reads the file afresh.
        UserDefaults::resetStandard();
        const int day = DailyRewards::owedDay(*state);
        if (day == 0) break;
        paid.push_back(day);
        const auto prize = DailyRewards::prizeForDay(day);
        coinsDue += prize.kind == DailyRewards::Kind::Coins ? prize.amount : 0;
        gemsDue += prize.kind == DailyRewards::Kind::Gems ? prize.amount : 0;
        spinsDue += prize.kind == DailyRewards::Kind::Wheel;
        itemsDue += prize.kind == DailyRewards::Kind::Item;
        EXPECT_EQ(DailyRewards::collect(*state, day).kind, prize.kind) << "day " << day;
    }
    EXPECT_EQ(paid, c.paid);
    EXPECT_EQ(state->playerMoney(), coins + coinsDue);
    EXPECT_EQ(state->playerGems(), gems + gemsDue);
    EXPECT_EQ(state->rewards.numOfFreeWheelSpins, spins + spinsDue);
    ASSERT_EQ(state->inventory.storage.size(), stored + itemsDue);
    if (itemsDue > 0) {
        EXPECT_EQ(state->inventory.storage.back()->itemId(), 22020);
    }

    const std::string said = log.stop();
    std::size_t lines = 0;
    for (auto at = said.find("Daily rewards: refusing"); at != std::string::npos;
         at = said.find("Daily rewards: refusing", at + 1)) {
        ++lines;
    }
    EXPECT_EQ(lines, c.refusal ? 1u : 0u) << said;
    if (c.refusal) {
        EXPECT_NE(said.find(c.refusal), std::string::npos) << said;
    }
    // The calendar itself is as it was.
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 4);
    EXPECT_EQ(UserDefaults::standard().dateForKey("lastTimeOn").toUnix(), kStart);
    EXPECT_EQ(UserDefaults::standard().integerForKey("rewardItemIdDay9"), 22020);
    EXPECT_EQ(DailyRewards::owedDay(*state), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Notes, DamagedOwedNote,
    ::testing::Values(
        DamagedNoteCase{"AGoodOne",
                        Value(2),
                        Value(100),
                        Value(Dictionary{{"day", Value(5)}, {"at", Value(102)}}),
                        {2, 3, 5, 4},
                        nullptr},
        DamagedNoteCase{"AWord", Value(2), Value(100), Value("three"), {2, 3, 4}, "\"three\""},
        DamagedNoteCase{"AList",
                        Value(2),
                        Value(100),
                        Value(Array{Value(5), Value(102)}),
                        {2, 3, 4},
                        "(5, 102)"},
        DamagedNoteCase{"AYesForItsDay",
                        Value(2),
                        Value(100),
                        Value(Dictionary{{"day", Value(true)}, {"at", Value(102)}}),
                        {2, 3, 4},
                        "refusing the owed prize"},
        DamagedNoteCase{"WordsForItsNumbers",
                        Value(2),
                        Value(100),
                        Value(Dictionary{{"day", Value("5")}, {"at", Value("102")}}),
                        {2, 3, 4},
                        "refusing the owed prize"},
        DamagedNoteCase{"AFractionOfADay",
                        Value(2),
                        Value(100),
                        Value(Dictionary{{"day", Value(5.5)}, {"at", Value(102)}}),
                        {2, 3, 4},
                        "refusing the owed prize"},
        DamagedNoteCase{"NoMoment",
                        Value(2),
                        Value(100),
                        Value(Dictionary{{"day", Value(5)}}),
                        {2, 3, 4},
                        "refusing the owed prize"},
        DamagedNoteCase{
            "ItsItemInWords",
            Value(2),
            Value(100),
            Value(Dictionary{{"day", Value(9)}, {"at", Value(102)}, {"item", Value("chair")}}),
            {2, 3, 9, 4},
            "refusing the item \"chair\""},
        DamagedNoteCase{"TheOldestsDayInWords",
                        Value("2"),
                        Value(100),
                        Value(Dictionary{{"day", Value(5)}, {"at", Value(102)}}),
                        {3, 5, 4},
                        "refusing the owed prize"},
        DamagedNoteCase{"TheOldestsMomentInWords",
                        Value(2),
                        Value("soon"),
                        Value(Dictionary{{"day", Value(5)}, {"at", Value(102)}}),
                        {3, 5, 4},
                        "refusing the owed prize"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyRewardsTest, ItemsOfDaysNineAndTenComeFromTheirPriceBands) {
    auto& defaults = UserDefaults::standard();
    // The shipped catalogue: whatever is drawn is available and priced in its band.
    DailyRewards::generateNewRewardItems(100);
    for (auto [day, low, high, fallback] : {std::tuple{9, 3, 6, 22020}, {10, 7, 10, 22035}}) {
        const int id = DailyRewards::rewardItemForDay(day);
        if (id == fallback) continue;
        auto item = GameProfile::get().getItemWithId(id);
        ASSERT_NE(item, nullptr) << "day " << day;
        EXPECT_GE(item->priceGems(), low);
        EXPECT_LE(item->priceGems(), high);
    }
    // A catalogue without any such item gives the fixed ones.
    GameProfile::get().setItems({});
    DailyRewards::generateNewRewardItems(100);
    EXPECT_EQ(defaults.integerForKey("rewardItemIdDay9"), 22020);
    EXPECT_EQ(defaults.integerForKey("rewardItemIdDay10"), 22035);
}

// The pop-up through the real HUD queue: shown once, Collect pays day 1 into the save.
TEST_F(DailyRewardsTest, PopUpThroughTheHudPaysAndSavesOnce) {
    Clock::set(kStart + 10 * 3600);
    const int coins = state->playerMoney();
    RewardsPopup::create()->checkForReward();
    RewardsPopup::create()->checkForReward();  // a return to the foreground the same day
    EXPECT_EQ(hud->popUps().getPopUpQueue().size(), 1u);
    advance(1);
    auto shownPopUp = std::dynamic_pointer_cast<RewardsPopup>(hud->popUps().getActivePopUp());
    ASSERT_NE(shownPopUp, nullptr);
    EXPECT_EQ(shownPopUp->getPrizeLvl(), 1);
    shownPopUp->collectClicked();
    EXPECT_EQ(state->playerMoney(), coins + 500);
    EXPECT_EQ(hud->popUps().getActivePopUp(), nullptr);
    EXPECT_EQ(RewardsPopup::live(), nullptr);
    // The save on disk holds the prize.
    GameStateBase::purge();
    EXPECT_EQ(GameState::get()->playerMoney(), coins + 500);
}

// Each day's prize stands in the middle of its card.
TEST_F(DailyRewardsTest, EachPrizeStandsInTheMiddleOfItsCard) {
    Clock::set(kStart + 10 * 3600);
    RewardsPopup::create()->checkForReward();
    advance(1);
    auto shownPopUp = std::dynamic_pointer_cast<RewardsPopup>(hud->popUps().getActivePopUp());
    ASSERT_NE(shownPopUp, nullptr);
    int cards = 0;
    for (const auto& child : shownPopUp->getBgPicture()->getChildren()) {
        auto card = std::dynamic_pointer_cast<Sprite>(child);
        if (!card || card->getPictureName().find("_cell") == std::string::npos) continue;
        ++cards;
        for (const auto& inside : card->getChildren()) {
            if (!std::dynamic_pointer_cast<Sprite>(inside)) continue;
            EXPECT_NEAR(inside->getPosition().x, card->getContentSize().width / 2, 0.5f)
                << card->getPictureName();
        }
    }
    EXPECT_EQ(cards, 4);
}

// What each prize draws fills a fair share of its card, under the card's day, on every
// screen: the chandelier of day 10 stands small in a tall and mostly empty frame.
TEST_F(DailyRewardsTest, EachPrizeDrawsAFairShareOfItsCardOnEveryScreen) {
    auto& defaults = UserDefaults::standard();
    defaults.setIntegerForKey(22020, "rewardItemIdDay9");
    defaults.setIntegerForKey(22035, "rewardItemIdDay10");
    for (const char* device : {"phone", "tall", "pad"}) {
        SCOPED_TRACE(device);
        ScreenProfile::initGameParameters(*ScreenProfile::deviceNamed(device));
        // The first days' calendar and the last days' one: every kind of prize shows.
        for (int day : {1, 7}) {
            SCOPED_TRACE(day);
            auto popUp = RewardsPopup::create();
            popUp->displayPrize(day);
            int prizes = 0;
            for (const auto& child : popUp->getBgPicture()->getChildren()) {
                auto card = std::dynamic_pointer_cast<Sprite>(child);
                if (!card || card->getPictureName().find("_cell") == std::string::npos) continue;
                std::shared_ptr<Sprite> prize;
                for (const auto& inside : card->getChildren()) {
                    if (auto picture = std::dynamic_pointer_cast<Sprite>(inside)) prize = picture;
                }
                ASSERT_NE(prize, nullptr) << card->getPictureName();
                ++prizes;
                const Rect own = prize->drawnBox();
                ASSERT_GT(own.size.width, 0);
                const Point low = card->convertToNodeSpace(
                    prize->convertToWorldSpace(Point(own.minX(), own.minY())));
                const Point high = card->convertToNodeSpace(
                    prize->convertToWorldSpace(Point(own.maxX(), own.maxY())));
                const Size size = card->getContentSize();
                EXPECT_TRUE(high.x - low.x >= 0.5f * size.width ||
                            high.y - low.y >= 0.4f * size.height)
                    << card->getPictureName() << ": the prize draws " << high.x - low.x << " x "
                    << high.y - low.y << " of a card of " << size.width << " x " << size.height;
                EXPECT_GE(low.x, 0);
                EXPECT_LE(high.x, size.width);
                EXPECT_GE(low.y, 0);
                // The card's top quarter is its day's.
                EXPECT_LE(high.y, 0.75f * size.height) << "the prize reaches onto the card's day";
            }
            EXPECT_EQ(prizes, 4);
            popUp->exitMenu();
        }
    }
    ScreenProfile::initGameParameters(480, 320);
}

TEST_F(DailyRewardsTest, FullStorageOwesTheItemForLater) {
    ASSERT_NO_FATAL_FAILURE(comeOnConsecutiveDays(9));
    auto& defaults = UserDefaults::standard();
    defaults.setIntegerForKey(22020, "rewardItemIdDay9");
    defaults.setIntegerForKey(22035, "rewardItemIdDay10");
    state->inventory.storageCapacity = static_cast<std::int32_t>(state->inventory.storage.size());
    const auto stored = state->inventory.storage.size();
    // Day 9 through the pop-up on the HUD, as the player collects it: the storage stays as
    // it is and a message says where the item went.
    RewardsPopup::create()->checkForReward();
    advance(1);
    auto shownPopUp = std::dynamic_pointer_cast<RewardsPopup>(hud->popUps().getActivePopUp());
    ASSERT_NE(shownPopUp, nullptr);
    ASSERT_EQ(shownPopUp->getPrizeLvl(), 9);
    shownPopUp->collectClicked();
    EXPECT_EQ(state->inventory.storage.size(), stored);
    advance(1);
    auto message = std::dynamic_pointer_cast<NotificationMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->getTitle(), "Not enough storage space!");
    EXPECT_EQ(message->getMessage(),
              "Please make more space for your new free items. Items will be put in your "
              "storage next time you start Modaria.");
    // The next start's delivery of owed items reads them from here.
    const Array owed = defaults.arrayForKey("inAppOfferItemsForStorage");
    ASSERT_EQ(owed.size(), 1u);
    EXPECT_EQ(owed[0]["item"].asInt(), 22020);
    EXPECT_EQ(owed[0]["amount"].asInt(), 1);
    EXPECT_EQ(DailyRewards::owedDay(*state), 0);
    // With room the next day's item goes straight into storage.
    state->inventory.storageCapacity = 1000;
    ASSERT_EQ(checkAt(10 + 24 * 9), 10);
    const auto room = DailyRewards::collect(*state, 10);
    EXPECT_FALSE(room.deferred);
    EXPECT_EQ(state->inventory.storage.back()->itemId(), 22035);
}

// The wheel of day 5: the spin is kept in the save until a wheel pays it. A wheel still
// waiting in the queue when the game stops is not lost: the save keeps the spin, and the
// next start of play opens the wheel for it once.
TEST_F(DailyRewardsTest, AStoredSpinOutlivesTheQueueAndOpensTheWheelOnce) {
    ASSERT_NO_FATAL_FAILURE(comeOnConsecutiveDays(5));
    RewardsPopup::create()->checkForReward();
    advance(1);
    auto calendar = std::dynamic_pointer_cast<RewardsPopup>(hud->popUps().getActivePopUp());
    ASSERT_NE(calendar, nullptr);
    ASSERT_EQ(calendar->getPrizeLvl(), 5);
    calendar->collectClicked();
    auto queuedWheels = [&] {
        int n = std::dynamic_pointer_cast<FortuneMenu>(hud->popUps().getActivePopUp()) ? 1 : 0;
        for (const auto& waiting : hud->popUps().getPopUpQueue()) {
            if (std::dynamic_pointer_cast<FortuneMenu>(waiting)) ++n;
        }
        return n;
    };
    EXPECT_EQ(queuedWheels(), 1);
    // The game stops with the wheel still waiting: what it saves holds the spin.
    GameState::saveState();
    GameStateBase::purge();
    state = GameState::get();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->rewards.numOfFreeWheelSpins, 1);

    // The next start: no wheel on screen yet; settling what the last run owed opens one for
    // the stored spin, and a second settling does not add another.
    if (auto shown = std::dynamic_pointer_cast<PopUpLayer>(hud->popUps().getActivePopUp())) {
        shown->exitMenu();
    }
    while (!hud->popUps().getPopUpQueue().empty()) hud->popUps().removeFirstFromPopUpQueue();
    ASSERT_EQ(queuedWheels(), 0);
    PlayHud::settleWhatTheLastRunOwed();
    PlayHud::settleWhatTheLastRunOwed();
    EXPECT_EQ(queuedWheels(), 1);

    // Spun and paid: the spin is used up and no further wheel comes.
    advance(1);
    auto wheel = std::dynamic_pointer_cast<FortuneMenu>(hud->popUps().getActivePopUp());
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(state->rewards.numOfFreeWheelSpins, 1);
    wheel->setSpinAllowed(false);
    wheel->setSpeed(30);
    wheel->rotateWheel();
    stepFrames(600);
    ASSERT_FALSE(wheel->getIsRotating());
    EXPECT_GT(wheel->getGemsEarned() + wheel->getCoinsEarned(), 0);
    EXPECT_EQ(state->rewards.numOfFreeWheelSpins, 0);
    wheel->exitMenu();
    advance(1);
    PlayHud::settleWhatTheLastRunOwed();
    EXPECT_EQ(queuedWheels(), 0);
}

// A run killed at each point of paying (a child process that ends there), then a new start
// in the same data folder: the prize is paid exactly once.
class CutRun : public DailyRewardsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CutRun, PrizeIsPaidExactlyOnce) {
    Clock::set(kStart + 10 * 3600);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const int coins = state->playerMoney();
    ASSERT_EQ(DailyRewards::check(Clock::now()), 1);
    const std::string point = GetParam();
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        point, [](auto cut) { DailyRewards::setCutPointForTesting(std::move(cut)); },
        [] { DailyRewards::collect(*GameState::get(), 1); }));

    // The next start reads both files again.
    UserDefaults::resetStandard();
    GameStateBase::purge();
    auto restarted = GameState::get();
    ASSERT_NE(restarted, nullptr);
    Clock::set(kStart + 11 * 3600);
    RewardsPopup::create()->checkForReward();
    if (auto popUp = RewardsPopup::live()) {
        EXPECT_EQ(popUp->getPrizeLvl(), 1);
        popUp->collectClicked();
    }
    EXPECT_EQ(restarted->playerMoney(), coins + 500);
    EXPECT_EQ(DailyRewards::owedDay(*restarted), 0);
    // And nothing more on yet another start the same day.
    UserDefaults::resetStandard();
    GameStateBase::purge();
    RewardsPopup::create()->checkForReward();
    EXPECT_EQ(RewardsPopup::live() ? RewardsPopup::live()->getPrizeLvl() : 0, 0);
    EXPECT_EQ(GameState::get()->playerMoney(), coins + 500);
}

// Yesterday's prize left unpaid, today's due behind it: the run is cut at each point of paying
// yesterday's, and a new start the same day pays each of the two once, in turn, and no more.
TEST_P(CutRun, TheDaysPrizeBehindAnOwedOneIsPaidOnceToo) {
    Clock::set(kStart + 10 * 3600);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const int coins = state->playerMoney();
    ASSERT_EQ(DailyRewards::check(Clock::now()), 1);
    // The next day's start: day 1 still owed shows, day 2 is noted behind it.
    Clock::set(kStart + 34 * 3600);
    RewardsPopup::create()->checkForReward();
    ASSERT_NE(RewardsPopup::live(), nullptr);
    ASSERT_EQ(RewardsPopup::live()->getPrizeLvl(), 1);
    ASSERT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 2);
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        GetParam(), [](auto cut) { DailyRewards::setCutPointForTesting(std::move(cut)); },
        [] { DailyRewards::collect(*GameState::get(), 1); }));

    // The cut run's pop-up went with it.
    RewardsPopup::live()->exitMenu();
    UserDefaults::resetStandard();
    GameStateBase::purge();
    auto restarted = GameState::get();
    ASSERT_NE(restarted, nullptr);
    Clock::set(kStart + 35 * 3600);
    std::vector<int> shown;
    for (int n = 0; n < 4; ++n) {
        if (n == 0) RewardsPopup::create()->checkForReward();
        auto popUp = RewardsPopup::live();
        if (!popUp) break;
        shown.push_back(popUp->getPrizeLvl());
        popUp->collectClicked();
    }
    const std::string point = GetParam();
    EXPECT_EQ(shown, (point == "saved" || point == "cleared" ? std::vector<int>{2}
                                                             : std::vector<int>{1, 2}));
    EXPECT_EQ(restarted->playerMoney(), coins + 500 + 1000);
    EXPECT_EQ(DailyRewards::owedDay(*restarted), 0);
    EXPECT_EQ(UserDefaults::standard().integerForKey("prizeLvl"), 2);
}

// Day 10's item left on the screen; the next day's check begins a new round, whose day-10 item
// is another. The run is cut at each point of paying the owed item, and a new start the same
// day pays the item shown once, never the new round's, and then day 1 once.
TEST_P(CutRun, AnOwedItemIsPaidAsShownOnceWhateverTheNewRoundDraws) {
    ASSERT_NO_FATAL_FAILURE(oweDayTen(22020));
    ASSERT_TRUE(GameStateBase::saveState(*state));
    const auto count = [](const GameState& holder, int id) {
        return std::count_if(holder.inventory.storage.begin(), holder.inventory.storage.end(),
                             [&](const auto& piece) { return piece && piece->itemId() == id; });
    };
    const auto stored = state->inventory.storage.size();
    const auto shownBefore = count(*state, 22020), redrawnBefore = count(*state, 22035);
    const int coins = state->playerMoney();

    // The next day: the owed card first, its own item under yesterday's word.
    auto owed = theNextDaysCard();
    ASSERT_NE(owed, nullptr);
    ASSERT_EQ(owed->getPrizeLvl(), 10);
    EXPECT_EQ(owed->getItemShown(), 22020);
    EXPECT_TRUE(hasLabel(*owed->getBgPicture(), "Yesterday"));
    EXPECT_FALSE(hasLabel(*owed->getBgPicture(), "Today"));
    // The new round's item of day 10, drawn as the owed card was built.
    UserDefaults::standard().setIntegerForKey(22035, "rewardItemIdDay10");
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        GetParam(), [](auto cut) { DailyRewards::setCutPointForTesting(std::move(cut)); },
        [] { DailyRewards::collect(*GameState::get(), 10); }));

    // The cut run's pop-up went with it.
    owed->exitMenu();
    UserDefaults::resetStandard();
    GameStateBase::purge();
    auto restarted = GameState::get();
    ASSERT_NE(restarted, nullptr);
    Clock::set(kStart + (11 + 24 * 10) * 3600);
    std::vector<int> shown;
    RewardsPopup::create()->checkForReward();
    for (int n = 0; n < 4; ++n) {
        auto popUp = RewardsPopup::live();
        if (!popUp) break;
        shown.push_back(popUp->getPrizeLvl());
        if (popUp->getPrizeLvl() == 10) {
            EXPECT_EQ(popUp->getItemShown(), 22020);
        }
        popUp->collectClicked();
    }
    const std::string point = GetParam();
    EXPECT_EQ(shown, (point == "saved" || point == "cleared" ? std::vector<int>{1}
                                                             : std::vector<int>{10, 1}));
    EXPECT_EQ(restarted->inventory.storage.size(), stored + 1);
    EXPECT_EQ(count(*restarted, 22020), shownBefore + 1);
    EXPECT_EQ(count(*restarted, 22035), redrawnBefore);
    EXPECT_EQ(restarted->playerMoney(), coins + 500);
    EXPECT_EQ(DailyRewards::owedDay(*restarted), 0);
}

INSTANTIATE_TEST_SUITE_P(Points, CutRun, ::testing::Values("noted", "granted", "saved", "cleared"));

// --- The wheel ------------------------------------------------------------------------------

struct StopCase {
    float rotation;
    int angle;  // the resting integer angle
    int gems, coins;
};

class WheelStops : public HudFixture, public ::testing::WithParamInterface<StopCase> {};

TEST_P(WheelStops, RestingAngleAndPrize) {
    const auto& c = GetParam();
    auto wheel = FortuneMenu::create();
    scene->addChild(wheel);
    const int gems = state->playerGems(), coins = state->playerMoney();
    wheel->getWheel()->setRotation(c.rotation);
    wheel->setSpinAllowed(false);
    wheel->rotationEnded();
    EXPECT_EQ(static_cast<int>(wheel->getWheel()->getRotation()), c.angle);
    EXPECT_EQ(wheel->getGemsEarned(), c.gems);
    EXPECT_EQ(wheel->getCoinsEarned(), c.coins);
    EXPECT_EQ(state->playerGems(), gems + c.gems);
    EXPECT_EQ(state->playerMoney(), coins + c.coins);
    EXPECT_TRUE(wheel->getButtons()->getChildByTag(FortuneMenu::kCloseTag)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Table, WheelStops,
                         ::testing::Values(StopCase{90, 91, 4, 0}, StopCase{-45, -44, 0, 2000},
                                           StopCase{0, 1, 2, 0}, StopCase{44.9f, 44, 2, 0},
                                           StopCase{46, 46, 0, 500}, StopCase{400, 400, 2, 0},
                                           StopCase{-90.5f, -89, 1, 0},
                                           StopCase{359, 359, 0, 2000}));

// At every angle the wheel can stop at, the slice the pointer stands on carries the prize the
// wheel pays: its amount and its coin or gem, found by where the slices and the pointer are on
// the screen, not by the table.
TEST_F(HudFixture, TheSliceUnderThePointerIsThePrizePaidAtEveryAngle) {
    constexpr float kPi = 3.14159265f;
    for (int angle = 0; angle < 360; ++angle) {
        SCOPED_TRACE(angle);
        auto wheel = FortuneMenu::create();
        scene->addChild(wheel);
        const int gems = state->playerGems(), coins = state->playerMoney();
        auto& w = *wheel->getWheel();
        w.setRotation(static_cast<float>(angle));
        wheel->setSpinAllowed(false);
        wheel->rotationEnded();

        std::shared_ptr<Node> pointer;
        for (const auto& child : wheel->getBackground()->getChildren()) {
            auto sprite = std::dynamic_pointer_cast<Sprite>(child);
            if (sprite && sprite->getPictureName().starts_with("stoper")) pointer = sprite;
        }
        ASSERT_TRUE(pointer);
        const Point centre = w.getParent()->convertToWorldSpace(w.getPosition());
        const Point tip = pointer->getParent()->convertToWorldSpace(pointer->getPosition());
        const float up = std::atan2(tip.y - centre.y, tip.x - centre.x);
        // The slice whose middle lies nearest the pointer's direction, less than half a slice
        // away.
        std::shared_ptr<Node> under;
        float nearest = 180;
        for (int slice = 0; slice < 8; ++slice) {
            auto holder = w.getChildByTag(FortuneMenu::kSliceTag + slice);
            ASSERT_TRUE(holder) << "slice " << slice << " carries no prize";
            const Point at = w.convertToWorldSpace(holder->getPosition());
            float off = std::abs(std::atan2(at.y - centre.y, at.x - centre.x) - up) * 180 / kPi;
            if (off > 180) off = 360 - off;
            if (off < nearest) {
                nearest = off;
                under = holder;
            }
        }
        ASSERT_LT(nearest, 22.5f);
        std::string amount, mark;
        for (const auto& child : under->getChildren()) {
            if (auto label = std::dynamic_pointer_cast<BitmapFontLabel>(child))
                amount = label->getString();
            if (auto sprite = std::dynamic_pointer_cast<Sprite>(child))
                mark = sprite->getPictureName();
        }
        const bool gemSlice = mark.starts_with("gem");
        ASSERT_TRUE(gemSlice || mark.starts_with("coin")) << mark;
        ASSERT_FALSE(amount.empty());
        const int paidGems = state->playerGems() - gems, paidCoins = state->playerMoney() - coins;
        EXPECT_EQ(gemSlice ? paidGems : paidCoins, std::stoi(amount)) << mark;
        EXPECT_EQ(gemSlice ? paidCoins : paidGems, 0) << mark;
        wheel->removeFromParent(true);
    }
}

TEST_F(HudFixture, WheelDeceleratesByItsTable) {
    struct Spin {
        float speed;
        float degrees;
        int ticks;
    };
    for (const Spin& s : {Spin{60, 1145, 55}, Spin{20, 240, 30}}) {
        auto wheel = FortuneMenu::create();
        wheel->getWheel()->setRotation(0);
        wheel->setSpeed(s.speed);
        wheel->setDirection(1);
        wheel->setSpinAllowed(true);  // too slow: no prize, the wheel only turns
        int ticks = 0;
        while (wheel->getSpeed() > 0 && ticks < 1000) {
            wheel->updateRotation(0.02f);
            ++ticks;
        }
        EXPECT_EQ(ticks, s.ticks) << "from " << s.speed;
        EXPECT_FLOAT_EQ(wheel->getWheel()->getRotation(), s.degrees) << "from " << s.speed;
    }
}

TEST_F(HudFixture, WheelReleaseSpeedCountsFromTwenty) {
    EXPECT_GE(FortuneMenu::releaseSpeed(300, 1.0), FortuneMenu::kCountingSpeed);  // exactly 20
    EXPECT_LT(FortuneMenu::releaseSpeed(299, 1.0), FortuneMenu::kCountingSpeed);
    // The angle between two lines, and a vertical line's slope without a division by zero.
    EXPECT_NEAR(FortuneMenu::angleForCoefAndCoef2(0, 1), 45, 1e-4);
    EXPECT_NEAR(FortuneMenu::angleForCoefAndCoef2(1, 0), -45, 1e-4);
    EXPECT_FLOAT_EQ(FortuneMenu::linCoefBetweenPointAndPoint(Point(5, 2), Point(5, 9)), -7);
    EXPECT_FLOAT_EQ(FortuneMenu::distanceBetweenPointAndPoint(Point(0, 0), Point(3, 4)), 5);
}

// Fingers on the real pop-up: a drag follows the finger about the wheel's centre wherever the
// wheel stands on screen; a slow release says "Too slow!" and lets the player try again; a
// fast one is the spin that counts and pays.
TEST_F(HudFixture, DraggingTheWheelSpinsAndPays) {
    auto wheel = FortuneMenu::create();
    scene->addChild(wheel, 10);
    stepFrames(30);
    auto& w = *wheel->getWheel();
    const Point centre = w.getParent()->convertToWorldSpace(w.getPosition());
    const float r = 40;
    w.setRotation(10);
    // A quarter turn clockwise on screen, slowly: from the top to the right of the centre.
    down(Point(centre.x, centre.y + r));
    Clock::advance(5);
    move(Point(centre.x + r * 0.7071f, centre.y + r * 0.7071f));
    move(Point(centre.x + r, centre.y + 1));
    EXPECT_NEAR(w.getRotation(), 10 + 90, 2);
    up(Point(centre.x + r, centre.y + 1));
    EXPECT_TRUE(wheel->getSpinAllowed());
    stepFrames(120);
    EXPECT_FALSE(wheel->getIsRotating());
    EXPECT_GT(wheel->getBackground()->getChildByTag(FortuneMenu::kTooSlowTag)->getOpacity(), 0);
    const int gems = state->playerGems(), coins = state->playerMoney();
    EXPECT_EQ(wheel->getGemsEarned() + wheel->getCoinsEarned(), 0);

    // Fast: 300 points in a tenth of a second.
    down(Point(centre.x - r, centre.y));
    Clock::advance(0.1);
    move(Point(centre.x, centre.y - r));
    up(Point(centre.x + 260, centre.y - r));
    EXPECT_FALSE(wheel->getSpinAllowed());
    stepFrames(600);
    EXPECT_FALSE(wheel->getIsRotating());
    EXPECT_GT(wheel->getGemsEarned() + wheel->getCoinsEarned(), 0);
    EXPECT_EQ(state->playerGems() + state->playerMoney(),
              gems + coins + wheel->getGemsEarned() + wheel->getCoinsEarned());
}

// At a few frames a second the game hands a stroke over frames after the finger made it: the
// wheel times the drag by its touches' own times, so a quick stroke that spans a frame boundary
// still counts and a slow one still does not. The strokes are played as the headless runner
// plays a script's drags, over frames a third of a second long.
TEST_F(HudFixture, AStrokeAtAFewFramesASecondIsTimedByItsTouches) {
    struct Stroke {
        const char* what;
        double seconds;
        bool counts;
    };
    const Stroke strokes[] = {
        {"a quick stroke, a tenth of a second", 0.1, true},
        {"a slow stroke, a second and a half", 1.5, false},
    };
    constexpr float kSlowFrame = 1.0f / 3;
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(stroke.what);
        auto wheel = FortuneMenu::create();
        scene->addChild(wheel, 10);
        stepFrames(30);
        auto& w = *wheel->getWheel();
        const Point centre = w.getParent()->convertToWorldSpace(w.getPosition());
        const float r = 40;
        // From the left of the centre to below it, 57 points: as fast as the spin that counts
        // wants in a tenth of a second, far too slow in a third.
        TouchInjector fingers;
        double now = 0;
        // The finger goes down just before a frame, so the stroke's end waits for the next one.
        fingers.drag(now + kSlowFrame - 0.03, toView(Point(centre.x - r, centre.y)),
                     toView(Point(centre.x, centre.y - r)), stroke.seconds);
        for (int frame = 0; frame < 10 && fingers.busy(); ++frame) {
            now += kSlowFrame;
            fingers.update(now);
            stepFrames(1, kSlowFrame);
        }
        ASSERT_FALSE(fingers.busy()) << "the stroke never ended";
        EXPECT_EQ(wheel->getSpinAllowed(), !stroke.counts);
        // The wheel turns and stops, at the same few frames a second.
        for (int frame = 0; frame < 200 && wheel->getIsRotating(); ++frame) {
            stepFrames(1, kSlowFrame);
        }
        EXPECT_FALSE(wheel->getIsRotating());
        EXPECT_EQ(wheel->getGemsEarned() + wheel->getCoinsEarned() > 0, stroke.counts);
        wheel->removeFromParent();
    }
}

}  // namespace
}  // namespace boutique::test
