#pragma once
// The content update and offers, as the game sees them: when to ask the maker's update server
// (through the wire client UpdateServerClient), which packages to apply and in what order,
// where the timed special offers and the store-wide sale are kept, what goes to the offer
// scheduler, and which catalogue ids arrived recently. Packages are unpacked and merged into
// mdrData on a worker thread that touches files only; every flag, default and catalogue
// change happens on the main thread.
//
// A repair of the downloaded content (a restored save, or the content an application update
// dropped) holds the player at the title only until the update server first fails to answer,
// unless the saved game names content only the repair brings back: then the title waits,
// asking again, until it is back. The repair stays recorded and finishes whenever the server
// answers, at this start or a later one.

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RunLoop.h"
#include "foundation/Transport.h"
#include "foundation/Value.h"
#include "game/data/UpdateClient.h"
#include "game/net/UpdateServerClient.h"

namespace boutique {

class UpdateCommunicator : public UpdateClient {
public:
    // A repair the update server does not answer asks again after this long, twice as long
    // after each further failure, up to the cap; an answer brings the wait back to the start.
    static constexpr double kRepairRetrySeconds = 2;
    static constexpr double kRepairRetryCapSeconds = 64;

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
    float percentDownloaded() override { return server_.percentDownloaded(); }

    // The server's reply and failure.
    void handleReply(const Value& reply);
    void handleFailure(const std::string& reason);
    // An authentication challenge or its cancellation.
    void handleAuthenticationChallenge();

    // The request header; nothing when a value it needs is missing.
    std::optional<UpdateServerClient::Header> createMainHeader() const;

    // Blocks until the worker of a running update has finished its file work (tests and
    // shutdown); its results still arrive through the main run loop.
    void waitForWorker();

    // At start, before the catalogue is read: a package a stopped run left half in place is
    // put in place whole and recorded (ContentPackage's journal), and what interrupted
    // packages left behind is removed.
    void finishInterruptedUpdate() override;

private:
    struct Outcome {
        double startVersion = 0;
        double version = 0;
        bool texturesChanged = false;
        std::vector<int> newIds;
        std::string failedPackage;  // the digest of the package that failed, if one did
    };

    void startUpdate(const Value& packages);
    void finishUpdate();
    // The record of an applied update in the user defaults (version, new ids, the day), made
    // durable before the journal that stood for it goes.
    void recordApplied(double version, const std::vector<int>& newIds);
    void updateCompleted();
    void processOffers(const Value& offers);
    void processSale(const Value& sale);
    void clearListOfNew();
    void commitNewObjects();
    bool isRepairRunning() const;
    void endRepair();
    // The update server did not answer a pending repair: the player is let in with the content
    // there is (held at the title while the save needs more), and the repair asks again
    // later, each time after a longer wait.
    void repairWaitsForServer();
    void askAgainForRepair();
    static long long today();

    std::vector<int> objectIdArray_;
    std::optional<double> updateVersion_;
    bool updating_ = false;
    bool offering_ = false, saleing_ = false, promoing_ = false, flowing_ = false;
    bool isDownloading_ = false;
    bool isUpdating_ = false;
    // A pending repair's next request, and how long the one after it waits.
    RunLoop::TaskId repairRetry_ = 0;
    double repairRetryDelay_ = kRepairRetrySeconds;
    std::thread worker_;
    // The worker's outcome until the main thread has recorded it: a session that ends first
    // records it as it ends (the call posted to the run loop would never run). It needs no
    // lock: the worker writes it as its last act, and the main thread touches it only after
    // joining that worker (waitForWorker); startUpdate joins it too before the next one starts.
    std::optional<Outcome> outcome_;
    // Packages (by the digest of their bytes) that failed in this session: never tried again
    // before the next start.
    std::set<std::string> failedPackages_;
    // Lets call-backs posted to the main thread notice that the client is gone.
    std::shared_ptr<UpdateCommunicator*> self_ = std::make_shared<UpdateCommunicator*>(this);
    // Declared last: it goes first, so no reply reaches a half-destroyed communicator.
    UpdateServerClient server_;
};

}  // namespace boutique
