#pragma once
// The client of the maker's content-update and offer server (XML-RPC on port 7183): asks for
// content packages and applies them, stores the timed special offers and the store-wide sale,
// hands promotions and flow offers to the offer scheduler, and remembers which catalogue ids
// arrived recently. Packages are unpacked and merged on a worker thread that touches files
// only; every flag, default and catalogue change happens on the main thread.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/Transport.h"
#include "foundation/Value.h"
#include "foundation/XmlRpcClient.h"
#include "game/kit/UpdateClient.h"

namespace boutique {

class UpdateCommunicator : public UpdateClient {
public:
    // The shared client, created on first use.
    static UpdateCommunicator& get();
    static std::shared_ptr<UpdateCommunicator> shared();
    // Drops the shared client (tests); a running update is waited for first.
    static void purge();

    explicit UpdateCommunicator(std::shared_ptr<Transport> transport = nullptr);
    ~UpdateCommunicator() override;
    UpdateCommunicator(const UpdateCommunicator&) = delete;
    UpdateCommunicator& operator=(const UpdateCommunicator&) = delete;

    void requestUpdate() override;
    void requestOffers();
    void requestInAppOffers();
    void requestFlowOffersWasPurchased(const std::optional<std::string>& previousOffer,
                                       bool wasPurchased);
    void mainCheckForUpdate();
    void mainCheckForOffers() override;

    bool checkIfUpdateNeeded() const;
    bool checkIfOffersNeeded() const;
    bool checkIfIdNew(int id) const;

    double updateVersion() override;
    void setUpdateVersion(double version) override;
    bool additionalUpdatesPresent() const;
    void setAdditionalUpdatesPresent(bool present);

    bool updating() override { return updating_; }
    bool isDownloading() const { return isDownloading_; }
    bool isUpdating() const { return isUpdating_; }
    float percentDownloaded() override { return percentDownloaded_; }

    // The server's reply and failure (request:didReceiveResponse:, request:didFailWithError:).
    void handleReply(const Value& reply);
    void handleFailure(const std::string& reason);
    // An authentication challenge or its cancellation.
    void handleAuthenticationChallenge();

    // The request header; nothing when a value it needs is missing.
    std::optional<Dictionary> createMainHeader() const;

    // Blocks until the worker of a running update has finished its file work (tests and
    // shutdown); its results still arrive through the main run loop.
    void waitForWorker();

private:
    struct Package {
        double version = 0;
        std::string filename;
        Data zip;
    };
    struct Outcome {
        double version = 0;
        bool texturesChanged = false;
        std::vector<int> newIds;
        std::string failedPackage;  // the digest of the package that failed, if one did
    };

    void send(const std::string& method, Dictionary header);
    void startUpdate(const Value& packages);
    void finishUpdate(const Outcome& outcome, double startVersion);
    void updateCompleted();
    void processOffers(const Value& offers);
    void processSale(const Value& sale);
    void clearListOfNew();
    void commitNewObjects();
    bool isRepairRunning() const;
    void endRepair();
    static long long today();

    std::shared_ptr<Transport> transport_;
    std::unique_ptr<XmlRpcClient> client_;
    std::vector<int> objectIdArray_;
    std::optional<double> updateVersion_;
    float percentDownloaded_ = 0;
    bool updating_ = false;
    bool offering_ = false, saleing_ = false, promoing_ = false, flowing_ = false;
    bool isDownloading_ = false;
    bool isUpdating_ = false;
    std::thread worker_;
    // Packages (by the digest of their bytes) that failed in this session: never tried again
    // before the next start.
    std::set<std::string> failedPackages_;
    // Lets call-backs posted to the main thread notice that the client is gone.
    std::shared_ptr<UpdateCommunicator*> self_ = std::make_shared<UpdateCommunicator*>(this);
};

}  // namespace boutique
