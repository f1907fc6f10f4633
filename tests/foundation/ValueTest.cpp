/*
 * Checks the dynamic Value type. Lookups of missing keys or of the wrong kind give zero, false, an
 * empty value or null rather than failing. Strings convert to numbers and booleans, while doubles
 * truncate and clamp to the int64 range. Copies own their containers, and equality compares both
 * contents and kind, so integer 1 differs from real 1.0.
 */
#include <gtest/gtest.h>

#include "foundation/Value.h"

using namespace boutique;

TEST(Value, AbsentKeysAndWrongTypesReadAsDefaults) {
    Value v;
    v.set("count", 7);
    v.set("name", "Uptown Store");
    EXPECT_EQ(v.getInt("missing"), 0);
    EXPECT_FALSE(v.getBool("missing"));
    EXPECT_EQ(v.getString("missing"), "");
    EXPECT_EQ(v.getInt("count"), 7);
    EXPECT_TRUE(v["name"]["nested"].isNull());
    EXPECT_EQ(v["name"].asArray().size(), 0u);
    EXPECT_EQ(Value("12").asInt(), 12);
    EXPECT_TRUE(Value("YES").asBool());
    EXPECT_FALSE(Value("0").asBool());
    EXPECT_EQ(Value(2.9).asInt(), 2);
    EXPECT_EQ(Value(1e300).asInt(), INT64_MAX);
}

TEST(Value, CopiesDoNotShareContainers) {
    Value a;
    a.push(1);
    Value b = a;
    b.push(2);
    EXPECT_EQ(a.size(), 1u);
    EXPECT_EQ(b.size(), 2u);
    Value d;
    d.set("k", 1);
    Value e = d;
    e.set("k", 2);
    EXPECT_EQ(d.getInt("k"), 1);
    EXPECT_EQ(e.getInt("k"), 2);
}

TEST(Value, EqualityComparesContents) {
    Value a(Array{1, "x", Dictionary{{"k", 2.5}}});
    Value b(Array{1, "x", Dictionary{{"k", 2.5}}});
    EXPECT_EQ(a, b);
    b.array()[0] = 2;
    EXPECT_NE(a, b);
    EXPECT_NE(Value(1), Value(1.0));
}
