#pragma once
// A suite run as several processes (ctest's shards of one suite, -DBOUTIQUE_TEST_SHARDS), each
// taking a share of the suite's tests balanced by what they cost rather than by their count: a
// few tests (a game played for minutes, a budget filled to its brim) take longer than a hundred
// others, and GoogleTest's own sharding, every Nth test, may put several of them in one
// process while the others wait idle. The costs are seconds measured under the sanitizers,
// listed by suite and name pattern in tests/test-costs.txt; every test not listed costs
// kDefaultCost.
// Each process works out the same shares from the same list, so every test runs exactly once.

#include <filesystem>
#include <string>
#include <vector>

namespace boutique::test {

struct TestCost {
    std::string suite;    // the suite's executable: test_game_runner
    std::string pattern;  // a GoogleTest name pattern: * and ? stand for any text and any letter
    double seconds = 0;
};

inline constexpr double kDefaultCost = 0.5;

// The lines "SUITE PATTERN SECONDS" of a costs file for `suite`; "#" starts a comment.
// Nothing when the file cannot be read.
std::vector<TestCost> readTestCosts(const std::filesystem::path& file, const std::string& suite);
// Whether `name` ("Suite.Test") passes a GoogleTest filter ("POSITIVE:...-NEGATIVE:...").
bool passesTestFilter(const std::string& name, const std::string& filter);
// The tests of `names` that shard `index` of `count` runs, in the order of `names`: the costliest
// first, each given to the shard with the least cost so far (the first such on a tie). A test
// costs the seconds of the first pattern it matches.
std::vector<std::string> shardShare(const std::vector<std::string>& names,
                                    const std::vector<TestCost>& costs, int count, int index);

// In a suite's main, after GoogleTest read its flags: when BOUTIQUE_SHARD_COUNT and
// BOUTIQUE_SHARD_INDEX are set, narrows the filter to this process's share (the costs of the
// suite BOUTIQUE_SHARD_SUITE from the file BOUTIQUE_TEST_COSTS). False, with a line on standard
// error, when they make no sense.
bool narrowToShard();

}  // namespace boutique::test
