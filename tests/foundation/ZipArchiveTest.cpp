/*
 * Tests ZipArchive::extract, which unpacks an archive into a folder. writeZip builds each archive
 * with minizip, and the tests then look inside the test world's folders. One test checks that a
 * good package unpacks folders and files, overwrites old files and turns backslash names into
 * subfolders. The others check that extract returns false when given parent or absolute names,
 * symlink entries, sizes over the limits or lying headers, damaged or missing archives, links
 * already in the target, or more entries or deeper folders than InputBudget allows. Every archive
 * goes to the same zip() path, so each writeZip call replaces the last one.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/InputBudget.h"
#include "foundation/ZipArchive.h"
#include "support/TestWorld.h"

using namespace boutique;
namespace fs = std::filesystem;

namespace {

// An entry to write. With unixMode set, the version-made-by is marked Unix. With declaredSize set,
// the entry is stored raw, so the recorded size can differ from the real content.
struct ZipEntry {
    std::string name;
    std::string content;
    std::optional<unsigned> unixMode;           // stored as a Unix archiver would
    std::optional<std::uint64_t> declaredSize;  // a header that lies about the size
};

// Builds an archive the way a content package might arrive, hostile or not.
void writeZip(const fs::path& file, const std::vector<ZipEntry>& entries) {
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    // An ASSERT inside this void helper leaves only writeZip, not the test, so a failed write
    // shows up later as an unexpected extract result.
    ASSERT_NE(zip, nullptr);
    for (const auto& e : entries) {
        zip_fileinfo info{};
        // The low byte is the zip spec version (20 means 2.0); the high byte names the host
        // system.
        uLong versionMadeBy = 20;
        if (e.unixMode) {
            // Unix archivers keep st_mode in the upper 16 bits, so 0120777 marks a symlink and
            // 040755 a folder.
            info.external_fa = static_cast<uLong>(*e.unixMode) << 16;
            versionMadeBy |= 3 << 8;  // made on Unix
        }
        // A raw entry is stored (method 0, level 0), so the bytes written are the entry's data as
        // is, and the caller supplies the size and checksum on closing.
        const bool raw = e.declaredSize.has_value();
        ASSERT_EQ(
            zipOpenNewFileInZip4_64(zip, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    raw ? 0 : Z_DEFLATED, raw ? 0 : Z_DEFAULT_COMPRESSION,
                                    raw ? 1 : 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    nullptr, 0, versionMadeBy, 0, /*zip64=*/1),
            ZIP_OK);
        ASSERT_EQ(
            zipWriteInFileInZip(zip, e.content.data(), static_cast<unsigned>(e.content.size())),
            ZIP_OK);
        if (raw) {
            // The checksum covers the whole content, so only the size lies.
            uLong crc = crc32(0, reinterpret_cast<const Bytef*>(e.content.data()),
                              static_cast<uInt>(e.content.size()));
            // declaredSize becomes the recorded uncompressed size. For example, 10 is recorded for
            // 5000 bytes of data.
            ASSERT_EQ(zipCloseFileInZipRaw64(zip, *e.declaredSize, crc), ZIP_OK);
        } else {
            // The non-raw close computes the size and CRC from what was deflated.
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
    }
    // zipClose writes the central directory; without it the archive cannot be read.
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

// A missing file yields an empty string.
std::string readExtracted(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts files, folders and links at every depth; a folder that was never created counts as 0.
std::size_t countEntries(const fs::path& folder) {
    if (!fs::exists(folder)) return 0;
    return static_cast<std::size_t>(std::distance(fs::recursive_directory_iterator(folder),
                                                  fs::recursive_directory_iterator()));
}

}  // namespace

class ZipArchiveTest : public ::testing::Test {
protected:
    fs::path zip() const { return world.path() / "update.zip"; }
    // Most tests never create this folder, so the extractions that succeed show that extract
    // creates it itself.
    fs::path target() const { return world.path() / "downloadData" / "update"; }
    test::TestWorld world;
};

TEST_F(ZipArchiveTest, UnpacksFoldersAndFilesOverwritingOldOnes) {
    fs::create_directories(target());
    // The old content is longer than the new, so a leftover tail would show that the file was not
    // truncated.
    std::ofstream(target() / "list-of-items.plist") << "old and much longer content";
    // The "__MACOSX" entry is expected to be kept, and the empty file to exist.
    writeZip(zip(), {{"list-of-items.plist", "<plist>new</plist>", 0100644, {}},
                     {"art/", "", 040755, {}},
                     {"art/sprites/shirt.png", std::string(70'000, 'p'), {}, {}},
                     {"layouts\\GuestbookMenu.plist", "menu", {}, {}},
                     {"__MACOSX/._shirt.png", "resource fork", {}, {}},
                     {"empty.txt", "", {}, {}}});
    ASSERT_TRUE(ZipArchive::extract(zip(), target()));
    EXPECT_EQ(readExtracted(target() / "list-of-items.plist"), "<plist>new</plist>");
    EXPECT_TRUE(fs::is_directory(target() / "art"));
    EXPECT_EQ(readExtracted(target() / "art/sprites/shirt.png"), std::string(70'000, 'p'));
    EXPECT_EQ(readExtracted(target() / "layouts/GuestbookMenu.plist"), "menu");
    EXPECT_EQ(readExtracted(target() / "__MACOSX/._shirt.png"), "resource fork");
    EXPECT_TRUE(fs::is_regular_file(target() / "empty.txt"));
}

TEST_F(ZipArchiveTest, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
    // Each hostile archive also holds this harmless entry. A count of 0 afterwards shows that the
    // refusal came before good.txt was written.
    const ZipEntry good{"good.txt", "fine", {}, {}};
    struct Case {
        const char* what;
        ZipEntry hostile;
    };
    const Case cases[] = {
        {"parent folder", {"../evil", "escaped", {}, {}}},
        {"deeper parent folder", {"art/../../evil", "escaped", {}, {}}},
        {"backslash parent folder", {"..\\evil", "escaped", {}, {}}},
        {"absolute name", {(world.path() / "evil").string(), "escaped", {}, {}}},
        {"symlink", {"link", (world.path() / "evil").string(), 0120777, {}}},
        {"huge declared size", {"bomb.bin", "tiny", {}, std::uint64_t{5} << 30}},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same archive; the target stays empty only if every earlier case
        // also wrote nothing.
        writeZip(zip(), {good, c.hostile});
        EXPECT_FALSE(ZipArchive::extract(zip(), target())) << c.what;
        EXPECT_EQ(countEntries(target()), 0u) << c.what;
        EXPECT_FALSE(fs::exists(world.path() / "evil")) << c.what;
        EXPECT_FALSE(fs::is_symlink(target() / "link")) << c.what;
    }
}

TEST_F(ZipArchiveTest, SizeLimitsHoldEvenWhenHeadersLie) {
    // The first value limits each entry and the second the total, as the cases below show: a
    // 1001-byte entry is refused.
    const ZipLimits limits{1000, 1500};
    writeZip(zip(), {{"big.bin", std::string(1001, 'x'), {}, {}}});
    EXPECT_FALSE(ZipArchive::extract(zip(), target(), limits));

    writeZip(zip(), {{"a", std::string(600, 'a'), {}, {}},
                     {"b", std::string(600, 'b'), {}, {}},
                     {"c", std::string(600, 'c'), {}, {}}});
    // Each entry is under 1000 bytes, but together they make 1800 against the total of 1500.
    EXPECT_FALSE(ZipArchive::extract(zip(), target(), limits));
    // a and b alone would fit (1200), yet neither is left behind.
    EXPECT_EQ(countEntries(target()), 0u);

    // The header claims ten bytes; the entry holds five thousand. Only what the header
    // promised is read, and the checksum then gives the lie away.
    writeZip(zip(), {{"liar.bin", std::string(5000, 'z'), {}, 10}});
    EXPECT_FALSE(ZipArchive::extract(zip(), target(), limits));
    EXPECT_FALSE(fs::exists(target() / "liar.bin"));

    writeZip(zip(), {{"a", std::string(1000, 'a'), {}, {}}, {"b", std::string(500, 'b'), {}, {}}});
    // Both limits are inclusive: 1000 and 1500 pass.
    EXPECT_TRUE(ZipArchive::extract(zip(), target(), limits));  // exactly at both limits
}

TEST_F(ZipArchiveTest, NeverWritesThroughALinkAlreadyInTheFolder) {
    fs::path outside = world.path() / "outside";
    fs::create_directories(outside);
    fs::create_directories(target());
    // The target already holds a folder link and a file link, both pointing outside it.
    fs::create_directory_symlink(outside, target() / "art");
    std::ofstream(outside / "victim.txt") << "keep me";
    fs::create_symlink(outside / "victim.txt", target() / "victim.txt");

    writeZip(zip(), {{"art/sprites/shirt.png", "png", {}, {}}});
    EXPECT_FALSE(ZipArchive::extract(zip(), target()));
    writeZip(zip(), {{"victim.txt", "overwritten", {}, {}}});
    EXPECT_FALSE(ZipArchive::extract(zip(), target()));
    // Only victim.txt is outside, so no "sprites" folder was created through the art link.
    EXPECT_EQ(countEntries(outside), 1u);
    EXPECT_EQ(readExtracted(outside / "victim.txt"), "keep me");
}

TEST_F(ZipArchiveTest, DamagedOrMissingArchivesAreRefused) {
    EXPECT_FALSE(ZipArchive::extract(world.path() / "missing.zip", target()));
    // A valid local-header signature followed by junk.
    std::ofstream(zip(), std::ios::binary) << "PK\x03\x04 not really a zip";
    EXPECT_FALSE(ZipArchive::extract(zip(), target()));

    // A flipped byte inside the compressed data of a good archive.
    writeZip(zip(), {{"list-of-merch.plist", std::string(20'000, 'm') + "end", {}, {}}});
    std::string bytes = readExtracted(zip());
    // Reads a little-endian 16-bit header field at the given offset.
    auto field = [&](std::size_t at) {
        return static_cast<std::uint8_t>(bytes[at]) | static_cast<std::uint8_t>(bytes[at + 1]) << 8;
    };
    // The local header has 30 fixed bytes, followed by the name (its length at offset 26) and the
    // extra field (its length at 28). This 19-byte name puts the data at 49 plus the extra length.
    std::size_t dataStart = 30 + field(26) + field(28);  // after the local header, name, extra
    // XOR with 0x5a always changes the byte, corrupting the deflated stream.
    bytes[dataStart + 8] = static_cast<char>(bytes[dataStart + 8] ^ 0x5a);
    std::ofstream(zip(), std::ios::binary | std::ios::trunc) << bytes;
    EXPECT_FALSE(ZipArchive::extract(zip(), target()));
    // A failure found mid-entry must not leave a partial file.
    EXPECT_FALSE(fs::exists(target() / "list-of-merch.plist"));  // no half-written file
}

// Entries and folder levels are counted from the headers, so a package of thousands of
// entries or folders nested thousands deep (once 16.7 s and 473 MB, and a tree left for good)
// is refused before anything is written.
TEST_F(ZipArchiveTest, EntriesAndFolderLevelsAreHeldToThePackageBudget) {
    // Builds a name such as nested(2, true) giving "d/d/", or nested(2, false) giving "d/d/f.txt".
    const auto nested = [](std::size_t levels, bool folder) {
        std::string name;
        for (std::size_t i = 0; i < levels; ++i) name += "d/";
        return folder ? name : name + "f.txt";
    };
    std::vector<ZipEntry> many;
    // Exactly kMaxPackageEntries empty files, which must be accepted; the entry added below tips
    // it over.
    for (std::size_t i = 0; i < InputBudget::kMaxPackageEntries; ++i)
        many.push_back({"f" + std::to_string(i), "", {}, {}});
    writeZip(zip(), many);
    ASSERT_TRUE(ZipArchive::extract(zip(), target()));
    EXPECT_EQ(countEntries(target()), InputBudget::kMaxPackageEntries);
    // Cleared so the refusals below can expect an empty target.
    fs::remove_all(target());

    // A file inside kMaxPackageDepth folders and a folder entry of that depth both pass, so the
    // file's own name adds no level.
    writeZip(zip(), {{nested(InputBudget::kMaxPackageDepth, false), "deep", {}, {}},
                     {nested(InputBudget::kMaxPackageDepth, true), "", {}, {}}});
    ASSERT_TRUE(ZipArchive::extract(zip(), target()));
    fs::remove_all(target());

    many.push_back({"one-more", "", {}, {}});
    const std::vector<std::pair<const char*, std::vector<ZipEntry>>> cases = {
        {"one entry past the budget", many},
        {"a file one folder too deep",
         {{nested(InputBudget::kMaxPackageDepth + 1, false), "deep", {}, {}}}},
        {"a folder one level too deep",
         {{nested(InputBudget::kMaxPackageDepth + 1, true), "", {}, {}}}},
        {"2000 nested folders", {{nested(2000, true), "", {}, {}}}},
    };
    for (const auto& [what, entries] : cases) {
        SCOPED_TRACE(what);
        writeZip(zip(), entries);
        EXPECT_FALSE(ZipArchive::extract(zip(), target()));
        EXPECT_EQ(countEntries(target()), 0u);
    }
}
