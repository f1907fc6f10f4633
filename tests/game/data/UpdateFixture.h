/*
 * Sets up an update client that talks to a fake transport inside the base fixture's test world.
 * SetUp installs recording hooks and a fixed bundle version, then builds the client on the shared
 * transport. The helpers turn values into XML-RPC replies and zip bytes, and answer() hands a
 * reply to the oldest pending request and then settles. Tests read back what was sent with
 * sentHeader and sentMethod, and what was written with mdr and readText. The client is created
 * last and destroyed first, so its worker never outlives the hooks or the world.
 */
#pragma once
// An update client talking to a fake server: replies are built from property-list values and
// zip packages made here, and the run loop is pumped until the update has settled.

#include <minizip/zip.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"
#include "foundation/FakeTransport.h"
#include "foundation/PropertyList.h"
#include "foundation/XmlRpcCodec.h"
#include "game/data/UpdateCommunicator.h"
#include "platform/BundleInfo.h"
#include "support/StateFixture.h"

namespace boutique::test {

// One file for zip(): its path inside the archive, its bytes, and, when set, Unix mode bits stored
// in the entry's external attributes.
struct ZipEntry {
    ZipEntry(std::string n, std::string c, std::optional<unsigned> mode = std::nullopt)
        : name(std::move(n)), content(std::move(c)), unixMode(mode) {}
    std::string name;
    std::string content;
    std::optional<unsigned> unixMode;  // 0120777 makes a symbolic link
};

// Records each hook call instead of acting on it, so tests can count texture reloads and sale
// requests or inspect offer menus, promotions and flows; serverUdid always answers the same id.
class UpdateHooks : public RecordingHooks {
public:
    std::vector<Array> offerMenus;
    int textureReloads = 0, saleRequests = 0;
    std::vector<Value> promotions, flows;
    std::string serverUdid() override { return "udid-7"; }
    void showSpecialOfferMenu(const Array& ids) override { offerMenus.push_back(ids); }
    void reloadWallAndTileTextures() override { ++textureReloads; }
    void requestProUpgradeProductData() override { ++saleRequests; }
    void processInAppOffers(const Value& v) override { promotions.push_back(v); }
    void processFlowOffer(const Value& v) override { flows.push_back(v); }
};

class UpdateTest : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        updateHooks = std::make_shared<UpdateHooks>();
        // The same object is kept both as the base fixture's hooks and as the typed pointer, so
        // tests reach the recorded fields without a cast.
        hooks = updateHooks;
        install(updateHooks);
        // Fixes the bundle version for the whole test, so it does not depend on the bundle the
        // tests run from.
        BundleInfo::override(Value(Dictionary{{"CFBundleVersion", "2.3"}}));
        transport = std::make_shared<FakeTransport>();
        client = std::make_unique<UpdateCommunicator>(transport);
    }
    void TearDown() override {
        // The client's worker ends before the world is put back.
        client.reset();
        StateTest::TearDown();
    }

    // Writes the archive to a scratch file, reads it back as bytes and deletes the file, so each
    // call starts from an empty archive; entries are deflated and written in the order given.
    Data zip(const std::vector<ZipEntry>& entries) const {
        const auto file = world.path() / "package.zip";
        zipFile z = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
        EXPECT_NE(z, nullptr);
        for (const auto& e : entries) {
            zip_fileinfo info{};
            // 20 fills the low byte of version-made-by; with a mode, the upper byte becomes 3
            // (Unix), which tells readers to take the high 16 bits of external_fa as the mode,
            // e.g. 0120777 stored as 0120777 << 16.
            uLong madeBy = 20;
            if (e.unixMode) {
                info.external_fa = static_cast<uLong>(*e.unixMode) << 16;
                madeBy |= 3 << 8;
            }
            // A negative window size makes zlib write raw deflate data with no zlib header, which
            // is the form zip entries hold.
            zipOpenNewFileInZip4_64(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL,
                                    Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0, 0);
            zipWriteInFileInZip(z, e.content.data(), static_cast<unsigned>(e.content.size()));
            zipCloseFileInZip(z);
        }
        zipClose(z, nullptr);
        std::ifstream in(file, std::ios::binary);
        Data bytes{std::istreambuf_iterator<char>(in), {}};
        std::filesystem::remove(file);
        return bytes;
    }
    static std::string plist(const Value& v) {
        const Data d = PropertyList::serialize(v, PlistFormat::Xml);
        return std::string(d.begin(), d.end());
    }
    // An empty filename leaves the key out entirely, so tests can also send packages that have no
    // filename.
    static Value package(double version, const Data& zipBytes, std::string filename = "") {
        Dictionary p{{"version", version}, {"zip", zipBytes}};
        if (!filename.empty()) p["filename"] = filename;
        return Value(p);
    }

    // Sends "connect", answers it with `reply` and runs the update to its end.
    void connectAndAnswer(const Value& reply) {
        client->requestUpdate();
        ASSERT_FALSE(transport->pending().empty());
        answer(reply);
    }
    // Fails the test if the reply cannot be encoded or no request is waiting; the reply goes to
    // the oldest pending request, so requests are answered in the order they were sent.
    void answer(const Value& reply) {
        auto xml = XmlRpcCodec::encodeResponse(reply);
        ASSERT_TRUE(xml);
        ASSERT_TRUE(transport->answerOldest(FakeTransport::ok(*xml)));
        settle();
    }
    // Ten rounds of polling the main run loop and then joining the worker let a chain of posted
    // work and worker steps run through, and the last poll delivers what the final worker step
    // posted; a chain longer than ten rounds would be left unfinished.
    void settle() {
        for (int i = 0; i < 10; ++i) {
            RunLoop::main().poll();
            client->waitForWorker();
        }
        RunLoop::main().poll();
    }
    // Decodes the index-th request sent and returns its first parameter, or an empty Value if the
    // body is not a valid call; index must be below the number of requests sent.
    Value sentHeader(std::size_t index) const {
        auto call = XmlRpcCodec::decodeCall(transport->sent()[index].request.body);
        return call ? call->params[0] : Value();
    }
    std::string sentMethod(std::size_t index) const {
        auto call = XmlRpcCodec::decodeCall(transport->sent()[index].request.body);
        return call ? call->method : "";
    }
    static std::filesystem::path mdr(const std::string& name) {
        return FileUtils::mdrAbsolutePathFromRelativePath(name);
    }
    static std::string readText(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string{std::istreambuf_iterator<char>(in), {}};
    }

    std::shared_ptr<UpdateHooks> updateHooks;
    std::shared_ptr<FakeTransport> transport;
    std::unique_ptr<UpdateCommunicator> client;
};

}  // namespace boutique::test
