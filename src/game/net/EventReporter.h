#pragma once
// The maker's event reporter. The game reports named events, some with a number or a
// dictionary as value; each becomes a record with a new identifier and the time, kept in a
// queue that survives restarts ("events.qa" in Documents/quorevents, a keyed archive of plain
// values), and the whole queue goes as one JSON document by HTTP POST to the event server's
// "/report" (ServerEndpoints' "events" server) once enough events have gathered. The server
// answers with the identifiers it stored; only those leave the queue.
//
// Nothing waits for the server: a send that fails, times out or is answered with nonsense
// leaves the queue as it was, and the records go out again with the next send. A server that
// is not there is said once (ServerReach), other failures once until a send gets through.
//
// The queue file is the whole queue (a few hundred kilobytes once the server has been away a
// while), so it is written when it matters rather than at every report: once a batch of
// kBatchSize records waits unwritten, when a send begins, when the server took records, on
// the way to the background and when the reporter ends. A kill loses at most the last
// kBatchSize - 1 records reported. What killed writes left beside it is swept at the start.
// A gate (the remote setting "kReportQuorEvents") switches the reporter off as a whole. Main
// thread only.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Transport.h"
#include "foundation/Value.h"

namespace boutique {

struct EventReporterHooks {
    // Whether reports are wanted at all; on when not given.
    std::function<bool()> enabled;
    // The device id the social server knows; DeviceIdentities::deviceId() when not given
    // or empty.
    std::function<std::string()> udid;
    // How long a send may take before it has failed.
    double timeoutSeconds = 8;
};

class EventReporter {
public:
    // A report starts a send once this many records are queued...
    static constexpr std::size_t kBatchSize = 4;
    // ...and more than this many seconds have passed since the last send began.
    static constexpr double kSendInterval = 4;
    // A send unanswered for this long has failed.
    static constexpr double kTimeoutSeconds = 8;
    // The queue never holds more; past it the oldest record gives way, with a log line.
    static constexpr std::size_t kMaxQueued = 2000;
    static constexpr std::size_t kMaxReplyBytes = 1u << 20;

    using Hooks = EventReporterHooks;

    // Makes the folder, loads what an earlier run left in the queue file and sends it at once,
    // whatever its count (when the gate lets it). Without a transport the shared one is used.
    explicit EventReporter(Hooks hooks = {}, std::shared_ptr<Transport> transport = nullptr);
    // Sends in flight are dropped; records not yet on disk are written.
    ~EventReporter();
    EventReporter(const EventReporter&) = delete;
    EventReporter& operator=(const EventReporter&) = delete;

    void reportEvent(const std::string& name);
    void reportEvent(const std::string& name, double value);
    void reportEvent(const std::string& name, const Dictionary& value);

    // Sends when at least kBatchSize records wait and the last send began more than
    // kSendInterval seconds ago.
    void trySend();
    // Sends the whole queue now (nothing when the gate is off or the queue is empty).
    void send();
    // The application went to the background: sends and writes the queue.
    void pauseSession();
    void resumeSession();

    // The queue: identifier to record.
    const Dictionary& events() const { return events_; }
    std::size_t sendsInFlight() const { return inFlight_.size(); }
    // The header object of a send's body.
    Dictionary header() const;

    static std::filesystem::path queueFile();
    // Writes the queue file atomically; false when it could not be written.
    bool save();

private:
    bool enabled() const;
    void add(const std::string& name, std::optional<Value> value);
    void load();
    void handleReply(Transport::RequestId id, const HttpResponse& response);

    Hooks hooks_;
    std::shared_ptr<Transport> transport_;
    Dictionary events_;
    std::map<Transport::RequestId, bool> inFlight_;
    double lastConnectionTimestamp_ = 0;
    std::size_t unsaved_ = 0;
    // The last send failed other than by a server that is not there: said once.
    bool failing_ = false;
    std::shared_ptr<EventReporter*> self_ = std::make_shared<EventReporter*>(this);
};

}  // namespace boutique
