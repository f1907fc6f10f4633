#pragma once
// The wire client of the maker's content-update and offer server (XML-RPC on port 7183): sends
// its four requests ("connect" for content packages, "offers", "promotions" and "flow"),
// follows the download of the reply, and reads the parts of a reply into plain records. The
// reply or the failure arrives on the main thread, never inside the call that sent it.
//
// It keeps no game rules: which packages to apply, where offers are kept and when to ask again
// are the player data's (UpdateCommunicator), which owns one of these. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Transport.h"
#include "foundation/Value.h"

namespace boutique {

class XmlRpcClient;

class UpdateServerClient {
public:
    // The fields every request carries, from the player's purchases and progress.
    struct Header {
        std::int64_t coinsPurchased = 0;
        std::int64_t gemsPurchased = 0;
        std::int64_t moneySpent = 0;
        std::int64_t playerDays = 0;
        std::int64_t playerLevel = 0;
        std::string udid;
    };
    // A content package of a "connect" reply: a zip archive and the version it brings.
    struct Package {
        double version = 0;
        std::string filename;
        Data zip;
    };
    // A timed special offer of an "offers" reply.
    struct Offer {
        std::int64_t itemId = 0;
        std::int64_t offerId = 0;
        std::string name;
        std::int64_t priceCoins = 0;
        std::int64_t priceGems = 0;
    };
    // The store-wide sale of an "offers" reply.
    struct Sale {
        bool isSale = false;
        std::int64_t endTimestamp = 0;
    };

    using ReplyHandler = std::function<void(const Value& reply)>;
    using FailureHandler = std::function<void(const std::string& reason)>;

    // Without a transport the shared one is used. The server's address is read from the
    // endpoints when the first request goes out.
    UpdateServerClient(ReplyHandler onReply, FailureHandler onFailure,
                       std::shared_ptr<Transport> transport = nullptr);
    // Requests still in flight are dropped: their handlers never run.
    ~UpdateServerClient();
    UpdateServerClient(const UpdateServerClient&) = delete;
    UpdateServerClient& operator=(const UpdateServerClient&) = delete;

    // "connect": the packages after `updateVersion`, one at a time when `sequential`.
    void requestPackages(const Header& header, const std::string& gameVersion,
                         double updateVersion);
    void requestOffers(const Header& header, const std::string& gameVersion);
    void requestPromotions(const Header& header);
    // "flow": the next offer of the flow, telling the server whether the previous one sold.
    void requestFlow(const Header& header, const std::optional<std::string>& previousOffer,
                     bool wasPurchased);

    // The part of the last reply downloaded so far (0 until its size is known).
    float percentDownloaded() const { return percentDownloaded_; }

    // The packages of a reply's "updates" list, in the server's order. An entry without a
    // version is refused with a log line; one without zip bytes is passed over.
    static std::vector<Package> packagesOf(const Value& list);
    // The offers of a reply's "offers" list. A record that is no dictionary, has no integer
    // item id or a negative price is refused with a log line.
    static std::vector<Offer> offersOf(const Value& list);
    static Sale saleOf(const Value& sale);
    // An update version as the server reads it: the shortest text of the float, so 10.9 goes
    // out as "10.9" whether it was stored as a double or as a float.
    static std::string versionText(double version);

private:
    void send(const std::string& method, Dictionary parameters);

    ReplyHandler onReply_;
    FailureHandler onFailure_;
    std::shared_ptr<Transport> transport_;
    std::unique_ptr<XmlRpcClient> client_;
    float percentDownloaded_ = 0;
    // Lets call-backs posted to the main thread notice that the client is gone.
    std::shared_ptr<UpdateServerClient*> self_ = std::make_shared<UpdateServerClient*>(this);
};

}  // namespace boutique
