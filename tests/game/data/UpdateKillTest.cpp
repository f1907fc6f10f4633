// A content package interrupted at each point of its way: a session that ends (the worker
// joined, the posted finish never run) and a run killed there (a child process that ends),
// then the next start in the same data folder. Either the package was never applied and comes
// again whole, or it is in place whole and recorded with its new-item marks; nothing it left
// on the way stays behind.

#include <future>

#include "foundation/RunLoop.h"
#include "game/data/ContentPackage.h"
#include "game/data/UpdateFixture.h"
#include "support/CutRun.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

class InterruptedUpdate : public UpdateTest {
protected:
    void TearDown() override {
        ContentPackage::setStepHookForTesting(nullptr);
        UpdateTest::TearDown();
    }

    // New items, a new picture and a new folder: what a package brings.
    Value reply() const {
        const Value items(Dictionary{{"items", Array{Value(Dictionary{{"id", 29999},
                                                                      {"name", "Brand new"},
                                                                      {"className", "Decoration"},
                                                                      {"priceCoins", 100},
                                                                      {"unlockLevel", 1}})}}});
        return Value(
            Dictionary{{"updates", Array{package(11.0,
                                                 zip({{"list-of-items.plist", plist(items)},
                                                      {"a.txt", "a"},
                                                      {"layouts/extra.txt", "e"}}),
                                                 "11.0.zip")}}});
    }

    // The next start: the defaults read again from disk, a new client that settles what the
    // last run left.
    void restart() {
        client.reset();
        UserDefaults::resetStandard();
        GameProfile::purge();
        client = std::make_unique<UpdateCommunicator>(transport);
        client->finishInterruptedUpdate();
    }

    // The package in place whole and recorded, and nothing left on the way.
    void expectApplied() {
        EXPECT_EQ(client->updateVersion(), 11.0);
        EXPECT_EQ(readText(mdr("a.txt")), "a");
        EXPECT_EQ(readText(mdr("layouts/extra.txt")), "e");
        EXPECT_TRUE(GameProfile::get().getItemWithId(29999));
        EXPECT_TRUE(client->checkIfIdNew(29999)) << "the new-item mark was lost";
        expectNothingLeft();
    }
    void expectNothingLeft() {
        EXPECT_FALSE(fs::exists(ContentPackage::journalPath()));
        std::error_code ec;
        EXPECT_TRUE(fs::is_empty(FileUtils::downloadPathFromRelativePath(""), ec));
        for (const auto& entry : fs::directory_iterator(mdr("").parent_path(), ec)) {
            const std::string name = entry.path().filename().string();
            EXPECT_EQ(name.find(".incoming"), std::string::npos) << name;
            EXPECT_EQ(name.find(".plist."), std::string::npos) << name;
        }
    }
};

// The session ends while the worker is at each point: the end waits for it and records what it
// applied, which the posted finish would have done.
TEST_F(InterruptedUpdate, ASessionEndingMidwayRecordsThePackage) {
    for (const char* point : {"unpacked", "merged", "journal written", "file placed"}) {
        SCOPED_TRACE(point);
        std::promise<void> reached, go;
        auto goes = go.get_future().share();
        bool once = false;
        ContentPackage::setStepHookForTesting([&, goes](const std::string& at) {
            if (at != point || once) return;
            once = true;
            reached.set_value();
            goes.wait();
        });
        Clock::advance(86400);
        client->requestUpdate();
        auto xml = XmlRpcCodec::encodeResponse(reply());
        ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(*xml)));
        RunLoop::main().poll();  // the worker starts
        reached.get_future().wait();
        go.set_value();
        client.reset();  // the session ends before the run loop hears the worker again
        ContentPackage::setStepHookForTesting(nullptr);
        restart();
        expectApplied();

        // Recorded: the next update does not apply it again.
        Clock::advance(86400);
        fs::remove(mdr("a.txt"));
        connectAndAnswer(reply());
        EXPECT_FALSE(fs::exists(mdr("a.txt")));
        // Back to before the package for the next point.
        fs::remove_all(mdr("").parent_path());
        UserDefaults::standard().setDoubleForKey(10.9, "updateVersion");
        UserDefaults::standard().removeObjectForKey("listOfNewUpdateId");
        UserDefaults::standard().synchronize();
        client = std::make_unique<UpdateCommunicator>(transport);
    }
}

class KilledUpdate : public InterruptedUpdate, public ::testing::WithParamInterface<const char*> {};

// A run killed at each point: before the journal, nothing reached "mdrData" and the package
// comes again whole, with its marks; from the journal on, the start puts the rest in place and
// records it.
TEST_P(KilledUpdate, TheNextStartHasThePackageWholeOrNotAtAll) {
    const std::string point = GetParam();
    const std::string before = readText(FileUtils::fullPathFromRelativePath("list-of-items.plist"));
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    ASSERT_NO_FATAL_FAILURE(runCutAt(
        point, [](auto cut) { ContentPackage::setStepHookForTesting(std::move(cut)); },
        [this] { connectAndAnswer(reply()); }));

    LogCapture log;
    restart();
    const std::string lines = log.stop();
    const bool journalWritten = point != "unpacked" && point != "merged";
    if (journalWritten) {
        if (point != "recorded") {
            EXPECT_NE(lines.find("Content package 11 was being applied when the game stopped; it "
                                 "is in place now"),
                      std::string::npos)
                << lines;
        }
        expectApplied();
        return;
    }
    EXPECT_EQ(client->updateVersion(), 10.9);
    EXPECT_FALSE(fs::exists(mdr("a.txt")));
    EXPECT_FALSE(fs::exists(mdr("list-of-items.plist")));
    EXPECT_EQ(readText(FileUtils::fullPathFromRelativePath("list-of-items.plist")), before);
    EXPECT_NE(lines.find("file(s) left by a content package that was not applied to its end"),
              std::string::npos)
        << lines;
    expectNothingLeft();
    // Applied again, whole, the marks with it.
    connectAndAnswer(reply());
    expectApplied();
}

INSTANTIATE_TEST_SUITE_P(Points, KilledUpdate,
                         ::testing::Values("unpacked", "merged", "journal written", "file placed",
                                           "recorded"));

// What killed writes leave is removed at the next start, and nothing else: the whole download
// folder, copies on their way into "mdrData" and the temporaries of lists written there.
TEST_F(InterruptedUpdate, LeftoversOfKilledPackagesAreRemovedAtStart) {
    const fs::path downloads = FileUtils::downloadPathFromRelativePath("");
    const fs::path folder = mdr("").parent_path();
    fs::create_directories(downloads / "11.0" / "layouts");
    fs::create_directories(folder / "layouts");
    const std::vector<fs::path> stale = {downloads / "11.0.zip",
                                         downloads / "11.0.zip.Xy12Ab",
                                         downloads / "11.0" / "layouts" / "x.plist",
                                         folder / "item20000.png.incoming",
                                         folder / "list-of-items.plist.AbC123",
                                         folder / "settings.plist.000000"};
    const std::vector<fs::path> kept = {
        folder / "item20000.png", folder / "list-of-items.plist", folder / "layouts" / "x.plist",
        folder / "list-of-items.plist.abc", folder / "item20000.png.AbC123"};
    for (const auto& p : stale) std::ofstream(p) << "x";
    for (const auto& p : kept) std::ofstream(p) << "x";
    fs::create_directories(folder / "layouts.incoming");

    LogCapture log;
    client->finishInterruptedUpdate();
    EXPECT_EQ(log.stop(),
              "Removed 9 file(s) left by a content package that was not applied to its end\n");
    for (const auto& p : stale) EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_FALSE(fs::exists(folder / "layouts.incoming"));
    EXPECT_TRUE(fs::is_empty(downloads));
    for (const auto& p : kept) EXPECT_TRUE(fs::exists(p)) << p;
}

// A journal the game cannot read is no reason to stop: the package is applied again.
TEST_F(InterruptedUpdate, AnUnreadableJournalIsDropped) {
    fs::create_directories(ContentPackage::journalPath().parent_path());
    std::ofstream(ContentPackage::journalPath()) << "garbage";
    LogCapture log;
    restart();
    EXPECT_NE(log.stop().find("journal cannot be read"), std::string::npos);
    EXPECT_FALSE(fs::exists(ContentPackage::journalPath()));
    EXPECT_EQ(client->updateVersion(), 10.9);
    connectAndAnswer(reply());
    expectApplied();
}

}  // namespace
}  // namespace boutique::test
