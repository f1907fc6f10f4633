/*
 * Splits one GoogleTest binary's tests among several processes by cost. Each process reads the
 * same costs file and filters the registered tests with the same filter. It then runs the same
 * deterministic greedy assignment and keeps only its own share, which it writes back as the
 * GoogleTest filter. Shares agree across processes only if every process sees the same filter,
 * costs and test registration order.
 */
#include "support/TestShards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <numeric>
#include <sstream>

namespace boutique::test {

namespace {

bool globMatches(const char* pattern, const char* name) {
    // Iterative, with one star to go back to: patterns and names are short.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name) {
        // '?' takes any one letter. A star in the name is never matched literally, because '*' in
        // the pattern always acts as a wildcard.
        if (*pattern == '?' || (*pattern != '*' && *pattern == *name)) {
            ++pattern;
            ++name;
        } else if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (star) {
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*pattern == '*') ++pattern;
    return *pattern == '\0';
}

bool matchesAny(const std::string& name, const std::string& patterns) {
    std::stringstream list(patterns);
    std::string pattern;
    // Patterns are separated by ':'. An empty list yields no pattern and so matches nothing, and
    // an empty segment never matches a non-empty name.
    while (std::getline(list, pattern, ':')) {
        if (globMatches(pattern.c_str(), name.c_str())) return true;
    }
    return false;
}

double costOf(const std::string& name, const std::vector<TestCost>& costs) {
    for (const TestCost& cost : costs) {
        // The first matching pattern in file order wins.
        if (globMatches(cost.pattern.c_str(), name.c_str())) return cost.seconds;
    }
    return kDefaultCost;
}

}  // namespace

std::vector<TestCost> readTestCosts(const std::filesystem::path& file, const std::string& suite) {
    std::vector<TestCost> costs;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // With no '#', find returns npos and the whole line is kept.
        line = line.substr(0, line.find('#'));
        std::istringstream fields(line);
        TestCost cost;
        // Lines of another suite, with fewer than three fields or with a non-numeric cost are
        // skipped. An unreadable file gives no lines, hence no costs.
        if (fields >> cost.suite >> cost.pattern >> cost.seconds && cost.suite == suite)
            costs.push_back(cost);
    }
    return costs;
}

bool passesTestFilter(const std::string& name, const std::string& filter) {
    const auto dash = filter.find('-');
    const std::string positive = filter.substr(0, dash);
    // The first '-' splits the filter: "Foo.*-Foo.Slow" keeps Foo.* minus Foo.Slow. A bare
    // "-Foo.*" has an empty positive part, which counts as "*".
    const std::string negative = dash == std::string::npos ? "" : filter.substr(dash + 1);
    return matchesAny(name, positive.empty() ? "*" : positive) && !matchesAny(name, negative);
}

std::vector<std::string> shardShare(const std::vector<std::string>& names,
                                    const std::vector<TestCost>& costs, int count, int index) {
    std::vector<std::size_t> order(names.size());
    std::iota(order.begin(), order.end(), 0);
    std::vector<double> cost(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) cost[i] = costOf(names[i], costs);
    // stable_sort keeps equal costs in the order of names, so every process builds the same order.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return cost[a] > cost[b]; });
    // A count below 1 still gets one bin, and an index outside the bins receives nothing.
    std::vector<double> load(static_cast<std::size_t>(std::max(count, 1)), 0);
    std::vector<bool> mine(names.size(), false);
    for (const std::size_t test : order) {
        // min_element returns the first minimum, so ties go to the lowest shard. With costs 3, 2,
        // 2, 1 on two shards: 3 goes to 0, 2 to 1, 2 to 1 (load 2 against 3), and 1 to 0 (3
        // against 4).
        const auto least = std::min_element(load.begin(), load.end()) - load.begin();
        load[static_cast<std::size_t>(least)] += cost[test];
        mine[test] = least == index;
    }
    std::vector<std::string> share;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (mine[i]) share.push_back(names[i]);
    }
    return share;
}

bool narrowToShard() {
    const char* countText = std::getenv("BOUTIQUE_SHARD_COUNT");
    const char* indexText = std::getenv("BOUTIQUE_SHARD_INDEX");
    // Without both variables nothing is narrowed and the run goes on.
    if (!countText || !indexText) return true;
    // atoi reads non-numeric text as 0, so a count like "x" fails the check below.
    const int count = std::atoi(countText);
    const int index = std::atoi(indexText);
    if (count < 1 || index < 0 || index >= count) {
        std::cerr << "BOUTIQUE_SHARD_INDEX " << indexText << " of BOUTIQUE_SHARD_COUNT "
                  << countText << " names no shard\n";
        return false;
    }
    const char* costsFile = std::getenv("BOUTIQUE_TEST_COSTS");
    const char* suite = std::getenv("BOUTIQUE_SHARD_SUITE");
    const std::vector<TestCost> costs =
        costsFile && suite ? readTestCosts(costsFile, suite) : std::vector<TestCost>{};
    // The user's own filter narrows the tests before they are shared, so each process must be
    // given the same filter.
    const std::string filter = GTEST_FLAG_GET(filter);
    std::vector<std::string> names;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int s = 0; s < unit.total_test_suite_count(); ++s) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
        for (int t = 0; t < suite.total_test_count(); ++t) {
            const std::string name = std::string(suite.name()) + "." + suite.GetTestInfo(t)->name();
            if (passesTestFilter(name, filter)) names.push_back(name);
        }
    }
    std::string share;
    for (const std::string& name : shardShare(names, costs, count, index))
        share += (share.empty() ? "" : ":") + name;
    // A share with no test runs none (a name no test has).
    GTEST_FLAG_SET(filter, share.empty() ? std::string("-*") : share);
    return true;
}

}  // namespace boutique::test
