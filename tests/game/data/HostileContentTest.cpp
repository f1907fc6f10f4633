// Downloaded content past the budgets of InputBudget: packages refused before they change
// anything, the merge bounded, and files already in "mdrData" that their reader refuses
// removed so that the next start reads the bundled ones.

#include "engine/FileUtils.h"
#include "foundation/InputBudget.h"
#include "foundation/StringFormat.h"
#include "game/data/CatalogueResources.h"
#include "game/data/ContentPackage.h"
#include "game/data/UpdateFixture.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

Value idRecord(std::int64_t id, const std::string& name = "") {
    Dictionary d{{"id", id}};
    if (!name.empty()) d["name"] = name;
    return Value(std::move(d));
}

// A catalogue item the game can build.
Value itemRecord(std::int64_t id) {
    return Value(Dictionary{{"id", id},
                            {"name", "Kept table"},
                            {"className", "Decoration"},
                            {"priceCoins", 100},
                            {"unlockLevel", 1}});
}

Array records(std::int64_t first, std::size_t count) {
    Array out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) out.push_back(idRecord(first + std::int64_t(i)));
    return out;
}

std::string manyTrues(std::uint64_t count) {
    std::string xml = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>k</key><array>";
    for (std::uint64_t i = 0; i < count; ++i) xml += "<true/>";
    return xml + "</array></dict></plist>";
}

using HostileContent = UpdateTest;

TEST_F(HostileContent, PackagesPastABudgetAreRefusedAndChangeNothing) {
    connectAndAnswer(Value(Dictionary{
        {"updates",
         Array{package(11.0,
                       zip({{"list-of-items.plist",
                             plist(Value(Dictionary{{"items", Array{itemRecord(29000)}}}))}}))}}}));
    ASSERT_EQ(client->updateVersion(), 11.0);
    const std::string items = readText(mdr("list-of-items.plist"));

    std::vector<ZipEntry> bigPictures;
    for (int i = 0; i <= int(InputBudget::kMaxPackagePixels / InputBudget::kMaxPicturePixels); ++i)
        bigPictures.emplace_back("p" + std::to_string(i) + ".png", pngClaiming(4096, 4096));
    std::string deep;
    for (int i = 0; i < 2000; ++i) deep += "d/";
    const std::vector<std::pair<std::string, std::vector<ZipEntry>>> cases = {
        {"a PNG claiming 20000 x 20000", {{"coins_bar.png", pngClaiming(20000, 20000)}}},
        {"a JPEG claiming 60000 x 60000", {{"photo.jpg", jpegClaiming(60000, 60000)}}},
        {"pictures past the package's pixels", bigPictures},
        {"settings of too many nodes", {{"settings.plist", manyTrues(InputBudget::kMaxListNodes)}}},
        {"2000 nested folders", {{deep, ""}}},
        {"records past the merge budget",
         {{"list-of-items.plist",
           plist(
               Value(Dictionary{{"items", records(100000, InputBudget::kMaxMergeRecords + 1)}}))}}},
    };
    double version = 12.0;
    for (const auto& [what, entries] : cases) {
        SCOPED_TRACE(what);
        std::vector<ZipEntry> all = entries;
        all.emplace_back("ok.txt", "ok");
        Clock::advance(86400);
        version += 0.1;  // a package of its own, not one already refused
        LogCapture log;
        connectAndAnswer(Value(Dictionary{{"updates", Array{package(version, zip(all))}}}));
        // One line, saying which package and why.
        const std::string lines = log.stop();
        EXPECT_EQ(
            lines.rfind("Refused content package " + stringWithFormat("%g", version) + ": ", 0), 0u)
            << lines;
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 1) << lines;
        EXPECT_EQ(client->updateVersion(), 11.0);
        EXPECT_FALSE(fs::exists(mdr("ok.txt")));
        // The list the first package left stays as it was (checked below); no other file came.
        std::error_code ec;  // the nested folders' name is longer than a path may be
        if (entries.front().name != "list-of-items.plist") {
            EXPECT_FALSE(fs::exists(mdr(entries.front().name), ec));
        }
        EXPECT_FALSE(fs::exists(mdr("d")));
        EXPECT_EQ(readText(mdr("list-of-items.plist")), items);
    }
}

// The merge replaces in place and appends in one pass, and stops at the record budget: the
// records already there plus the new ones may not pass it.
TEST_F(HostileContent, TheMergeIsBoundedByTheRecordBudget) {
    std::vector<int> newIds;
    const Array current{idRecord(1, "a"), idRecord(2, "b"), idRecord(1, "twin")};
    auto merged = ContentPackage::upgrade(
        current, {idRecord(2, "B"), idRecord(3, "c"), idRecord(1, "A")}, newIds);
    ASSERT_TRUE(merged);
    ASSERT_EQ(merged->size(), 4u);
    EXPECT_EQ((*merged)[0]["name"].asString(), "A");
    EXPECT_EQ((*merged)[1]["name"].asString(), "B");
    EXPECT_EQ((*merged)[2]["name"].asString(), "twin");  // only the first of two equal ids
    EXPECT_EQ((*merged)[3]["name"].asString(), "c");
    EXPECT_EQ(newIds, std::vector<int>{3});

    const Array full = records(0, InputBudget::kMaxMergeRecords - 1);
    newIds.clear();
    merged = ContentPackage::upgrade(full, records(InputBudget::kMaxMergeRecords - 2, 2), newIds);
    ASSERT_TRUE(merged);
    EXPECT_EQ(merged->size(), InputBudget::kMaxMergeRecords);
    LogCapture log;
    EXPECT_FALSE(ContentPackage::upgrade(*merged, {idRecord(-1)}, newIds));
    EXPECT_EQ(log.stop(), "Refused a package's records: the merged list would hold more than " +
                              std::to_string(InputBudget::kMaxMergeRecords) + "\n");
}

// A hostile file left in "mdrData" (placed there as a download leaves it) is refused with
// one line, removed, and the bundled one read; the next read meets only the bundled file.
TEST_F(HostileContent, RefusedDownloadedListsLeaveTheDownloadFolder) {
    fs::create_directories(mdr("").parent_path());
    std::ofstream(mdr("settings.plist"), std::ios::binary) << manyTrues(InputBudget::kMaxListNodes);
    LogCapture log;
    auto settings = CatalogueResources::readDictionary("settings.plist");
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->contains("alwaysCheckForUpdates"));
    EXPECT_FALSE(fs::exists(mdr("settings.plist")));
    const std::string lines = log.stop();
    EXPECT_NE(lines.find("Property list refused: XML list has too many nodes"), std::string::npos)
        << lines;
    EXPECT_NE(lines.find("Removed the refused downloaded file settings.plist"), std::string::npos)
        << lines;

    LogCapture again;
    EXPECT_TRUE(CatalogueResources::readDictionary("settings.plist"));
    EXPECT_EQ(again.stop(), "");
}

}  // namespace
}  // namespace boutique::test
