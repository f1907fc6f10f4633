/*
 * Tests Json::parse and Json::serialize. The parse tests read settings-style text into Value trees
 * with typed accessors, refuse malformed text with a reason, and cap nesting at kMaxDepth,
 * including input far too deep to parse. The write tests check that compact text parses back
 * equal, and that kinds with no JSON form (data, dates and non-finite numbers) are written as
 * null.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "foundation/Json.h"

using namespace boutique;

TEST(Json, ParsesSettingsEntriesIntoValues) {
    auto v = Json::parse(
        R"({"value": 5, "ratio": 0.25, "on": true, "none": null, "name": "Uptown Store",
            "list": [1, "two", {"three": 3}], "big": 18446744073709551615, "neg": -7,
            "esc": "caf\u00e9 \"q\""})");
    ASSERT_TRUE(v);
    EXPECT_TRUE((*v)["value"].isInteger());
    EXPECT_EQ(v->getInt("value"), 5);
    EXPECT_TRUE((*v)["ratio"].isReal());
    EXPECT_DOUBLE_EQ(v->getDouble("ratio"), 0.25);
    EXPECT_TRUE((*v)["on"].isBool());
    EXPECT_TRUE(v->contains("none"));
    EXPECT_TRUE((*v)["none"].isNull());
    EXPECT_EQ(v->getString("name"), "Uptown Store");
    EXPECT_EQ((*v)["list"].size(), 3u);
    EXPECT_EQ((*v)["list"][2].getInt("three"), 3);
    EXPECT_TRUE((*v)["big"].isReal());  // beyond 64-bit integers
    EXPECT_EQ(v->getInt("neg"), -7);
    EXPECT_EQ(v->getString("esc"), "caf\xc3\xa9 \"q\"");

    EXPECT_EQ(Json::parse("[]")->size(), 0u);
    EXPECT_EQ(Json::parse("\"just text\"")->asString(), "just text");
    // When a key appears twice, the last value wins, so "k" reads 2.
    EXPECT_EQ(Json::parse(R"({"k": 1, "k": 2})")->getInt("k"), 2);
}

TEST(Json, MalformedTextIsRefusedWithAReason) {
    // Each text must be refused with an error filled in: empty input, an unclosed object, a
    // trailing comma, single quotes, trailing content, a leading zero, a cut-off literal, invalid
    // UTF-8, an unterminated string and NaN.
    const char* cases[] = {
        "",
        "{",
        "{\"events\": [\"a\", ]}",
        "{'single': 1}",
        "[1, 2] trailing",
        "{\"a\": 01}",
        "nul",
        "\"bad utf8 \xff\xfe\"",
        "{\"a\": \"unterminated}",
        "NaN",
    };
    for (const char* text : cases) {
        std::string error;
        EXPECT_FALSE(Json::parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(Json, NestingIsLimited) {
    auto nested = [](std::size_t depth) {
        return std::string(depth, '[') + std::string(depth, ']');
    };
    // Exactly kMaxDepth nested arrays parse, while one level more is refused with an error
    // mentioning "deep".
    EXPECT_TRUE(Json::parse(nested(Json::kMaxDepth)));
    std::string error;
    EXPECT_FALSE(Json::parse(nested(Json::kMaxDepth + 1), &error));
    EXPECT_NE(error.find("deep"), std::string::npos);
    EXPECT_FALSE(Json::parse(std::string(1'000'000, '[')));  // would exhaust a recursive reader
}

TEST(Json, WritesCompactTextThatReadsBack) {
    Value body;
    body.set("header", Value(Dictionary{{"game", "KV"}, {"udid", ""}}));
    Value event;
    event.set("identifier", "0F8FAD5B-D9CB-469F-A165-70867728950E");
    event.set("timestamp", 1400000000.125);
    event.set("event", "PLAYER_STATS");
    event.set("value", Value(Dictionary{{"level", 12}, {"money", 4.2}}));
    body.set("events", Value(Array{event}));

    // The text must hold no newline, and parsing it must give back a value equal to body, so keys,
    // nested arrays and the fractional timestamp all survive unchanged.
    std::string text = Json::serialize(body);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    auto back = Json::parse(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, body);

    EXPECT_EQ(Json::serialize(Value("a\"b\\c\n")), R"("a\"b\\c\n")");
    EXPECT_EQ(Json::serialize(Value(true)), "true");
    EXPECT_EQ(Json::serialize(Value(-3)), "-3");
    EXPECT_EQ(Json::serialize(Value()), "null");
}

TEST(Json, KindsWithoutAJsonFormAreWrittenAsNull) {
    Value v;
    v.set("data", Data{1, 2});
    v.set("date", Date{5});
    v.set("nan", std::nan(""));
    v.set("inf", INFINITY);
    v.set("bad", "\xff text");
    // The expected text has the keys in sorted order, not in the order they were set, and the
    // invalid byte 0xFF is written as U+FFFD.
    EXPECT_EQ(Json::serialize(v),
              "{\"bad\":\"\xef\xbf\xbd text\",\"data\":null,\"date\":null,\"inf\":null,\"nan\":"
              "null}");
}
