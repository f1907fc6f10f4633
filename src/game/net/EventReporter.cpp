/*
 * Queues named event records in memory under fresh identifiers, keeps the queue in events.qa, and
 * posts the whole queue in one request, removing only the records whose identifiers the server
 * echoes back. Construction loads the file and sends at once. Each added record counts toward a
 * save every kBatchSize records, and it may start a send once the queue holds a batch and
 * kSendInterval has passed. Replies reach handleReply through a weak pointer; destruction saves
 * unsaved records and cancels requests still in flight.
 */
#include "game/net/EventReporter.h"

#include <algorithm>
#include <vector>

#include "foundation/Clock.h"
#include "foundation/Json.h"
#include "foundation/KeyedArchiver.h"
#include "foundation/KeyedUnarchiver.h"
#include "foundation/Log.h"
#include "foundation/Paths.h"
#include "foundation/PlistTree.h"
#include "foundation/PropertyList.h"
#include "foundation/ServerEndpoints.h"
#include "foundation/ServerReach.h"
#include "game/net/DeviceIdentities.h"
#include "platform/DesktopDeviceIdentity.h"

namespace boutique {

namespace {

// A record as the reporter makes it: its identifier under "identifier", a name and a time.
bool isRecord(const std::string& key, const Value& record) {
    // The identifier inside must equal the key, and value is optional: a record {identifier "a",
    // event "x", timestamp 5} under key "a" passes, while one holding a string value does not.
    return record.isDictionary() && record["identifier"].isString() &&
           record["identifier"].asString() == key && record["event"].isString() &&
           record["timestamp"].isNumber() &&
           (!record.contains("value") || record["value"].isNumber() ||
            record["value"].isDictionary());
}

}  // namespace

EventReporter::EventReporter(Hooks hooks, std::shared_ptr<Transport> transport)
    : hooks_(std::move(hooks)), transport_(std::move(transport)) {
    // Set before the first send, so trySend waits a full interval even when the constructor had
    // nothing to send.
    lastConnectionTimestamp_ = Clock::now();
    Paths::ensureDirectory(queueFile().parent_path());
    load();
    send();
}

EventReporter::~EventReporter() {
    if (unsaved_ > 0) save();
    if (!transport_) return;
    for (const auto& [id, unused] : inFlight_) transport_->cancel(id);
}

std::filesystem::path EventReporter::queueFile() {
    return Paths::documentsDirectory() / "quorevents" / "events.qa";
}

bool EventReporter::enabled() const {
    // With no enabled hook, reporting is on.
    return !hooks_.enabled || hooks_.enabled();
}

void EventReporter::reportEvent(const std::string& name) {
    add(name, std::nullopt);
}

void EventReporter::reportEvent(const std::string& name, double value) {
    add(name, Value(value));
}

void EventReporter::reportEvent(const std::string& name, const Dictionary& value) {
    add(name, Value(value));
}

void EventReporter::add(const std::string& name, std::optional<Value> value) {
    if (!enabled()) return;
    const std::string identifier = DesktopDeviceIdentity::makeUuid();
    Dictionary record{{"identifier", identifier}, {"timestamp", Clock::now()}, {"event", name}};
    if (value) record["value"] = std::move(*value);
    // At the limit, the record with the smallest timestamp is logged with its name and time and
    // removed before the new one is added.
    if (events_.size() >= kMaxQueued) {
        auto oldest = std::min_element(events_.begin(), events_.end(), [](auto& a, auto& b) {
            return a.second["timestamp"].asDouble() < b.second["timestamp"].asDouble();
        });
        log("Event queue full: dropped " + oldest->second["event"].asString() + " of " +
            std::to_string(oldest->second["timestamp"].asDouble()));
        events_.erase(oldest);
    }
    events_[identifier] = Value(std::move(record));
    // unsaved_ counts the records added since the last successful write.
    if (++unsaved_ >= kBatchSize) save();
    trySend();
}

void EventReporter::trySend() {
    // Both conditions must hold: a batch in the queue, and more than kSendInterval since the last
    // send.
    if (events_.size() >= kBatchSize && Clock::now() - lastConnectionTimestamp_ > kSendInterval)
        send();
}

Dictionary EventReporter::header() const {
    std::string udid = hooks_.udid ? hooks_.udid() : std::string();
    // An empty answer from the hook falls back to the platform identifier.
    if (udid.empty()) udid = DeviceIdentities::deviceId();
    Dictionary header{{"udid", udid}, {"game", "KV"}};
    // advertisingId gives none here, so no ifa member is added.
    if (auto ifa = DeviceIdentities::advertisingId()) header["ifa"] = *ifa;
    return header;
}

void EventReporter::send() {
    if (!enabled() || events_.empty()) return;
    // What goes out is on disk first: a kill during the send loses nothing.
    if (unsaved_ > 0) save();
    if (!transport_) transport_ = Transport::shared();
    Array records;
    records.reserve(events_.size());
    for (const auto& [identifier, record] : events_) records.push_back(record);

    HttpRequest request;
    request.method = "POST";
    request.url = ServerEndpoints::get().url(ServerEndpoints::Server::Events, "/report");
    request.body =
        Json::serialize(Value(Dictionary{{"header", header()}, {"events", std::move(records)}}));
    request.headers = {{"Content-Length", std::to_string(request.body.size())}};
    request.timeoutSeconds = hooks_.timeoutSeconds;
    request.maxResponseBytes = kMaxReplyBytes;

    std::weak_ptr<EventReporter*> self = self_;
    // The id is known only once send returns, so the callback reads it through a pointer filled in
    // afterwards.
    auto id = std::make_shared<Transport::RequestId>(0);
    *id = transport_->send(std::move(request), [self, id](const HttpResponse& response) {
        if (auto alive = self.lock()) (*alive)->handleReply(*id, response);
    });
    // Kept so the destructor can cancel requests that are still open.
    inFlight_[*id] = true;
    lastConnectionTimestamp_ = Clock::now();
}

void EventReporter::handleReply(Transport::RequestId id, const HttpResponse& response) {
    inFlight_.erase(id);
    // On failure nothing leaves the queue, and the same records go out with the next send.
    if (!response.completed() || response.status > 399) {
        // A server that is not there is said once for every client (ServerReach); another
        // failure once, until a send gets through again.
        const bool away = !response.completed() && ServerReach::quiet(response.error);
        if (!away && !failing_) {
            log("QuorConnection Has Failed! " +
                (response.completed() ? "HTTP status " + std::to_string(response.status)
                                      : response.error));
        }
        // An away server clears failing_, so the next failure of another kind is logged again.
        failing_ = !away;
        return;
    }
    failing_ = false;
    std::string error;
    const std::optional<Value> reply = Json::parse(response.body, &error);
    std::size_t removed = 0;
    // Only string identifiers count, and ones no longer queued erase nothing.
    if (reply && reply->isDictionary() && (*reply)["events"].isArray()) {
        for (const Value& identifier : (*reply)["events"].asArray()) {
            if (identifier.isString()) removed += events_.erase(identifier.asString());
        }
    } else {
        log("Event server reply carries no acknowledgement; the queue stays as it is");
    }
    // A reply that acknowledges nothing leaves the file as it is.
    if (removed > 0) save();
}

void EventReporter::pauseSession() {
    send();
    // Covers the case where send returned early without saving, for instance with reporting
    // disabled.
    if (unsaved_ > 0) save();
}

void EventReporter::resumeSession() {}

bool EventReporter::save() {
    const Data bytes = KeyedArchiver::archivedDataWithRootValue(Value(events_));
    if (bytes.empty() || !PropertyList::writeBytesAtomically(queueFile(), bytes)) {
        log("Event queue could not be written to " + queueFile().string());
        return false;
    }
    // Reset only on success, so a failed write is tried again at the next save.
    unsaved_ = 0;
    return true;
}

void EventReporter::load() {
    // Writes a kill cut short leave their temporaries beside the queue file.
    PropertyList::removeStaleTemporaries(queueFile());
    std::error_code ec;
    if (!std::filesystem::exists(queueFile(), ec)) return;
    Data bytes;
    std::string error;
    std::optional<Value> root;
    if (PlistTree::readFileBytes(queueFile(), bytes, &error))
        root = KeyedUnarchiver::unarchiveValueWithData(bytes, &error);
    // An unreadable file is logged and left in place until the next save overwrites it.
    if (!root || !root->isDictionary()) {
        log("Event queue " + queueFile().string() + " refused (" +
            (root ? std::string("not a dictionary") : error) + "); the queue starts empty");
        return;
    }
    std::size_t dropped = 0;
    for (const auto& [identifier, record] : root->asDictionary()) {
        // Malformed records are skipped, as is every record once kMaxQueued have already been
        // taken.
        if (!isRecord(identifier, record) || events_.size() >= kMaxQueued) {
            ++dropped;
            continue;
        }
        events_[identifier] = record;
    }
    if (dropped > 0)
        log("Event queue: " + std::to_string(dropped) + " unusable record(s) passed over");
}

}  // namespace boutique
