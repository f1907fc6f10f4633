// The update client against the stand-in update server (Python's own xmlrpc.server) over
// loopback HTTP: packages fetched one at a time until none remain, and offers.

#include <fstream>

#include "foundation/ServerEndpoints.h"
#include "game/data/UpdateFixture.h"
#include "support/EchoServer.h"
#include "support/RunLoopPump.h"

namespace boutique::test {
namespace {

namespace fs = std::filesystem;

// Runs the client on its real transport against a Python server script that serves the packages
// and JSON files written into the world's server folder.
class UpdateServerPeer : public UpdateTest {
protected:
    void SetUp() override {
        UpdateTest::SetUp();
        // Skips rather than fails when python3 or its xmlrpc.server module cannot be run, since
        // every test here needs the script.
        if (std::system("python3 -c 'import xmlrpc.server' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "python3 is not installed";
        }
        packages = world.path() / "server";
        fs::create_directories(packages);
    }
    // A client on the real transport, pointed at the stand-in server.
    void connectTo(const EchoServer& server) {
        ASSERT_TRUE(server.running());
        // The update endpoint is pointed at the server's loopback port before the client is built;
        // this client is made without a transport, unlike the fixture's client on the fake one.
        ASSERT_TRUE(
            ServerEndpoints::get().loadText(R"({"updates": {"host": "127.0.0.1", "port": )" +
                                            std::to_string(server.port()) + "}}"));
        client = std::make_unique<UpdateCommunicator>();
    }
    void writePackage(const std::string& name, const std::vector<ZipEntry>& entries) {
        // The archive built by zip() is copied into the folder handed to the server script.
        const Data bytes = zip(entries);
        std::ofstream out(packages / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    fs::path packages;
};

// Both packages on the server must be applied in turn from a single requestUpdate: the later one's
// pkg.txt wins, while the item from the first one stays, with its new-item mark.
TEST_F(UpdateServerPeer, FetchesEveryPackageOneAtATime) {
    const Value items(Dictionary{
        {"items", Array{Value(Dictionary{
                      {"id", 29998}, {"name", "Peer lamp"}, {"className", "Decoration"}})}}});
    writePackage("11.0.zip", {{"list-of-items.plist", plist(items)}, {"pkg.txt", "11.0"}});
    writePackage("11.5.zip", {{"pkg.txt", "11.5"}});
    EchoServer server("tools/update_server.py", packages.string());
    connectTo(server);

    client->requestUpdate();
    // The worker is joined inside the condition so each check sees its finished steps; the wait
    // ends only at version 11.5 with no update and no download still running.
    ASSERT_TRUE(pumpUntil([&] {
        client->waitForWorker();
        return client->updateVersion() == 11.5 && !client->updating() && !client->isDownloading();
    }));
    EXPECT_EQ(readText(mdr("pkg.txt")), "11.5");
    EXPECT_TRUE(GameProfile::get().getItemWithId(29998));
    EXPECT_TRUE(client->checkIfIdNew(29998));
    EXPECT_FALSE(client->additionalUpdatesPresent());
}

// Two offers that share offerId 3 give two stored offers but a single id, as the checked size and
// id list show.
TEST_F(UpdateServerPeer, StoresTheServersOffersAndSale) {
    std::ofstream(packages / "offers.json")
        << R"([{"itemId": 20000, "offerId": 3, "priceCoins": 10, "priceGems": 0, "name": "A"},
               {"itemId": 20001, "offerId": 3, "priceCoins": 20, "priceGems": 0, "name": "B"}])";
    std::ofstream(packages / "sale.json") << R"({"isSale": true, "saleEndTimestamp": 99})";
    EchoServer server("tools/update_server.py", packages.string());
    connectTo(server);

    client->requestOffers();
    auto& d = UserDefaults::standard();
    // The wait relies on dateOfLastOffers being written once an offers reply has been taken.
    ASSERT_TRUE(pumpUntil([&] { return d.integerForKey("dateOfLastOffers") != 0; }));
    EXPECT_EQ(d.dictionaryForKey("currentOffersDict").size(), 2u);
    EXPECT_EQ(d.arrayForKey("currentOffersIds"), (Array{3}));
    EXPECT_TRUE(d.boolForKey("kIsSaleActive"));
    EXPECT_EQ(d.integerForKey("kSaleEndTimestamp"), 99);
}

// A sale's end as the server sends it, whatever its year: the last second that fits 32 bits
// (January 2038), one past it, 2100 and the last second of 9999 reach the game whole, and the
// offers of the same reply with them.
TEST_F(UpdateServerPeer, StoresASaleEndingAfter2038WithTheOffers) {
    std::ofstream(packages / "offers.json")
        << R"([{"itemId": 20000, "offerId": 3, "priceCoins": 10, "priceGems": 0, "name": "A"}])";
    EchoServer server("tools/update_server.py", packages.string());
    connectTo(server);
    auto& d = UserDefaults::standard();
    // Each round clears the keys the reply writes, so the wait and the checks see only this
    // round's reply and not the previous one.
    for (const long long end : {2147483647LL, 2147483648LL, 4102444800LL, 253402300799LL}) {
        SCOPED_TRACE(end);
        d.removeObjectForKey("dateOfLastOffers");
        d.removeObjectForKey("currentOffersDict");
        d.removeObjectForKey("kSaleEndTimestamp");
        // sale.json is rewritten before each request, so the server answers with this round's end
        // value.
        std::ofstream(packages / "sale.json")
            << R"({"isSale": true, "saleEndTimestamp": )" << end << "}";
        client->requestOffers();
        ASSERT_TRUE(pumpUntil([&] { return d.integerForKey("dateOfLastOffers") != 0; }))
            << "no offers reply was taken";
        EXPECT_EQ(d.dictionaryForKey("currentOffersDict").size(), 1u);
        EXPECT_TRUE(d.boolForKey("kIsSaleActive"));
        // The stored value is compared exactly, so any narrowing between the reply and the
        // defaults makes this fail.
        EXPECT_EQ(d.integerForKey("kSaleEndTimestamp"), end);
    }
}

}  // namespace
}  // namespace boutique::test
