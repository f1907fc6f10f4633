// The shares of a suite run as several processes (tests/support/TestShards.h).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/TestShards.h"
#include "support/TestWorld.h"

namespace boutique::test {
namespace {

// Every test runs in exactly one share, in the suite's order, and the slow tests are spread so
// that no share costs much more than the others: a share holds at most one of the slow tests
// while there are as many shares as slow ones, and GoogleTest's every-Nth-test would have put
// the three slow ones (the first, fourth and seventh) in one process of three.
TEST(TestShards, EachTestRunsInOneShareAndTheSlowOnesApart) {
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("Suite.Test" + std::to_string(i));
    const std::vector<TestCost> costs = {{"test_x", "Suite.Test0", 100},
                                         {"test_x", "Suite.Test3", 90},
                                         {"test_x", "Suite.Test6", 80},
                                         {"test_x", "Suite.Test*", 1}};
    std::map<std::string, int> runs;
    std::vector<double> shareCosts;
    for (int index = 0; index < 3; ++index) {
        const std::vector<std::string> share = shardShare(names, costs, 3, index);
        EXPECT_TRUE(std::is_sorted(share.begin(), share.end(), [&](const auto& a, const auto& b) {
            return std::find(names.begin(), names.end(), a) <
                   std::find(names.begin(), names.end(), b);
        })) << "a share keeps the suite's order";
        EXPECT_EQ(share, shardShare(names, costs, 3, index)) << "every process finds the same";
        double cost = 0;
        int slow = 0;
        for (const auto& name : share) {
            ++runs[name];
            const bool isSlow =
                name == "Suite.Test0" || name == "Suite.Test3" || name == "Suite.Test6";
            slow += isSlow;
            cost += name == "Suite.Test0"   ? 100
                    : name == "Suite.Test3" ? 90
                    : name == "Suite.Test6" ? 80
                                            : 1;
        }
        EXPECT_EQ(slow, 1) << "share " << index;
        shareCosts.push_back(cost);
    }
    EXPECT_EQ(runs.size(), names.size());
    for (const auto& [name, count] : runs) EXPECT_EQ(count, 1) << name;
    EXPECT_LT(*std::max_element(shareCosts.begin(), shareCosts.end()), 100 + 9 + 1);
    // More shares than tests: the extra ones run nothing.
    EXPECT_TRUE(shardShare({"Suite.A"}, {}, 2, 1).empty());
    EXPECT_EQ(shardShare({"Suite.A"}, {}, 2, 0), std::vector<std::string>{"Suite.A"});
}

TEST(TestShards, FiltersAndCostFilesReadAsGoogleTestAndTheFileSay) {
    const struct {
        const char* name;
        const char* filter;
        bool passes;
    } cases[] = {
        {"A.b", "", true},
        {"A.b", "*", true},
        {"A.b", "-A.*", false},
        {"A.b", "B.*:A.?", true},
        {"A.bc", "A.?", false},
        {"Devices/Sweep.Every/phone_tutorial", "-Devices/Sweep.*/phone_*:X.*", false},
        {"Devices/Sweep.Every/retina_tutorial", "-Devices/Sweep.*/phone_*:X.*", true},
        {"Devices/Sweep.Every/pad_retina_shop", "*-Devices/Sweep.*/pad_*", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(passesTestFilter(c.name, c.filter), c.passes) << c.name << " " << c.filter;

    TestWorld world;
    const auto file = world.path() / "costs.txt";
    std::ofstream(file) << "# comment\ntest_a Slow.* 30  # why\ntest_b Other.One 5\n\n"
                           "test_a Quick.One 2\nbroken line\n";
    const auto costs = readTestCosts(file, "test_a");
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_EQ(costs[0].pattern, "Slow.*");
    EXPECT_EQ(costs[0].seconds, 30);
    EXPECT_EQ(costs[1].pattern, "Quick.One");
    EXPECT_TRUE(readTestCosts(world.path() / "missing.txt", "test_a").empty());
}

}  // namespace
}  // namespace boutique::test
