// Content updates against a fake server: packages applied in order, lists merged and checked,
// hostile names and entries refused, failed packages, offers, sale and the request header.

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "engine/Director.h"
#include "foundation/ServerEndpoints.h"
#include "game/data/CharacterProfile.h"
#include "game/data/UpdateFixture.h"
#include "support/LogCapture.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// The smallest item record these tests send: a Decoration with the given id and name, a price of
// 100 coins and unlock level 1.
Value itemRecord(int id, const std::string& name) {
    return Value(Dictionary{{"id", id},
                            {"name", name},
                            {"className", "Decoration"},
                            {"priceCoins", 100},
                            {"unlockLevel", 1}});
}

using Updates = UpdateTest;

TEST_F(Updates, TheConnectRequestCarriesTheHeader) {
    UserDefaults::standard().setIntegerForKey(12, "coinsPurchased");
    UserDefaults::standard().setFloatForKey(9.99f, "totalMoneySpent");
    // The first game start is set 3 days and 5 seconds before the clock's start, so playerDays is
    // 3, the whole days only.
    UserDefaults::standard().setDoubleForKey(kStart - 3 * 86400 - 5, "firstGameStart");
    client->requestUpdate();
    ASSERT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(transport->sent()[0].request.url,
              ServerEndpoints::get().url(ServerEndpoints::Server::Updates));
    EXPECT_EQ(sentMethod(0), "connect");
    const Value header = sentHeader(0);
    EXPECT_EQ(header["update_version"].asString(), "10.9");
    EXPECT_EQ(header["game_version"].asString(), "2.3");
    EXPECT_TRUE(header["reqSequential"].isBool() && header["reqSequential"].asBool());
    EXPECT_EQ(header["game"].asString(), "KV");
    EXPECT_EQ(header["udid"].asString(), "udid-7");
    EXPECT_EQ(header["coinsPurchased"].asInt(), 12);
    // A spend of 9.99 is sent as 9, with the fraction dropped.
    EXPECT_EQ(header["moneySpent"].asInt(), 9);
    EXPECT_EQ(header["playerDays"].asInt(), 3);
    EXPECT_EQ(header["playerLevel"].asInt(), 0);  // no player state loaded
    EXPECT_TRUE(client->isDownloading());
    // The version sent is also stored under updateVersion.
    EXPECT_EQ(UserDefaults::standard().doubleForKey("updateVersion"), 10.9);

    // The start-up puts the base version back as a float; the server still reads "10.9".
    client = std::make_unique<UpdateCommunicator>(transport);
    // 10.9f widened to double is not exactly 10.9, yet the header must still carry the string
    // "10.9".
    UserDefaults::standard().setDoubleForKey(10.9f, "updateVersion");
    client->requestUpdate();
    ASSERT_EQ(transport->sent().size(), 2u);
    EXPECT_EQ(sentHeader(1)["update_version"].asString(), "10.9");

    BundleInfo::override(Value(Dictionary{}));
    client->requestUpdate();
    EXPECT_EQ(transport->sent().size(), 2u);  // no bundle version: not sent
}

TEST_F(Updates, PackagesApplyInVersionOrderAndOnlyOnce) {
    // The reply lists 11.5 before 11.0, so the results below show that the client applies packages
    // by version and not in the order they arrive.
    const Value reply(Dictionary{
        {"updates", Array{package(11.5, zip({{"which.txt", "11.5"}, {"b.txt", "b"}})),
                          package(11.0, zip({{"which.txt", "11.0"}, {"a.txt", "a"}}))}}});
    connectAndAnswer(reply);
    EXPECT_FALSE(client->updating());
    EXPECT_EQ(client->updateVersion(), 11.5);
    EXPECT_EQ(UserDefaults::standard().doubleForKey("updateVersion"), 11.5);
    // which.txt holds 11.5 because 11.0 wrote it first and 11.5 overwrote it; a.txt comes only
    // from 11.0 and stays.
    EXPECT_EQ(readText(mdr("which.txt")), "11.5");
    EXPECT_EQ(readText(mdr("a.txt")), "a");
    // Each downloaded package is removed once it is unpacked, which leaves the download folder
    // empty.
    EXPECT_TRUE(fs::is_empty(FileUtils::downloadPathFromRelativePath("")));

    // a.txt is deleted and the same reply comes a day later; neither package is newer than 11.5,
    // so a.txt is not written again.
    fs::remove(mdr("a.txt"));
    Clock::advance(86400);  // a new day: an update is due again
    connectAndAnswer(reply);
    EXPECT_FALSE(fs::exists(mdr("a.txt")));  // both skipped
    EXPECT_EQ(client->updateVersion(), 11.5);
}

TEST_F(Updates, TheWorkerLeavesDefaultsAndCatalogueToTheMainThread) {
    client->requestUpdate();
    auto xml = XmlRpcCodec::encodeResponse(
        Value(Dictionary{{"updates", Array{package(11.0, zip({{"x.txt", "x"}}))}}}));
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(*xml)));
    RunLoop::main().poll();  // the reply reaches the client; the worker starts
    // The files are unpacked on the worker, but updating() stays true and the stored version stays
    // 10.9 until the main loop runs again.
    client->waitForWorker();
    EXPECT_TRUE(fs::exists(mdr("x.txt")));
    EXPECT_TRUE(client->updating());
    EXPECT_EQ(UserDefaults::standard().doubleForKey("updateVersion"), 10.9);
    // This poll runs the main-thread step, which records 11.0 and ends the update.
    RunLoop::main().poll();
    EXPECT_FALSE(client->updating());
    EXPECT_EQ(UserDefaults::standard().doubleForKey("updateVersion"), 11.0);
}

TEST_F(Updates, ItemsMergeInPlaceAndNewOnesCountAsNewForAWeek) {
    // Item 20000 already exists in the bundled catalogue and is only renamed here; 29999 is new.
    const Value items(Dictionary{
        {"items", Array{itemRecord(20000, "Renamed table"), itemRecord(29999, "Brand new")}},
        {"walls", Array{}}});
    connectAndAnswer(Value(Dictionary{
        {"updates", Array{package(11.0,
                                  zip({{"list-of-items.plist", plist(items)},
                                       {"list-of-customers.plist",
                                        plist(Value(Dictionary{{"customers", Array{}}}))}}),
                                  "pack.zip")}}}));
    ASSERT_EQ(client->updateVersion(), 11.0);
    // The list from the package is merged into the catalogue's copy: 20000 is replaced where it
    // stood, 29999 is appended and other keys such as tiles are kept.
    auto merged = PropertyList::readFile(mdr("list-of-items.plist"));
    ASSERT_TRUE(merged);
    const Array& list = (*merged)["items"].asArray();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list.front()["id"].asInt(), 20000);
    EXPECT_EQ(list.front()["name"].asString(), "Renamed table");
    EXPECT_EQ(list.back()["id"].asInt(), 29999);
    EXPECT_FALSE((*merged)["tiles"].asArray().empty());  // untouched keys stay
    // The customers list in the same package is not written to the download folder.
    EXPECT_FALSE(fs::exists(mdr("list-of-customers.plist")));
    EXPECT_EQ(updateHooks->textureReloads, 1);  // walls were in the package

    EXPECT_TRUE(GameProfile::get().getItemWithId(29999));  // the catalogue was rebuilt
    EXPECT_TRUE(client->checkIfIdNew(29999));
    EXPECT_FALSE(client->checkIfIdNew(20000));
    // Finding a new item does not set newItemsSeen.
    EXPECT_FALSE(UserDefaults::standard().boolForKey("newItemsSeen"));
    // An id counts as new for 604800 s after the update: it is still new at that second and no
    // longer new one second later. 20000 was known before the update, so it never counts as new.
    Clock::advance(604800);
    EXPECT_TRUE(client->checkIfIdNew(29999));
    Clock::advance(1);
    EXPECT_FALSE(client->checkIfIdNew(29999));
}

// The bundled record of `id` under `key` of a catalogue list, as a package would bring it back.
Value bundledRecord(const char* file, const char* key, int id) {
    auto list = PropertyList::readFile(FileUtils::fullPathFromRelativePath(file));
    if (list) {
        for (const Value& entry : (*list)[key].asArray()) {
            if (entry["id"] == Value(id)) return entry;
        }
    }
    // A missing list or record fails the test, but an empty dictionary is still returned so the
    // caller can go on.
    ADD_FAILURE() << "no record " << id << " under \"" << key << "\" in " << file;
    return Value(Dictionary{});
}

// Entries a screen took from the catalogue before an update, as the rebuilt catalogue has them:
// the record of the same id in the same list, and whether the shop still sells it.
TEST_F(Updates, EntriesTakenBeforeAnUpdateAreFoundAgainOrNoLongerOffered) {
    // Three records are copied from the bundled lists and changed: an item renamed and repriced,
    // an item marked hidden, and a tile repriced.
    Value renamed = bundledRecord("list-of-items.plist", "items", 20000);
    renamed.dictionary()["name"] = "Renamed table";
    renamed.dictionary()["priceCoins"] = 777;
    Value hidden = bundledRecord("list-of-items.plist", "items", 20002);
    hidden.dictionary()["isHidden"] = true;
    Value tile = bundledRecord("list-of-items.plist", "tiles", 40001);
    tile.dictionary()["priceCoins"] = 40;
    // The expansions' list is replaced whole: one left out is gone.
    auto updates =
        PropertyList::readFile(FileUtils::fullPathFromRelativePath("list-of-updates.plist"));
    ASSERT_TRUE(updates);
    Array& expansions = updates->dictionary()["expand"].array();
    const auto before = expansions.size();
    std::erase_if(expansions, [](const Value& e) { return e["id"] == Value(70001); });
    // The size check shows that 70001 was in the bundled list, so its absence after the update
    // comes from the update itself.
    ASSERT_EQ(expansions.size(), before - 1);

    const GameProfile& catalogue = GameProfile::get();
    // Each row holds a record taken from the catalogue before the update and what getRecordNow
    // must report after it.
    struct Row {
        const char* what;
        std::shared_ptr<ProfileObject> taken;
        bool found, offered;
        std::string name;
        int priceCoins;
    };
    const std::vector<Row> rows = {
        {"offered, untouched", catalogue.getItemWithId(20001), true, true, "Round Table", 900},
        {"replaced", catalogue.getItemWithId(20000), true, true, "Renamed table", 777},
        {"a tile replaced", catalogue.getTileWithId(40001), true, true, "Oak Parquet", 40},
        {"hidden by the update", catalogue.getItemWithId(20002), true, false, "Glass Stand", 2200},
        {"removed by the update", catalogue.getExpandWithId(70001), false, false, "", 0},
    };
    // Every taken record must exist before the update, or its row would check nothing.
    for (const auto& row : rows) ASSERT_TRUE(row.taken) << row.what;

    connectAndAnswer(Value(Dictionary{
        {"updates",
         Array{package(11.0, zip({{"list-of-items.plist",
                                   plist(Value(Dictionary{{"items", Array{renamed, hidden}},
                                                          {"tiles", Array{tile}}}))},
                                  {"list-of-updates.plist", plist(*updates)}}))}}}));
    ASSERT_EQ(client->updateVersion(), 11.0);

    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto now = catalogue.getRecordNow(*row.taken);
        EXPECT_EQ(now.offered, row.offered);
        if (!row.found) {
            // A removed record comes back as null and is not offered.
            EXPECT_EQ(now.record, nullptr);
            continue;
        }
        ASSERT_NE(now.record, nullptr);
        // A different pointer shows that the taken record is not the one returned now.
        EXPECT_NE(now.record, row.taken) << "a record of the rebuilt catalogue";
        EXPECT_EQ(now.record->objectId(), row.taken->objectId());
        const ProfileObject &record = *now.record, &taken = *row.taken;
        // typeid on the dereferenced records compares their dynamic types, so a tile must still
        // come back as a tile. The hidden item is still found with its bundled name and price of
        // 2200; it is only no longer offered.
        EXPECT_EQ(typeid(record), typeid(taken)) << "the same kind of record";
        EXPECT_EQ(now.record->objectName(), row.name);
        EXPECT_EQ(now.record->priceCoins(), row.priceCoins);
    }
}

// On a retina phone (content scale 2) the "-hd" rule is for pictures: a list of that name beside
// the catalogue's copy (none is made, but a hand or an old package may leave one) is neither
// merged into nor read. The worker that merges never reads the Director's scale; the main
// thread changes it while the worker runs, which the thread sanitizer build reports if it did.
TEST_F(Updates, ListsMergeOnTheWorkerWithoutThePicturesHdRule) {
    auto items = PropertyList::readFile(FileUtils::fullPathFromRelativePath("list-of-items.plist"));
    ASSERT_TRUE(items);
    fs::create_directories(mdr("").parent_path());
    // A copy of the bundled items list is written into the download folder as the catalogue's own
    // list.
    ASSERT_TRUE(PropertyList::writeFile(mdr("list-of-items.plist"), *items));
    Value stray = *items;
    Array strayItems = stray["items"].asArray();
    strayItems.push_back(itemRecord(31000, "From the stray list"));
    stray.set("items", Value(std::move(strayItems)));
    // The stray -hd list holds every item plus 31000, so reading it or merging into it would make
    // 31000 show up.
    ASSERT_TRUE(PropertyList::writeFile(mdr("list-of-items-hd.plist"), stray));
    Director::get().setContentScaleFactor(2.0f);
    // The catalogue is rebuilt at scale 2 and still must not pick up 31000.
    GameProfile::get().init();
    ASSERT_TRUE(GameProfile::get().getItemWithId(20000));
    EXPECT_FALSE(GameProfile::get().getItemWithId(31000)) << "the catalogue read the -hd list";

    client->requestUpdate();
    auto xml = XmlRpcCodec::encodeResponse(Value(Dictionary{
        {"updates",
         Array{package(11.0, zip({{"list-of-items.plist",
                                   plist(Value(Dictionary{
                                       {"items", Array{itemRecord(29999, "Brand new")}}}))}}))}}}));
    ASSERT_TRUE(xml);
    ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(*xml)));
    RunLoop::main().poll();  // the worker starts
    Director::get().setContentScaleFactor(2.0f);
    settle();

    ASSERT_EQ(client->updateVersion(), 11.0);
    auto merged = PropertyList::readFile(mdr("list-of-items.plist"));
    ASSERT_TRUE(merged);
    std::vector<std::int64_t> ids;
    for (const Value& record : (*merged)["items"].asArray()) ids.push_back(record["id"].asInt());
    EXPECT_NE(std::find(ids.begin(), ids.end(), 29999), ids.end());
    EXPECT_EQ(std::find(ids.begin(), ids.end(), 31000), ids.end()) << "merged into the -hd list";
    // The merged list is the download copy plus 29999, one record more than the bundled list.
    EXPECT_EQ(ids.size(), (*items)["items"].size() + 1);
    EXPECT_TRUE(GameProfile::get().getItemWithId(29999)) << "the catalogue read another list";
    EXPECT_FALSE(GameProfile::get().getItemWithId(31000));
}

TEST_F(Updates, HostileNamesAndEntriesNeverWriteOutsideTheDownloadFolder) {
    // A path beside the download folder; no case may create it.
    const fs::path outside = world.path() / "escaped.txt";
    struct Case {
        const char* what;
        Value package;
    };
    const std::vector<Case> cases = {
        {"entry climbing out", package(11.0, zip({{"../../escaped.txt", "x"}}))},
        {"absolute entry", package(11.0, zip({{outside.string(), "x"}}))},
        {"link entry", package(11.0, zip({{"link", outside.string(), 0120777u}}))},
        {"not a zip", package(11.0, Data{'P', 'K', 1, 2, 3})},
    };
    // The cases run a day apart so that an update is due each time. Each must leave the version at
    // 10.9, refusing the whole package.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Clock::advance(86400);
        connectAndAnswer(Value(Dictionary{{"updates", Array{c.package}}}));
        EXPECT_EQ(client->updateVersion(), 10.9);
        EXPECT_FALSE(fs::exists(outside));
        // A link entry must not be unpacked, even as a link inside the folder.
        EXPECT_FALSE(fs::exists(mdr("link")));
    }
    // A name climbing out is reduced to its base name inside the download folder.
    Clock::advance(86400);
    connectAndAnswer(Value(Dictionary{
        {"updates", Array{package(11.0, zip({{"ok.txt", "ok"}}), "../../escaped.zip")}}}));
    EXPECT_EQ(client->updateVersion(), 11.0);
    // Neither the zip nor a folder named after it appears at the escaped location.
    EXPECT_FALSE(fs::exists(world.path() / "escaped.zip"));
    EXPECT_FALSE(fs::exists(world.path() / "escaped"));
    EXPECT_EQ(readText(mdr("ok.txt")), "ok");
}

TEST_F(Updates, AFailedPackageStopsTheUpdateWithoutAdvancing) {
    // The middle package of three is not a zip: 11.0 applies, 11.2 fails, and 11.5 is never
    // unpacked, so the version stops at 11.0.
    connectAndAnswer(Value(Dictionary{
        {"updates", Array{package(11.0, zip({{"one.txt", "1"}})), package(11.2, Data{1, 2, 3}),
                          package(11.5, zip({{"three.txt", "3"}}))}}}));
    EXPECT_EQ(client->updateVersion(), 11.0);
    EXPECT_TRUE(fs::exists(mdr("one.txt")));
    EXPECT_FALSE(fs::exists(mdr("three.txt")));
}

TEST_F(Updates, AFailedPackageAnnouncedAgainIsNotAskedForAgainThatSession) {
    // The only package is corrupt while the server says more are waiting.
    const Value reply(Dictionary{{"updates", Array{package(11.0, Data{1, 2, 3})}},
                                 {"additionalUpdatesPresent", true}});
    connectAndAnswer(reply);
    EXPECT_EQ(client->updateVersion(), 10.9);
    EXPECT_EQ(transport->sent().size(), 1u) << "no new request straight after the failure";
    client->mainCheckForUpdate();
    EXPECT_EQ(transport->sent().size(), 1u) << "the next check waits for its day";

    // The next day's check asks again; the same package is not tried a second time.
    Clock::advance(86400);
    client->mainCheckForUpdate();
    ASSERT_EQ(transport->sent().size(), 2u);
    LogCapture log;
    // The repeated announcement brings no new request, and a log line says the package is not
    // tried again.
    answer(reply);
    EXPECT_EQ(transport->sent().size(), 2u);
    EXPECT_EQ(client->updateVersion(), 10.9);
    EXPECT_NE(log.stop().find("not tried again"), std::string::npos);
}

TEST_F(Updates, FilesTheGameReadsAreCheckedBeforeTheyReplaceAnything) {
    // A profile file name with a space in it, as the game reads it.
    const std::string profile = "item20000 profile.plist";
    // Each refused in one line that names the file and says what is wrong with it.
    const std::vector<std::pair<ZipEntry, std::string>> bad = {
        {{profile, "garbage"},
         "its item20000 profile.plist is not a property list (malformed XML list)"},
        {{profile, plist(Value(Dictionary{{"offsetX", 1}}))},
         "its item20000 profile.plist names no sprite sheets"},
        {{"item20000.plist", "<?xml version=\"1.0\"?><plist><dict>"},
         "its item20000.plist is not a property list (malformed XML list)"},
        {{"settings.plist", plist(Value(Array{1, 2}))},
         "its settings.plist is not a property list dictionary"},
        {{"item20000.png", "not a picture"}, "its item20000.png is not a picture"},
        {{"layouts/GuestbookMenu.plist", "{"},
         "its GuestbookMenu.plist is not a property list (malformed XML list)"},
        {{profile, plist(Value(Dictionary{
                       {"spritesheets", Array{"item20000.plist", "../../../../etc/passwd"}}}))},
         "its item20000 profile.plist names the sprite sheet \"../../../../etc/passwd\", which "
         "leads out of the game's folders"},
        {{profile, plist(Value(Dictionary{{"spritesheets", Array{"/etc/passwd"}}}))},
         "its item20000 profile.plist names the sprite sheet \"/etc/passwd\", which leads out "
         "of the game's folders"},
    };
    // Each bad entry sits beside a sound ok.txt, and ok.txt must not be written either, so the
    // whole package is refused before any file lands.
    for (const auto& [entry, reason] : bad) {
        SCOPED_TRACE(reason);
        Clock::advance(86400);
        LogCapture log;
        connectAndAnswer(
            Value(Dictionary{{"updates", Array{package(11.0, zip({{"ok.txt", "ok"}, entry}))}}}));
        // Package 11.0 is named as 11 in the message, and the message is exactly one line.
        EXPECT_EQ(log.stop(),
                  "Refused content package 11: " + reason + "; the update stops here\n");
        EXPECT_EQ(client->updateVersion(), 10.9);
        EXPECT_FALSE(fs::exists(mdr("ok.txt")));
        EXPECT_FALSE(fs::exists(mdr(entry.name)));
    }

    // A downloaded profile that breaks later (left by an earlier build, say) is passed over
    // for the bundled one rather than stopping the game.
    fs::create_directories(mdr("").parent_path());
    // A broken profile is written straight into the download folder, bypassing the package checks.
    std::ofstream(mdr(profile)) << "garbage";
    LogCapture log;
    auto loaded = CharacterProfile::profileWithName("item20000");
    ASSERT_NE(loaded, nullptr);
    ASSERT_TRUE(loaded->hasSpriteFrame("standing"));
    // Frame 1 of standing is still found, coming from the bundled profile.
    EXPECT_NE(loaded->getSpriteFrameIndex("standing", 1), nullptr);
    EXPECT_NE(log.stop().find("the bundled one is read"), std::string::npos);
}

TEST_F(Updates, BadListsAreRefusedAndThePreviousCopyStays) {
    // An empty quests array is accepted; an empty dictionary, tried below, is not.
    const Value quests(Dictionary{{"quests", Array{}}});
    connectAndAnswer(Value(Dictionary{
        {"updates", Array{package(11.0, zip({{"list-of-quests.plist", plist(quests)}}))}}}));
    ASSERT_EQ(client->updateVersion(), 11.0);
    // The accepted copy, which every bad package below must leave unchanged byte for byte.
    const std::string good = readText(mdr("list-of-quests.plist"));

    const std::vector<std::pair<std::string, std::vector<ZipEntry>>> bad = {
        {"not a property list", {{"list-of-quests.plist", "garbage"}}},
        {"empty dictionary", {{"list-of-quests.plist", plist(Value(Dictionary{}))}}},
        {"array at the top", {{"list-of-quests.plist", plist(Value(Array{1}))}}},
        {"records without ids",
         {{"list-of-items.plist", plist(Value(Dictionary{{"items", Array{Value("x")}}}))}}},
        {"a copied list that is empty", {{"list-of-comments.plist", plist(Value(Dictionary{}))}}},
        {"good quests, bad merch",
         {{"list-of-quests.plist",
           plist(Value(Dictionary{{"quests", Array{Value(Dictionary{})}}}))},
          {"list-of-merch.plist", plist(Value(Dictionary{{"merchandise", Value(3)}}))}}},
    };
    for (const auto& [what, entries] : bad) {
        SCOPED_TRACE(what);
        Clock::advance(86400);
        // Each bad package carries version 11.5 and arrives a day later; the version must stay
        // 11.0.
        connectAndAnswer(Value(Dictionary{{"updates", Array{package(11.5, zip(entries))}}}));
        EXPECT_EQ(client->updateVersion(), 11.0);
        // In the case with good quests and bad merch this shows that one bad list also keeps the
        // good list in the same package from being written.
        EXPECT_EQ(readText(mdr("list-of-quests.plist")), good);
        EXPECT_FALSE(fs::exists(mdr("list-of-comments.plist")));
    }
}

TEST_F(Updates, DownloadedParametersSetOnlyTheCataloguesParameters) {
    auto& defaults = UserDefaults::standard();
    // Two values already held in the defaults, which the downloaded parameters try to overwrite.
    defaults.setBoolForKey(true, "__shouldTrySecondSave");
    defaults.setIntegerForKey(100, "resourceVersion");
    const Value parameters(
        Dictionary{{"zombieMultiplicator", 3.5},
                   {"customerTimeInterval", 9.0},
                   {"__shouldTrySecondSave", false},
                   {"__backupResolver_isResolving", true},
                   {"resourceVersion", 0},
                   {"updateVersion", 99.0},
                   {"currentOffersDict",
                    Dictionary{{"20001", Dictionary{{"priceCoins", 0}, {"priceGems", 0}}}}}});
    connectAndAnswer(Value(Dictionary{
        {"updates",
         Array{package(11.0, zip({{"list-of-parameters.plist", plist(parameters)}}))}}}));
    ASSERT_EQ(client->updateVersion(), 11.0);
    EXPECT_TRUE(fs::exists(mdr("list-of-parameters.plist")));
    // Only the tuning values zombieMultiplicator and customerTimeInterval are taken. The keys
    // starting with __, resourceVersion and currentOffersDict keep their own values. updateVersion
    // is 11.0 from the update itself, not the 99 that was sent.
    EXPECT_EQ(defaults.floatForKey("zombieMultiplicator"), 3.5f);
    EXPECT_EQ(defaults.floatForKey("customerTimeInterval"), 9.0f);
    EXPECT_TRUE(defaults.boolForKey("__shouldTrySecondSave"));
    EXPECT_FALSE(defaults.boolForKey("__backupResolver_isResolving"));
    EXPECT_EQ(defaults.integerForKey("resourceVersion"), 100);
    EXPECT_EQ(defaults.doubleForKey("updateVersion"), 11.0);
    EXPECT_FALSE(defaults.objectForKey("currentOffersDict").isDictionary());
}

TEST_F(Updates, DownloadedSettingsNeverChangeTheSaveDigest) {
    auto state = GameState::get();
    state->setPlayerMoney(45678);
    state->setPlayerGems(77);
    state->setPlayerLevel(9);
    ASSERT_TRUE(GameStateBase::saveState(*state));
    // Saving is expected to leave resourceVersion at 100.
    ASSERT_EQ(UserDefaults::standard().integerForKey("resourceVersion"), 100);

    // A package brings settings with other factors, as the server or an A/B entry could.
    const Value settings(Dictionary{
        {"saveDigestCoinsFactor", 11}, {"saveDigestGemsFactor", 17}, {"saveDigestLevelFactor", 5}});
    connectAndAnswer(Value(
        Dictionary{{"updates", Array{package(11.0, zip({{"settings.plist", plist(settings)}}))}}}));
    ASSERT_EQ(client->updateVersion(), 11.0);
    // Purging the settings makes them read again, now from the downloaded settings.plist, as the
    // factor of 11 confirms.
    QuorSettings::purge();
    ASSERT_EQ(QuorSettings::settingForValue("saveDigestCoinsFactor").asInt(), 11);

    // The state is loaded again from disk with the new factors in place; money, gems and level
    // still read as saved, so the downloaded factors had no effect on loading it.
    GameStateBase::purge();
    state = GameState::get();
    EXPECT_EQ(state->playerMoney(), 45678);
    EXPECT_EQ(state->playerGems(), 77);
    EXPECT_EQ(state->playerLevel(), 9);
}

TEST_F(Updates, MorePackagesAnnouncedAskAgainAfterApplying) {
    connectAndAnswer(Value(Dictionary{{"updates", Array{package(11.0, zip({{"a.txt", "a"}}))}},
                                      {"additionalUpdatesPresent", true}}));
    // Applying 11.0 while more packages are announced sends a second connect at once, with the
    // version written as "11" and no fraction.
    ASSERT_EQ(transport->sent().size(), 2u);
    EXPECT_EQ(sentHeader(1)["update_version"].asString(), "11");
    // An empty reply that announces no more packages ends the chain, and no third request goes
    // out.
    answer(Value(Dictionary{{"updates", Array{}}, {"additionalUpdatesPresent", false}}));
    EXPECT_EQ(transport->sent().size(), 2u);
    EXPECT_FALSE(client->additionalUpdatesPresent());
}

TEST_F(Updates, NoUpdateDuringTheTutorialButOffersStillCount) {
    // During the tutorial the package is skipped, but the offers in the same reply are still
    // stored; their menu is not shown.
    updateHooks->tutorial = true;
    connectAndAnswer(
        Value(Dictionary{{"updates", Array{package(11.0, zip({{"a.txt", "a"}}))}},
                         {"offers", Array{Value(Dictionary{{"itemId", 20000}, {"offerId", 5}})}}}));
    EXPECT_EQ(client->updateVersion(), 10.9);
    EXPECT_TRUE(UserDefaults::standard().dictionaryForKey("currentOffersDict").count("20000"));
    EXPECT_TRUE(updateHooks->offerMenus.empty());  // not shown in the tutorial
}

TEST_F(Updates, OffersAreStoredWithDistinctOfferIds) {
    client->requestOffers();
    EXPECT_EQ(sentMethod(0), "offers");
    auto offer = [](int item, int id, int coins = 100, int gems = 0) {
        return Value(Dictionary{{"itemId", item},
                                {"offerId", id},
                                {"priceCoins", coins},
                                {"priceGems", gems},
                                {"name", "Deal"}});
    };
    // An offer with a negative price would pay the player: refused with the junk.
    answer(Value(Dictionary{{"offers", Array{offer(20000, 9), offer(20001, 9),
                                             offer(20002, 10, -1, -5), Value("junk")}}}));
    auto& d = UserDefaults::standard();
    const Dictionary offers = d.dictionaryForKey("currentOffersDict");
    ASSERT_EQ(offers.size(), 2u);
    EXPECT_EQ(offers.at("20001")["offerId"].asInt(), 9);
    EXPECT_EQ(d.arrayForKey("currentOffersIds"), (Array{9}));
    ASSERT_EQ(updateHooks->offerMenus.size(), 1u);
    EXPECT_EQ(updateHooks->offerMenus[0], (Array{20000, 20001}));
    // The catalogue answers the offer price while the offer is stored.
    EXPECT_EQ(GameProfile::get().getItemWithId(20000)->priceCoins(), 100);

    // 7000 s after the request, checking only shows the stored offers again and sends nothing; by
    // 7201 s a new offers request is sent.
    Clock::advance(7000);
    client->mainCheckForOffers();
    EXPECT_EQ(transport->sent().size(), 1u);
    EXPECT_EQ(updateHooks->offerMenus.size(), 2u);
    Clock::advance(201);
    client->mainCheckForOffers();
    EXPECT_EQ(transport->sent().size(), 2u);
    EXPECT_EQ(sentMethod(1), "offers");
}

TEST_F(Updates, SalePromotionsAndFlowArePassedOn) {
    // The previous flow offer and whether it was bought both travel in the request header.
    client->requestFlowOffersWasPurchased(std::string("flow-1"), true);
    EXPECT_EQ(sentMethod(0), "flow");
    EXPECT_EQ(sentHeader(0)["prev_offer"].asString(), "flow-1");
    EXPECT_TRUE(sentHeader(0)["prev_offer_purchased"].asBool());
    // One reply carries a sale, promotions and a flow; each part ends up in its own defaults key
    // or hook record.
    answer(Value(Dictionary{{"sale", Dictionary{{"isSale", true}, {"saleEndTimestamp", 1234}}},
                            {"promotions", Array{1}},
                            {"flow", Dictionary{{"id", "f"}}}}));
    EXPECT_TRUE(UserDefaults::standard().boolForKey("kIsSaleActive"));
    EXPECT_EQ(UserDefaults::standard().integerForKey("kSaleEndTimestamp"), 1234);
    EXPECT_EQ(updateHooks->saleRequests, 1);
    EXPECT_EQ(updateHooks->promotions.size(), 1u);
    EXPECT_EQ(updateHooks->flows.size(), 1u);
}

TEST_F(Updates, AFailedRequestIsRetriedOnlyDuringTheRepair) {
    client->requestUpdate();
    // Without the repair flag a failed update request is dropped: 3 s later only one request has
    // been sent.
    ASSERT_TRUE(transport->fail(transport->pending().front(), "down"));
    settle();
    EXPECT_FALSE(client->isDownloading());
    advance(3);
    EXPECT_EQ(transport->sent().size(), 1u);

    // With the repair flag stored, the retry comes about 2 s after the failure: not yet at 1.9 s,
    // but sent by 2.1 s.
    UserDefaults::standard().setBoolForKey(true, "__backupResolver_isResolving");
    client->requestUpdate();
    ASSERT_TRUE(transport->fail(transport->pending().front(), "down"));
    settle();
    advance(1.9);
    EXPECT_EQ(transport->sent().size(), 2u);
    advance(0.2);
    EXPECT_EQ(transport->sent().size(), 3u);
}

// A repair holds the player at the title only until the update server first fails to answer;
// then the game plays on, the stored flag keeps the repair, and it asks again after longer and
// longer waits (one chain of retries, whatever else fails) until an answer finishes it.
TEST_F(Updates, ARepairTheServerDoesNotAnswerLetsThePlayerInAndFinishesOnceItAnswers) {
    auto& d = UserDefaults::standard();
    d.setBoolForKey(true, "__backupResolver_isResolving");
    AppStatus::current().backupResolving = true;
    const std::string refused =
        "Failed to connect to localhost port 7183 after 0 ms: Couldn't connect to server";
    client->requestUpdate();
    ASSERT_TRUE(transport->fail(transport->pending().front(), refused));
    settle();
    // The first failure releases the hold at the title, but the stored flag keeps the repair
    // going.
    EXPECT_FALSE(AppStatus::current().backupResolving);
    EXPECT_TRUE(d.boolForKey("__backupResolver_isResolving"));

    // An offers request failing meanwhile starts no second chain of retries.
    client->requestOffers();
    ASSERT_TRUE(transport->fail(transport->pending().front(), refused));
    settle();
    // The failed offers request and the failed connect produce a single retry at 2.1 s, and it is
    // a connect request: three requests in all.
    advance(2.1);
    ASSERT_EQ(transport->sent().size(), 3u);
    EXPECT_EQ(sentMethod(2), "connect");
    ASSERT_TRUE(transport->fail(transport->pending().front(), refused));
    settle();
    // After the second failure the wait grows: nothing at 3.8 s, and the retry is sent by 4.1 s.
    advance(3.8);
    EXPECT_EQ(transport->sent().size(), 3u);
    advance(0.3);
    ASSERT_EQ(transport->sent().size(), 4u);

    // The server is back: the repair applies what it sends and ends.
    answer(Value(Dictionary{{"updates", Array{package(11.0, zip({{"pkg.txt", "11.0"}}))}},
                            {"additionalUpdatesPresent", false}}));
    EXPECT_EQ(client->updateVersion(), 11.0);
    EXPECT_EQ(readText(mdr("pkg.txt")), "11.0");
    EXPECT_FALSE(d.boolForKey("__backupResolver_isResolving"));
    EXPECT_FALSE(AppStatus::current().backupResolving);
    // Once the repair is finished, no retry fires even 120 s later.
    advance(120);
    EXPECT_EQ(transport->sent().size(), 4u);
}

TEST_F(Updates, ChecksForUpdatesFollowTheDayAndTheSetting) {
    auto& d = UserDefaults::standard();
    // dateOfLastUpdate holds a day number, the seconds divided by 86400, so marking today means no
    // update is due.
    d.setIntegerForKey(static_cast<long long>(kStart / 86400), "dateOfLastUpdate");
    EXPECT_FALSE(client->checkIfUpdateNeeded());
    client->mainCheckForUpdate();
    EXPECT_TRUE(transport->sent().empty());
    // Announced additional updates let the check ask again on the same day.
    client->setAdditionalUpdatesPresent(true);
    client->mainCheckForUpdate();
    EXPECT_EQ(transport->sent().size(), 1u);
    client->mainCheckForUpdate();  // one already in flight
    EXPECT_EQ(transport->sent().size(), 1u);
}

}  // namespace
}  // namespace boutique::test
