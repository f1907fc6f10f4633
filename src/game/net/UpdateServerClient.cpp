/*
 * Sends the four XML-RPC requests of the update server and reads its replies. Each request starts
 * from the encoded Header, adds the fields of its method and goes through send(). send() creates
 * the XmlRpcClient on first use, routes the outcome to onReply_ or onFailure_, and tracks download
 * progress in percentDownloaded_. The call-backs hold a weak copy of self_, so after destruction
 * they do nothing. The static helpers turn parts of a reply Value into Package, Offer and Sale
 * records and can be called without an instance.
 */
#include "game/net/UpdateServerClient.h"

#include <charconv>
#include <system_error>

#include "foundation/Log.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/XmlRpcClient.h"

namespace boutique {

namespace {

// Every request carries these keys, plus the fixed "game" entry.
Dictionary encode(const UpdateServerClient::Header& header) {
    return Dictionary{{"coinsPurchased", header.coinsPurchased},
                      {"gemsPurchased", header.gemsPurchased},
                      {"moneySpent", header.moneySpent},
                      {"playerDays", header.playerDays},
                      {"playerLevel", header.playerLevel},
                      {"udid", header.udid},
                      {"game", "KV"}};
}

}  // namespace

UpdateServerClient::UpdateServerClient(ReplyHandler onReply, FailureHandler onFailure,
                                       std::shared_ptr<Transport> transport)
    : onReply_(std::move(onReply)),
      onFailure_(std::move(onFailure)),
      transport_(std::move(transport)) {}

UpdateServerClient::~UpdateServerClient() = default;

// ---------------------------------------------------------------------------------------------
// Requests

void UpdateServerClient::requestPackages(const Header& header, const std::string& gameVersion,
                                         double updateVersion) {
    Dictionary parameters = encode(header);
    parameters["game_version"] = gameVersion;
    // Sent as text, not as a number, through versionText.
    parameters["update_version"] = versionText(updateVersion);
    // Always true: every "connect" asks for sequential packages.
    parameters["reqSequential"] = true;
    send("connect", std::move(parameters));
}

void UpdateServerClient::requestOffers(const Header& header, const std::string& gameVersion) {
    Dictionary parameters = encode(header);
    parameters["game_version"] = gameVersion;
    send("offers", std::move(parameters));
}

void UpdateServerClient::requestPromotions(const Header& header) {
    send("promotions", encode(header));
}

void UpdateServerClient::requestFlow(const Header& header,
                                     const std::optional<std::string>& previousOffer,
                                     bool wasPurchased) {
    Dictionary parameters = encode(header);
    // Both keys are added only with a previous offer; without one, wasPurchased is ignored.
    if (previousOffer) {
        parameters["prev_offer"] = *previousOffer;
        parameters["prev_offer_purchased"] = wasPurchased;
    }
    send("flow", std::move(parameters));
}

void UpdateServerClient::send(const std::string& method, Dictionary parameters) {
    // Created on the first request, so the endpoint URL is read then, and the same client serves
    // every later request.
    if (!client_) {
        client_ = std::make_unique<XmlRpcClient>(
            ServerEndpoints::get().url(ServerEndpoints::Server::Updates), transport_);
    }
    std::weak_ptr<UpdateServerClient*> self = self_;
    // One progress field is shared by all requests, so a new request resets it even while an
    // earlier one is still downloading.
    percentDownloaded_ = 0;
    client_->call(
        method, Array{Value(std::move(parameters))},
        [self](const XmlRpcReply& reply) {
            auto alive = self.lock();
            if (!alive) return;
            UpdateServerClient& me = **alive;
            // A failed reply gives its message to onFailure_. A handler left empty is simply
            // skipped.
            if (reply.succeeded()) {
                if (me.onReply_) me.onReply_(reply.result);
            } else if (me.onFailure_) {
                me.onFailure_(reply.message);
            }
        },
        [self](std::uint64_t received, std::int64_t expected) {
            // A fraction, not a percentage: 512 of 2048 bytes gives 0.25. An expected size of 0 or
            // below, meaning unknown, gives 0.
            if (auto alive = self.lock()) {
                (*alive)->percentDownloaded_ =
                    expected > 0 ? static_cast<float>(received) / static_cast<float>(expected)
                                 : 0.0f;
            }
        });
}

// ---------------------------------------------------------------------------------------------
// Replies

std::vector<UpdateServerClient::Package> UpdateServerClient::packagesOf(const Value& list) {
    std::vector<Package> packages;
    for (const Value& p : list.asArray()) {
        // An entry must be a dictionary with a numeric version, or it is logged and skipped.
        if (!p.isDictionary() || !p["version"].isNumber()) {
            log("Package refused: no version");
            continue;
        }
        // An entry without zip bytes is dropped without a log line.
        if (!p["zip"].isData()) continue;
        Package package;
        package.version = p["version"].asDouble();
        package.filename = p["filename"].isString() ? p["filename"].asString() : "";
        package.zip = p["zip"].asData();
        packages.push_back(std::move(package));
    }
    return packages;
}

std::vector<UpdateServerClient::Offer> UpdateServerClient::offersOf(const Value& list) {
    std::vector<Offer> offers;
    for (const Value& offer : list.asArray()) {
        // Only itemId's type is checked. offerId and name are read with whatever asInt and
        // asString give for them.
        if (!offer.isDictionary() || !offer["itemId"].isInteger() ||
            offer["priceCoins"].asInt() < 0 || offer["priceGems"].asInt() < 0) {
            log("Offer record refused: " + offer.describe());
            continue;
        }
        offers.push_back(Offer{offer["itemId"].asInt(), offer["offerId"].asInt(),
                               offer["name"].asString(), offer["priceCoins"].asInt(),
                               offer["priceGems"].asInt()});
    }
    return offers;
}

UpdateServerClient::Sale UpdateServerClient::saleOf(const Value& sale) {
    // No checks: each field is whatever asBool and asInt give for it.
    return Sale{sale["isSale"].asBool(), sale["saleEndTimestamp"].asInt()};
}

std::string UpdateServerClient::versionText(double version) {
    char buffer[32];
    // Narrowing to float first means a double 10.9 still prints as the shortest float text,
    // "10.9". If to_chars fails, to_string gives "10.900000".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(version));
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(version);
}

}  // namespace boutique
