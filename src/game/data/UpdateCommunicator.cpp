/*
 * Talks to the update server and applies content packages: requests built by createMainHeader go
 * out through server_, and its replies and failures come back to handleReply and handleFailure. A
 * reply with packages starts a worker thread that applies them oldest first, leaves an Outcome in
 * outcome_ and posts finishUpdate. finishUpdate joins the worker, records the version and new ids,
 * and may chain another request. The same reply's offers and sale are stored in the defaults, and
 * its promotions and flow offers go to the commerce service. A stored repair flag keeps requests
 * coming with a growing delay, and a package journal lets the next start finish a half-applied
 * package.
 */
#include "game/data/UpdateCommunicator.h"

#include <algorithm>
#include <cmath>

#include "foundation/Clock.h"
#include "foundation/Digest.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"
#include "foundation/ServerReach.h"
#include "foundation/StringFormat.h"
#include "foundation/UserDefaults.h"
#include "game/data/ContentPackage.h"
#include "game/data/GameProfile.h"
#include "game/data/GameState.h"
#include "game/data/QuorSettings.h"
#include "game/kit/AppStatus.h"
#include "game/kit/Outside.h"
#include "game/kit/services/GameServices.h"
#include "platform/BundleInfo.h"
#include "platform/DeviceIdentity.h"
#include "platform/Platform.h"

namespace boutique {

namespace {

constexpr const char* kAdditionalUpdatesKey = "__updateCommunicator_additionalUpdates";
constexpr const char* kResolvingKey = "__backupResolver_isResolving";
constexpr const char* kCurrentUpdateKey = "__backupResolver_currentUpdate";

// Made on first use by shared() and reset by purge(), after which shared() makes a fresh one.
std::shared_ptr<UpdateCommunicator>& sharedClient() {
    static std::shared_ptr<UpdateCommunicator> client;
    return client;
}

UserDefaults& defaults() {
    return UserDefaults::standard();
}

bool tutorial() {
    return GameServices::get().progression().isInTutorial();
}

}  // namespace

UpdateCommunicator& UpdateCommunicator::get() {
    return *shared();
}

std::shared_ptr<UpdateCommunicator> UpdateCommunicator::shared() {
    if (!sharedClient()) sharedClient() = std::make_shared<UpdateCommunicator>();
    return sharedClient();
}

void UpdateCommunicator::purge() {
    sharedClient().reset();
}

// Both callbacks hold only a weak handle on self_, so a reply or failure that arrives once that
// handle is gone does nothing.
UpdateCommunicator::UpdateCommunicator(std::shared_ptr<Transport> transport)
    : server_(
          [self = std::weak_ptr<UpdateCommunicator*>(self_)](const Value& reply) {
              if (auto alive = self.lock()) (*alive)->handleReply(reply);
          },
          [self = std::weak_ptr<UpdateCommunicator*>(self_)](const std::string& reason) {
              if (auto alive = self.lock()) (*alive)->handleFailure(reason);
          },
          std::move(transport)) {}

UpdateCommunicator::~UpdateCommunicator() {
    waitForWorker();
    // The session ends before the main thread heard the worker: the packages it put in place
    // are recorded now, so the next start neither applies them again nor loses their marks.
    std::optional<Outcome> outcome;
    // The worker was joined above, so it has finished writing outcome_. Swapping the optional out
    // empty means the outcome is recorded once, by whichever of this and finishUpdate takes it
    // first.
    outcome.swap(outcome_);
    if (outcome && outcome->version > outcome->startVersion) {
        recordApplied(outcome->version, outcome->newIds);
    }
}

void UpdateCommunicator::waitForWorker() {
    if (worker_.joinable()) worker_.join();
}

// Counts whole 86400-second days of Clock::now(): 200000 seconds is about 2.31 days and gives day
// 2.
long long UpdateCommunicator::today() {
    return static_cast<long long>(std::trunc(Clock::now() / 86400.0));
}

// ---------------------------------------------------------------------------------------------
// Stored values

double UpdateCommunicator::updateVersion() {
    // Read from the defaults once and cached. A missing or non-numeric value is replaced by
    // kBaseUpdateVersion, which is written back so later reads find a number.
    if (!updateVersion_) {
        const Value stored = defaults().objectForKey(kUpdateVersionKey);
        if (stored.isNumber()) {
            updateVersion_ = stored.asDouble();
        } else {
            setUpdateVersion(kBaseUpdateVersion);
        }
    }
    return *updateVersion_;
}

void UpdateCommunicator::setUpdateVersion(double version) {
    updateVersion_ = version;
    defaults().setDoubleForKey(version, kUpdateVersionKey);
}

bool UpdateCommunicator::additionalUpdatesPresent() const {
    return defaults().boolForKey(kAdditionalUpdatesKey);
}

void UpdateCommunicator::setAdditionalUpdatesPresent(bool present) {
    defaults().setBoolForKey(present, kAdditionalUpdatesKey);
}

// The setting forces a check every time. Otherwise a check is due while the stored day of the last
// update is before today(), and storing today() turns it off until the next day.
bool UpdateCommunicator::checkIfUpdateNeeded() const {
    if (QuorSettings::settingForValue("alwaysCheckForUpdates").asBool()) return true;
    return defaults().integerForKey("dateOfLastUpdate") < today();
}

// Due after more than 7200 seconds: offers last fetched at 1000 become due at 8201, when 1000 +
// 7200 < 8201.
bool UpdateCommunicator::checkIfOffersNeeded() const {
    const auto now = static_cast<long long>(std::trunc(Clock::now()));
    return defaults().integerForKey("dateOfLastOffers") + 7200 < now;
}

// An id is new only while the window set by clearListOfNew is open and the id is in the list
// commitNewObjects stored.
bool UpdateCommunicator::checkIfIdNew(int id) const {
    if (Clock::now() > static_cast<double>(defaults().integerForKey("newUpdatesEndTimestamp"))) {
        return false;
    }
    for (const Value& v : defaults().arrayForKey("listOfNewUpdateId")) {
        if (v.asInt() == id) return true;
    }
    return false;
}

bool UpdateCommunicator::isRepairRunning() const {
    return defaults().boolForKey(kResolvingKey);
}

// Besides clearing the flags, any pending retry is cancelled and the delay is reset, so a later
// repair starts from the shortest wait.
void UpdateCommunicator::endRepair() {
    defaults().setBoolForKey(false, kResolvingKey);
    AppStatus::current().backupResolving = false;
    AppStatus::current().repairAwaitsSaveContent = false;
    if (repairRetry_) RunLoop::main().cancel(repairRetry_);
    repairRetry_ = 0;
    repairRetryDelay_ = kRepairRetrySeconds;
}

void UpdateCommunicator::repairWaitsForServer() {
    // The desktop usually has no update server: holding the player at the title until one
    // answers would hold them for good. The game plays on with the content there is; the
    // stored flag keeps the repair, which finishes whenever the server answers.
    AppStatus& status = AppStatus::current();
    // The title keeps waiting only while the save is unloaded and needs the repaired content.
    // Otherwise the status flags drop, while the flag at kResolvingKey stays.
    if (status.backupResolving && !GameStateBase::getDidFinishLoadState() &&
        GameStateBase::saveAwaitsContent()) {
        // Read against the bundled catalogue alone, the player's save would be refused and a
        // new game would take its place: the title waits for the content instead.
        if (!status.repairAwaitsSaveContent) {
            status.repairAwaitsSaveContent = true;
            log("Content repair: the update server does not answer and the saved game names "
                "content only the repair brings back; the title waits for it");
        }
    } else if (status.backupResolving) {
        status.backupResolving = false;
        status.repairAwaitsSaveContent = false;
        log("Content repair: the update server does not answer; play goes on and the repair "
            "resumes once it answers");
    }
    askAgainForRepair();
}

void UpdateCommunicator::askAgainForRepair() {
    // A retry that is already pending is left alone, so repeated failures never stack timers.
    if (repairRetry_ && RunLoop::main().isPending(repairRetry_)) return;
    const double delay = repairRetryDelay_;
    // The stored delay is used and then doubled up to kRepairRetryCapSeconds, giving d, 2d, 4d and
    // so on up to the cap; any dictionary reply resets it to kRepairRetrySeconds.
    repairRetryDelay_ = std::min(repairRetryDelay_ * 2, kRepairRetryCapSeconds);
    std::weak_ptr<UpdateCommunicator*> self = self_;
    repairRetry_ = RunLoop::main().callAfter(delay, [self] {
        auto alive = self.lock();
        if (!alive) return;
        UpdateCommunicator& me = **alive;
        me.repairRetry_ = 0;
        // When the timer fires, a request goes out only if the repair is still stored, no request
        // is out and no package run is under way.
        if (me.isRepairRunning() && !me.isDownloading_ && !me.updating_) me.requestUpdate();
    });
}

// ---------------------------------------------------------------------------------------------
// Requests

std::optional<UpdateServerClient::Header> UpdateCommunicator::createMainHeader() const {
    // Returns nullopt when no identifier is found, and the callers then send nothing.
    auto& d = defaults();
    UpdateServerClient::Header header;
    header.coinsPurchased = d.integerForKey("coinsPurchased");
    header.gemsPurchased = d.integerForKey("gemsPurchased");
    header.moneySpent = static_cast<long long>(std::trunc(d.floatForKey("totalMoneySpent")));
    header.playerDays = static_cast<long long>(
        std::trunc((Clock::now() - d.doubleForKey("firstGameStart")) / 86400));
    if (GameStateBase::getDidFinishLoadState()) {
        if (auto state = GameState::get()) header.playerLevel = state->playerLevel();
    }
    header.udid = GameServices::get().social().serverUdid();
    if (header.udid.empty()) header.udid = Platform::get().deviceIdentity().persistentIdentifier();
    if (header.udid.empty()) return std::nullopt;
    return header;
}

void UpdateCommunicator::requestUpdate() {
    auto header = createMainHeader();
    const std::string bundleVersion = BundleInfo::string(BundleInfo::kBundleVersion);
    // Without a header or a bundle version nothing is sent, and a running repair falls back to
    // waiting and retrying, as after a failure.
    if (!header || bundleVersion.empty()) {
        log("Update request not sent: its header is incomplete");
        if (isRepairRunning()) repairWaitsForServer();
        return;
    }
    // Both flags are set before sending; handleReply, handleFailure or
    // handleAuthenticationChallenge clears them.
    isDownloading_ = true;
    isUpdating_ = true;
    server_.requestPackages(*header, bundleVersion, updateVersion());
}

void UpdateCommunicator::requestOffers() {
    auto header = createMainHeader();
    const std::string bundleVersion = BundleInfo::string(BundleInfo::kBundleVersion);
    if (!header || bundleVersion.empty()) {
        log("Offers request not sent: its header is incomplete");
        return;
    }
    server_.requestOffers(*header, bundleVersion);
}

void UpdateCommunicator::requestInAppOffers() {
    auto header = createMainHeader();
    if (!header) return;
    server_.requestPromotions(*header);
}

void UpdateCommunicator::requestFlowOffersWasPurchased(
    const std::optional<std::string>& previousOffer, bool wasPurchased) {
    auto header = createMainHeader();
    if (!header) return;
    server_.requestFlow(*header, previousOffer, wasPurchased);
}

void UpdateCommunicator::mainCheckForUpdate() {
    // Asks when the daily check is due or the last reply said more packages remain, but not during
    // the tutorial or while a request is already out.
    if ((checkIfUpdateNeeded() || additionalUpdatesPresent()) && !tutorial() && !isDownloading_) {
        requestUpdate();
    }
}

void UpdateCommunicator::mainCheckForOffers() {
    // Stale offers are fetched again and shown by processOffers when the reply comes. Fresh stored
    // offers are shown at once by their item ids, which are the dictionary's keys.
    if (checkIfOffersNeeded()) {
        requestOffers();
        return;
    }
    auto& services = GameServices::get();
    const Dictionary offers = defaults().dictionaryForKey("currentOffersDict");
    if (!tutorial() && !offers.empty()) {
        Array ids;
        for (const auto& [key, value] : offers) ids.emplace_back(key);
        services.storeView().showSpecialOfferMenu(ids);
    }
    services.commerce().requestProUpgradeProductData();
    services.commerce().checkForInAppOffersNew(false);
}

// ---------------------------------------------------------------------------------------------
// Replies

void UpdateCommunicator::handleFailure(const std::string& reason) {
    if (!ServerReach::quiet(reason)) log("Update server request failed: " + reason);
    isDownloading_ = false;
    isUpdating_ = false;
    if (isRepairRunning()) repairWaitsForServer();
}

// Only the request flags drop: unlike a failure, no repair retry is scheduled here.
void UpdateCommunicator::handleAuthenticationChallenge() {
    isDownloading_ = false;
    isUpdating_ = false;
}

void UpdateCommunicator::handleReply(const Value& reply) {
    isDownloading_ = false;
    // A reply that is not a dictionary is treated as a failure, including the repair retry.
    if (!reply.isDictionary()) {
        log("Update server reply refused: not a dictionary");
        isUpdating_ = false;
        if (isRepairRunning()) repairWaitsForServer();
        return;
    }
    // Any dictionary reply shows the server is answering, so the repair backoff starts over.
    repairRetryDelay_ = kRepairRetrySeconds;
    const bool more = reply.contains("additionalUpdatesPresent")
                          ? reply["additionalUpdatesPresent"].asBool()
                          : additionalUpdatesPresent();
    if (!updating_ && !tutorial()) {
        // Read before the new answer is stored: a previous reply saying more remain lets these
        // packages through even when today's check is already done.
        const bool before = additionalUpdatesPresent();
        setAdditionalUpdatesPresent(more);
        if (reply.contains("updates")) {
            const Value& packages = reply["updates"];
            // Example: two packages arrive, the stored answer was false, today is already checked
            // and no repair runs. Nothing is applied, and today is stored as checked.
            if (packages.isArray() && packages.size() > 0 &&
                (before || checkIfUpdateNeeded() || isRepairRunning())) {
                startUpdate(packages);
            } else {
                defaults().setIntegerForKey(today(), "dateOfLastUpdate");
                if (isRepairRunning()) endRepair();
            }
        }
    } else if (!updating_ && isRepairRunning()) {
        // No package is applied during the tutorial: the repair asks again after it.
        askAgainForRepair();
    }
    isUpdating_ = false;
    // Each section's flag blocks re-entry while it is handled; offering_ and saleing_ are cleared
    // inside processOffers and processSale.
    if (reply.contains("offers") && !offering_) {
        offering_ = true;
        processOffers(reply["offers"]);
    }
    if (reply.contains("sale") && !saleing_) {
        saleing_ = true;
        processSale(reply["sale"]);
        GameServices::get().commerce().checkForInAppOffersNew(true);
    }
    if (reply.contains("promotions") && !promoing_) {
        promoing_ = true;
        GameServices::get().commerce().processInAppOffers(reply["promotions"]);
        promoing_ = false;
    }
    if (reply.contains("flow") && !flowing_) {
        flowing_ = true;
        GameServices::get().commerce().processFlowOffer(reply["flow"]);
        flowing_ = false;
    }
}

void UpdateCommunicator::processOffers(const Value& offers) {
    auto& d = defaults();
    d.removeObjectForKey("currentOffersDict");
    Dictionary current;
    Array itemIds;
    Array offerIds;
    for (const auto& offer : UpdateServerClient::offersOf(offers)) {
        const Value offerId = offer.offerId;
        // Keyed by the item id as a string: an item listed twice keeps its last offer here but
        // appears twice in itemIds.
        current[std::to_string(offer.itemId)] = Dictionary{{"name", offer.name},
                                                           {"offerId", offerId},
                                                           {"priceCoins", offer.priceCoins},
                                                           {"priceGems", offer.priceGems}};
        itemIds.emplace_back(offer.itemId);
        // Offer ids are kept once each, in first-seen order: items 5 and 7 under offer A give
        // itemIds [5, 7] and offerIds [A].
        if (std::find(offerIds.begin(), offerIds.end(), offerId) == offerIds.end()) {
            offerIds.push_back(offerId);
        }
    }
    d.setObjectForKey(Value(std::move(current)), "currentOffersDict");
    d.setObjectForKey(Value(std::move(offerIds)), "currentOffersIds");
    offering_ = false;
    d.setIntegerForKey(static_cast<long long>(std::trunc(Clock::now())), "dateOfLastOffers");
    if (!tutorial() && !itemIds.empty())
        GameServices::get().storeView().showSpecialOfferMenu(itemIds);
}

void UpdateCommunicator::processSale(const Value& sale) {
    auto& d = defaults();
    const auto parsed = UpdateServerClient::saleOf(sale);
    d.setBoolForKey(parsed.isSale, "kIsSaleActive");
    d.setIntegerForKey(parsed.endTimestamp, "kSaleEndTimestamp");
    GameServices::get().commerce().requestProUpgradeProductData();
    saleing_ = false;
}

// ---------------------------------------------------------------------------------------------
// Applying packages

void UpdateCommunicator::startUpdate(const Value& packages) {
    using Package = UpdateServerClient::Package;
    std::vector<Package> list = UpdateServerClient::packagesOf(packages);
    // Oldest first, so that every package is applied over the ones before it.
    std::stable_sort(list.begin(), list.end(),
                     [](const Package& a, const Package& b) { return a.version < b.version; });
    // Set before the worker starts, so a reply that arrives meanwhile does not start another
    // batch.
    updating_ = true;
    // The previous worker is joined before worker_ is assigned, because assigning to a joinable
    // std::thread calls std::terminate.
    waitForWorker();
    const double start = updateVersion();
    std::weak_ptr<UpdateCommunicator*> self = self_;
    // The worker takes its own copy of failedPackages_, so outcome_ is the only member it writes.
    worker_ = std::thread([this, list = std::move(list), start, self, failed = failedPackages_] {
        Outcome outcome;
        outcome.startVersion = start;
        outcome.version = start;
        // What this update has applied so far: each package adds to it and writes it down
        // before its files take their places.
        ContentPackage::Journal applied;
        applied.version = start;
        for (const auto& package : list) {
            // Versions are compared at float precision: a package equal to or below the version
            // reached so far is passed over, and so are repeats.
            if (!(static_cast<float>(package.version) > static_cast<float>(outcome.version))) {
                continue;
            }
            const std::string version = stringWithFormat("%g", package.version);
            // The SHA-1 of the package bytes is its key in failedPackages_, so refused bytes are
            // not processed again while this communicator lives.
            const std::string digest = Digest::sha1Hex(package.zip);
            if (failed.count(digest)) {
                log("Content package " + version +
                    " failed before; not tried again before the next start");
                outcome.failedPackage = digest;
                break;
            }
            // The journal grows on a copy, and applied takes that copy only on success, so a
            // refusal leaves the journal of the last good package.
            ContentPackage::Journal next = applied;
            next.version = package.version;
            auto result = ContentPackage::processUpdate(package.zip, package.filename, &next);
            if (!result.ok) {
                // Later packages build on this one: stop here and try it again next time.
                log("Refused content package " + version + ": " + result.refusal +
                    "; the update stops here");
                outcome.failedPackage = digest;
                break;
            }
            applied = std::move(next);
            outcome.version = package.version;
            // Results accumulate across packages: new ids [3] and then [8, 9] give [3, 8, 9].
            outcome.texturesChanged = outcome.texturesChanged || result.texturesChanged;
            outcome.newIds.insert(outcome.newIds.end(), result.newIds.begin(), result.newIds.end());
        }
        // The communicator, alive until this thread is joined, reads it only after the join.
        outcome_ = std::move(outcome);
        RunLoop::main().post([self] {
            if (auto alive = self.lock()) (*alive)->finishUpdate();
        });
    });
}

void UpdateCommunicator::recordApplied(double version, const std::vector<int>& newIds) {
    setUpdateVersion(version);
    objectIdArray_ = newIds;
    // The saved new-id list is replaced only when there are ids. clearListOfNew sets their newness
    // to end 604800 seconds, one week, from now.
    if (!objectIdArray_.empty()) {
        clearListOfNew();
        commitNewObjects();
    }
    defaults().setIntegerForKey(today(), "dateOfLastUpdate");
    // Durable first: the journal is what stands for the record until it is. A journal of a
    // later package whose files could not all be put in place stays for the next start.
    defaults().synchronize();
    ContentPackage::passedStep("recorded");
    // Only a journal at or below the recorded version is removed; a later package's journal stays
    // for finishInterruptedUpdate.
    if (auto journal = ContentPackage::readJournal(); journal && journal->version <= version)
        ContentPackage::removeJournal();
}

void UpdateCommunicator::finishUpdate() {
    waitForWorker();
    std::optional<Outcome> taken;
    taken.swap(outcome_);
    if (!taken) return;  // recorded already
    const Outcome& outcome = *taken;
    // Clearing the more-remain answer keeps updateCompleted from asking again at once for the same
    // package.
    if (!outcome.failedPackage.empty()) {
        // The server would offer the same package again at once: back off until the next
        // regular check instead of asking in a loop.
        failedPackages_.insert(outcome.failedPackage);
        setAdditionalUpdatesPresent(false);
    }
    if (outcome.version > outcome.startVersion) {
        recordApplied(outcome.version, outcome.newIds);
        GameProfile::get().init();
        auto& services = GameServices::get();
        // Unlocks are read again only when the player's own store has loaded, not a neighbour's.
        if (!services.storeView().isNeighbor() && GameStateBase::getDidFinishLoadState()) {
            if (auto state = GameState::get()) state->loadUnlockedMerchAndItems();
        }
        NotificationCenter::defaultCenter().postNotificationName(GameProfile::kRebuiltNotification);
        if (outcome.texturesChanged) services.storeView().reloadWallAndTileTextures();
    }
    updating_ = false;
    updateCompleted();
    if (Outside::holdsUpdateBackgroundTask()) Outside::endUpdateBackgroundTask();
}

void UpdateCommunicator::finishInterruptedUpdate() {
    if (auto journal = ContentPackage::readJournal()) {
        // If the files cannot all be placed, the journal and the leftovers stay for the next start
        // to try again.
        if (!ContentPackage::placeWaitingFiles(*journal)) {
            log("Content package " + stringWithFormat("%g", journal->version) +
                " could not be put in place whole; trying again at the next start");
            return;
        }
        // A journal newer than the stored version is recorded now, new ids included; an older one
        // was recorded already.
        if (journal->version > updateVersion()) {
            log("Content package " + stringWithFormat("%g", journal->version) +
                " was being applied when the game stopped; it is in place now");
            recordApplied(journal->version, journal->newIds);
        } else {
            ContentPackage::removeJournal();  // recorded before the game stopped
        }
    }
    ContentPackage::removeLeftovers();
}

void UpdateCommunicator::updateCompleted() {
    auto& d = defaults();
    d.setIntegerForKey(today(), "dateOfLastUpdate");
    const bool more = additionalUpdatesPresent();
    const bool backgroundTask = Outside::holdsUpdateBackgroundTask();
    // While more packages remain and no background task is held, the next request is posted to the
    // main loop rather than made here.
    if (more && !backgroundTask) {
        if (isRepairRunning()) {
            // During a repair, the integer at kCurrentUpdateKey rises by one for each chained
            // request.
            d.setIntegerForKey(d.integerForKey(kCurrentUpdateKey) + 1, kCurrentUpdateKey);
        }
        std::weak_ptr<UpdateCommunicator*> self = self_;
        RunLoop::main().post([self] {
            if (auto alive = self.lock()) (*alive)->requestUpdate();
        });
        return;
    }
    // When more remain but a background task is held, nothing is asked and the repair stays open.
    if (more) return;
    if (isRepairRunning()) endRepair();
}

void UpdateCommunicator::clearListOfNew() {
    defaults().setIntegerForKey(static_cast<long long>(std::trunc(Clock::now())) + 604800,
                                "newUpdatesEndTimestamp");
}

void UpdateCommunicator::commitNewObjects() {
    Array ids;
    for (int id : objectIdArray_) ids.emplace_back(id);
    defaults().setObjectForKey(Value(std::move(ids)), "listOfNewUpdateId");
    // objectIdArray_ is emptied after the commit, so each list is stored once.
    defaults().setBoolForKey(false, "newItemsSeen");
    objectIdArray_.clear();
}

}  // namespace boutique
