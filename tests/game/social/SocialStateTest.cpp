// The social state in the user defaults: what a fresh installation answers, that every setter
// stores what it is given and removes the key when given nothing, that a key holding something
// of the wrong kind reads as nothing, the game clock, and the neighbour record with the
// tutorial neighbour.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "foundation/Clock.h"
#include "foundation/FakeTransport.h"
#include "foundation/UserDefaults.h"
#include "game/social/Friend.h"
#include "game/social/Install.h"
#include "game/social/ServerCommunicator.h"
#include "game/social/SocialState.h"
#include "support/LogCapture.h"
#include "support/ServerCommunicatorTestPeer.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

using SC = ServerCommunicator;

// The part's social state's getter and setter as plain calls.
template <class R>
std::function<R()> reader(R (SocialState::*get)() const) {
    // The state is looked up each time the function is called, not when the table is built, so
    // these namespace-level tables always read whichever state the current test's world holds.
    return [get] { return (social::state().*get)(); };
}
template <class A>
std::function<void(A)> writer(void (SocialState::*set)(A)) {
    // The value is passed on as the setter's own parameter type, whether that is a const reference
    // to a Text or an optional number.
    return [set](A value) { (social::state().*set)(std::forward<A>(value)); };
}

// One text key: its name in the user defaults, a getter that answers "" when nothing usable is
// stored, and a setter that takes either a string or std::nullopt, the latter removing the key.
struct TextKey {
    const char* key;
    std::function<std::string()> get;
    std::function<void(const SocialState::Text&)> set;
};

// The seven text entries of the social state; the loops below reach only the keys listed here, so
// a text key left out of this list is never checked by them.
const TextKey kTextKeys[] = {
    {SocialState::kUsernameKey, reader(&SocialState::username), writer(&SocialState::setUsername)},
    {SocialState::kUdidKey, reader(&SocialState::udid), writer(&SocialState::setUdid)},
    {SocialState::kEmailKey, reader(&SocialState::email), writer(&SocialState::setEmail)},
    {SocialState::kFacebookNameKey, reader(&SocialState::facebookName),
     writer(&SocialState::setFacebookName)},
    {SocialState::kFacebookIdKey, reader(&SocialState::facebookId),
     writer(&SocialState::setFacebookId)},
    {SocialState::kGamecenterNameKey, reader(&SocialState::gamecenterName),
     writer(&SocialState::setGamecenterName)},
    {SocialState::kGamecenterIdKey, reader(&SocialState::gamecenterId),
     writer(&SocialState::setGamecenterId)},
};

// One number key: the getter answers 0 when nothing usable is stored, and the setter removes the
// key when given std::nullopt.
struct NumberKey {
    const char* key;
    std::function<std::int64_t()> get;
    std::function<void(std::optional<std::int64_t>)> set;
};

const NumberKey kNumberKeys[] = {
    {SocialState::kSocialRatingKey, reader(&SocialState::socialRating),
     writer(&SocialState::setSocialRating)},
    {SocialState::kSocialPointsKey, reader(&SocialState::socialPoints),
     writer(&SocialState::setSocialPoints)},
    {SocialState::kLikesRemainingKey, reader(&SocialState::likesRemaining),
     writer(&SocialState::setLikesRemaining)},
};

// One list or dictionary key. The getter turns the concrete Array or Dictionary into an optional
// Value, so that lists and dictionaries run through one loop; sample is what the round-trip test
// stores and compares.
struct TableKey {
    const char* key;
    std::function<std::optional<Value>()> get;
    std::function<void(const std::optional<Value>&)> set;
    Value sample;
};

// T is Array or Dictionary. The getter wraps what the state answers, and the setter turns the
// Value back into T before calling the typed setter.
template <class T>
TableKey table(const char* key, std::optional<T> (SocialState::*get)() const,
               void (SocialState::*set)(const std::optional<T>&), T sample) {
    return {key,
            [get]() -> std::optional<Value> {
                auto value = (social::state().*get)();
                // An empty optional stays empty, so that "no key" can still be told apart from a
                // stored table that is empty.
                return value ? std::optional<Value>(Value(*value)) : std::nullopt;
            },
            [set](const std::optional<Value>& value) {
                // Removal passes std::nullopt straight through, with no conversion.
                if (!value) return (social::state().*set)(std::nullopt);
                // Only the branch that matches T is compiled, because the typed setter accepts
                // only its own container kind.
                if constexpr (std::is_same_v<T, Array>) {
                    (social::state().*set)(value->asArray());
                } else {
                    (social::state().*set)(value->asDictionary());
                }
            },
            Value(std::move(sample))};
}

// Builds all eighteen table entries anew at each call. list has the udid and username members that
// a neighbour record reads, byId maps a device id to a number, and nested maps a device id to a
// table keyed by text.
std::vector<TableKey> tableKeys() {
    const Array list{Dictionary{{"udid", "nora-device"}, {"username", "Nora"}}};
    const Dictionary byId{{"nora-device", 30001}};
    const Dictionary nested{{"nora-device", Dictionary{{"7", 1700000000}}}};
    return {
        table(SocialState::kFriendsKey, &SocialState::friendsArray, &SocialState::setFriendsArray,
              list),
        table(SocialState::kFriendsNamesKey, &SocialState::friendsNamesDict,
              &SocialState::setFriendsNamesDict, Dictionary{{"Nora", "nora-device"}}),
        table(SocialState::kFeaturedUsersKey, &SocialState::featuredUsers,
              &SocialState::setFeaturedUsers, list),
        table(SocialState::kFacebookFriendsKey, &SocialState::facebookFriends,
              &SocialState::setFacebookFriends, byId),
        table(SocialState::kGameCenterFriendsKey, &SocialState::gameCenterFriends,
              &SocialState::setGameCenterFriends, byId),
        table(SocialState::kNewFacebookFriendsIdsKey, &SocialState::newFacebookFriendsIds,
              &SocialState::setNewFacebookFriendsIds, Array{"1000"}),
        table(SocialState::kNewGameCenterFriendsIdsKey, &SocialState::newGameCenterFriendsIds,
              &SocialState::setNewGameCenterFriendsIds, Array{"G:1"}),
        table(SocialState::kReceivedGiftsHistoryKey, &SocialState::receivedGiftsHistory,
              &SocialState::setReceivedGiftsHistory,
              Array{Dictionary{{"giftType", 1}, {"giftValue", 1}, {"serverID", 4}}}),
        table(SocialState::kRequestsForHelpKey, &SocialState::requestsForHelp,
              &SocialState::setRequestsForHelp, byId),
        table(SocialState::kFriendsAskedForHelpTimeKey, &SocialState::friendsAskedForHelpTime,
              &SocialState::setFriendsAskedForHelpTime, Dictionary{{"nora-device", 1.7e9}}),
        table(SocialState::kFriendsIAskedForHelpTimeKey, &SocialState::friendsIAskedForHelpTime,
              &SocialState::setFriendsIAskedForHelpTime, Dictionary{{"nora-device", 1.7e9}}),
        table(SocialState::kHelpSentKey, &SocialState::helpSent, &SocialState::setHelpSent, nested),
        table(SocialState::kFriendRequestsSentKey, &SocialState::friendRequestsSent,
              &SocialState::setFriendRequestsSent,
              Dictionary{
                  {"nora",
                   Dictionary{{"lastRequest", 1700000000}, {"status", 30}, {"requestCount", 1}}}}),
        table(SocialState::kFriendRequestsReceivedKey, &SocialState::friendRequestsReceived,
              &SocialState::setFriendRequestsReceived,
              Dictionary{
                  {"Nora",
                   Dictionary{{"receivedTime", 1700000000}, {"status", 30}, {"serverId", 8}}}}),
        table(SocialState::kSentRequestsForInvitationKey, &SocialState::sentRequestsForInvitation,
              &SocialState::setSentRequestsForInvitation, nested),
        table(SocialState::kReceivedRequestsForInvitationKey,
              &SocialState::receivedRequestsForInvitation,
              &SocialState::setReceivedRequestsForInvitation, nested),
        table(SocialState::kInvitationsSentKey, &SocialState::invitationsSent,
              &SocialState::setInvitationsSent, nested),
        table(SocialState::kInvitationsRemainingKey, &SocialState::invitationsRemaining,
              &SocialState::setInvitationsRemaining, Dictionary{{"1", 3}}),
    };
}

// Tests read the raw stored values here, to check that each setter writes under exactly its own
// key.
UserDefaults& defaults() {
    return UserDefaults::standard();
}

// With nothing stored: texts read "", numbers 0, flags false, tables have no value at all rather
// than an empty one, and the applied ids are empty.
TEST(SocialState, AFreshInstallationAnswersEmptyZeroNoAndNothing) {
    TestWorld world;
    for (const TextKey& key : kTextKeys) EXPECT_EQ(key.get(), "") << key.key;
    for (const NumberKey& key : kNumberKeys) EXPECT_EQ(key.get(), 0) << key.key;
    EXPECT_FALSE(social::state().hasNewInboxItems());
    EXPECT_FALSE(social::state().newGuestBookMsg());
    EXPECT_FALSE(social::state().isQuorIdDefined());
    for (const TableKey& key : tableKeys()) EXPECT_FALSE(key.get().has_value()) << key.key;
    EXPECT_TRUE(social::state().appliedServerIds().empty());
    EXPECT_EQ(social::state().password(), "");
}

// Round-trips every setter: the value must appear under the key, the getter must give it back, and
// std::nullopt must leave no entry at all instead of an empty one.
TEST(SocialState, EachSetterStoresUnderItsKeyAndNothingRemovesIt) {
    TestWorld world;
    for (const TextKey& key : kTextKeys) {
        // Each key gets its own distinct text, so a setter that wrote under another key would
        // leave this key null and fail the next check.
        key.set(std::string("value of ") + key.key);
        EXPECT_EQ(defaults().objectForKey(key.key), Value(std::string("value of ") + key.key));
        EXPECT_EQ(key.get(), std::string("value of ") + key.key);
        key.set(std::nullopt);
        EXPECT_TRUE(defaults().objectForKey(key.key).isNull()) << key.key;
        EXPECT_EQ(key.get(), "");
    }
    for (const NumberKey& key : kNumberKeys) {
        key.set(17);
        EXPECT_EQ(defaults().objectForKey(key.key), Value(17)) << key.key;
        EXPECT_EQ(key.get(), 17);
        key.set(std::nullopt);
        EXPECT_TRUE(defaults().objectForKey(key.key).isNull()) << key.key;
    }
    // The flag has no entry in the tables above, so its setter is checked on its own.
    social::state().setHasNewInboxItems(true);
    EXPECT_EQ(defaults().objectForKey(SocialState::kHasNewInboxItemsKey), Value(true));
    EXPECT_TRUE(social::state().hasNewInboxItems());
    social::state().setHasNewInboxItems(std::nullopt);
    EXPECT_TRUE(defaults().objectForKey(SocialState::kHasNewInboxItemsKey).isNull());
    for (const TableKey& key : tableKeys()) {
        key.set(key.sample);
        EXPECT_EQ(defaults().objectForKey(key.key), key.sample) << key.key;
        EXPECT_EQ(key.get(), key.sample) << key.key;
        key.set(std::nullopt);
        EXPECT_TRUE(defaults().objectForKey(key.key).isNull()) << key.key;
        EXPECT_FALSE(key.get().has_value()) << key.key;
    }
    // The account name "" and no account name are the same to the game.
    social::state().setUsername("");
    // Setting "" counts as no account name, just as removing the key does.
    EXPECT_FALSE(social::state().isQuorIdDefined());
    social::state().setUsername("Anna");
    EXPECT_TRUE(social::state().isQuorIdDefined());
}

// Server replies reach the user defaults through these setters: whatever a reply holds, what
// is stored stays within what a real game needs (an honest table is stored whole, above).
TEST(SocialState, WhatIsStoredStaysWithinTheStoredBounds) {
    // Every case is stored through a real setter and read back, so these checks cover what a
    // server reply could push into the defaults.
    TestWorld world;
    // A text of exactly kStoredTextLimit bytes is kept whole.
    const std::string atBound(SocialState::kStoredTextLimit, 'n');
    // "é" takes two bytes; after the "x" the bound falls inside one, which is left out whole.
    std::string accents = "x";
    while (accents.size() < SocialState::kStoredTextLimit + 10) accents += "\xc3\xa9";
    // Six hundred numbers; only the first kStoredEntriesLimit of them are expected to stay.
    Array many;
    for (int i = 0; i < 600; ++i) many.emplace_back(i);
    const Array first500(many.begin(), many.begin() + SocialState::kStoredEntriesLimit);
    // Wraps inner in levels one-element lists; for example, nest(2, 1) is [[1]].
    auto nest = [](int levels, Value inner) {
        for (int i = 0; i < levels; ++i) inner = Value(Array{std::move(inner)});
        return inner;
    };
    struct Case {
        const char* what;
        Array given, kept;
    };
    // For the accents case with a limit of 8, the bytes are x, then é at 1–2, 3–4 and 5–6, and an
    // é starting at 7 that would need byte 8, so 7 bytes are kept. For depth, the given table
    // holds six lists around 1, and what is kept holds five lists with the innermost one emptied.
    const Case cases[] = {
        {"a text at the bound",
         {Dictionary{{"storeName", atBound}}},
         {Dictionary{{"storeName", atBound}}}},
        {"a longer text, cut at a character's end",
         {Dictionary{{"storeName", accents}}},
         {Dictionary{{"storeName", accents.substr(0, SocialState::kStoredTextLimit - 1)}}}},
        {"a list past the entry bound", many, first500},
        {"a data member past the text bound",
         {Dictionary{{"udid", "n"}, {"picture", Data(SocialState::kStoredTextLimit + 1, 7)}}},
         {Dictionary{{"udid", "n"}}}},
        {"containers nested past the depth bound", {nest(5, Value(1))}, {nest(3, Value(Array{}))}},
    };
    // The same table key is reused for every case, each store replacing the one before.
    for (const Case& c : cases) {
        social::state().setFriendsArray(c.given);
        EXPECT_EQ(Value(*social::state().friendsArray()), Value(c.kept)) << c.what;
    }

    // Keys and plain texts are texts too.
    social::state().setFriendsNamesDict(Dictionary{{std::string(1000, 'k'), "nora-device"}});
    // Dictionary keys are cut to the text limit just as values are: here 1000 k's become
    // kStoredTextLimit k's.
    EXPECT_EQ(Value(*social::state().friendsNamesDict()),
              Value(Dictionary{{std::string(SocialState::kStoredTextLimit, 'k'), "nora-device"}}));
    // A username of 1 MiB (1 << 20 bytes) is stored cut to kStoredTextLimit bytes.
    social::state().setUsername(std::string(1u << 20, 'a'));
    EXPECT_EQ(social::state().username(), std::string(SocialState::kStoredTextLimit, 'a'));

    // A table of many large records keeps its first ones up to the byte bound.
    Array records;
    // Each of the 400 records carries three texts at the limit, so the whole table goes past the
    // byte bound even though no single text needs cutting.
    for (int i = 0; i < 400; ++i) {
        records.emplace_back(Dictionary{{"udid", std::to_string(i)},
                                        {"username", atBound},
                                        {"storeName", atBound},
                                        {"playerAlias", atBound}});
    }
    // Captures the log so the message naming the key and reporting the cuts can be checked at the
    // end.
    LogCapture log;
    social::state().setFeaturedUsers(records);
    // value_or turns a missing table into size 0, so the count check fails instead of
    // dereferencing nothing.
    const Array kept = social::state().featuredUsers().value_or(Array{});
    EXPECT_GT(kept.size(), 100u);
    EXPECT_LT(kept.size(), records.size());
    // Records are dropped only from the end: what is kept is a prefix of the input, with each
    // record unchanged.
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), records.begin()));
    // The "0 text(s) cut" part confirms that the texts at the limit were left alone.
    EXPECT_NE(log.stop().find("Social state __quorsocial_featuredUsers kept within bounds: 0 "
                              "text(s) cut, "),
              std::string::npos);
}

// What an earlier game stored as received is brought within the bounds when the client starts.
TEST(SocialState, TheClientBringsWhatWasStoredWithinTheBounds) {
    // Values are written straight into the defaults, bypassing the setters, the way an older game
    // might have left them.
    TestWorld world;
    const Array honest{Dictionary{{"udid", "nora-device"}, {"username", "Nora"}}};
    defaults().setObjectForKey(honest, SocialState::kFriendsKey);
    defaults().setObjectForKey(Array{Dictionary{{"username", std::string(5000, 'z')}}},
                               SocialState::kReceivedGiftsHistoryKey);
    // Rewrites the stored tables within the bounds: the honest list comes back unchanged, and the
    // 5000-character name is cut to the limit.
    social::state().boundStoredState();
    EXPECT_EQ(defaults().objectForKey(SocialState::kFriendsKey), Value(honest));
    EXPECT_EQ(
        defaults().objectForKey(SocialState::kReceivedGiftsHistoryKey),
        Value(Array{Dictionary{{"username", std::string(SocialState::kStoredTextLimit, 'z')}}}));
}

// The user defaults hold the state: the client's SocialState and the one the social part hands
// out read and write the same tables, whichever wrote last.
TEST(SocialState, TheClientsStateAndThePartsAreTheSameTables) {
    // Only a fake transport is given, so nothing leaves the process.
    TestWorld world;
    auto client = std::make_shared<ServerCommunicator>(SocialDeviceIds{"anna-device", "mac"},
                                                       std::make_shared<FakeTransport>());
    // A write through the client is read through the part's state, and the next line writes the
    // other way.
    client->state().setUsername("Anna");
    EXPECT_EQ(social::state().username(), "Anna");
    social::state().setRequestsForHelp(Dictionary{{"nora-device", 30001}});
    EXPECT_EQ(Value(*client->state().requestsForHelp()), Value(Dictionary{{"nora-device", 30001}}));
    client->state().setUsername(std::nullopt);
    EXPECT_FALSE(social::state().isQuorIdDefined());
    // Once the username is removed, the client's own account values see it as "".
    EXPECT_EQ(ServerCommunicatorTestPeer::accountValues(*client).username, "");
    // Not two objects that happen to agree: the parts are handed the client's own state.
    EXPECT_EQ(&social::state(), &client->state());
    // The shared client returned by ServerCommunicator::get() hands out that same object too.
    EXPECT_EQ(&social::state(), &ServerCommunicator::get()->state());
}

// Values of the wrong type read as absent; nothing is converted.
TEST(SocialState, AKeyHoldingTheWrongKindReadsAsNothing) {
    TestWorld world;
    for (const TextKey& key : kTextKeys) {
        // A list stored under a text key reads as "".
        defaults().setObjectForKey(Value(Array{"x"}), key.key);
        EXPECT_EQ(key.get(), "") << key.key;
    }
    for (const NumberKey& key : kNumberKeys) {
        // The text "12" is not parsed into a number, so it reads as 0.
        defaults().setObjectForKey(Value("12"), key.key);
        EXPECT_EQ(key.get(), 0) << key.key;
    }
    // The text "YES" is not taken as true.
    defaults().setObjectForKey(Value("YES"), SocialState::kHasNewInboxItemsKey);
    EXPECT_FALSE(social::state().hasNewInboxItems());
    for (const TableKey& key : tableKeys()) {
        // A list where a table is kept, a table where a list is kept.
        defaults().setObjectForKey(key.sample.isArray() ? Value(Dictionary{}) : Value(Array{}),
                                   key.key);
        EXPECT_FALSE(key.get().has_value()) << key.key;
    }
    // Only the integer entries survive, in order: 4 and 7. The text and the 6.5 are dropped.
    defaults().setObjectForKey(Value(Array{4, "five", 6.5, 7}), SocialState::kAppliedServerIdsKey);
    EXPECT_EQ(social::state().appliedServerIds(), (std::vector<std::int64_t>{4, 7}));
}

// The client's time functions read the shared Clock, including virtual time set by a test.
TEST(SocialState, TheGameClockIsTheOneClock) {
    TestWorld world;
    // The fractional time shows what each function returns: time() and date() keep the .75, while
    // timeInSeconds() drops it.
    Clock::useVirtualTime(1700000000.75);
    EXPECT_DOUBLE_EQ(SC::time(), 1700000000.75);
    EXPECT_EQ(SC::timeInSeconds(), 1700000000);
    EXPECT_DOUBLE_EQ(SC::date().toUnix(), 1700000000.75);
    // Advancing one day, 86400 seconds, gives 1700000000 + 86400 = 1700086400.
    Clock::advance(86400);
    EXPECT_DOUBLE_EQ(SC::time(), Clock::now());
    EXPECT_EQ(SC::timeInSeconds(), 1700086400);
}

TEST(NeighbourRecord, EachFieldComesFromItsMemberAndMissingOnesGiveZeroOrNothing) {
    // Unknown members such as "extra" are ignored by every accessor.
    const Friend full = Friend::friendFromDict(Value(Dictionary{{"udid", "nora-device"},
                                                                {"username", "Nora"},
                                                                {"playerAlias", "Nora N."},
                                                                {"storeName", "Chez Nora"},
                                                                {"playerLevel", 12},
                                                                {"socialRating", 40},
                                                                {"facebookId", "1000"},
                                                                {"extra", "kept by the list"}}));
    EXPECT_EQ(full.udid(), "nora-device");
    EXPECT_EQ(full.username(), "Nora");
    EXPECT_EQ(full.playerAlias(), "Nora N.");
    EXPECT_EQ(full.storeName(), "Chez Nora");
    EXPECT_EQ(full.level(), 12);
    EXPECT_EQ(full.socialRating(), 40);
    EXPECT_EQ(full.facebookId(), "1000");

    // Missing members give 0 for numbers and "" for texts.
    const Friend sparse = Friend::friendFromDict(Value(Dictionary{{"udid", "bob-device"}}));
    EXPECT_EQ(sparse.level(), 0);
    EXPECT_EQ(sparse.socialRating(), 0);
    EXPECT_EQ(sparse.facebookId(), "");
    EXPECT_EQ(sparse.username(), "");

    // Members of the wrong kind are no members, and a struct that is no struct has none.
    const Friend wrong = Friend::friendFromDict(
        Value(Dictionary{{"playerLevel", "30"}, {"username", 5}, {"udid", Array{}}}));
    // "30" stays a text, so the level is 0 and not 30.
    EXPECT_EQ(wrong.level(), 0);
    EXPECT_EQ(wrong.username(), "");
    EXPECT_EQ(wrong.udid(), "");
    // A value that is not a dictionary gives a record with every field empty.
    EXPECT_EQ(Friend::friendFromDict(Value("Nora")).udid(), "");
}

TEST(NeighbourRecord, TheTutorialNeighbourIsMadeAnewAtEveryCall) {
    // first is a copy, so editing it at the end shows whether a later call hands out fresh
    // contents.
    Dictionary first = SC::zunoDictionary();
    const Friend zuno = Friend::friendFromDict(Value(first));
    EXPECT_EQ(zuno.username(), "VevurudUvizi");
    EXPECT_EQ(zuno.playerAlias(), "Vevurud Uvizi");
    EXPECT_EQ(zuno.storeName(), "Velmora");
    EXPECT_EQ(zuno.level(), 30);
    EXPECT_EQ(zuno.udid(), "zuno_udid");
    first["storeName"] = "changed";
    // The edit to first does not reach a new call, so the dictionary is built anew each time
    // rather than shared.
    EXPECT_EQ(Value(SC::zunoDictionary())["storeName"], Value("Velmora"));
}

}  // namespace
}  // namespace boutique::test
