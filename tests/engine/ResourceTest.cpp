/*
 * Tests how the engine turns a resource name into a file path, and how the texture cache and the
 * sprite frame cache build on that lookup. Each test writes the pictures, junk files and
 * property-list sheets it needs into a bundle folder and a Documents folder under the test world,
 * then asks the engine for them by name. Lookup prefers downloaded content in Documents' mdrData
 * over the bundle, tries the -hd variant only once the retina display is on, and refuses names
 * that lead outside the game's folders. Textures and frames sit in caches reached through get(),
 * so the order in which a test adds, holds and purges them decides what its later checks see.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrame.h"
#include "engine/Texture.h"
#include "foundation/PropertyList.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TestImages.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// Fixture that points the engine's resource directory at a bundle folder and its documents
// directory at a Documents folder, both made under the test world before each test.
class ResourceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        folder = world.path() / "engine-resources";
        bundle = folder / "bundle";
        documents = folder / "Documents";
        // bundle/art is made up front so tests can write art/ pictures straight away.
        fs::create_directories(bundle / "art");
        FileUtils::setResourceDirectories({bundle});
        FileUtils::setDocumentsDirectory(documents);
        // initialize runs only after both directories are set;
        // DownloadedContentComesBeforeTheBundle expects mdrData and downloadData to exist in
        // Documents right after this call.
        FileUtils::initialize();
    }
    // Installs a 960 x 640 software renderer and turns on the retina display; the HD tests rely on
    // this for content scale two, which enables -hd lookup and halves sheet frame numbers.
    void useRetina() {
        Director::get().setRenderer(SoftwareRenderer::create(960, 640));
        Director::get().enableRetinaDisplay(true);
    }
    fs::path folder, bundle, documents;
};

TEST_F(ResourceTest, AStrayFileInTheCurrentDirectoryIsNeverTakenForAResource) {
    const fs::path before = fs::current_path();
    fs::create_directories(folder / "elsewhere");
    // The working directory is moved outside the bundle so a file written by bare name lands
    // there, and it is restored before the expectation is checked.
    fs::current_path(folder / "elsewhere");
    ASSERT_TRUE(writeSolid("stray.png", 1, 1, kRed));
    auto sprite = Sprite::createWithFile("stray.png");
    fs::current_path(before);
    EXPECT_EQ(sprite, nullptr);
}

TEST_F(ResourceTest, DownloadedContentComesBeforeTheBundle) {
    EXPECT_TRUE(fs::is_directory(documents / "mdrData"));
    EXPECT_TRUE(fs::is_directory(documents / "downloadData"));
    ASSERT_TRUE(writeSolid(bundle / "art/a.png", 1, 1, kRed));
    ASSERT_TRUE(writeSolid(bundle / "b.png", 1, 1, kRed));
    fs::create_directories(documents / "mdrData/art");
    ASSERT_TRUE(writeSolid(documents / "mdrData/art/a.png", 1, 1, kBlue));
    // art/a.png exists both in the bundle and in mdrData; the mdrData copy wins, while b.png, only
    // in the bundle, resolves there.
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("art/a.png"),
              (documents / "mdrData/art/a.png").string());
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("b.png"), (bundle / "b.png").string());
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("nowhere.png"), (bundle / "nowhere.png").string())
        << "a name found nowhere stays in the resources";
    // An empty name resolves to an empty string, not to the bundle folder itself.
    EXPECT_EQ(FileUtils::fullPathFromRelativePath(""), "");
    // Download paths are built under Documents/downloadData even though the file does not exist.
    EXPECT_EQ(FileUtils::downloadPathFromRelativePath("p/x.zip"),
              (documents / "downloadData/p/x.zip").string());
}

TEST_F(ResourceTest, HdVariantsOnlyAtContentScaleTwoAndOnlyBesideTheFileFound) {
    for (const char* name : {"x.png", "x-hd.png", "y.pvr.gz", "y-hd.pvr.gz", "z.png"}) {
        // writeSolid may fail for the .pvr.gz names, so the assert accepts that, and the next line
        // writes a single character into those files so they exist for lookup.
        ASSERT_TRUE(writeSolid(bundle / name, 1, 1, kRed) ||
                    std::string(name).find("pvr") != std::string::npos);
        if (std::string(name).find("pvr") != std::string::npos) std::ofstream(bundle / name) << "x";
    }
    fs::create_directories(documents / "mdrData");
    ASSERT_TRUE(writeSolid(documents / "mdrData/z.png", 1, 1, kBlue));
    ASSERT_TRUE(writeSolid(bundle / "z-hd.png", 1, 1, kBlue));

    // Before useRetina the plain name resolves to itself even though x-hd.png sits beside it.
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("x.png"), (bundle / "x.png").string());
    useRetina();
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("x.png"), (bundle / "x-hd.png").string());
    // A name already ending in -hd is not given a second suffix.
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("x-hd.png"), (bundle / "x-hd.png").string());
    // The -hd suffix goes before the whole .pvr.gz extension, not just before .gz.
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("y.pvr.gz"), (bundle / "y-hd.pvr.gz").string());
    // Downloaded z.png has no downloaded -hd twin; the bundle's twin is not used for it.
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("z.png"), (documents / "mdrData/z.png").string());
}

TEST_F(ResourceTest, TheCacheSharesOneTextureForPlainAndHdNames) {
    ASSERT_TRUE(writeSolid(bundle / "x.png", 1, 1, kRed));
    ASSERT_TRUE(writeSolid(bundle / "x-hd.png", 2, 2, kBlue));
    useRetina();
    auto plain = TextureCache::get().addImage("x.png");
    auto hd = TextureCache::get().addImage("x-hd.png");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain, hd);
    // The texture holds the 2 x 2 HD pixels but reports 1 x 1 points: 2 pixels divided by content
    // scale two.
    EXPECT_EQ(plain->getPixelsWide(), 2);
    EXPECT_EQ(plain->getContentSize(), Size(1, 1));
    // The cache key is the plain name, which was the first one asked for here.
    EXPECT_EQ(TextureCache::get().keyForTexture(plain.get()), "x.png");
    EXPECT_EQ(TextureCache::get().count(), 1u);
}

TEST_F(ResourceTest, UnreadablePicturesAreRefusedAndNotCached) {
    std::ofstream(bundle / "broken.png") << "not a picture";
    EXPECT_EQ(TextureCache::get().addImage("broken.png"), nullptr);
    EXPECT_EQ(TextureCache::get().addImage("missing.png"), nullptr);
    EXPECT_EQ(TextureCache::get().addImage(""), nullptr);
    // None of the three failed loads leaves an entry behind.
    EXPECT_EQ(TextureCache::get().count(), 0u);
    EXPECT_EQ(Sprite::createWithFile("missing.png"), nullptr);
}

TEST_F(ResourceTest, PurgingDropsOnlyTexturesNothingHolds) {
    ASSERT_TRUE(writeSolid(bundle / "a.png", 1, 1, kRed));
    ASSERT_TRUE(writeSolid(bundle / "b.png", 1, 1, kRed));
    // The sprite keeps a.png's texture in use; b.png's returned pointer is dropped at once, so
    // only the cache holds that texture when the purge runs.
    auto held = Sprite::createWithFile("a.png");
    TextureCache::get().addImage("b.png");
    TextureCache::get().removeUnusedTextures();
    EXPECT_EQ(TextureCache::get().count(), 1u);
    EXPECT_NE(TextureCache::get().textureForKey("a.png"), nullptr);
}

TEST_F(ResourceTest, JpegPicturesAreOpaqueAndPixelsStayReadable) {
    // The picture is written with alpha zero, but a JPEG has no alpha channel, so every pixel
    // reads back as 255.
    ASSERT_TRUE(writeSolid(bundle / "photo.jpg", 8, 8, Color4B{250, 250, 250, 0}));
    ASSERT_TRUE(writePicture(bundle / "dot.png", 3, 3, [](int x, int y) {
        return x == 1 && y == 1 ? kRed : Color4B{0, 0, 0, 0};
    }));
    auto photo = TextureCache::get().addImage("photo.jpg");
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->pixelAt(3, 3).a, 255);
    auto dot = TextureCache::get().addImage("dot.png");
    EXPECT_EQ(dot->pixelAt(1, 1), kRed);
    EXPECT_EQ(dot->pixelAt(0, 0).a, 0);
    EXPECT_EQ(dot->pixelAt(5, 5).a, 0);  // outside reads as transparent
}

// Builds a dictionary Value by setting each pair in order; the tests use it for frame entries and
// sheet metadata.
Value frameEntry(std::initializer_list<std::pair<const char*, Value>> fields) {
    Value v;
    for (auto& [k, val] : fields) v.set(k, val);
    return v;
}

// A downloaded picture past the picture budget (a 195-byte PNG claiming 20000 x 20000 once
// cost 15.6 s and 1.6 GB at every start) is refused from its header, removed from "mdrData"
// and the bundled picture of that name shown; a bundled one is refused and left alone.
TEST_F(ResourceTest, PicturesPastTheBudgetAreRefusedAndDownloadedOnesRemoved) {
    // The bundled coins_bar.png is 2 x 1 red, so the checks below can tell it apart from the
    // refused download.
    ASSERT_TRUE(writeSolid(bundle / "coins_bar.png", 2, 1, kRed));
    const fs::path downloaded = documents / "mdrData" / "coins_bar.png";
    std::ofstream(downloaded, std::ios::binary) << pngClaiming(20000, 20000);
    // The bundled file also declares a size past the budget, to show refusal without removal.
    std::ofstream(bundle / "huge.png", std::ios::binary) << pngClaiming(16000, 16000);

    // LogCapture collects log text until stop, so the exact wording and order of all three
    // messages is checked.
    LogCapture log;
    auto bar = TextureCache::get().addImage("coins_bar.png");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getPixelsWide(), 2);
    EXPECT_EQ(bar->pixelAt(0, 0), kRed);
    EXPECT_FALSE(fs::exists(downloaded));
    EXPECT_EQ(TextureCache::get().addImage("huge.png"), nullptr);
    EXPECT_TRUE(fs::exists(bundle / "huge.png"));
    EXPECT_EQ(log.stop(), "Picture " + downloaded.string() +
                              " refused: it declares 20000 x 20000 pixels, past the picture "
                              "budget\nRemoved the refused downloaded file coins_bar.png\n"
                              "Picture " +
                              (bundle / "huge.png").string() +
                              " refused: it declares 16000 x 16000 pixels, past the picture "
                              "budget\n");
}

// Names a package's files give (a sheet's picture above all) never lead out of the game's
// folders: no ".." step, no absolute path elsewhere.
TEST_F(ResourceTest, NamesLeadingOutOfTheGameFoldersAreRefused) {
    ASSERT_TRUE(writeSolid(bundle / "art/a.png", 1, 1, kRed));
    const fs::path outside = folder / "secret.png";
    ASSERT_TRUE(writeSolid(outside, 1, 1, kBlue));
    // Each name tries a different way out: parent steps, a .. that comes back inside, an absolute
    // path to a real file just outside the bundle, and an absolute system path.
    for (const std::string& name :
         {std::string("../../../../etc/passwd"), std::string("art/../art/a.png"),
          std::string("../secret.png"), outside.string(), std::string("/etc/passwd")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileUtils::fullPathFromRelativePath(name), "");
        EXPECT_EQ(TextureCache::get().addImage(name), nullptr);
    }
    // An absolute path inside the bundle is accepted and returned unchanged, so absolute paths are
    // judged by where they lead, not by being absolute.
    EXPECT_EQ(FileUtils::fullPathFromRelativePath((bundle / "art/a.png").string()),
              (bundle / "art/a.png").string());
    EXPECT_EQ(FileUtils::fullPathFromRelativePath("art/a.png"), (bundle / "art/a.png").string());

    // A downloaded sheet naming a picture outside loads nothing from there.
    Value sheet;
    sheet.set("frames", Value(Dictionary{}));
    // The picture name is taken relative to the sheet's own folder art, which the log shows joined
    // as art/../secret.png.
    sheet.set("metadata", frameEntry({{"format", 2}, {"textureFileName", "../secret.png"}}));
    fs::create_directories(documents / "mdrData/art");
    ASSERT_TRUE(PropertyList::writeFile(documents / "mdrData/art/sheet.plist", sheet));
    LogCapture log;
    EXPECT_FALSE(SpriteFrameCache::get().addSpriteFramesWithFile("art/sheet.plist"));
    EXPECT_NE(log.stop().find("refused art/../secret.png, which leads out of the game's folders"),
              std::string::npos);
    EXPECT_EQ(TextureCache::get().count(), 0u);
}

// Neighbours' pictures are kept in the game's own Caches folder and drawn from there; a name
// that only seems to lie there (a ".." step, a link leading out) is still refused.
TEST_F(ResourceTest, PicturesInTheCachesFolderAreTheGamesOwn) {
    const fs::path caches = folder / "Caches";
    fs::create_directories(caches);
    // The Caches folder is registered on its own, apart from the resource directories; absolute
    // paths inside it are accepted.
    FileUtils::setCachesDirectory(caches);
    const fs::path picture = caches / "nora-device.jpg";
    ASSERT_TRUE(writeSolid(picture, 2, 2, kRed));
    const fs::path outside = folder / "secret.png";
    ASSERT_TRUE(writeSolid(outside, 1, 1, kBlue));
    // Both links sit inside Caches but point outside it, so a check on the name's text alone would
    // let them through.
    fs::create_symlink(outside, caches / "link.png");
    fs::create_directory_symlink(folder, caches / "up");

    LogCapture log;
    EXPECT_EQ(FileUtils::fullPathFromRelativePath(picture.string()), picture.string());
    auto texture = TextureCache::get().addImage(picture.string());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 2);
    // Loading from Caches logs nothing at all.
    EXPECT_EQ(log.stop(), "");
    for (const fs::path& name :
         {caches / "link.png", caches / "up" / "secret.png", caches / ".." / "secret.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FileUtils::fullPathFromRelativePath(name.string()), "");
        EXPECT_EQ(TextureCache::get().addImage(name.string()), nullptr);
    }
}

TEST_F(ResourceTest, SheetsOfEveryFormatGiveFramesInPoints) {
    // Two pixels: blue then red. The frame "tall" is a 1 x 2 picture stored turned.
    ASSERT_TRUE(
        writePicture(bundle / "sheet.png", 2, 1, [](int x, int) { return x == 0 ? kBlue : kRed; }));
    Value format2;
    format2.set("frames", Value(Dictionary{
                              {"tall", frameEntry({{"frame", "{{0,0},{1,2}}"},
                                                   {"offset", "{0,0}"},
                                                   {"rotated", true},
                                                   {"sourceSize", "{1,2}"}})},
                          }));
    format2.set("metadata", frameEntry({{"format", 2}, {"textureFileName", "sheet.png"}}));
    ASSERT_TRUE(PropertyList::writeFile(bundle / "sheet.plist", format2));

    Value format0;
    // Format 0 uses separate numbers per field; originalWidth -5 comes back as 5 while offsetY -1
    // stays negative, as the checks below show.
    format0.set("frames", Value(Dictionary{{"old", frameEntry({{"x", 1},
                                                               {"y", 0},
                                                               {"width", 1},
                                                               {"height", 1},
                                                               {"offsetX", 2},
                                                               {"offsetY", -1},
                                                               {"originalWidth", -5},
                                                               {"originalHeight", 3}})}}));
    ASSERT_TRUE(PropertyList::writeFile(bundle / "old.plist", format0));

    Value format3;
    format3.set("frames",
                Value(Dictionary{{"new", frameEntry({{"spriteSize", "{1,1}"},
                                                     {"spriteOffset", "{1,1}"},
                                                     {"spriteSourceSize", "{3,3}"},
                                                     {"textureRect", "{{1,0},{1,1}}"},
                                                     {"textureRotated", false},
                                                     {"aliases", Value(Array{"alias"})}})}}));
    format3.set("metadata", frameEntry({{"format", 3}}));
    ASSERT_TRUE(PropertyList::writeFile(bundle / "new.plist", format3));

    auto& cache = SpriteFrameCache::get();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    // old.plist and new.plist carry no textureFileName, so the picture name is passed in.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("old.plist", "sheet.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("new.plist", "sheet.png"));
    EXPECT_FALSE(cache.addSpriteFramesWithFile("absent.plist"));

    auto old = cache.spriteFrameByName("old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->getRect(), Rect(1, 0, 1, 1));
    EXPECT_EQ(old->getOffset(), Point(2, -1));
    EXPECT_EQ(old->getOriginalSize(), Size(5, 3));
    // aliases register the very same frame object under a second name.
    EXPECT_EQ(cache.spriteFrameByName("alias"), cache.spriteFrameByName("new"));
    // spriteSourceSize, not spriteSize, becomes the original size.
    EXPECT_EQ(cache.spriteFrameByName("new")->getOriginalSize(), Size(3, 3));
    EXPECT_EQ(cache.spriteFrameByName("nothing"), nullptr);

    // The turned frame shows upright: blue at the bottom, red at the top.
    auto scene = runScene();
    auto sprite = Sprite::createWithSpriteFrameName("tall");
    EXPECT_EQ(sprite->getContentSize(), Size(1, 2));
    sprite->setAnchorPoint(Point(0, 0));
    sprite->setScale(20);
    sprite->setPosition(100, 100);
    scene->addChild(sprite);
    Director::get().step(kFrame);
    auto shot = Director::get().screenshotUIImage();
    // Scaled 20 times, the 1 x 2 sprite covers x 100..120 and y 100..140; with rows counted down
    // from 320, these two reads fall at 5 and 35 points above its bottom edge.
    EXPECT_EQ(shot->pixelAt(105, 320 - 105), kBlue);
    EXPECT_EQ(shot->pixelAt(105, 320 - 135), kRed);

    // A trimmed frame sits at its offset within its original size.
    auto trimmed = Sprite::createWithSpriteFrameName("new");
    EXPECT_EQ(trimmed->getContentSize(), Size(3, 3));
    // The 1 x 1 frame centred in the 3 x 3 source sits at (3 - 1) / 2 = 1, plus the spriteOffset
    // of 1, giving 2 on each axis.
    EXPECT_EQ(trimmed->getOffsetPosition(), Point(2, 2));
    EXPECT_EQ(trimmed->getFrameRect(), Rect(0.5f, 0.5f, 1, 1));
}

// Asking for an unknown frame through the sprite ends the process with this message, whereas
// spriteFrameByName answers null.
TEST_F(ResourceTest, AMissingNamedFrameIsFatal) {
    EXPECT_DEATH(Sprite::createWithSpriteFrameName("ghost"),
                 "Missing sprite frame 'ghost' in resources or spritesheets");
}

TEST_F(ResourceTest, SheetFramesAreHalvedAtContentScaleTwo) {
    ASSERT_TRUE(writeSolid(bundle / "s.png", 4, 4, kRed));
    useRetina();
    Value sheet;
    sheet.set("frames", Value(Dictionary{{"f", frameEntry({{"frame", "{{2,2},{2,2}}"},
                                                           {"offset", "{2,0}"},
                                                           {"sourceSize", "{4,4}"}})}}));
    sheet.set("metadata", frameEntry({{"format", 1}}));
    ASSERT_TRUE(PropertyList::writeFile(bundle / "s.plist", sheet));
    ASSERT_TRUE(SpriteFrameCache::get().addSpriteFramesWithFile("s.plist"));
    auto f = SpriteFrameCache::get().spriteFrameByName("f");
    // At content scale two every point value is halved: frame {{2,2},{2,2}} becomes 1,1,1,1,
    // offset {2,0} becomes 1,0 and source 4 x 4 becomes 2 x 2, while the pixel rect keeps the
    // sheet's own numbers.
    EXPECT_EQ(f->getRect(), Rect(1, 1, 1, 1));
    EXPECT_EQ(f->getOffset(), Point(1, 0));
    EXPECT_EQ(f->getOriginalSize(), Size(2, 2));
    EXPECT_EQ(f->getRectInPixels(), Rect(2, 2, 2, 2));
}

// A piece's small sheet and its "-hd" twin name the same frame; the small one is read first
// (for a tile's picture), then the large one is asked for (for the model on a pad).
TEST_F(ResourceTest, AFrameAskedForFromASheetIsThatSheetsOwn) {
    ASSERT_TRUE(writeSolid(bundle / "piece.png", 4, 8, kRed));
    ASSERT_TRUE(writeSolid(bundle / "piece-hd.png", 8, 16, kBlue));
    // Both sheets name their one frame piece.png, so the bare name can answer with only one of
    // them.
    const auto writeSheet = [&](const std::string& name, const char* size) {
        Value sheet;
        sheet.set("frames",
                  Value(Dictionary{
                      {"piece.png", frameEntry({{"frame", std::string("{{0,0},") + size + "}"},
                                                {"offset", "{0,0}"},
                                                {"sourceSize", size}})}}));
        sheet.set("metadata", frameEntry({{"format", 1}}));
        ASSERT_TRUE(PropertyList::writeFile(bundle / name, sheet));
    };
    // ASSERT inside the lambda only returns from the lambda, so ASSERT_NO_FATAL_FAILURE stops the
    // test if the write failed.
    ASSERT_NO_FATAL_FAILURE(writeSheet("piece.plist", "{4,8}"));
    ASSERT_NO_FATAL_FAILURE(writeSheet("piece-hd.plist", "{8,16}"));

    auto& cache = SpriteFrameCache::get();
    ASSERT_TRUE(cache.addSpriteFramesWithFile("piece.plist"));
    auto small = cache.spriteFrameByName("piece.png");
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->getOriginalSize(), Size(4, 8));

    // Asked for from the large sheet, which was never read: it is read, and its own frame
    // answers, though the name alone still answers with the first sheet's.
    auto large = cache.spriteFrameFromSheet("piece-hd.plist", "piece.png");
    ASSERT_NE(large, nullptr);
    EXPECT_EQ(large->getOriginalSize(), Size(8, 16));
    EXPECT_EQ(large->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(cache.spriteFrameByName("piece.png"), small);
    // Asking the small sheet gives back the frame already read from it, not a new one.
    EXPECT_EQ(cache.spriteFrameFromSheet("piece.plist", "piece.png"), small);
    // A name the sheet lacks, or a sheet that does not exist, gives null.
    EXPECT_EQ(cache.spriteFrameFromSheet("piece-hd.plist", "other.png"), nullptr);
    EXPECT_EQ(cache.spriteFrameFromSheet("absent.plist", "piece.png"), nullptr);

    // Once nothing holds them the frames go; each sheet asked for again gives its own.
    small.reset();
    large.reset();
    cache.removeUnusedSpriteFrames();
    EXPECT_FALSE(cache.hasSpriteFrame("piece.png"));
    auto again = cache.spriteFrameFromSheet("piece-hd.plist", "piece.png");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->getOriginalSize(), Size(8, 16));
    // The frame returned here is a temporary dropped at the end of the statement, so the small
    // frame is unheld again before the next purge.
    EXPECT_EQ(cache.spriteFrameFromSheet("piece.plist", "piece.png")->getOriginalSize(),
              Size(4, 8));

    // A frame still drawn stays, with its sheet; the other sheet's unused frame goes.
    cache.removeUnusedSpriteFrames();
    ASSERT_TRUE(cache.hasSpriteFrame("piece.png")) << "the large frame is still held";
    EXPECT_EQ(cache.spriteFrameFromSheet("piece-hd.plist", "piece.png"), again);
}

}  // namespace
}  // namespace boutique::test
