/*
 * Checks the headless runner's inputs and its help text. RunnerScript::parse turns script text
 * into commands sorted by time, or fails with a one-line error that names the line.
 * RunnerOptions::parse turns the command line into options, or fails with an error. Both report
 * failure through a false result and fill the error string they are handed. The last test ties
 * three sources together: each entry of HeadlessRunner::verbs(), indexed in Verb order, must
 * appear under "The verbs:" in RunnerOptions::usage() with its arguments and description, and a
 * script line built from that spelling must parse back to the same verb.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game/runner/HeadlessRunner.h"
#include "game/runner/RunnerOptions.h"
#include "game/runner/RunnerScript.h"

namespace boutique::test {
namespace {

// Sixteen lines give fourteen commands, because the comment line, the blank line and the trailing
// "# the middle" add none. The sort is stable, so the three commands at time 1 keep their text
// order, and the six at time 3 fill indices 5 to 10.
TEST(RunnerScript, ReadsEveryVerbAndSortsByTime) {
    std::string error;
    auto script = RunnerScript::parse(
        "# a comment line\n"
        "2 screenshot shot.png\n"
        "0.5 tap 240 160   # the middle\n"
        "\n"
        "1 drag 10 20 30 40 0.5\n"
        "1 pinch 100 100 1.5\n"
        "1 wheel 100 100 -2\n"
        "3 background\n3 foreground\n3 resign\n3 activate\n3 shake\n3 memory-warning\n4 quit\n"
        "5 wait-idle\n6 kill\n",
        &error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 14u);
    EXPECT_EQ(c[0].verb, RunnerScript::Verb::Tap);
    EXPECT_EQ(c[0].numbers, (std::vector<double>{240, 160}));
    EXPECT_EQ(c[1].verb, RunnerScript::Verb::Drag);  // equal times keep their order
    EXPECT_EQ(c[2].verb, RunnerScript::Verb::Pinch);
    EXPECT_EQ(c[3].verb, RunnerScript::Verb::Wheel);
    EXPECT_EQ(c[3].numbers, (std::vector<double>{100, 100, -2}));
    EXPECT_EQ(c[4].verb, RunnerScript::Verb::Screenshot);
    EXPECT_EQ(c[4].file, "shot.png");
    // line is the line in the source text, counted from 1 with the comment line included; it is
    // not the command's place after sorting.
    EXPECT_EQ(c[4].line, 2);
    EXPECT_EQ(c[10].verb, RunnerScript::Verb::MemoryWarning);
    EXPECT_EQ(c[11].verb, RunnerScript::Verb::Quit);
    EXPECT_EQ(c[12].verb, RunnerScript::Verb::WaitIdle);
    EXPECT_EQ(c[13].verb, RunnerScript::Verb::Kill);
}

TEST(RunnerScript, RefusesMalformedLinesWithTheirNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"tap 1 2\n", "line 1: a time in seconds comes first"},
             Case{"1\n", "line 1: a verb follows the time"},
             Case{"\n1 jump\n", "line 2: unknown verb \"jump\""},
             Case{"1 tap 1\n", "line 1: \"tap\" takes 2 argument(s)"},
             Case{"1 tap 1 x\n", "line 1: \"x\" is not a number"},
             Case{"-1 tap 1 2\n", "line 1: a time in seconds comes first"},
             Case{"1 drag 1 2 3 4 -1\n", "line 1: a drag cannot take negative time"},
             Case{"1 pinch 1 2 0\n", "line 1: a pinch scale must be above 0"},
             Case{"1 wheel 1 2 0\n", "line 1: a wheel turns by a number of notches other than 0"},
             Case{"1 tap nan 2\n", "line 1: \"nan\" is not a number"},
             Case{"1 screenshot\n", "line 1: \"screenshot\" takes 1 argument(s)"},
         }) {
        std::string error;
        EXPECT_FALSE(RunnerScript::parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    // A file that cannot be read fails the same way as bad text, and the message carries the path.
    EXPECT_FALSE(RunnerScript::load("/no/such/script.txt", &error));
    EXPECT_EQ(error, "cannot read /no/such/script.txt");
}

TEST(RunnerOptions, ReadsTheCommandLine) {
    std::string error;
    auto o =
        RunnerOptions::parse({"--headless", "--data-dir", "/tmp/x", "--device", "pad", "--seconds",
                              "2.5", "--seed", "7", "--start-time", "1781265600.5", "--script",
                              "s.txt", "--screenshot", "p.png", "--server-host", "example.org"},
                             &error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->dataDir, "/tmp/x");
    EXPECT_EQ(o->device, "pad");
    EXPECT_EQ(o->seconds, 2.5);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_EQ(o->startTime, 1781265600.5);
    EXPECT_EQ(o->script, "s.txt");
    EXPECT_EQ(o->screenshot, "p.png");
    EXPECT_EQ(o->serverHost, "example.org");
    // With no arguments every option keeps its default. startTime stays empty rather than zero, so
    // an unset start differs from a start at Unix time 0.
    auto plain = RunnerOptions::parse({}, &error);
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->headless);
    EXPECT_EQ(plain->device, "retina");
    EXPECT_FALSE(plain->startTime) << "the wall clock's time unless given";

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // 1e300 is a number but lies past the year 9999, so it gets the same range message as words,
    // negatives and nan.
    const char* const kStartTimeRange =
        "--start-time takes a Unix time in seconds, from 0 to the year 9999";
    // 4294967296 is one past the largest unsigned 32-bit value and 7.5 is not whole, so both fail
    // like text and negatives do.
    const char* const kSeedRange = "--seed takes a whole number from 0 to 4294967295";
    // The case with --headless placed first still reports the missing value for --data-dir, not
    // "--headless needs --data-dir".
    for (const Case& c :
         {Case{{"--headless"}, "--headless needs --data-dir"},
          Case{{"--device", "watch"}, "unknown device watch"},
          Case{{"--seconds"}, "--seconds needs a value"},
          Case{{"--seconds", "-1"}, "--seconds takes a number of seconds from 0 to a day"},
          Case{{"--seed", "x"}, kSeedRange}, Case{{"--seed", "-5"}, kSeedRange},
          Case{{"--seed", "4294967296"}, kSeedRange}, Case{{"--seed", "7.5"}, kSeedRange},
          Case{{"--start-time", "tomorrow"}, kStartTimeRange},
          Case{{"--start-time", "-1"}, kStartTimeRange},
          Case{{"--start-time", "nan"}, kStartTimeRange},
          Case{{"--start-time", "1e300"}, kStartTimeRange},
          Case{{"--fast"}, "unknown option --fast"},
          // A value is never the next option.
          Case{{"--data-dir", "--headless"}, "--data-dir needs a value"},
          Case{{"--headless", "--data-dir", "--seconds", "3"}, "--data-dir needs a value"},
          // The window would ignore these.
          Case{{"--seconds", "3"}, "--seconds needs --headless"},
          Case{{"--script", "s.txt"}, "--script needs --headless"},
          Case{{"--data-dir", "d", "--screenshot", "p.png"}, "--screenshot needs --headless"},
          Case{{"--start-time", "0"}, "--start-time needs --headless"}}) {
        EXPECT_FALSE(RunnerOptions::parse(c.args, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(RunnerOptions, HelpGivesTheDefaultsTheUnitsAndEachScreenInPoints) {
    std::string error;
    // --script without --headless would be refused on its own, yet --help alongside it parses, so
    // help is not held to the headless-only checks.
    auto help = RunnerOptions::parse({"--script", "s.txt", "--help"}, &error);
    ASSERT_TRUE(help) << error;
    EXPECT_TRUE(help->help);
    const std::string usage = RunnerOptions::usage();
    for (const char* words : {"(10)", "$XDG_DATA_HOME/boutique", "~/.local/share/boutique",
                              "phone: 480 x 320 points, drawn at 480 x 320\n",
                              "retina: 480 x 320 points, drawn at twice the pixels, 960 x 640\n",
                              "tall: 568 x 320 points, drawn at twice the pixels, 1136 x 640\n",
                              "pad: 1024 x 768 points, drawn at 1024 x 768\n",
                              "pad-retina: 1024 x 768 points, drawn at 1024 x 768\n"
                              "                         (its window opens at up to 2048 x 1536, "
                              "the picture scaled to fill it)\n",
                              "points of the device's", "taken at the end of the run", "Ctrl-C"}) {
        EXPECT_NE(usage.find(words), std::string::npos) << words;
    }
    // The window takes a stand-in store as well: the option is on its line of the usage.
    const std::string windowLine = usage.substr(0, usage.find("boutique --headless"));
    EXPECT_NE(windowLine.find("[--stand-in-store]"), std::string::npos) << windowLine;
    auto window = RunnerOptions::parse({"--stand-in-store"}, &error);
    ASSERT_TRUE(window) << error;
    EXPECT_TRUE(window->standInStore);
}

// The verbs --help lists are the runner's own, every one of them, each spelled with what follows
// it on a line (a spelling a script line takes) and then what it does, within 80 columns.
TEST(RunnerOptions, HelpListsEachVerbOfTheRunnerAsAScriptSpellsIt) {
    const std::string usage = RunnerOptions::usage();
    const std::size_t start = usage.find("The verbs:\n");
    ASSERT_NE(start, std::string::npos) << usage;
    std::vector<std::string> lines;
    // 11 is the length of "The verbs:\n", so reading starts on the first verb line, and the loop
    // stops at the first line not indented by two spaces.
    std::istringstream text(usage.substr(start + 11));
    for (std::string line; std::getline(text, line) && line.rfind("  ", 0) == 0;) {
        EXPECT_LE(line.size(), 80u) << line;
        lines.push_back(line);
    }
    const auto verbs = HeadlessRunner::verbs();
    // verbs() is indexed by verb number, so there is one entry per verb and entry i must name
    // Verb(i).
    ASSERT_EQ(verbs.size(), static_cast<std::size_t>(RunnerScript::Verb::Count));
    std::size_t spelled = 0;
    for (std::size_t i = 0; i < verbs.size(); ++i) {
        const auto& verb = verbs[i];
        const std::string name(verb.name);
        const auto spelling = HeadlessRunner::verbNamed(name);
        ASSERT_TRUE(spelling) << name;
        EXPECT_EQ(spelling->verb, RunnerScript::Verb(i)) << name;

        // Its line, and what it does from there on, the wrapped lines joined.
        const std::string spelledAs =
            "  " + name + (verb.arguments.empty() ? "" : " " + std::string(verb.arguments));
        std::size_t at = 0;
        // A verb's line is either its spelling alone, with the description on the following lines,
        // or the spelling, at least two spaces, then the description. The required gap stops a
        // spelling from matching a longer one that begins with it.
        while (at < lines.size() && lines[at] != spelledAs &&
               lines[at].rfind(spelledAs + "  ", 0) != 0) {
            ++at;
        }
        ASSERT_LT(at, lines.size()) << spelledAs;
        ++spelled;
        std::string joined = lines[at].substr(spelledAs.size());
        // Continuation lines start with three spaces. Splitting the joined text on whitespace
        // afterwards drops the wrapping and padding, so the words can be compared with verb.what.
        for (std::size_t next = at + 1; next < lines.size() && lines[next].rfind("   ", 0) == 0;
             ++next) {
            joined += " " + lines[next];
        }
        std::string what;
        std::istringstream words(joined);
        for (std::string word; words >> word;) what += (what.empty() ? "" : " ") + word;
        EXPECT_EQ(what, verb.what) << name;

        // A script line spelled so reads as this verb: a number for each number, a file name,
        // or the query's first form.
        std::string line = "1 " + name;
        std::istringstream arguments{std::string(verb.arguments)};
        int numbers = 0;
        // The first shape.numbers words become 1, 2, 3 and so on. Later words are kept, cut at the
        // first '|', so a query that offers alternatives is written in its first form.
        for (std::string word; arguments >> word;) {
            if (numbers < spelling->shape.numbers) {
                line += " " + std::to_string(++numbers);
            } else {
                line += " " + word.substr(0, word.find('|'));
            }
        }
        std::string error;
        const auto script = RunnerScript::parse(line, &error);
        ASSERT_TRUE(script) << line << ": " << error;
        EXPECT_EQ(script->commands().front().verb, RunnerScript::Verb(i)) << line;
    }
    // No line of the list for a verb the runner does not have.
    std::size_t spellings = 0;
    // A verb's first line has its name starting at column 2, while a continuation line has a space
    // there. Only first lines are counted, so one more than were matched means the list names a
    // verb the runner does not have.
    for (const std::string& line : lines) spellings += line.size() > 2 && line[2] != ' ';
    EXPECT_EQ(spellings, spelled);
}

}  // namespace
}  // namespace boutique::test
