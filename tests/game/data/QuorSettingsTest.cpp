/*
 * Tests the shared settings store, which layers three sources. The bundled settings.plist is at
 * the bottom, server settings from a reply sit over it, and A/B test entries sit over those.
 * Replies reach the store either straight through handleReply or through a fake transport and the
 * main run loop. An accepted reply is cached on disk and read back after purge(). Application
 * notifications drive the rest: becoming active may send a request, and resigning active writes
 * the cache.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "foundation/FakeTransport.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/XmlRpcCodec.h"
#include "platform/Application.h"
#include "support/CatalogueFixture.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

// Builds a reply shaped as the server sends it, where each entry's value is a JSON text, not a
// value. A hash, when given, comes with timestamp 1234.5. Setting returnSettings to false gives a
// reply the store refuses.
Value reply(std::initializer_list<std::pair<const char*, const char*>> settings,
            std::initializer_list<std::pair<const char*, const char*>> abtests = {},
            Value hash = Value(), bool returnSettings = true) {
    auto entries = [](auto list) {
        Array array;
        for (const auto& [key, text] : list) array.push_back(dict({{"key", key}, {"value", text}}));
        return Value(std::move(array));
    };
    Value data = dict({{"settings", entries(settings)}, {"abtests", entries(abtests)}});
    if (!hash.isNull()) {
        data.set("hash", hash);
        data.set("timestamp", 1234.5);
    }
    return dict({{"flags", dict({{"returnSettings", returnSettings}})}, {"data", data}});
}

class QuorSettingsTest : public CatalogueFixture {
protected:
    void SetUp() override {
        // Virtual time, so Clock::advance can step through the hourly request limit without
        // waiting.
        Clock::useVirtualTime(1700000000);
        // The bundled file holds a plain value, an array read by index, and a dictionary. The
        // dictionary's "value" key is the setting, and its other keys stay reachable through
        // settingDictForValue.
        writeResource("settings.plist", dict({{"mysteryStartLevel", 8},
                                              {"activeCrossPromotions", array({true, false, true})},
                                              {"offers", dict({{"value", 3}, {"extra", "x"}})}}));
    }
    static QuorSettings& settings() { return QuorSettings::sharedQuorSettings(); }
};

TEST_F(QuorSettingsTest, FileValuesAreFlattenedIntoEntries) {
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 8);
    // Array elements are reached by their index written as text; the array's own key reads as
    // null.
    EXPECT_TRUE(QuorSettings::settingForValueAtIndex("activeCrossPromotions", "0").asBool());
    EXPECT_FALSE(QuorSettings::settingForValueAtIndex("activeCrossPromotions", "1").asBool());
    EXPECT_TRUE(QuorSettings::settingForValueAtIndex("activeCrossPromotions", "2").asBool());
    EXPECT_TRUE(QuorSettings::settingForValue("activeCrossPromotions").isNull());
    EXPECT_EQ(QuorSettings::settingForValue("offers").asInt(), 3);
    EXPECT_EQ(QuorSettings::settingDictForValue("offers").getString("extra"), "x");
    // An unknown key reads as null, and asInt on null gives 0.
    EXPECT_TRUE(QuorSettings::settingForValue("kSortingType").isNull());
    EXPECT_EQ(QuorSettings::settingForValue("kSortingType").asInt(), 0);
}

TEST_F(QuorSettingsTest, ServerValuesWinAndSurviveARestartAndAbTestsWinOverThem) {
    settings().handleReply(reply({{"mysteryStartLevel", R"({"value": 12})"}}));
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 12);

    // purge drops the in-memory store. The next read loads the cached reply, so it gives 12, not
    // the file's 8.
    QuorSettings::purge();  // a new start without network reads the cache
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 12);

    // An A/B entry for the same key wins over the server setting still held from the earlier
    // reply.
    settings().handleReply(reply({}, {{"mysteryStartLevel", R"({"value": 20})"}}));
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 20);
}

TEST_F(QuorSettingsTest, ServerEntryWithoutValueHidesTheFileValue) {
    // The entry is a JSON object without "value". It replaces the file's whole dictionary, so the
    // plain read is null while its other keys remain readable.
    settings().handleReply(reply({{"mysteryStartLevel", R"({"other": 1})"}}));
    EXPECT_TRUE(QuorSettings::settingForValue("mysteryStartLevel").isNull());
    EXPECT_EQ(QuorSettings::settingDictForValue("mysteryStartLevel").getInt("other"), 1);
}

TEST_F(QuorSettingsTest, EntriesThatAreNoJsonObjectAreRefused) {
    LogCapture quiet;
    // Unparseable JSON and a JSON array are both refused, and the file values 8 and 3 stay. The
    // capture only keeps the refusal lines out of the test output.
    settings().handleReply(reply({{"mysteryStartLevel", "{not json"}, {"offers", "[1, 2]"}}));
    quiet.stop();
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 8);
    EXPECT_EQ(QuorSettings::settingForValue("offers").asInt(), 3);
}

TEST_F(QuorSettingsTest, AskedAtMostOnceAnHourAfterAnAcceptedReply) {
    auto fake = std::make_shared<FakeTransport>();
    // Every request in this test goes to the fake, which records it and holds it until answered or
    // failed. It is cleared at the end so later tests do not meet it.
    Transport::setShared(fake);
    QuorSettings::startSettings();
    ASSERT_EQ(fake->sent().size(), 1u);
    auto call = XmlRpcCodec::decodeCall(fake->lastRequest().body);
    ASSERT_TRUE(call);
    EXPECT_EQ(call->method, "settings");
    // The three parameters are the header, the flags and a third list, as
    // HeaderCarriesTheLastHashUntilAReplyBringsANewOne checks.
    EXPECT_EQ(call->params.size(), 3u);
    EXPECT_EQ(fake->lastRequest().url,
              ServerEndpoints::get().url(ServerEndpoints::Server::Settings));

    // A second activation while the call is out sends nothing more.
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(fake->sent().size(), 1u);

    LogCapture quiet;
    // The reply is encoded as the server would send it, and polling the main run loop lets the
    // store take it in.
    fake->answerOldest(FakeTransport::ok(
        *XmlRpcCodec::encodeResponse(reply({{"mysteryStartLevel", R"({"value": 12})"}}))));
    RunLoop::main().poll();
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 12);

    // 59 minutes after the accepted reply is still inside the hour, so no request goes out. Two
    // more minutes make 61, past the hour, and the second request is sent.
    Clock::advance(59 * 60);
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(fake->sent().size(), 1u);
    Clock::advance(2 * 60);
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationDidBecomeActiveNotification);
    EXPECT_EQ(fake->sent().size(), 2u);

    // A failed call changes nothing; the next activation asks again.
    fake->fail(fake->pending().front(), "refused");
    RunLoop::main().poll();
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationDidBecomeActiveNotification);
    quiet.stop();
    EXPECT_EQ(fake->sent().size(), 3u);
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 12);
    Transport::setShared(nullptr);
}

TEST_F(QuorSettingsTest, PausingSavesTheCache) {
    settings().handleReply(reply({{"offers", R"({"value": 4})"}}));
    // The cache file under the documents folder. It is removed first, so its existence afterwards
    // proves the pause wrote it.
    std::filesystem::path cache = Paths::documentsDirectory() / "quorsettings" / "settings.qa";
    std::filesystem::remove(cache);
    NotificationCenter::defaultCenter().postNotificationName(
        kApplicationWillResignActiveNotification);
    ASSERT_TRUE(std::filesystem::exists(cache));
    std::ifstream in(cache, std::ios::binary);
    Data bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto archived = KeyedUnarchiver::unarchiveValueWithData(bytes);
    ASSERT_TRUE(archived.has_value());
    // The archive holds the settings keyed by name, each as its parsed entry dictionary. It also
    // holds an abtests dictionary, even though no A/B entry came.
    EXPECT_EQ((*archived)["settings"]["offers"].getInt("value"), 4);
    EXPECT_TRUE((*archived)["abtests"].isDictionary());
}

TEST_F(QuorSettingsTest, RefusedReplyChangesNothing) {
    // A reply with returnSettings false and hash h1. The unchanged value, the still-due request
    // and the empty hash all show that nothing was taken from it.
    settings().handleReply(reply({{"mysteryStartLevel", R"({"value": 12})"}}, {}, "h1", false));
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 8);
    EXPECT_TRUE(settings().isRequestDue());
    EXPECT_EQ(settings().requestParameters()[0].getString("hash"), "");
}

TEST_F(QuorSettingsTest, HeaderCarriesTheLastHashUntilAReplyBringsANewOne) {
    // A reply holding only a hash stores it together with timestamp 1234.5. The next reply carries
    // no hash and leaves both in the header.
    settings().handleReply(reply({}, {}, "h1"));
    settings().handleReply(reply({{"offers", R"({"value": 9})"}}));
    Value parameters = settings().requestParameters();
    ASSERT_EQ(parameters.size(), 3u);
    // Parameter 0 is the header with game, hash, timestamp and device id; parameter 1 asks for
    // settings; parameter 2 is empty here.
    EXPECT_EQ(parameters[0].getString("game"), "KV");
    EXPECT_EQ(parameters[0].getString("hash"), "h1");
    EXPECT_DOUBLE_EQ(parameters[0].getDouble("timestamp"), 1234.5);
    EXPECT_FALSE(parameters[0].getString("udid").empty());
    EXPECT_TRUE(parameters[1].getBool("reqSettings"));
    EXPECT_EQ(parameters[2].size(), 0u);
    EXPECT_EQ(QuorSettings::settingForValue("offers").asInt(), 9);
}

TEST_F(QuorSettingsTest, UnreadableCacheStartsEmpty) {
    settings().handleReply(reply({{"mysteryStartLevel", R"({"value": 12})"}}));
    QuorSettings::purge();
    std::filesystem::path cache = Paths::documentsDirectory() / "quorsettings" / "settings.qa";
    ASSERT_TRUE(std::filesystem::exists(cache));
    { std::ofstream(cache, std::ios::trunc) << "garbage"; }
    LogCapture quiet;
    EXPECT_EQ(QuorSettings::settingForValue("mysteryStartLevel").asInt(), 8);
    quiet.stop();
}

}  // namespace
}  // namespace boutique::test
